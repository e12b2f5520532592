// The save dialog as the user meets it, the toolkit's file dialog in its detail view: a file's
// size, kind and date are shown whole, not elided to fit a narrow column.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QTimer>
#include <QTreeView>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/navservices.h"
#include "tests/support/qt_app.h"

TEST(SaveDialog, ASizeKindAndDateAreShownWhole) {
    KWTestApp();
    KWSetNavHook(nullptr);
    char pattern[] = "/tmp/orravel-savedialog-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    {
        std::ofstream out(folder + "/Borealis Energy Weekly Report", std::ios::binary);
        out << std::string(30000, 'x');  // "29.3 KiB"
    }
    int rows = 0;
    std::vector<std::string> cut;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    QTimer look;
    look.setInterval(50);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        // Waits for the folder's listing to reach the view, up to the deadline.
        rows = view && view->model() ? view->model()->rowCount(view->rootIndex()) : 0;
        if (rows == 0 && std::chrono::steady_clock::now() < deadline) return;
        look.stop();
        if (view) {
            QApplication::processEvents();
            QHeaderView* header = view->header();
            for (int c = 1; c < header->count(); ++c)
                if (!header->isSectionHidden(c) &&
                    header->sectionSize(c) < static_cast<QAbstractItemView*>(view)->sizeHintForColumn(c))
                    cut.push_back(view->model()->headerData(c, Qt::Horizontal).toString().toStdString());
        }
        dialog->reject();
    });
    look.start();
    KWNavRequest request;
    request.save = true;
    request.suggestedName = "Report";
    request.folder = folder;
    std::string path;
    EXPECT_FALSE(KWNavChooseFile(request, &path));
    std::filesystem::remove_all(folder);
    EXPECT_GT(rows, 0) << "the folder's file listed";
    EXPECT_TRUE(cut.empty()) << "an elided column: " << cut.front();
}
