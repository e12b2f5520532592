// Ports, pen, colours, palettes and the fills every shape ends in: each shape is turned into
// the pixel rectangles QuickDraw's rules cover, clipped here, and painted without antialiasing.
#include "platform/qdport.h"
#include "platform/bigendian.h"

#include <QBrush>
#include <algorithm>
#include <cstring>

#include "platform/toolboxres.h"

namespace {
GrafPort* gPort = nullptr;
PaletteRec* gPalette = nullptr;
const Pattern kBlack{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
const Pattern kGray{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
const Pattern kLtGray{{0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}};

bool AllBits(const Pattern& p, uint8_t v) {
    for (uint8_t b : p.pat)
        if (b != v) return false;
    return true;
}

uint64_t BrushKey(const Pattern& pat, int16_t mode, const RGBColor& fg, const RGBColor& bg) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    for (uint8_t b : pat.pat) mix(b);
    mix(uint64_t(mode));
    mix(fg.red);
    mix(fg.green);
    mix(fg.blue);
    mix(bg.red);
    mix(bg.green);
    mix(bg.blue);
    return h;
}

// Sets brush and composition for a pattern fill; false when the fill changes nothing.
}  // namespace

bool KWApplyBrush(QDPainter& p, const Pattern& patIn, int16_t mode, const RGBColor& fg, const RGBColor& bg) {
    Pattern pat = patIn;
    if (p.hasPen) {
        p.painter.setPen(Qt::NoPen);
        p.hasPen = false;
    }
    if (mode >= notPatCopy) {
        for (uint8_t& b : pat.pat) b = uint8_t(~b);
        mode = int16_t(mode - 4);
    }
    if (mode != patCopy && AllBits(pat, 0)) return false;
    uint64_t key = BrushKey(pat, mode, fg, bg);
    if (key == p.brushKey) return true;
    p.brushKey = key;
    QPainter::CompositionMode comp =
        mode == patXor ? QPainter::RasterOp_SourceXorDestination : QPainter::CompositionMode_SourceOver;
    QColor on, off;
    switch (mode) {
        case patOr:
            on = KWQColor(fg);
            off = Qt::transparent;
            break;
        case patXor:
            on = QColor(255, 255, 255);
            off = QColor(0, 0, 0);
            break;
        case patBic:
            on = KWQColor(bg);
            off = Qt::transparent;
            break;
        default:
            on = KWQColor(fg);
            off = KWQColor(bg);
            break;
    }
    p.painter.setCompositionMode(comp);
    if (AllBits(pat, 0xFF)) {
        p.painter.setBrush(on);
    } else if (AllBits(pat, 0)) {
        p.painter.setBrush(off);
    } else {
        QImage tex(8, 8, QImage::Format_ARGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) tex.setPixelColor(x, y, (pat.pat[y] & (0x80 >> x)) ? on : off);
        p.painter.setBrush(QBrush(tex));
    }
    return true;
}

namespace {
void ClipRects(GrafPort* port, QVector<QRect>& rects) {
    if (port->clipIsRect) {
        int n = 0;
        for (const QRect& r : rects) {
            QRect c = KWMeet(r, port->clipRect);
            if (!c.isEmpty()) rects[n++] = c;
        }
        rects.resize(n);
        return;
    }
    QRegion rgn;
    rgn.setRects(rects.constData(), int(rects.size()));
    rgn &= port->effectiveClip;
    rects.clear();
    KWRegionRects(rgn, rects);
}

void FillWith(const Rect* r, const Pattern& pat, int16_t mode) {
    if (!gPort || !r || EmptyRect(r)) return;
    KWFillOneRect(gPort, KWQRect(*r), pat, mode);
}

int16_t ShapeMode(int16_t mode) { return mode < patCopy ? int16_t(mode + patCopy) : mode; }
}  // namespace

QColor KWQColor(const RGBColor& c) { return QColor(c.red >> 8, c.green >> 8, c.blue >> 8); }
QRect KWQRect(const Rect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
Rect KWRectFromQ(const QRect& r) {
    return Rect{int16_t(r.top()), int16_t(r.left()), int16_t(r.top() + r.height()), int16_t(r.left() + r.width())};
}

void KWRegionRects(const QRegion& rgn, QVector<QRect>& out) {
    for (const QRect& r : rgn) out.push_back(r);
}

static void SetupPainter(QDPainter& p) {
    p.painter.setRenderHint(QPainter::Antialiasing, false);
    p.painter.setRenderHint(QPainter::TextAntialiasing, false);
    p.painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.painter.setPen(Qt::NoPen);
}

QDPainter* KWPortTextPainter(GrafPort* port) {
    if (!port->out) {
        port->out = std::make_unique<QDPainter>();
        port->out->painter.begin(&port->image);
        SetupPainter(*port->out);
        port->out->painter.translate(-port->portRect.left, -port->portRect.top);
    }
    return port->out.get();
}

QDPainter* KWPortPainter(GrafPort* port) {
    QDPainter* p = KWPortTextPainter(port);
    if (p->hasClip) {
        p->painter.setClipping(false);
        p->hasClip = false;
    }
    return p;
}

QDPainter* KWPicturePainter(GrafPort* port) {
    if (!port->pictureOut) {
        PicturePart part;
        part.picture = std::make_unique<QPicture>();
        port->recording->parts.push_back(std::move(part));
        port->pictureOut = std::make_unique<QDPainter>();
        port->pictureOut->painter.begin(port->recording->parts.back().picture.get());
        SetupPainter(*port->pictureOut);
    }
    return port->pictureOut.get();
}

// Ends the open QPicture part of the recording, so that a rectangle part can follow it. Its
// bounds cover everything: QPicture leaves them empty for text alone and then skips the part.
void KWEndPicturePart(GrafPort* port) {
    if (!port->pictureOut) return;
    port->pictureOut->painter.end();
    port->pictureOut.reset();
    port->recording->parts.back().picture->setBoundingRect(QRect(-16384, -16384, 32768, 32768));
}

void KWPortEndPainting(GrafPort* port) {
    ++port->drawSerial;  // the image is about to be replaced or cleared
    KWPortFlush(port);
    if (port->out) {
        port->out->painter.end();
        port->out.reset();
    }
}

void KWPortSetImage(GrafPort* port, const Rect& bounds) {
    if (port->held) KWDrawHeld(port);  // into the pixels it was held for
    KWPortEndPainting(port);
    int w = std::max(1, bounds.right - bounds.left), h = std::max(1, bounds.bottom - bounds.top);
    QImage next(w, h, QImage::Format_RGB32);
    next.fill(Qt::white);
    if (!port->image.isNull()) {
        QPainter p(&next);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, port->image);
    }
    port->image = next;
    port->portRect = bounds;
    port->clip = QRegion(KWQRect(bounds));
    port->visible = port->clip;
    KWPortClipChanged(port);
}

void KWPortClipChanged(GrafPort* port) {
    // Gathered fills were clipped when they came; a new clip does not touch them. Gathered
    // lines are traced under the clip they came with.
    KWPortTraceLines(port);
    if (port->clip.rectCount() <= 1 && port->visible.rectCount() <= 1) {
        // Rectangles meet as rectangles: no region arithmetic for the usual cell clip.
        QRect r = port->clip.boundingRect() & port->visible.boundingRect() & KWQRect(port->portRect);
        port->effectiveClip = r.isEmpty() ? QRegion() : QRegion(r);
        port->clipIsRect = true;
        port->clipRect = r.isEmpty() ? QRect() : r;
        return;
    }
    port->effectiveClip = port->clip & port->visible & QRegion(KWQRect(port->portRect));
    port->clipIsRect = port->effectiveClip.rectCount() <= 1;
    port->clipRect = port->effectiveClip.boundingRect();
}

void KWMarkPortDirty(GrafPort* port) { KWMarkPortDirty(port, port->clipRect); }
void KWMarkPortDirty(GrafPort* port, const QRect& reached) {
    ++port->drawSerial;
    if (!port->window) return;
    port->dirtyArea |= reached;
    if (!port->dirty) {
        port->dirty = true;
        KWWindowPortDrawn(port->window);
    }
}

static bool SameColour(const RGBColor& a, const RGBColor& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

static void PaintPending(GrafPort* port, bool record = true);

// Makes the gathered fills those of this brush, painting the ones of another brush first.
static void PendBrush(GrafPort* port, const Pattern& pat, int16_t mode, const RGBColor& fore, const RGBColor& back) {
    if (!port->pending.isEmpty() && (port->pendingMode != mode || std::memcmp(port->pendingPat.pat, pat.pat, 8) != 0 ||
                                     !SameColour(port->pendingFore, fore) || !SameColour(port->pendingBack, back)))
        PaintPending(port);
    if (port->pending.isEmpty()) {
        port->pendingPat = pat;
        port->pendingMode = mode;
        port->pendingFore = fore;
        port->pendingBack = back;
    }
}

// The same for a fill in the port's colours, after the lines gathered before it.
static void PendFor(GrafPort* port, const Pattern& pat, int16_t mode, const QRect& reached) {
    if (port->held) KWDrawHeld(port);
    if (!port->lines.segments.empty()) KWPortTraceLines(port);
    PendBrush(port, pat, mode, port->fore, port->back);
    KWMarkPortDirty(port, reached);
}

void KWFillRects(GrafPort* port, QVector<QRect>& rects, const Pattern& pat, int16_t mode) {
    ClipRects(port, rects);
    if (rects.isEmpty()) return;
    QRect reached;
    if (port->window)
        for (const QRect& r : rects) reached |= r;
    PendFor(port, pat, mode, reached);
    port->pending += rects;
}

void KWFillOneRect(GrafPort* port, const QRect& r, const Pattern& pat, int16_t mode) {
    if (!port->clipIsRect) {
        QVector<QRect> rects{r};
        KWFillRects(port, rects, pat, mode);
        return;
    }
    QRect c = KWMeet(r, port->clipRect);
    if (c.isEmpty()) return;
    PendFor(port, pat, mode, c);
    port->pending.push_back(c);
}

// Solid copies (black or white pattern, copy mode) written straight into the pixels: Qt fills
// rectangle by rectangle and row by row, which dominates charts of thousands of thin bars.
// The pixel values are those Qt's own solid fill writes. False leaves the fill to Qt.
// One colour into w x h pixels: thin lines row by row, wide blocks by copying their first row
// (the library's copy moves a row several times faster than a loop of stores).
static void FillBlock(uchar* row, qsizetype stride, int w, int h, QRgb px) {
    if (w == 1) {
        for (int y = 0; y < h; ++y, row += stride) *reinterpret_cast<QRgb*>(row) = px;
        return;
    }
    auto* first = reinterpret_cast<QRgb*>(row);
    std::fill_n(first, w, px);
    for (int y = 1; y < h; ++y) {
        row += stride;
        if (w < 16) std::fill_n(reinterpret_cast<QRgb*>(row), w, px);
        else std::memcpy(row, first, size_t(w) * sizeof(QRgb));
    }
}

bool KWFillSolid(GrafPort* port, const QVector<QRect>& rects, const Pattern& pat, int16_t mode, const RGBColor& fg,
                 const RGBColor& bg, QPoint offset, const QRect& clip) {
    if (mode != patCopy && mode != notPatCopy) return false;
    bool black = AllBits(pat, 0xFF);
    if (!black && !AllBits(pat, 0)) return false;
    QImage& image = port->image;
    if (image.format() != QImage::Format_RGB32 || !image.isDetached()) return false;
    bool fore = black == (mode == patCopy);
    const QRgb px = KWQColor(fore ? fg : bg).rgba() | 0xFF000000u;
    const QPoint origin(port->portRect.left, port->portRect.top);
    const QRect bounds = image.rect() & clip.translated(-origin);
    const QPoint shift = offset - origin;
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (const QRect& each : rects) {
        QRect r = KWMeet(each.translated(shift), bounds);
        if (r.isEmpty()) continue;
        FillBlock(bits + qsizetype(r.top()) * stride + qsizetype(r.left()) * 4, stride, r.width(), r.height(), px);
    }
    return true;
}

static bool FillSolidPending(GrafPort* port) {
    return KWFillSolid(port, port->pending, port->pendingPat, port->pendingMode, port->pendingFore, port->pendingBack,
                       QPoint(0, 0), KWQRect(port->portRect));
}

void KWHoldDrawing(GrafPtr port, KWHeldDrawing draw) {
    if (!port) return;
    if (port->held && port->held != draw) KWDrawHeld(port);  // one holder at a time, in order
    port->held = draw;
    // Marked drawn so that a pass of the loop draws it before it shows the port; no pixel has
    // changed yet, so the draw count stays.
    if (port->window && !port->dirty) {
        port->dirty = true;
        KWWindowPortDrawn(port->window);
    }
}

void KWDrawHeld(GrafPtr port) {
    if (!port || !port->held) return;
    KWHeldDrawing draw = port->held;
    port->held = nullptr;
    // As the port stood when the drawing was held: an update under way since limits only what
    // is drawn after it.
    const QRegion visible = port->visible;
    const QRegion whole(KWQRect(port->portRect));
    const bool limited = visible != whole;
    if (limited) {
        port->visible = whole;
        KWPortClipChanged(port);
    }
    GrafPtr saved = gPort;
    gPort = port;
    draw(port);
    gPort = saved;
    if (limited) {
        port->visible = visible;
        KWPortClipChanged(port);
    }
}

void KWPortFlush(GrafPort* port) {
    if (!port) return;
    if (port->held) KWDrawHeld(port);
    if (!port->lines.segments.empty()) KWPortTraceLines(port);
    PaintPending(port);
}

// record: the fills go into the picture being recorded too (not when the picture is given
// them in another form, as the hairlines of a printed picture).
static void PaintPending(GrafPort* port, bool record) {
    if (port->pending.isEmpty()) return;
    if (!FillSolidPending(port)) {
        QDPainter& p = *KWPortPainter(port);
        if (KWApplyBrush(p, port->pendingPat, port->pendingMode, port->pendingFore, port->pendingBack))
            p.painter.drawRects(port->pending.constData(), int(port->pending.size()));
    }
    if (port->recording && record) {
        KWEndPicturePart(port);
        PicturePart part;
        // A copy of the rectangles alone: sharing the list would leave the port to build its
        // next fills in a new allocation of the whole list's capacity at every change of brush.
        part.rects = QVector<QRect>(port->pending.constBegin(), port->pending.constEnd());
        part.pat = port->pendingPat;
        part.mode = port->pendingMode;
        part.fore = port->pendingFore;
        part.back = port->pendingBack;
        port->recording->parts.push_back(std::move(part));
    }
    port->pending.clear();
}

// Ports.
void SetPort(GrafPtr port) { gPort = port; }
void GetPort(GrafPtr* port) {
    if (port) *port = gPort;
}
GrafPtr KWCurrentPort() { return gPort; }
Rect* GetPortBounds(CGrafPtr port, Rect* r) {
    if (r) *r = port ? port->portRect : Rect{0, 0, 0, 0};
    return r;
}
RgnHandle GetPortVisibleRegion(CGrafPtr port, RgnHandle into) {
    if (port && into) into->rgn = port->visible;
    return into;
}
const BitMap* GetPortBitMapForCopyBits(CGrafPtr port) { return port; }

// Pen.
void PenNormal() {
    if (!gPort) return;
    gPort->pen.pnSize = Point{1, 1};
    gPort->pen.pnMode = patCopy;
    gPort->pen.pnPat = kBlack;
}
void PenSize(int16_t width, int16_t height) {
    if (gPort) gPort->pen.pnSize = Point{height, width};
}
void PenMode(int16_t mode) {
    if (gPort) gPort->pen.pnMode = ShapeMode(mode);
}
void PenPat(const Pattern* pat) {
    if (gPort && pat) gPort->pen.pnPat = *pat;
}
void GetPenState(PenState* s) {
    if (gPort && s) *s = gPort->pen;
}
void SetPenState(const PenState* s) {
    if (gPort && s) gPort->pen = *s;
}
void GetPen(Point* pt) {
    if (gPort && pt) *pt = gPort->pen.pnLoc;
}
void MoveTo(int16_t h, int16_t v) {
    if (gPort) gPort->pen.pnLoc = Point{v, h};
}
void Move(int16_t dh, int16_t dv) {
    if (gPort) MoveTo(int16_t(gPort->pen.pnLoc.h + dh), int16_t(gPort->pen.pnLoc.v + dv));
}
void KWPolygonAddLine(GrafPort* port, Point from, Point to);  // polygons.cpp

namespace {
// Lines are gathered for pens up to this size: the tracer puts the pen down once for each run
// of points, so a larger pen would cover the same pixels many times over.
constexpr int kGatheredPen = 4;

// The pen's pixels over a stream of line points, as rectangles: each run of points in one
// column (or one row) that touch one another is one rectangle of the pen swept along it, in
// place of one pen put down at each point. The union is the same pixels; a mode that paints
// every pixel the same however often it is covered (any but xor) paints them the same.
struct RunTracer {
    std::vector<QRect>& out;
    const QRect clip;
    const int pw, ph;
    bool open = false;
    int h0 = 0, h1 = 0, v0 = 0, v1 = 0;  // the open run's points, inclusive; h0 == h1 or v0 == v1

    void Emit() {
        const int l = std::max(h0, clip.left()), r = std::min(h1 + pw - 1, clip.right());
        const int t = std::max(v0, clip.top()), b = std::min(v1 + ph - 1, clip.bottom());
        if (l <= r && t <= b) out.push_back(QRect(QPoint(l, t), QPoint(r, b)));
    }
    // Points lo .. hi of one column (lh == hh) or one row (lv == hv).
    void Run(int lh, int hh, int lv, int hv) {
        if (open) {
            if (h0 == h1 && lh == h0 && hh == h0 && lv <= v1 + 1 && hv >= v0 - 1) {
                v0 = std::min(v0, lv), v1 = std::max(v1, hv);
                return;
            }
            if (v0 == v1 && lv == v0 && hv == v0 && lh <= h1 + 1 && hh >= h0 - 1) {
                h0 = std::min(h0, lh), h1 = std::max(h1, hh);
                return;
            }
            Emit();
        }
        open = true;
        h0 = lh, h1 = hh, v0 = lv, v1 = hv;
    }
    void Finish() {
        if (open) Emit();
        open = false;
    }
    // The points of a line from a to b, the same points KWLineSpans puts the pen down at
    // (walked downwards from the upper end), as the runs they make, given in the order a to b
    // so that a run goes on into the next line of a polyline.
    void Line(Point a, Point b) {
        if (a.v == b.v || a.h == b.h) {
            Run(std::min(a.h, b.h), std::max(a.h, b.h), std::min(a.v, b.v), std::max(a.v, b.v));
            return;
        }
        const bool upwards = a.v > b.v;
        if (upwards) std::swap(a, b);
        const int dx = std::abs(b.h - a.h), dy = b.v - a.v, sx = b.h > a.h ? 1 : -1;
        int x = a.h, y = a.v, err = dx - dy;
        int rh0 = x, rh1 = x, rv0 = y, rv1 = y;  // the walk's run so far
        static std::vector<QRect> runs;          // those of an upward line, fed back to front
        runs.clear();
        auto put = [&] {
            if (upwards) runs.push_back(QRect(QPoint(rh0, rv0), QPoint(rh1, rv1)));
            else Run(rh0, rh1, rv0, rv1);
        };
        // The walk goes down and one way across: past the clip's bottom or its far side, no
        // later point's pen reaches into it.
        const int lastRow = clip.bottom(), lastColumn = sx > 0 ? clip.right() : clip.left() - pw + 1;
        while (x != b.h || y != b.v) {
            const int e2 = 2 * err;
            const bool across = e2 > -dy, down = e2 < dx;
            if (across) {
                err -= dy;
                x += sx;
            }
            if (down) {
                err += dx;
                y += 1;
            }
            if (y > lastRow || (sx > 0 ? x > lastColumn : x < lastColumn)) break;
            if (!across && rh0 == rh1) {  // one down in the run's column
                rv1 = y;
                continue;
            }
            if (!down && rv0 == rv1) {  // one along the run's row
                rh0 = std::min(rh0, x), rh1 = std::max(rh1, x);
                continue;
            }
            put();
            rh0 = rh1 = x, rv0 = rv1 = y;
        }
        put();
        for (auto r = runs.rbegin(); r != runs.rend(); ++r) Run(r->left(), r->right(), r->top(), r->bottom());
    }
};

bool SamePattern(const Pattern& a, const Pattern& b) { return std::memcmp(a.pat, b.pat, 8) == 0; }
}  // namespace

namespace {
// One-pixel lines into a picture that takes them as hairlines: the lines themselves, through
// the pixels' centres, in their brush and clip.
void RecordHairlines(GrafPort* port, const LineBatch& lines) {
    KWEndPicturePart(port);
    PicturePart part;
    part.lines.reserve(qsizetype(lines.segments.size()));
    for (const LineSegment& s : lines.segments)
        part.lines.push_back(QLineF(s.from.h + 0.5, s.from.v + 0.5, s.to.h + 0.5, s.to.v + 0.5));
    part.lineWidth = port->recording->hairline;
    part.lineClip = lines.clip;
    part.pat = lines.pat;
    part.mode = lines.mode;
    part.fore = lines.fore;
    part.back = lines.back;
    port->recording->parts.push_back(std::move(part));
}
}  // namespace

void KWPortTraceLines(GrafPort* port) {
    LineBatch& lines = port->lines;
    if (lines.segments.empty()) return;
    const bool hairlines = port->recording && port->recording->hairline > 0 && lines.size.h == 1 && lines.size.v == 1;
    if (hairlines) PaintPending(port);  // the fills before them, in their order
    PendBrush(port, lines.pat, lines.mode, lines.fore, lines.back);
    static std::vector<QRect> traced;  // gathered here, then joined to the fills in one copy
    traced.clear();
    RunTracer tracer{traced, lines.clip, lines.size.h, lines.size.v};
    for (const LineSegment& s : lines.segments) tracer.Line(s.from, s.to);
    tracer.Finish();
    if (hairlines) RecordHairlines(port, lines);
    lines.segments.clear();
    if (traced.empty()) return;
    const qsizetype at = port->pending.size();
    port->pending.resize(at + qsizetype(traced.size()));
    std::copy(traced.begin(), traced.end(), port->pending.begin() + at);
    if (hairlines) PaintPending(port, false);  // the port's pixels; the picture has the lines
}

// Gathers a line of the port's pen, colours and clip: those of the lines already gathered, or
// these begin a new gathering once the old one is traced.
static void GatherLine(GrafPort* port, Point from, Point to, int pw, int ph) {
    if (port->held) KWDrawHeld(port);
    const QRect& clip = port->clipRect;
    // Only a line whose pen reaches into the clip draws (and dirties the port).
    if (std::max(from.h, to.h) + pw - 1 < clip.left() || std::min(from.h, to.h) > clip.right() ||
        std::max(from.v, to.v) + ph - 1 < clip.top() || std::min(from.v, to.v) > clip.bottom() || clip.isEmpty())
        return;
    LineBatch& lines = port->lines;
    const PenState& pen = port->pen;
    if (!lines.segments.empty() &&
        (lines.size.h != pw || lines.size.v != ph || lines.mode != pen.pnMode || !SamePattern(lines.pat, pen.pnPat) ||
         !SameColour(lines.fore, port->fore) || !SameColour(lines.back, port->back) || lines.clip != clip))
        KWPortTraceLines(port);
    if (lines.segments.empty()) {
        lines.size = pen.pnSize;
        lines.mode = pen.pnMode;
        lines.pat = pen.pnPat;
        lines.fore = port->fore;
        lines.back = port->back;
        lines.clip = clip;
    }
    lines.segments.push_back(LineSegment{from, to});
    if (!port->dirty) KWMarkPortDirty(port);
    else port->dirtyArea |= clip;
}

void LineTo(int16_t h, int16_t v) {
    if (!gPort) return;
    Point from = gPort->pen.pnLoc, to{v, h};
    gPort->pen.pnLoc = to;
    if (gPort->polygon) {
        KWPolygonAddLine(gPort, from, to);
        return;
    }
    int pw = gPort->pen.pnSize.h, ph = gPort->pen.pnSize.v;
    if (pw <= 0 || ph <= 0) return;
    const int16_t mode = gPort->pen.pnMode;
    if (pw <= kGatheredPen && ph <= kGatheredPen && gPort->clipIsRect && mode != patXor && mode != notPatXor) {
        GatherLine(gPort, from, to, pw, ph);
        return;
    }
    if (from.h == to.h || from.v == to.v) {
        QRect r(std::min(from.h, to.h), std::min(from.v, to.v), std::abs(to.h - from.h) + pw,
                std::abs(to.v - from.v) + ph);
        KWFillOneRect(gPort, r, gPort->pen.pnPat, gPort->pen.pnMode);
        return;
    }
    static QVector<QRect> rects;  // reused: lines come by the thousand
    rects.clear();
    KWLineSpans(from, to, pw, ph, gPort->clipIsRect ? gPort->clipRect : gPort->effectiveClip.boundingRect(), rects);
    KWFillRects(gPort, rects, gPort->pen.pnPat, gPort->pen.pnMode);
}
void Line(int16_t dh, int16_t dv) {
    if (gPort) LineTo(int16_t(gPort->pen.pnLoc.h + dh), int16_t(gPort->pen.pnLoc.v + dv));
}

const Pattern* KWGrayPattern() { return &kGray; }
const Pattern* KWLtGrayPattern() { return &kLtGray; }

// Colours.
void RGBForeColor(const RGBColor* c) {
    if (gPort && c) gPort->fore = *c;
}
void RGBBackColor(const RGBColor* c) {
    if (gPort && c) gPort->back = *c;
}
void GetForeColor(RGBColor* c) {
    if (gPort && c) *c = gPort->fore;
}
void GetBackColor(RGBColor* c) {
    if (gPort && c) *c = gPort->back;
}
static RGBColor ClassicColor(int32_t c) {
    switch (c) {
        case whiteColor: return {0xFFFF, 0xFFFF, 0xFFFF};
        case redColor: return {0xFFFF, 0, 0};
        case greenColor: return {0, 0xFFFF, 0};
        case blueColor: return {0, 0, 0xFFFF};
        case cyanColor: return {0, 0xFFFF, 0xFFFF};
        case magentaColor: return {0xFFFF, 0, 0xFFFF};
        case yellowColor: return {0xFFFF, 0xFFFF, 0};
        default: return {0, 0, 0};
    }
}
void ForeColor(int32_t c) {
    RGBColor rgb = ClassicColor(c);
    RGBForeColor(&rgb);
}
void BackColor(int32_t c) {
    RGBColor rgb = ClassicColor(c);
    RGBBackColor(&rgb);
}

PaletteHandle NewPalette(int16_t entries, const RGBColor* colors) {
    auto* pal = new PaletteRec;
    pal->colors.assign(size_t(std::max<int16_t>(entries, 0)), RGBColor{0, 0, 0});
    if (colors) std::memcpy(pal->colors.data(), colors, pal->colors.size() * sizeof(RGBColor));
    return pal;
}
void DisposePalette(PaletteHandle pal) {
    if (gPalette == pal) gPalette = nullptr;
    delete pal;
}
int16_t KWPaletteCount(PaletteHandle pal) { return pal ? int16_t(pal->colors.size()) : 0; }
void GetEntryColor(PaletteHandle pal, int16_t entry, RGBColor* c) {
    if (!c) return;
    *c = (pal && entry >= 0 && size_t(entry) < pal->colors.size()) ? pal->colors[size_t(entry)] : RGBColor{0, 0, 0};
}
void SetEntryColor(PaletteHandle pal, int16_t entry, const RGBColor* c) {
    if (pal && c && entry >= 0 && size_t(entry) < pal->colors.size()) pal->colors[size_t(entry)] = *c;
}
void KWSetCurrentPalette(PaletteHandle pal) { gPalette = pal; }
void PmForeColor(int16_t entry) {
    RGBColor c;
    GetEntryColor(gPalette, entry, &c);
    RGBForeColor(&c);
}
void PmBackColor(int16_t entry) {
    RGBColor c;
    GetEntryColor(gPalette, entry, &c);
    RGBBackColor(&c);
}


PaletteHandle KWDecodePalette(const uint8_t* data, size_t size) {
    if (!data || size < 16) return nullptr;
    int count = int16_t(GetU16BE(data));
    if (count < 0 || size < 16 + size_t(count) * 16) return nullptr;
    auto* pal = new PaletteRec;
    for (int i = 0; i < count; ++i) {
        const uint8_t* e = data + 16 + i * 16;
        pal->colors.push_back(RGBColor{GetU16BE(e), GetU16BE(e + 2), GetU16BE(e + 4)});
    }
    return pal;
}

PaletteHandle GetNewPalette(int16_t id) {
    Handle h = KWToolboxGetResource(FOUR_CC("pltt"), id);
    if (!h) return nullptr;
    return KWDecodePalette(h->data.data(), h->data.size());
}

bool KWDecodePatternList(const uint8_t* data, size_t size, int16_t index, Pattern* out) {
    if (!data || size < 2 || index < 1 || index > GetU16BE(data) || size < 2 + size_t(index) * 8) return false;
    std::memcpy(out->pat, data + 2 + (index - 1) * 8, 8);
    return true;
}

void GetIndPattern(Pattern* out, int16_t patListID, int16_t index) {
    if (!out) return;
    Handle h = KWToolboxGetResource(FOUR_CC("PAT#"), patListID);
    if (!h || !KWDecodePatternList(h->data.data(), h->data.size(), index, out)) *out = kBlack;
}

// Rectangles.
static void FrameRectRects(const Rect& r, int pw, int ph, QVector<QRect>& out) {
    int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return;
    if (2 * pw >= w || 2 * ph >= h) {
        out.push_back(KWQRect(r));
        return;
    }
    out.push_back(QRect(r.left, r.top, w, ph));
    out.push_back(QRect(r.left, r.bottom - ph, w, ph));
    out.push_back(QRect(r.left, r.top + ph, pw, h - 2 * ph));
    out.push_back(QRect(r.right - pw, r.top + ph, pw, h - 2 * ph));
}

void FrameRect(const Rect* r) {
    if (!gPort || !r) return;
    QVector<QRect> rects;
    FrameRectRects(*r, gPort->pen.pnSize.h, gPort->pen.pnSize.v, rects);
    KWFillRects(gPort, rects, gPort->pen.pnPat, gPort->pen.pnMode);
}
void PaintRect(const Rect* r) {
    if (gPort) FillWith(r, gPort->pen.pnPat, gPort->pen.pnMode);
}
// Erasing paints the back pattern with the colours swapped: its clear bits take the back colour.
// The back pattern as a fill in the fore colour, with the port's colours swapped meanwhile.
template <typename Fill>
static void Erasing(Fill fill) {
    std::swap(gPort->fore, gPort->back);
    Pattern inv = gPort->backPat;
    for (uint8_t& b : inv.pat) b = uint8_t(~b);
    fill(inv);
    std::swap(gPort->fore, gPort->back);
}
static void EraseRects(QVector<QRect>& rects) {
    Erasing([&](const Pattern& inv) { KWFillRects(gPort, rects, inv, patCopy); });
}
void EraseRect(const Rect* r) {
    if (!gPort || !r || EmptyRect(r)) return;
    // A list's cells erase one at a time: no list of one rect built for each.
    Erasing([&](const Pattern& inv) { KWFillOneRect(gPort, KWQRect(*r), inv, patCopy); });
}
void InvertRect(const Rect* r) { FillWith(r, kBlack, patXor); }
void FillRect(const Rect* r, const Pattern* pat) {
    if (pat) FillWith(r, *pat, patCopy);
}

// Ovals, round rectangles and arcs share one dispatcher by verb.
enum Verb { kFrame, kPaint, kErase, kInvert, kFill };
static void DrawSpans(QVector<QRect>& rects, Verb verb, const Pattern* pat) {
    if (!gPort) return;
    switch (verb) {
        case kFrame:
        case kPaint: KWFillRects(gPort, rects, gPort->pen.pnPat, gPort->pen.pnMode); break;
        case kInvert: KWFillRects(gPort, rects, kBlack, patXor); break;
        case kFill: KWFillRects(gPort, rects, *pat, patCopy); break;
        case kErase: EraseRects(rects); break;
    }
}
static void RoundShape(const Rect* r, int ow, int oh, Verb verb, const Pattern* pat = nullptr) {
    if (!gPort || !r || EmptyRect(r)) return;
    QVector<QRect> rects;
    if (verb == kFrame) KWFrameSpans(*r, ow, oh, gPort->pen.pnSize.h, gPort->pen.pnSize.v, rects);
    else KWOvalSpans(*r, ow, oh, rects);
    DrawSpans(rects, verb, pat);
}
static int W(const Rect* r) { return r ? r->right - r->left : 0; }
static int H(const Rect* r) { return r ? r->bottom - r->top : 0; }
void FrameOval(const Rect* r) { RoundShape(r, W(r), H(r), kFrame); }
void PaintOval(const Rect* r) { RoundShape(r, W(r), H(r), kPaint); }
void EraseOval(const Rect* r) { RoundShape(r, W(r), H(r), kErase); }
void InvertOval(const Rect* r) { RoundShape(r, W(r), H(r), kInvert); }
void FrameRoundRect(const Rect* r, int16_t ow, int16_t oh) { RoundShape(r, ow, oh, kFrame); }
void PaintRoundRect(const Rect* r, int16_t ow, int16_t oh) { RoundShape(r, ow, oh, kPaint); }
void InvertRoundRect(const Rect* r, int16_t ow, int16_t oh) { RoundShape(r, ow, oh, kInvert); }

static void ArcShape(const Rect* r, int16_t start, int16_t arc, Verb verb) {
    if (!gPort || !r || EmptyRect(r)) return;
    QVector<QRect> rects;
    KWArcSpans(*r, start, arc, gPort->pen.pnSize.h, gPort->pen.pnSize.v, verb == kFrame, rects);
    DrawSpans(rects, verb, nullptr);
}
void FrameArc(const Rect* r, int16_t s, int16_t a) { ArcShape(r, s, a, kFrame); }
void PaintArc(const Rect* r, int16_t s, int16_t a) { ArcShape(r, s, a, kPaint); }

// Regions drawn as shapes.
static void RegionShape(RgnHandle rgn, Verb verb, const Pattern* pat = nullptr) {
    if (!gPort || !rgn) return;
    QVector<QRect> rects;
    if (verb == kFrame) {
        // The frame is the region less the region shrunk by the pen: pixels within a pen of the outside.
        int pw = gPort->pen.pnSize.h, ph = gPort->pen.pnSize.v;
        QRegion inner = rgn->rgn;
        for (int dx = -pw + 1; dx <= pw - 1; ++dx) inner &= rgn->rgn.translated(dx, 0);
        QRegion shrunk = inner;
        for (int dy = -ph + 1; dy <= ph - 1; ++dy) shrunk &= inner.translated(0, dy);
        KWRegionRects(rgn->rgn - shrunk, rects);
    } else {
        KWRegionRects(rgn->rgn, rects);
    }
    DrawSpans(rects, verb, pat);
}
void PaintRgn(RgnHandle rgn) { RegionShape(rgn, kPaint); }
void EraseRgn(RgnHandle rgn) { RegionShape(rgn, kErase); }
void InvertRgn(RgnHandle rgn) { RegionShape(rgn, kInvert); }

// Clip.
void ClipRect(const Rect* r) {
    if (!gPort || !r) return;
    gPort->clip = EmptyRect(r) ? QRegion() : QRegion(KWQRect(*r));
    KWPortClipChanged(gPort);
}
void SetClip(RgnHandle rgn) {
    if (!gPort || !rgn) return;
    gPort->clip = rgn->rgn;
    KWPortClipChanged(gPort);
}
void GetClip(RgnHandle rgn) {
    if (gPort && rgn) rgn->rgn = gPort->clip;
}
bool KWGetClipRect(Rect* r) {
    if (!gPort || !r || !gPort->clipIsRect) return false;
    *r = gPort->clipRect.isEmpty() ? Rect{0, 0, 0, 0} : KWRectFromQ(gPort->clipRect);
    return true;
}

bool KWDrawingReaches(const Rect* r) {
    if (!r || EmptyRect(r)) return true;
    if (!gPort) return false;
    const QRect q = KWQRect(*r);
    if (gPort->clipIsRect) return gPort->clipRect.contains(q);
    return (QRegion(q) - gPort->effectiveClip).isEmpty();
}

void KWGetPixel(GrafPtr port, int16_t h, int16_t v, RGBColor* c) {
    if (!port || !c) return;
    KWPortFlush(port);
    int x = h - port->portRect.left, y = v - port->portRect.top;
    if (x < 0 || y < 0 || x >= port->image.width() || y >= port->image.height()) {
        *c = {0, 0, 0};
        return;
    }
    QRgb p = port->image.pixel(x, y);
    *c = RGBColor{uint16_t(qRed(p) * 257), uint16_t(qGreen(p) * 257), uint16_t(qBlue(p) * 257)};
}
Boolean GetPixel(int16_t h, int16_t v) {
    RGBColor c{0xFFFF, 0xFFFF, 0xFFFF};
    KWGetPixel(gPort, h, v, &c);
    return (c.red + c.green + c.blue) / 3 < 0x8000;
}
