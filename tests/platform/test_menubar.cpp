// A window's menu bar at rest is painted from the picture kept of how it looks: the pixels are
// those Qt paints for the same bar, on the first paint and on those after it, and a bar that
// changes (a title disabled, another width, a title lit under the mouse) is painted anew.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QWidget>
#include <memory>

#include "platform/windowwidget.h"
#include "tests/support/qt_app.h"

namespace {
// A top-level frame holding a bar of the given kind, with the program's titles.
struct Frame {
    std::unique_ptr<QWidget> top = std::make_unique<QWidget>();
    QMenuBar* bar;
    explicit Frame(bool kept, QPoint at) {
        bar = kept ? new KWMenuBar(top.get()) : new QMenuBar(top.get());
        for (const char* t : {"File", "Edit", "Charts", "Analysis", "Windows", "List", "Special", "Live", "Info"})
            bar->addMenu(new QMenu(QString::fromLatin1(t), bar));
        top->setGeometry(at.x(), at.y(), 640, 200);
        bar->setGeometry(0, 0, 640, bar->sizeHint().height());
        top->show();
    }
    QImage Pixels() const {
        KWTestWait(30);
        const QPoint o = bar->mapToGlobal(QPoint(0, 0));
        return QGuiApplication::primaryScreen()->grabWindow(0, o.x(), o.y(), bar->width(), bar->height()).toImage();
    }
};
}  // namespace

TEST(MenuBar, ABarAtRestIsPaintedAsQtPaintsItFromItsKeptPicture) {
    KWTestApp();
    Frame kept(true, {10, 10}), plain(false, {10, 300});
    const QImage first = kept.Pixels();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first, plain.Pixels());
    // The second paint makes the picture the paints after it come from.
    kept.bar->update();
    EXPECT_EQ(kept.Pixels(), first);
    kept.bar->update();
    EXPECT_EQ(kept.Pixels(), first);

    struct Change {
        const char* what;
        std::function<void(QMenuBar*)> apply;
    } changes[] = {
        {"a title disabled", [](QMenuBar* b) { b->actions()[2]->setEnabled(false); }},
        {"a title renamed", [](QMenuBar* b) { b->actions()[0]->setText(QStringLiteral("Fichier")); }},
        {"a narrower bar", [](QMenuBar* b) { b->setGeometry(0, 0, 420, b->height()); }},
        {"a title under the mouse",
         [](QMenuBar* b) { KWTestMouseMove(b, b->actionGeometry(b->actions()[1]).center()); }},
        {"the mouse gone", [](QMenuBar* b) { KWTestMouseMove(b, QPoint(b->width() - 2, b->height() / 2)); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply(kept.bar);
        c.apply(plain.bar);
        const QImage now = kept.Pixels();
        EXPECT_EQ(now, plain.Pixels());
        EXPECT_NE(now, first);
        kept.bar->update();
        EXPECT_EQ(kept.Pixels(), now);
        kept.bar->update();
        EXPECT_EQ(kept.Pixels(), now);
    }
}
