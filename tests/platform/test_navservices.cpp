// The real file dialog, answered by a timer: the folder it starts in, and the toolkit's own
// settings file it leaves nowhere near the program's preferences.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "platform/navservices.h"
#include "tests/support/forkbytes.h"
#include "tests/support/qt_app.h"

namespace {
// Runs the dialog for the request, notes the folder it shows and cancels it.
std::string FolderShown(const KWNavRequest& request) {
    std::string shown;
    QTimer::singleShot(0, [&shown] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        shown = dialog->directory().absolutePath().toStdString();
        dialog->reject();
    });
    std::string path;
    EXPECT_FALSE(KWNavChooseFile(request, &path));
    return shown;
}
}  // namespace

TEST(NavServices, TheDialogStartsInTheFolderAskedElseTheDocumentsAndKeepsNoToolkitSettings) {
    KWTestApp();
    ScratchHome home;
    const char* savedHome = std::getenv("HOME");
    const std::string keepHome = savedHome ? savedHome : "";
    ::setenv("HOME", home.root.c_str(), 1);
    ::unsetenv("XDG_DOCUMENTS_DIR");
    std::filesystem::create_directories(home.Path("Lists"));
    KWNavRequest save;
    save.save = true;
    save.suggestedName = "Untitled";
    save.folder = home.Path("Lists");
    EXPECT_EQ(FolderShown(save), home.Path("Lists"));
    save.folder.clear();
    EXPECT_EQ(FolderShown(save), home.root) << "no Documents folder: the home folder";
    std::filesystem::create_directories(home.Path("Documents"));
    EXPECT_EQ(FolderShown(save), home.Path("Documents"));
    KWNavRequest open;
    EXPECT_EQ(FolderShown(open), home.Path("Documents"));
    for (const char* config : {"config", ".config"})
        EXPECT_FALSE(std::filesystem::exists(home.Path(config) + "/QtProject.conf")) << config;
    if (savedHome) ::setenv("HOME", keepHome.c_str(), 1);
}
