// The real file dialog, answered by a timer: the folder it starts in, the files it lists, and
// the toolkit's own settings file it leaves nowhere near the program's preferences.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QListView>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/files.h"
#include "platform/navservices.h"
#include "platform/resources.h"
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

namespace {
// Runs the dialog for the request and notes the names of the files it lists once the folder
// has been read (waiting up to 5 s for it), then cancels it.
std::vector<std::string> FilesShown(const KWNavRequest& request) {
    std::vector<std::string> names;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::function<void()> look = [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QListView* view = dialog ? dialog->findChild<QListView*>("listView") : nullptr;
        if (view && view->model()) {
            const QModelIndex root = view->rootIndex();
            for (int r = 0; r < view->model()->rowCount(root); ++r)
                names.push_back(view->model()->index(r, 0, root).data().toString().toStdString());
        }
        if (dialog && (!names.empty() || std::chrono::steady_clock::now() > deadline)) {
            dialog->reject();
            return;
        }
        names.clear();
        QTimer::singleShot(50, look);
    };
    QTimer::singleShot(0, look);
    std::string path;
    EXPECT_FALSE(KWNavChooseFile(request, &path));
    std::sort(names.begin(), names.end());
    return names;
}
}  // namespace

// A save dialog lists every file of its folder, whatever the kind being saved, so that the
// user sees what a name would replace; an open dialog lists only the kinds it can open.
// Sidecars never show.
TEST(NavServices, ASaveListsTheFolderWholeAndAnOpenOnlyTheKindsOffered) {
    KWTestApp();
    ScratchHome home;
    const std::string folder = home.Path("Lists");
    std::filesystem::create_directories(folder);
    for (auto [name, type] : {std::pair<const char*, OSType>{"Acme", FOUR_CC("KSW1")}, {"Tour", FOUR_CC("KSW3")}}) {
        FSSpec spec{};
        KWFSSpecFromPath(folder + "/" + name, &spec);
        FSpCreateResFile(&spec, FOUR_CC("KSWV"), type, 0);
        ASSERT_TRUE(std::filesystem::exists(folder + "/._" + name));
    }
    KWNavRequest save;
    save.save = true;
    save.suggestedName = "Export";
    save.folder = folder;
    save.types = {FOUR_CC("TEXT")};
    EXPECT_EQ(FilesShown(save), (std::vector<std::string>{"Acme", "Tour"}));
    KWNavRequest open;
    open.folder = folder;
    open.types = {FOUR_CC("KSW3")};
    EXPECT_EQ(FilesShown(open), std::vector<std::string>{"Tour"});
}
