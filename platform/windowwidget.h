// Inside the window services: the window record and the two widgets behind it, a top-level
// frame with the window's own menu bar, and the content view that shows the backing image.
#pragma once

#include <chrono>

#include <QMenuBar>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "platform/qdport.h"
#include "platform/windows.h"

class KWContentView : public QWidget {
  public:
    explicit KWContentView(OpaqueWindowPtr* w, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool event(QEvent* e) override;
    bool focusNextPrevChild(bool) override { return false; }  // Tab is the program's key
  private:
    OpaqueWindowPtr* window_;
};

// A window's menu bar. The document windows carry the same bar, so a bar at rest (no title
// lit or open, no key in it) is painted from a picture kept for how it looks: its size, titles
// and their states, palette, font and style; a bar in any other state is painted as Qt paints
// it. The picture is Qt's own painting of the bar, made after the second time a bar looks that
// way: a window shown once at start is not kept waiting for it.
class KWMenuBar : public QMenuBar {
  public:
    using QMenuBar::QMenuBar;

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    bool AtRest() const;  // no title lit or open, no key in the bar
    void KeepPicture();
    bool painting_ = false;        // Qt paints the bar into a picture now
    bool picturePending_ = false;  // a picture is to be made after this paint
};

class KWWindowWidget : public QWidget {
  public:
    explicit KWWindowWidget(OpaqueWindowPtr* w, bool withMenuBar, Qt::WindowFlags flags);
    QMenuBar* menuBar = nullptr;
    KWContentView* content = nullptr;
    int menuBarHeight() const;
    void layoutChildren();

  protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool event(QEvent* e) override;

  private:
    OpaqueWindowPtr* window_;
};

struct OpaqueWindowPtr {
    GrafPort port;
    KWWindowWidget* widget = nullptr;  // owned; deleted with the window
    SRefCon refCon = nullptr;
    int16_t kind = 8;   // userKind until the program sets its own
    std::string title;  // Mac Roman
    WindowClass cls = kDocumentWindowClass;
    WindowAttributes attrs = 0;
    bool visible = false;
    bool shownBehind = false;                 // shown behind others, not brought in front since
    QRegion updateRgn;                        // local coordinates
    bool ownResize = false;                   // SizeWindow is resizing: not a user's grow
    int pendingWidth = 0, pendingHeight = 0;  // the user's grow, for GrowWindow
    bool zoomed = false;
    Rect userState{0, 0, 0, 0};  // content bounds before zooming out
    OpaqueWindowPtr* drawerParent = nullptr;
    OpaqueWindowPtr* drawer = nullptr;
    std::chrono::steady_clock::time_point sentAt{};  // when what it drew last went to the screen
    bool drawingHeld = false;                        // what it drew waits for the frame's end
    bool followsAtOnce = false;                      // its next drawing within the frame goes at once
    bool sentStraight = false;                       // its drawing went past the widget (screenflush)
    WId screenCheckedId = 0;                         // the native window whose depth was checked
    bool screenDepthOk = false;                      // and whether it is the screen's
    std::function<bool()> paintReady;                // KWWatchFirstPaint
    std::function<void()> firstPaint;
    int16_t drawerEdge = kWindowEdgeLeft;
    bool drawerOpen = false;
};

// Menu side (menus.cpp): fills a window's menu bar from the current menu records.
void KWBuildMenuBar(OpaqueWindowPtr* w);
// Window side: queues a mouse-down that FindWindow reports as the part on that window.
void KWPostPartHit(OpaqueWindowPtr* w, int16_t part, Point where);
Point KWMenuBarPoint(OpaqueWindowPtr* w);
void KWPlaceDrawer(OpaqueWindowPtr* drawer);
