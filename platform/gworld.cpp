// Off-screen worlds, CopyBits, ScrollRect, icons and the screens: the operations that move
// whole pixel blocks rather than fill shapes.
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/qdport.h"
#include "platform/toolboxres.h"

namespace {
GDeviceRec* const kMainDevice = reinterpret_cast<GDeviceRec*>(1);  // screen n is handle n + 1

QScreen* ScreenOf(GDHandle device) {
    auto screens = QGuiApplication::screens();
    intptr_t i = reinterpret_cast<intptr_t>(device) - 1;
    if (i < 0 || i >= screens.size()) return nullptr;
    return screens[int(i)];
}

// Draws an image piece into the port's painters inside the port's clip (and an extra region).
void BlitImage(GrafPort* port, const QRect& dst, const QImage& piece, const QRegion* extraClip,
               QPainter::CompositionMode mode, const QRect* from = nullptr) {
    QRegion clip = port->effectiveClip & QRegion(dst);
    if (extraClip) clip &= *extraClip;
    if (clip.isEmpty()) return;
    KWForEachPainter(port, [&](QDPainter& p) {
        p.painter.save();
        p.painter.setClipRegion(clip);
        p.painter.setCompositionMode(mode);
        if (from) p.painter.drawImage(dst, piece, *from);
        else p.painter.drawImage(dst, piece);
        p.painter.restore();
        p.brushKey = ~0ull;
    });
}
}  // namespace

bool KWWorldSizeAllowed(const Rect& bounds) {
    int64_t w = int64_t(bounds.right) - bounds.left, h = int64_t(bounds.bottom) - bounds.top;
    return w > 0 && h > 0 && w <= kKWMaxWorldSide && h <= kKWMaxWorldSide && w * h * 4 <= kKWMaxWorldBytes;
}

QDErr NewGWorld(GWorldPtr* world, int16_t, const Rect* bounds, void*, GDHandle, GWorldFlags) {
    if (!world) return paramErr;
    *world = nullptr;
    if (!bounds || EmptyRect(bounds)) return paramErr;
    if (!KWWorldSizeAllowed(*bounds)) return cNoMemErr;
    auto* port = new GrafPort;
    KWPortSetImage(port, *bounds);
    if (port->image.isNull()) {
        delete port;
        return cNoMemErr;
    }
    *world = port;
    return noErr;
}

void DisposeGWorld(GWorldPtr world) {
    if (!world) return;
    if (KWCurrentPort() == world) SetPort(nullptr);
    KWPortEndPainting(world);
    world->pictureOut.reset();
    delete world;
}

void GetGWorld(CGrafPtr* port, GDHandle* device) {
    if (port) GetPort(port);
    if (device) *device = kMainDevice;
}
void SetGWorld(CGrafPtr port, GDHandle) { SetPort(port); }
Boolean LockPixels(GWorldPtr world) { return world != nullptr; }
void UnlockPixels(GWorldPtr) {}

void CopyBits(const BitMap* src, const BitMap* dst, const Rect* srcRect, const Rect* dstRect, int16_t mode,
              RgnHandle maskRgn) {
    if (!src || !dst || !srcRect || !dstRect || EmptyRect(srcRect) || EmptyRect(dstRect)) return;
    KWPortFlush(const_cast<GrafPort*>(src));
    QRect s = KWQRect(*srcRect).translated(-src->portRect.left, -src->portRect.top);
    if ((mode & 7) == srcCopy && src != dst && src->image.rect().contains(s) && s.size() == KWQRect(*dstRect).size()) {
        // A plain copy between two ports reads the source where it lies: no copy of the block.
        BlitImage(const_cast<GrafPort*>(dst), KWQRect(*dstRect), src->image, maskRgn ? &maskRgn->rgn : nullptr,
                  QPainter::CompositionMode_Source, &s);
        return;
    }
    QImage piece = src->image.copy(s);  // a copy: source and destination may be the same port
    QPainter::CompositionMode comp = QPainter::CompositionMode_Source;
    switch (mode & 3) {
        case srcOr: comp = QPainter::RasterOp_SourceAndDestination; break;  // dark source pixels darken
        case srcXor:
            comp = QPainter::RasterOp_SourceXorDestination;
            piece.invertPixels();
            break;
        case srcBic: comp = QPainter::RasterOp_NotSourceOrDestination; break;  // dark source pixels whiten
        default: break;
    }
    if (mode & 4) piece.invertPixels();
    BlitImage(const_cast<GrafPort*>(dst), KWQRect(*dstRect), piece, maskRgn ? &maskRgn->rgn : nullptr, comp);
}

namespace {
// Moves the pixels of area by (dh, dv) in place where nothing records the drawing, the clip is
// one rectangle and the area lies in the image: rows are moved in the order that reads each
// before it is written over, so the strip is not copied out first. The pixels are those of the
// copy and draw below. False leaves it to them.
bool ScrollInPlace(GrafPort* port, const QRect& area, int dh, int dv) {
    if (port->recording || !port->clipIsRect) return false;
    QImage& image = port->image;
    const QPoint origin(port->portRect.left, port->portRect.top);
    const QRect source = area.translated(-origin);
    if (image.format() != QImage::Format_RGB32 || !image.isDetached() || !image.rect().contains(source)) return false;
    const QRect to = area.translated(dh, dv) & area & port->clipRect;
    if (to.isEmpty()) return true;
    const QRect dst = to.translated(-origin);
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const size_t bytes = size_t(dst.width()) * sizeof(QRgb);
    auto moveRow = [&](int y) {
        uchar* row = bits + qsizetype(y) * stride + qsizetype(dst.left()) * 4;
        std::memmove(row, row - qsizetype(dv) * stride - qsizetype(dh) * 4, bytes);
    };
    if (dv > 0)
        for (int y = dst.bottom(); y >= dst.top(); --y) moveRow(y);
    else
        for (int y = dst.top(); y <= dst.bottom(); ++y) moveRow(y);
    KWMarkPortDirty(port, to);
    return true;
}
}  // namespace

void ScrollRect(const Rect* r, int16_t dh, int16_t dv, RgnHandle updateRgn) {
    GrafPtr port = KWCurrentPort();
    if (updateRgn) SetEmptyRgn(updateRgn);
    if (!port || !r || EmptyRect(r)) return;
    QRect area = KWQRect(*r);
    KWPortFlush(port);
    if (!ScrollInPlace(port, area, dh, dv)) {
        QImage piece = port->image.copy(area.translated(-port->portRect.left, -port->portRect.top));
        QRegion inside(area);
        BlitImage(port, area.translated(dh, dv), piece, &inside, QPainter::CompositionMode_Source);
    }
    QRegion vacated = (QRegion(area) - QRegion(area.translated(dh, dv))) & port->effectiveClip;
    RgnHandle tmp = NewRgn();
    tmp->rgn = vacated;
    EraseRgn(tmp);
    if (updateRgn) CopyRgn(tmp, updateRgn);
    DisposeRgn(tmp);
}

namespace {
// The icons plotted, each made once into an image of the size it is plotted at in the colour it
// is drawn in: the list's arrows and marker are plotted for every trade that moves a row. Its
// pixels are those Qt's scaling of the 32 x 32 icon leaves, set ones opaque, the others clear.
struct IconImage {
    uint8_t bits[128];
    RGBColor colour;
    QSize size;
    QImage image;
};
constexpr size_t kIconImages = 16;  // the live icons in a few colours and sizes; more are made again

QImage MakeIconImage(const uint8_t* bits, const RGBColor& colour, QSize size) {
    QImage icon(32, 32, QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            bool on = bits[y * 4 + x / 8] & (0x80 >> (x % 8));
            icon.setPixelColor(x, y, on ? KWQColor(colour) : QColor(Qt::transparent));
        }
    if (size == icon.size()) return icon;
    QImage at(size, QImage::Format_ARGB32);
    at.fill(Qt::transparent);
    QPainter p(&at);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QRect(QPoint(0, 0), size), icon);
    return at;
}

const QImage& IconImageOf(const Handle icon, const RGBColor& colour, QSize size) {
    static std::vector<IconImage> made;
    static size_t next = 0;  // the one a new icon replaces once all are used
    for (const IconImage& m : made)
        if (m.size == size && m.colour.red == colour.red && m.colour.green == colour.green &&
            m.colour.blue == colour.blue && std::memcmp(m.bits, icon->data.data(), sizeof m.bits) == 0)
            return m.image;
    IconImage m;
    std::memcpy(m.bits, icon->data.data(), sizeof m.bits);
    m.colour = colour;
    m.size = size;
    m.image = MakeIconImage(m.bits, colour, size);
    if (made.size() < kIconImages) {
        made.push_back(std::move(m));
        return made.back().image;
    }
    IconImage& slot = made[next];
    next = (next + 1) % kIconImages;
    slot = std::move(m);
    return slot.image;
}

// Writes the image's opaque pixels straight into the port's, as drawing it over them does,
// where nothing records the drawing and the clip is one rectangle; false leaves it to Qt.
bool PlotInPlace(GrafPort* port, const QRect& dst, const QImage& image) {
    if (port->recording || !port->clipIsRect || image.format() != QImage::Format_ARGB32 || image.size() != dst.size())
        return false;
    QImage& pixels = port->image;
    if (pixels.format() != QImage::Format_RGB32 || !pixels.isDetached()) return false;
    const QPoint origin(port->portRect.left, port->portRect.top);
    const QRect to = (dst & port->clipRect).translated(-origin) & pixels.rect();
    if (to.isEmpty()) return true;
    KWPortFlush(port);
    const QPoint from = dst.topLeft() - origin;
    uchar* bits = pixels.bits();  // detached above: no copy, and no check of it a row
    const qsizetype stride = pixels.bytesPerLine();
    for (int y = to.top(); y <= to.bottom(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(bits + qsizetype(y) * stride);
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y - from.y()));
        for (int x = to.left(); x <= to.right(); ++x) {
            const QRgb p = in[x - from.x()];
            if (qAlpha(p) == 255) out[x] = p;
        }
    }
    KWMarkPortDirty(port, to.translated(origin));
    return true;
}
}  // namespace

void PlotIcon(const Rect* r, Handle icon) {
    GrafPtr port = KWCurrentPort();
    if (!port || !r || !icon || icon->data.size() < 128 || EmptyRect(r)) return;
    const QRect dst = KWQRect(*r);
    const QImage& image = IconImageOf(icon, port->fore, dst.size());
    if (!PlotInPlace(port, dst, image)) BlitImage(port, dst, image, nullptr, QPainter::CompositionMode_SourceOver);
}

OSErr PlotIconID(const Rect* r, int16_t, int16_t, int16_t resID) {
    Handle h = KWToolboxGetResource(FOUR_CC("ICON"), resID);
    if (!h) return resNotFound;
    PlotIcon(r, h);
    return noErr;
}

namespace {
std::vector<Rect> gTestScreens;  // set by tests: these stand for the screens
int16_t gTestDepth = 32;

const Rect* TestScreen(GDHandle device) {
    intptr_t i = reinterpret_cast<intptr_t>(device) - 1;
    return i >= 0 && i < intptr_t(gTestScreens.size()) ? &gTestScreens[size_t(i)] : nullptr;
}
}  // namespace

void KWSetTestScreens(const Rect* screens, int count, int16_t depth) {
    gTestScreens.assign(screens, screens + std::max(count, 0));
    gTestDepth = depth;
}

GDHandle GetDeviceList() { return GetMainDevice(); }
int16_t KWGetDevicePixelDepth(GDHandle device) {
    if (!gTestScreens.empty()) return TestScreen(device) ? gTestDepth : 0;
    QScreen* s = ScreenOf(device);
    return s ? int16_t(s->depth()) : 0;
}
Boolean TestDeviceAttribute(GDHandle device, int16_t attribute) {
    bool known = !gTestScreens.empty() ? TestScreen(device) != nullptr : ScreenOf(device) != nullptr;
    return known && (attribute == screenDevice || attribute == screenActive);
}

GDHandle GetMainDevice() {
    if (!gTestScreens.empty()) return kMainDevice;
    return QGuiApplication::primaryScreen() ? kMainDevice : nullptr;
}
GDHandle GetNextDevice(GDHandle device) {
    auto next = reinterpret_cast<GDHandle>(reinterpret_cast<intptr_t>(device) + 1);
    if (!gTestScreens.empty()) return TestScreen(next) ? next : nullptr;
    return ScreenOf(next) ? next : nullptr;
}
OSStatus GetAvailableWindowPositioningBounds(GDHandle device, Rect* usable) {
    if (!gTestScreens.empty()) {
        const Rect* t = TestScreen(device);
        if (!t || !usable) return paramErr;
        *usable = *t;
        return noErr;
    }
    QScreen* s = ScreenOf(device);
    if (!s || !usable) return paramErr;
    *usable = KWRectFromQ(s->availableGeometry());
    return noErr;
}
Rect* KWGetDeviceRect(GDHandle device, Rect* full) {
    if (!gTestScreens.empty()) {
        const Rect* t = TestScreen(device);
        if (full) *full = t ? *t : Rect{0, 0, 0, 0};
        return full;
    }
    QScreen* s = ScreenOf(device);
    if (full) *full = s ? KWRectFromQ(s->geometry()) : Rect{0, 0, 0, 0};
    return full;
}
