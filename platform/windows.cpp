// Windows: records in front-to-back order, each a top-level widget over a backing image.
// Close, grow and zoom requests from the window system become mouse-downs on their parts.
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>
#include <QTimer>
#include <QPointer>
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/carbonevents.h"
#include "platform/controls.h"
#include "platform/dialogs_impl.h"
#include "platform/eventsink.h"
#include "platform/macroman.h"
#include "platform/screenflush.h"
#include "platform/windowwidget.h"

namespace {
std::vector<OpaqueWindowPtr*> gOrder;  // front to back, hidden windows included

struct PartHit {
    OpaqueWindowPtr* window;
    int16_t part;
    Point where;
};
std::vector<PartHit> gHits;  // synthetic mouse-downs not yet looked at by FindWindow

std::vector<OpaqueWindowPtr*> gModalRuns;  // the dialogs ModalDialog runs now, outermost first

bool Known(WindowRef w) { return w && std::find(gOrder.begin(), gOrder.end(), w) != gOrder.end(); }

bool ModalClass(WindowClass c) {
    return c == kAlertWindowClass || c == kMovableAlertWindowClass || c == kModalWindowClass ||
           c == kMovableModalWindowClass;
}

// Where a window brought forward goes in the order: the head, unless a modal dialog runs and
// the window is no modal dialog or alert itself (one opened over the running one); it then
// goes behind those that run (a feed reply that shows its window from a dialog's idle must not
// take the dialog's clicks and keys).
std::vector<OpaqueWindowPtr*>::iterator ForwardPlace(OpaqueWindowPtr* w) {
    auto at = gOrder.begin();
    if (ModalClass(w->cls) || std::find(gModalRuns.begin(), gModalRuns.end(), w) != gModalRuns.end()) return at;
    for (OpaqueWindowPtr* m : gModalRuns) {
        auto it = std::find(gOrder.begin(), gOrder.end(), m);
        if (it != gOrder.end() && it + 1 > at) at = it + 1;
    }
    return at;
}

// From the window's own geometry, not the window system's: a window moved while hidden has
// its new place there at once, while the system reports the old one until it is shown again.
QRect ContentGlobal(const OpaqueWindowPtr* w) {
    QPoint o = w->widget->geometry().topLeft() + w->widget->content->mapTo(w->widget, QPoint(0, 0));
    return QRect(o, w->widget->content->size());
}

// The content a window would have with its outer frame at `frame`: the frame less the frame's
// and the menu bar's margins as the window has them now.
Rect ContentInFrame(const OpaqueWindowPtr* w, const Rect& frame) {
    const Rect outer = KWRectFromQ(w->widget->frameGeometry()), content = KWRectFromQ(ContentGlobal(w));
    return Rect{int16_t(frame.top + (content.top - outer.top)), int16_t(frame.left + (content.left - outer.left)),
                int16_t(frame.bottom - (outer.bottom - content.bottom)),
                int16_t(frame.right - (outer.right - content.right))};
}

void PostActivate(OpaqueWindowPtr* w, bool active) {
    EventRecord ev{activateEvt, uintptr_t(w), TickCount(), KWMouseGlobal(),
                   uint16_t((KWCurrentModifiers() & ~activeFlag) | (active ? activeFlag : 0))};
    KWPostEvent(ev);
}

// Brings w to the head of the order and posts the deactivate and activate pair.
void MakeFront(OpaqueWindowPtr* w) {
    w->shownBehind = false;
    OpaqueWindowPtr* old = FrontWindow();
    gOrder.erase(std::find(gOrder.begin(), gOrder.end(), w));
    gOrder.insert(ForwardPlace(w), w);
    if (old == w || !w->visible || FrontWindow() != w) return;
    if (old) PostActivate(old, false);
    PostActivate(w, true);
}

void SetContentSize(OpaqueWindowPtr* w, int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    w->ownResize = true;
    int mb = w->widget->menuBarHeight();
    w->widget->resize(width, height + mb);
    w->widget->layoutChildren();
    w->ownResize = false;
    const Rect bounds{0, 0, int16_t(height), int16_t(width)};
    if (w->port.image.size() == QSize(width, height)) {
        // Same size (a window placed at its saved bounds): the pixels stay, the clip is reset as
        // a new image would have it, and no second image is made and cleared.
        KWPortEndPainting(&w->port);
        w->port.portRect = bounds;
        w->port.clip = w->port.visible = QRegion(KWQRect(bounds));
        KWPortClipChanged(&w->port);
    } else {
        KWPortSetImage(&w->port, bounds);
    }
    w->updateRgn &= QRegion(0, 0, width, height);
}
}  // namespace

// Widgets.
KWContentView::KWContentView(OpaqueWindowPtr* w, QWidget* parent) : QWidget(parent), window_(w) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}
void KWContentView::paintEvent(QPaintEvent* e) {
    KWPortFlush(&window_->port);
    QPainter p(this);
    p.drawImage(e->rect(), window_->port.image, e->rect());
    if (window_->firstPaint && window_->updateRgn.isEmpty() && (!window_->paintReady || window_->paintReady())) {
        auto painted = std::move(window_->firstPaint);
        window_->firstPaint = nullptr;
        window_->paintReady = nullptr;
        painted();
    }
}
void KWContentView::mousePressEvent(QMouseEvent* e) { KWQueueMouse(e, true); }
void KWContentView::mouseReleaseEvent(QMouseEvent* e) { KWQueueMouse(e, false); }
void KWContentView::mouseDoubleClickEvent(QMouseEvent* e) { KWQueueMouse(e, true); }  // the program times clicks itself
void KWContentView::mouseMoveEvent(QMouseEvent* e) { KWTrackMouse(e); }
void KWContentView::keyPressEvent(QKeyEvent* e) { KWQueueKey(e, true); }
void KWContentView::keyReleaseEvent(QKeyEvent* e) { KWQueueKey(e, false); }
void KWContentView::wheelEvent(QWheelEvent* e) {
    KWQueueWheel(e);
    e->accept();
}
bool KWContentView::event(QEvent* e) {
    if (e->type() == QEvent::ShortcutOverride) {
        e->accept();
        return true;
    }  // no shortcut takes a key first
    return QWidget::event(e);
}

namespace {
// What a bar at rest looks like, as far as its painting can tell.
QString BarLooks(const QMenuBar* bar) {
    QString key;
    QTextStream out(&key);
    out << bar->width() << 'x' << bar->height() << '@' << bar->devicePixelRatioF() << ' ' << bar->palette().cacheKey()
        << ' ' << bar->font().key() << ' ' << quintptr(bar->style()) << ' ' << bar->isActiveWindow() << bar->isEnabled()
        << bar->layoutDirection();
    for (const QAction* a : bar->actions())
        out << '\n' << a->isVisible() << a->isEnabled() << a->isSeparator() << ' ' << a->text();
    return key;
}

// The pictures of the bars as they last looked, newest first; a few, since windows of other
// widths carry bars of other widths.
struct BarPicture {
    QString looks;
    QPixmap picture;
};
std::vector<BarPicture> gBarPictures;
constexpr size_t kBarPicturesKept = 8;
// How bars have looked once, painted by Qt with no picture made: a look's picture is made the
// second time a bar looks so. A look seen once only (the main window's bar as the program
// starts) costs no second painting of the bar into a picture, which at start would come
// before the list's first paint.
std::vector<QString> gLooksSeenOnce;

// Puts v first in a list of the newest kBarPicturesKept, the oldest going.
template <typename T>
void KeepNewest(std::vector<T>& list, T v) {
    if (list.size() == kBarPicturesKept) list.pop_back();
    list.insert(list.begin(), std::move(v));
}

// The kept picture of a bar that looks so, brought to the front of the list; null without one.
const QPixmap* PictureOf(const QString& looks) {
    auto at =
        std::find_if(gBarPictures.begin(), gBarPictures.end(), [&](const BarPicture& b) { return b.looks == looks; });
    if (at == gBarPictures.end()) return nullptr;
    std::rotate(gBarPictures.begin(), at, at + 1);
    return &gBarPictures.front().picture;
}
}  // namespace

bool KWMenuBar::AtRest() const { return !activeAction() && !hasFocus() && width() > 0 && height() > 0; }

void KWMenuBar::paintEvent(QPaintEvent* e) {
    if (painting_ || !AtRest()) return QMenuBar::paintEvent(e);
    const QString looks = BarLooks(this);
    if (const QPixmap* picture = PictureOf(looks)) {
        QPainter p(this);
        p.setClipRegion(e->region());
        p.drawPixmap(0, 0, *picture);
        return;
    }
    // Painted as Qt paints it; the second time a bar looks so, its picture is made once this
    // paint is over (a widget cannot be painted into a picture from inside its own paint),
    // should it still look so.
    QMenuBar::paintEvent(e);
    auto seen = std::find(gLooksSeenOnce.begin(), gLooksSeenOnce.end(), looks);
    if (seen == gLooksSeenOnce.end()) {
        KeepNewest(gLooksSeenOnce, looks);
        return;
    }
    if (!picturePending_) {
        picturePending_ = true;
        QMetaObject::invokeMethod(
            this, [this] { KeepPicture(); }, Qt::QueuedConnection);
    }
}

void KWMenuBar::KeepPicture() {
    picturePending_ = false;
    if (!isVisible() || !AtRest()) return;
    QString looks = BarLooks(this);
    if (PictureOf(looks)) return;
    const qreal ratio = devicePixelRatioF();
    QPixmap picture(size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(palette().color(backgroundRole()));
    painting_ = true;
    render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    painting_ = false;
    KeepNewest(gBarPictures, BarPicture{std::move(looks), std::move(picture)});
}

KWWindowWidget::KWWindowWidget(OpaqueWindowPtr* w, bool withMenuBar, Qt::WindowFlags flags)
    : QWidget(nullptr, flags), window_(w) {
    if (withMenuBar) {
        menuBar = new KWMenuBar(this);
        // The bar measures every title again whenever its titles or its width change; plain titles
        // need no shaper for that.
        QFont f = menuBar->font();
        f.setStyleStrategy(QFont::PreferNoShaping);
        menuBar->setFont(f);
    }
    content = new KWContentView(w, this);
}
int KWWindowWidget::menuBarHeight() const { return menuBar ? menuBar->sizeHint().height() : 0; }
void KWWindowWidget::layoutChildren() {
    int mb = menuBarHeight();
    if (menuBar) menuBar->setGeometry(0, 0, width(), mb);
    content->setGeometry(0, mb, width(), std::max(height() - mb, 1));
}
void KWWindowWidget::closeEvent(QCloseEvent* e) {
    e->ignore();  // the program decides: its handler, or a click in the close box
    // A document window made without a close box (a long task's progress) has none to click:
    // the frame's close button is not the user's way to take it from the task.
    if (window_->cls == kDocumentWindowClass && !(window_->attrs & kWindowCloseBoxAttribute)) return;
    if (KWSendWindowEvent(window_, kEventClassWindow, kEventWindowClose)) return;
    QRect f = frameGeometry();
    KWPostPartHit(window_, inGoAway, Point{int16_t(f.top()), int16_t(f.left())});
}
void KWWindowWidget::resizeEvent(QResizeEvent*) {
    layoutChildren();
    if (window_->ownResize) return;
    QSize s = content->size();
    if (s.width() == window_->port.portRect.right && s.height() == window_->port.portRect.bottom) return;
    window_->pendingWidth = s.width();
    window_->pendingHeight = s.height();
    QRect f = frameGeometry();
    KWPostPartHit(window_, inGrow, Point{int16_t(f.bottom()), int16_t(f.right())});
}
void KWWindowWidget::moveEvent(QMoveEvent*) {
    if (window_->drawer && window_->drawer->drawerOpen) KWPlaceDrawer(window_->drawer);
}
void KWWindowWidget::changeEvent(QEvent* e) {
    if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        KWSendWindowEvent(window_, kEventClassWindow, kEventWindowHide);
    if (e->type() == QEvent::WindowStateChange && !window_->ownResize) {
        bool max = windowState() & Qt::WindowMaximized;
        if (max != window_->zoomed) {
            QRect f = frameGeometry();
            KWPostPartHit(window_, max ? inZoomOut : inZoomIn, Point{int16_t(f.top()), int16_t(f.right() - 1)});
        }
    }
    QWidget::changeEvent(e);
}
bool KWWindowWidget::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && window_->visible && window_->cls != kDrawerWindowClass &&
        FrontWindow() != window_) {
        if (window_->shownBehind) {
            // The window system's activation of a window just shown behind (some activate every
            // window they show): the front window takes the keyboard back.
            if (OpaqueWindowPtr* front = FrontWindow()) front->widget->activateWindow();
        } else {
            MakeFront(window_);  // activated by the window system (keyboard or window-list switch)
        }
    }
    return QWidget::event(e);
}

void KWPostPartHit(OpaqueWindowPtr* w, int16_t part, Point where) {
    gHits.erase(
        std::remove_if(gHits.begin(), gHits.end(), [&](const PartHit& h) { return h.window == w && h.part == part; }),
        gHits.end());
    gHits.push_back(PartHit{w, part, where});
    EventRecord ev{mouseDown, 0, TickCount(), where, uint16_t(KWCurrentModifiers() & ~btnState)};
    KWPostEvent(ev);
}

Point KWMenuBarPoint(OpaqueWindowPtr* w) {
    QRect mb(w->widget->menuBar->mapToGlobal(QPoint(0, 0)), w->widget->menuBar->size());
    return Point{int16_t(mb.top() + mb.height() / 2), int16_t(mb.left() + 2)};
}

OpaqueWindowPtr* KWWindowNeedingUpdate() {
    for (size_t i = 0; i < gOrder.size(); ++i) {
        OpaqueWindowPtr* w = gOrder[i];
        if (!w->visible || w->updateRgn.isEmpty()) continue;
        if (!KWWindowHandles(w, kEventClassWindow, kEventWindowDrawContent)) return w;
        // A window with a drawing handler is drawn by it instead of getting an update event.
        BeginUpdate(w);
        // By hand, not a keeper: the saved port is checked against the windows left after the handler.
        GrafPtr saved;
        GetPort(&saved);
        auto isWindowPort = [](GrafPtr p) {
            return std::any_of(gOrder.begin(), gOrder.end(), [&](OpaqueWindowPtr* x) { return &x->port == p; });
        };
        bool savedWindowPort = saved && isWindowPort(saved);
        KWSendWindowEvent(w, kEventClassWindow, kEventWindowDrawContent);
        SetPort(savedWindowPort && !isWindowPort(saved) ? nullptr : saved);  // its window may have gone
        if (Known(w)) EndUpdate(w);
        i = size_t(-1);  // the handler may have changed the order: look again from the front
    }
    return nullptr;
}

void KWWindowPortDrawn(OpaqueWindowPtr*) {}

// Only what was drawn goes to the screen, and a window's drawing at most once a frame: a
// stream of trades redraws a few cells of the list and the ticker hundreds of times a second.
// What a window drew within a frame of its last sending goes when that frame is over (a timer
// wakes the loop for it); a window that sent nothing in the last frame (one just shown, a chart
// just drawn) sends at once, and so does the one drawing that follows such a sending within its
// frame (a window shown empty and then filled, as the main list at start): that second drawing
// comes of one piece of work, not of a stream.
// On an X server the drawing goes straight from the port images (screenflush), and while the
// server has not read the last frame the windows' drawing waits for it too, the loop going on:
// the widgets' own painting would wait for the server at every frame.
namespace {
constexpr auto kFrame = std::chrono::milliseconds(16);
QPointer<QTimer> gFrameTimer;  // goes with the application

void FlushWindowsIn(std::chrono::milliseconds wait, bool sooner) {
    if (!gFrameTimer) {
        gFrameTimer = new QTimer(QCoreApplication::instance());
        gFrameTimer->setSingleShot(true);
        gFrameTimer->setTimerType(Qt::PreciseTimer);
        QObject::connect(gFrameTimer, &QTimer::timeout, [] { KWFlushWindows(); });
    }
    if (!gFrameTimer->isActive() || (sooner && gFrameTimer->remainingTime() > wait.count()))
        gFrameTimer->start(int(wait.count()));
}

void SendDrawing(OpaqueWindowPtr* w, std::chrono::steady_clock::time_point now) {
    GrafPort& port = w->port;
    KWPortFlush(&port);  // what it paints joins the area
    port.dirty = false;
    const QRect area = port.dirtyArea.translated(-port.portRect.left, -port.portRect.top);
    port.dirtyArea = QRect();
    if (w->visible && !area.isEmpty()) {
        if (KWScreenDirect(w)) KWScreenQueue(w, area);
        else w->widget->content->update(area);
        w->sentAt = now;
    }
}
}  // namespace

void KWFlushWindows() {
    const auto now = std::chrono::steady_clock::now();
    auto due = std::chrono::steady_clock::time_point::max();
    const bool screenBusy = KWScreenBusy(now);
    for (OpaqueWindowPtr* w : gOrder) {
        if (!w->port.dirty) continue;
        const bool inFrame = w->visible && now - w->sentAt < kFrame;
        const bool waitsForScreen = screenBusy && KWScreenDirect(w);
        if ((inFrame && !w->followsAtOnce) || waitsForScreen) {
            // Its pixels are made now all the same: only their sending waits. Whatever reads
            // the port or paints it before the frame is over (an expose, a grab) finds all
            // that was drawn, as after any other pass of the loop.
            KWPortFlush(&w->port);
            w->drawingHeld = true;
            // Held for the screen, it goes when the server has read the last frame (KWScreenOnTaken).
            if (waitsForScreen) due = std::min(due, KWScreenGiveUpAt());
            if (inFrame) due = std::min(due, w->sentAt + kFrame);
            continue;
        }
        // A sending after a quiet frame lets the next drawing follow at once; one that went
        // with the frame it waited for, or that followed, does not.
        w->followsAtOnce = !inFrame && !w->drawingHeld;
        w->drawingHeld = false;
        SendDrawing(w, now);
    }
    KWScreenSend();
    if (due == std::chrono::steady_clock::time_point::max()) return;
    FlushWindowsIn(std::chrono::duration_cast<std::chrono::milliseconds>(due - now) + std::chrono::milliseconds(1),
                   false);
}

// Creation. `bounds` is the content's, or with inFrame the outer frame's: the content then
// lies inside it by the frame's and the menu bar's margins, known once the native window and
// the bar exist, and the window is sized and placed once.
namespace {
[[nodiscard]] OSStatus MakeWindow(WindowClass cls, WindowAttributes attrs, const Rect* bounds, bool inFrame,
                                  WindowRef* out) {
    if (!out || !bounds || EmptyRect(bounds) || !QGuiApplication::instance()) return paramErr;
    KWEnsureEventHooks();
    auto* w = new OpaqueWindowPtr;
    w->cls = cls;
    w->attrs = attrs;
    w->port.window = w;
    Qt::WindowFlags flags = Qt::Window;
    // A drawer takes no keys: they belong to the chart it hangs from.
    if (cls == kDrawerWindowClass) flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
    else if (cls == kFloatingWindowClass || cls == kUtilityWindowClass) flags = Qt::Tool;
    else if (cls == kPlainWindowClass) flags = Qt::Window | Qt::FramelessWindowHint;
    // Modal dialogs and alerts show no menu bar: nothing in it can be chosen while they run.
    bool withMenu = cls == kDocumentWindowClass;
    w->widget = new KWWindowWidget(w, withMenu, flags);
    // The native window exists from the start, so the platform reports the frame's margins
    // before the first show: an outer frame set on a hidden window then leaves the content it
    // will have once shown, and the frame does not grow around it at the show.
    w->widget->winId();
    KWScreenWatch(w);
    static const bool flushWhenTaken = [] {  // drawing held for the screen goes once it has read a frame
        KWScreenOnTaken([] {
            if (std::any_of(gOrder.begin(), gOrder.end(), [](OpaqueWindowPtr* x) { return x->port.dirty; }))
                FlushWindowsIn(std::chrono::milliseconds(0), true);
        });
        return true;
    }();
    (void)flushWhenTaken;
    if (withMenu) KWBuildMenuBar(w);
    Rect content = *bounds;
    if (inFrame) {
        w->widget->layoutChildren();  // the bar and the content where they will lie
        content = ContentInFrame(w, *bounds);
        if (EmptyRect(&content)) {
            delete w->widget;
            delete w;
            return paramErr;
        }
    }
    gOrder.insert(ForwardPlace(w), w);
    SetContentSize(w, content.right - content.left, content.bottom - content.top);
    // Placed at a frame, the window is to be drawn whole as one sized after it was made.
    if (inFrame) w->updateRgn = QRegion(KWQRect(w->port.portRect));
    MoveWindow(w, content.left, content.top, false);
    *out = w;
    return noErr;
}
}  // namespace

OSStatus CreateNewWindow(WindowClass cls, WindowAttributes attrs, const Rect* bounds, WindowRef* out) {
    return MakeWindow(cls, attrs, bounds, false, out);
}
OSStatus KWCreateWindowInFrame(WindowClass cls, WindowAttributes attrs, const Rect* frame, WindowRef* out) {
    return MakeWindow(cls, attrs, frame, true, out);
}

WindowRef NewCWindow(void*, const Rect* bounds, ConstStr255Param title, Boolean visible, int16_t, WindowRef,
                     Boolean goAwayFlag, SRefCon refCon) {
    WindowRef w = nullptr;
    WindowAttributes attrs = kWindowResizableAttribute | kWindowFullZoomAttribute;
    if (goAwayFlag) attrs |= kWindowCloseBoxAttribute;
    if (CreateNewWindow(kDocumentWindowClass, attrs, bounds, &w) != noErr) return nullptr;
    if (title) SetWTitle(w, title);
    w->refCon = refCon;
    if (visible) ShowWindow(w);
    return w;
}

void DisposeWindow(WindowRef w) {
    if (!Known(w)) return;
    bool wasFront = FrontWindow() == w;
    if (w->drawer) w->drawer->drawerParent = nullptr;
    if (w->drawerParent) w->drawerParent->drawer = nullptr;
    if (KWCurrentPort() == &w->port) SetPort(nullptr);
    gOrder.erase(std::find(gOrder.begin(), gOrder.end(), w));
    gModalRuns.erase(std::remove(gModalRuns.begin(), gModalRuns.end(), w), gModalRuns.end());
    KWRemoveWindowHandlers(w);
    gHits.erase(std::remove_if(gHits.begin(), gHits.end(), [&](const PartHit& h) { return h.window == w; }),
                gHits.end());
    KWForgetWindowEvents(uintptr_t(w));
    // What is kept by the window's address goes with it: its controls and, for a dialog, its
    // items. Left behind, they would be a later window's that the allocator gives the same
    // address (a progress window taken for the closed dialog, its items' controls long freed).
    KillControls(w);
    KWForgetDialog(w);
    KWPortEndPainting(&w->port);
    delete w->widget;
    delete w;
    if (wasFront && FrontWindow()) PostActivate(FrontWindow(), true);
}

void KWWatchFirstPaint(WindowRef w, std::function<bool()> ready, std::function<void()> painted) {
    if (!Known(w)) return;
    w->paintReady = std::move(ready);
    w->firstPaint = std::move(painted);
}

void SetWRefCon(WindowRef w, SRefCon refCon) {
    if (Known(w)) w->refCon = refCon;
}
SRefCon GetWRefCon(WindowRef w) { return Known(w) ? w->refCon : nullptr; }
void SetWTitle(WindowRef w, ConstStr255Param title) {
    if (!Known(w) || !title) return;
    w->title.assign(reinterpret_cast<const char*>(title + 1), title[0]);
    w->widget->setWindowTitle(QString::fromStdString(MacRomanToUtf8(title + 1, title[0])));
}
void GetWTitle(WindowRef w, Str255 title) {
    if (!title) return;
    title[0] = 0;
    if (!Known(w)) return;
    title[0] = uint8_t(std::min<size_t>(w->title.size(), 255));
    std::copy(w->title.begin(), w->title.begin() + title[0], title + 1);
}
void SetWindowKind(WindowRef w, int16_t kind) {
    if (Known(w)) w->kind = kind;
}
int16_t GetWindowKind(WindowRef w) { return Known(w) ? w->kind : 0; }
CGrafPtr GetWindowPort(WindowRef w) { return Known(w) ? &w->port : nullptr; }
void SetPortWindowPort(WindowRef w) {
    if (Known(w)) SetPort(&w->port);
}

// Order and visibility.
void ShowWindow(WindowRef w) {
    if (!Known(w) || w->visible) return;
    OpaqueWindowPtr* oldFront = FrontWindow();
    Rect content;
    (void)GetWindowBounds(w, kWindowContentRgn, &content);
    w->visible = true;
    // A window shown behind others is not activated by the window system either: the front one
    // keeps the keyboard.
    w->shownBehind = FrontWindow() != w;
    w->widget->setAttribute(Qt::WA_ShowWithoutActivating, w->shownBehind);
    w->widget->show();
    MoveWindow(w, content.left, content.top, false);  // where the window system frames a window only once shown
    w->widget->content->setFocus();
    if (FrontWindow() == w) {
        if (oldFront) PostActivate(oldFront, false);
        PostActivate(w, true);
        w->widget->raise();
        w->widget->activateWindow();
    }
    w->updateRgn = QRegion(KWQRect(w->port.portRect));
    w->sentAt = {};  // its first drawing goes to the screen at once, whenever it last sent one
    w->drawingHeld = w->followsAtOnce = false;
}
void HideWindow(WindowRef w) {
    if (!Known(w) || !w->visible) return;
    bool wasFront = FrontWindow() == w;
    w->visible = false;
    w->widget->hide();
    if (wasFront) {
        PostActivate(w, false);
        if (OpaqueWindowPtr* next = FrontWindow()) {
            PostActivate(next, true);
            next->widget->activateWindow();
        }
    }
}
Boolean IsWindowVisible(WindowRef w) { return Known(w) && w->visible; }
void KWDropMenuBar(WindowRef w) {
    if (!Known(w) || !w->widget->menuBar) return;
    Rect content;
    (void)GetWindowBounds(w, kWindowContentRgn, &content);
    delete w->widget->menuBar;
    w->widget->menuBar = nullptr;
    w->widget->layoutChildren();
    (void)SetWindowBounds(w, kWindowContentRgn, &content);  // the content keeps its place and size
}
void SelectWindow(WindowRef w) {
    if (!Known(w)) return;
    MakeFront(w);
    if (FrontWindow() != w && w->visible) return;  // behind a modal dialog that runs
    w->widget->raise();
    w->widget->activateWindow();
}

void KWBeginModalRun(WindowRef d) { gModalRuns.push_back(d); }
WindowRef KWModalRunDialog() { return gModalRuns.empty() ? nullptr : gModalRuns.back(); }
void KWEndModalRun(WindowRef d) {
    auto it = std::find(gModalRuns.rbegin(), gModalRuns.rend(), d);
    if (it != gModalRuns.rend()) gModalRuns.erase(std::next(it).base());
}
// A drawer is part of its parent, never a front window of its own: a click in it reaches the
// parent's handler as a click in a window behind, and keys go to the parent.
WindowRef FrontWindow() {
    for (OpaqueWindowPtr* w : gOrder)
        if (w->visible && w->cls != kDrawerWindowClass) return w;
    return nullptr;
}
void SendBehind(WindowRef w, WindowRef behind) {
    if (!Known(w) || w == behind) return;
    bool wasFront = FrontWindow() == w;
    gOrder.erase(std::find(gOrder.begin(), gOrder.end(), w));
    auto at = Known(behind) ? std::find(gOrder.begin(), gOrder.end(), behind) + 1 : gOrder.end();
    gOrder.insert(at, w);
    if (w->visible) w->widget->lower();
    if (wasFront && FrontWindow() != w) {
        PostActivate(w, false);
        if (OpaqueWindowPtr* next = FrontWindow()) PostActivate(next, true);
    }
}
WindowRef GetNextWindow(WindowRef w) {
    auto it = std::find(gOrder.begin(), gOrder.end(), w);
    if (it == gOrder.end()) return nullptr;
    for (++it; it != gOrder.end(); ++it)
        if ((*it)->visible) return *it;
    return nullptr;
}
WindowRef KWFirstWindow() { return gOrder.empty() ? nullptr : gOrder.front(); }
WindowRef KWNextWindowAny(WindowRef w) {
    auto it = std::find(gOrder.begin(), gOrder.end(), w);
    return (it == gOrder.end() || ++it == gOrder.end()) ? nullptr : *it;
}

int16_t FindWindow(Point pt, WindowRef* out) {
    if (out) *out = nullptr;
    for (const PartHit& h : gHits)
        if (EqualPt(h.where, pt)) {
            if (out) *out = h.window;
            return h.part;
        }
    QPoint p(pt.h, pt.v);
    for (OpaqueWindowPtr* w : gOrder) {
        if (!w->visible) continue;
        if (w->widget->menuBar &&
            QRect(w->widget->menuBar->mapToGlobal(QPoint(0, 0)), w->widget->menuBar->size()).contains(p)) {
            if (out) *out = w;
            return inMenuBar;
        }
        if (ContentGlobal(w).contains(p)) {
            if (out) *out = w;
            return inContent;
        }
        if (w->widget->frameGeometry().contains(p)) {
            if (out) *out = w;
            return inDrag;
        }
    }
    return inDesk;
}

void MoveWindow(WindowRef w, int16_t h, int16_t v, Boolean front) {
    if (!Known(w)) return;
    // Place the content's top-left at (h, v): the frame and the menu bar lie above and around it.
    QPoint contentOffset = w->widget->content->mapTo(w->widget, QPoint(0, 0));
    QPoint frameOffset = w->widget->geometry().topLeft() - w->widget->frameGeometry().topLeft();
    w->widget->move(QPoint(h, v) - contentOffset - frameOffset);
    if (front) SelectWindow(w);
    if (w->drawer && w->drawer->drawerOpen) KWPlaceDrawer(w->drawer);
}
void SizeWindow(WindowRef w, int16_t width, int16_t height, Boolean update) {
    if (!Known(w)) return;
    // Repainted whole from a clean page: what the old size showed must not linger where the
    // new layout draws nothing. At a new size the old pixels are let go first, so the new
    // image starts white and nothing is copied into it only to be cleared; at the same size
    // the image is kept and cleared.
    const bool sameSize = w->port.image.size() == QSize(std::max<int>(width, 1), std::max<int>(height, 1));
    if (update) {
        KWPortEndPainting(&w->port);
        if (sameSize) w->port.image.fill(Qt::white);
        else w->port.image = QImage();
    }
    SetContentSize(w, width, height);
    if (update) w->updateRgn = QRegion(KWQRect(w->port.portRect));
    if (w->drawer && w->drawer->drawerOpen) KWPlaceDrawer(w->drawer);
}
int32_t GrowWindow(WindowRef w, Point, const Rect* limits) {
    if (!Known(w) || w->pendingWidth == 0) return 0;
    int width = w->pendingWidth, height = w->pendingHeight;
    w->pendingWidth = w->pendingHeight = 0;
    gHits.erase(
        std::remove_if(gHits.begin(), gHits.end(), [&](const PartHit& h) { return h.window == w && h.part == inGrow; }),
        gHits.end());
    if (limits) {
        width = std::clamp(width, int(limits->left), std::max<int>(limits->left, limits->right));
        height = std::clamp(height, int(limits->top), std::max<int>(limits->top, limits->bottom));
    }
    if (width == w->port.portRect.right && height == w->port.portRect.bottom) {
        SetContentSize(w, width, height);  // the window system's size falls back to the limits
        return 0;
    }
    return int32_t((uint32_t(height) << 16) | uint32_t(width));
}
Boolean TrackBox(WindowRef w, Point pt, int16_t part) {
    WindowRef hit = nullptr;
    return Known(w) && FindWindow(pt, &hit) == part && hit == w;
}
Boolean TrackGoAway(WindowRef w, Point pt) { return TrackBox(w, pt, inGoAway); }
void DragWindow(WindowRef, Point, const Rect*) {}  // the window system moves windows itself

void ZoomWindow(WindowRef w, int16_t part, Boolean front) {
    if (!Known(w)) return;
    gHits.erase(
        std::remove_if(gHits.begin(), gHits.end(),
                       [&](const PartHit& h) { return h.window == w && (h.part == inZoomIn || h.part == inZoomOut); }),
        gHits.end());
    Rect target;
    if (part == inZoomOut) {
        if (!w->zoomed) (void)GetWindowBounds(w, kWindowContentRgn, &w->userState);
        Rect usable;
        (void)GetAvailableWindowPositioningBounds(GetMainDevice(), &usable);
        target = ContentInFrame(w, usable);
        w->zoomed = true;
    } else {
        if (!w->zoomed || EmptyRect(&w->userState)) return;
        target = w->userState;
        w->zoomed = false;
    }
    w->ownResize = true;
    w->widget->setWindowState(Qt::WindowNoState);
    w->ownResize = false;
    SizeWindow(w, int16_t(target.right - target.left), int16_t(target.bottom - target.top), true);
    MoveWindow(w, target.left, target.top, front);
}

OSStatus GetWindowBounds(WindowRef w, WindowRegionCode region, Rect* bounds) {
    if (!Known(w) || !bounds) return paramErr;
    if (region == kWindowStructureRgn) *bounds = KWRectFromQ(w->widget->frameGeometry());
    else *bounds = KWRectFromQ(ContentGlobal(w));
    return noErr;
}
OSStatus SetWindowBounds(WindowRef w, WindowRegionCode region, const Rect* b) {
    if (!Known(w) || !b || EmptyRect(b)) return paramErr;
    const Rect c = region == kWindowStructureRgn ? ContentInFrame(w, *b) : *b;
    if (EmptyRect(&c)) return paramErr;
    SizeWindow(w, int16_t(c.right - c.left), int16_t(c.bottom - c.top), true);
    MoveWindow(w, c.left, c.top, false);
    return noErr;
}

// Updates.
OSStatus InvalWindowRect(WindowRef w, const Rect* r) {
    if (!Known(w) || !r) return paramErr;
    if (!EmptyRect(r)) w->updateRgn |= QRegion(KWQRect(*r)) & QRegion(KWQRect(w->port.portRect));
    return noErr;
}
OSStatus ValidWindowRect(WindowRef w, const Rect* r) {
    if (!Known(w) || !r) return paramErr;
    if (!EmptyRect(r)) w->updateRgn -= QRegion(KWQRect(*r));
    return noErr;
}
void KWValidDrawnContent(WindowRef w) {
    if (!Known(w)) return;
    const QRegion whole(KWQRect(w->port.portRect));
    if ((whole - w->port.visible).isEmpty()) w->updateRgn = QRegion();
}
void BeginUpdate(WindowRef w) {
    if (!Known(w)) return;
    w->port.visible = w->updateRgn;
    w->updateRgn = QRegion();
    KWPortClipChanged(&w->port);
}
void EndUpdate(WindowRef w) {
    if (!Known(w)) return;
    w->port.visible = QRegion(KWQRect(w->port.portRect));
    KWPortClipChanged(&w->port);
}

// Local and global coordinates of the current port.
void GlobalToLocal(Point* p) {
    GrafPtr port = KWCurrentPort();
    if (!p || !port || !Known(port->window)) return;
    QRect c = ContentGlobal(port->window);
    p->h = int16_t(p->h - c.left());
    p->v = int16_t(p->v - c.top());
}
void LocalToGlobal(Point* p) {
    GrafPtr port = KWCurrentPort();
    if (!p || !port || !Known(port->window)) return;
    QRect c = ContentGlobal(port->window);
    p->h = int16_t(p->h + c.left());
    p->v = int16_t(p->v + c.top());
}

// Drawers.
OSStatus SetDrawerParent(WindowRef drawer, WindowRef parent) {
    if (!Known(drawer) || !Known(parent) || drawer->cls != kDrawerWindowClass) return paramErr;
    drawer->drawerParent = parent;
    parent->drawer = drawer;
    return noErr;
}
void KWPlaceDrawer(OpaqueWindowPtr* d) {
    OpaqueWindowPtr* parent = d->drawerParent;
    if (!parent) return;
    QRect outer = parent->widget->frameGeometry(), content = ContentGlobal(parent);
    int width = d->port.portRect.right, height = std::max(content.height() - 10, 40);
    int left = d->drawerEdge == kWindowEdgeRight ? outer.right() + 1 : outer.left() - width;
    // A parent at the screen's left edge has its drawer on its right, where it can be seen.
    const QScreen* screen = parent->widget->screen();
    if (d->drawerEdge != kWindowEdgeRight && screen && left < screen->availableGeometry().left())
        left = outer.right() + 1;
    d->ownResize = true;
    d->widget->resize(width, height);
    d->widget->layoutChildren();
    d->ownResize = false;
    KWPortSetImage(&d->port, Rect{0, 0, int16_t(height), int16_t(width)});
    d->widget->move(left, content.top() + 5);
}
OSStatus OpenDrawer(WindowRef drawer, int16_t edge, Boolean) {
    if (!Known(drawer) || !drawer->drawerParent) return paramErr;
    drawer->drawerEdge = edge == kWindowEdgeRight ? kWindowEdgeRight : kWindowEdgeLeft;
    drawer->drawerOpen = true;
    KWPlaceDrawer(drawer);
    drawer->visible = true;
    drawer->widget->show();
    drawer->updateRgn = QRegion(KWQRect(drawer->port.portRect));
    return noErr;
}
OSStatus CloseDrawer(WindowRef drawer, Boolean) {
    if (!Known(drawer)) return paramErr;
    drawer->drawerOpen = false;
    drawer->visible = false;
    drawer->widget->hide();
    return noErr;
}

Boolean KWGrabWindowToPNG(WindowRef w, const char* path) {
    if (!Known(w) || !path) return false;
    KWFlushWindows();
    return w->widget->grab().save(QString::fromUtf8(path), "PNG");
}
