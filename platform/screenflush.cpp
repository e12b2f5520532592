// Window drawing sent to an X server straight from the port images, a frame at a time, the
// loop never waiting for the server to read one (the widgets' own painting waits at each frame).
#include "platform/screenflush.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/windowwidget.h"

namespace {
using Clock = std::chrono::steady_clock;
// A frame the server has not answered within this is taken as read.
constexpr auto kGiveUp = std::chrono::milliseconds(250);
constexpr size_t kMaxFrameBytes = size_t(64) << 20;  // larger frames are painted by the widgets

struct Queued {
    OpaqueWindowPtr* window;
    QRect area;  // local to the port image, inside it
};

struct ScreenState {
    bool probed = false;
    xcb_connection_t* c = nullptr;  // null: drawing goes through the widgets
    uint8_t completionKind = 0;     // event code of a put's completion
    uint8_t depth = 0;              // the root's depth, stored 32 bits a pixel
    xcb_gcontext_t gc = 0;          // for every window of that depth
    xcb_shm_seg_t seg = 0;          // the frame's pixels, shared with the server
    uint8_t* mem = nullptr;
    size_t size = 0;
    bool busy = false;                   // a frame is in flight
    unsigned firstSeq = 0, lastSeq = 0;  // its puts' requests; the last asks for the completion
    Clock::time_point sentAt{};
    std::vector<Queued> queued;
    uint64_t frames = 0;
    std::function<void()> taken;
};
ScreenState& S() {
    static ScreenState s;
    return s;
}

void Taken() {
    S().busy = false;
    if (S().taken) S().taken();
}

// The completion of a frame's last put, and the errors of its puts (a window closed while its
// frame was in flight): ours, so not reported as the program's.
class CompletionFilter : public QAbstractNativeEventFilter {
  public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        ScreenState& s = S();
        if (!s.c || type != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t kind = e->response_type & 0x7f;
        if (kind == s.completionKind) {
            const auto* done = static_cast<const xcb_shm_completion_event_t*>(message);
            if (done->shmseg != s.seg) return false;
            if (s.busy && e->full_sequence == s.lastSeq) Taken();
            return true;
        }
        if (kind == 0 && s.busy) {
            const auto* err = static_cast<const xcb_generic_error_t*>(message);
            const unsigned seq = err->full_sequence;
            if (seq - s.firstSeq > s.lastSeq - s.firstSeq) return false;  // not one of the frame's puts
            if (seq == s.lastSeq) Taken();                                // no completion follows
            return true;
        }
        return false;
    }
};

bool Probe() {
    ScreenState& s = S();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || std::getenv("QT_XCB_NO_MITSHM")) return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || xcb_connection_has_error(c)) return false;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_shm_id);
    if (!ext || !ext->present) return false;
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    if (!screen || screen->root_depth != 24) return false;
    bool stored32 = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == 24) stored32 = f.data->bits_per_pixel == 32;
    // A port image's pixel, 0xffRRGGBB in a native word, must be the visual's own.
    bool rgb = false;
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d))
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == screen->root_visual)
                rgb = v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xff0000 &&
                      v.data->green_mask == 0xff00 && v.data->blue_mask == 0xff;
    if (!stored32 || !rgb) return false;
    s.c = c;
    s.depth = 24;
    s.completionKind = uint8_t(ext->first_event + XCB_SHM_COMPLETION);
    s.gc = xcb_generate_id(c);
    const uint32_t noExposures = 0;
    xcb_create_gc(c, s.gc, screen->root, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    static CompletionFilter filter;  // lives as long as the connection
    QCoreApplication::instance()->installNativeEventFilter(&filter);
    return true;
}

xcb_connection_t* Connection() {
    ScreenState& s = S();
    if (!s.probed && QGuiApplication::instance()) {
        s.probed = true;
        if (!Probe()) s.c = nullptr;
    }
    return s.c;
}

// Room for `need` bytes in the shared segment; only between frames (the server reads the old one
// while one is in flight).
bool Reserve(size_t need) {
    ScreenState& s = S();
    if (s.size >= need) return true;
    if (s.seg) {
        xcb_shm_detach(s.c, s.seg);
        shmdt(s.mem);
        s.seg = 0, s.mem = nullptr, s.size = 0;
    }
    const size_t want = std::max(need + need / 2, size_t(1) << 20);
    const int id = shmget(IPC_PRIVATE, want, IPC_CREAT | 0600);
    if (id < 0) return false;
    void* at = shmat(id, nullptr, 0);
    if (at == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    const xcb_shm_seg_t seg = xcb_generate_id(s.c);
    xcb_generic_error_t* err = xcb_request_check(s.c, xcb_shm_attach_checked(s.c, seg, uint32_t(id), 0));
    shmctl(id, IPC_RMID, nullptr);  // goes once both sides have detached
    if (err) {
        free(err);
        shmdt(at);
        return false;
    }
    s.seg = seg, s.mem = static_cast<uint8_t*>(at), s.size = want;
    return true;
}

// Repaints the content at an expose once drawing went past the widget's backing store.
class ExposeWatch : public QObject {
  public:
    ExposeWatch(OpaqueWindowPtr* w, QObject* parent) : QObject(parent), window_(w) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Expose && window_->sentStraight) window_->widget->content->update();
        return false;
    }

  private:
    OpaqueWindowPtr* window_;
};

void PaintByWidgets() {
    for (const Queued& q : S().queued) q.window->widget->content->update(q.area);
    S().queued.clear();
}
}  // namespace

bool KWScreenDirect(OpaqueWindowPtr* w) {
    // A window watched for its first paint (KWWatchFirstPaint) is painted by its widget until then.
    if (!w->visible || !w->widget || w->firstPaint || !Connection()) return false;
    if (w->port.image.format() != QImage::Format_RGB32 || w->widget->devicePixelRatioF() != 1.0) return false;
    const WId id = w->widget->effectiveWinId();
    if (!id) return false;
    if (w->screenCheckedId != id) {  // once a native window: its depth is a round trip
        w->screenCheckedId = id;
        auto* g = xcb_get_geometry_reply(S().c, xcb_get_geometry(S().c, xcb_drawable_t(id)), nullptr);
        w->screenDepthOk = g && g->depth == S().depth;
        free(g);
    }
    return w->screenDepthOk;
}

bool KWScreenBusy(Clock::time_point now) {
    ScreenState& s = S();
    if (s.busy && now - s.sentAt >= kGiveUp) s.busy = false;
    return s.busy;
}
Clock::time_point KWScreenGiveUpAt() { return S().sentAt + kGiveUp; }

void KWScreenQueue(OpaqueWindowPtr* w, const QRect& area) {
    const QRect a = area & w->port.image.rect() & w->widget->content->rect();
    if (!a.isEmpty()) S().queued.push_back(Queued{w, a});
}

void KWScreenSend() {
    ScreenState& s = S();
    if (s.queued.empty()) return;
    size_t bytes = 0;
    for (const Queued& q : s.queued) bytes += size_t(q.area.width()) * size_t(q.area.height()) * 4;
    if (s.busy || !s.c || bytes > kMaxFrameBytes) return PaintByWidgets();
    if (!Reserve(bytes)) {
        // A server that cannot share our memory (one on another machine) refuses every try, and
        // each try is a round trip: the widgets paint from now on.
        s.c = nullptr;
        return PaintByWidgets();
    }
    size_t offset = 0;
    for (size_t i = 0; i < s.queued.size(); ++i) {
        const Queued& q = s.queued[i];
        const QRect& a = q.area;
        const size_t row = size_t(a.width()) * 4;
        for (int y = 0; y < a.height(); ++y)
            std::memcpy(s.mem + offset + size_t(y) * row,
                        q.window->port.image.constScanLine(a.top() + y) + a.left() * 4, row);
        const QPoint at = q.window->widget->content->mapTo(q.window->widget, a.topLeft());
        const bool last = i + 1 == s.queued.size();
        const xcb_void_cookie_t put = xcb_shm_put_image(
            s.c, xcb_drawable_t(q.window->widget->effectiveWinId()), s.gc, uint16_t(a.width()), uint16_t(a.height()), 0,
            0, uint16_t(a.width()), uint16_t(a.height()), int16_t(at.x()), int16_t(at.y()), s.depth,
            XCB_IMAGE_FORMAT_Z_PIXMAP, last ? 1 : 0, s.seg, uint32_t(offset));
        if (i == 0) s.firstSeq = put.sequence;
        s.lastSeq = put.sequence;
        q.window->sentStraight = true;
        offset += a.height() * row;
    }
    s.queued.clear();
    xcb_flush(s.c);
    s.busy = true;
    s.sentAt = Clock::now();
    ++s.frames;
}

void KWScreenOnTaken(std::function<void()> taken) { S().taken = std::move(taken); }

void KWScreenWatch(OpaqueWindowPtr* w) {
    if (!Connection() || !w->widget->windowHandle()) return;
    w->widget->windowHandle()->installEventFilter(new ExposeWatch(w, w->widget));
}

uint64_t KWScreenFramesSent() { return S().frames; }
