// Inside the drawing services: the port record over a QImage, the picture being recorded,
// and the span rasteriser that turns each shape into the pixel rectangles QuickDraw covers.
#pragma once

#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPicture>
#include <QRegion>
#include <QVector>
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/quickdraw.h"

struct OpaqueWindowPtr;

struct RegionRec {
    QRegion rgn;
};

// A string drawn into a picture, replayed as it was drawn on the port.
struct PictureText {
    QString text;
    QFont font;
    QRgb colour = 0;
    QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
    QRegion clip;  // the port's clip when it was drawn
    QPoint at;     // the pen: left end of the baseline
};

// A picture is a list of parts: runs of same-brush pixel rectangles kept as they are (QPicture
// writes every number through a data stream, several times the cost of the fill itself),
// strings kept as they are (likewise), and QPicture recordings of everything else (images,
// clipped pieces).
struct PicturePart {
    std::unique_ptr<QPicture> picture;  // set for a recorded part
    std::unique_ptr<PictureText> text;  // set for a string
    QVector<QLineF> lines;              // set for hairlines: lines of lineWidth in the brush below
    double lineWidth = 0;
    QRect lineClip;        // the port's clip when they were drawn
    QVector<QRect> rects;  // else a fill of these rectangles with the brush below
    Pattern pat{};
    int16_t mode = 8;
    RGBColor fore{}, back{};
};
struct PictureRec {
    std::vector<PicturePart> parts;
    double hairline = 0;  // width of one-pixel lines where printed, after a line-width comment
    Rect frame{0, 0, 0, 0};
    QRect extent;  // the recording port's bounds: nothing recorded lies outside them
};

struct PaletteRec {
    std::vector<RGBColor> colors;
};

struct Polygon {
    QVector<QPoint> points;
    Rect bounds{0, 0, 0, 0};
};

// Paints into one device (the port's image or a picture) with the state last applied cached,
// so that unchanged pens and brushes are not set again for every shape.
struct QDPainter {
    QPainter painter;
    uint64_t brushKey = ~0ull;  // colour, pattern and mode last given to the painter
    // Text on the port's image leaves its font, pen and clip set for the next string; the
    // fills need no pen and no clip, and get them back (KWPortPainter, KWApplyBrush).
    bool hasClip = false;
    QRect clipRect;              // the clip text left, when hasClip
    const void* font = nullptr;  // the text font last set (an entry of the font cache)
    bool hasPen = false;
    QRgb penColour = 0;
};

// Lines of one pen, colours and clip as LineTo gave them, traced into the gathered fills in
// one pass when any of those changes or anything else is drawn, read or recorded (KWPortFlush).
struct LineSegment {
    Point from, to;
};
struct LineBatch {
    std::vector<LineSegment> segments;
    Point size{1, 1};
    int16_t mode = patCopy;
    Pattern pat{};
    RGBColor fore{}, back{};
    QRect clip;  // the port's clip rectangle when the first of them came
};

struct GrafPort {
    QImage image;  // Format_RGB32; pixel (h, v) is image (h - left, v - top)
    Rect portRect{0, 0, 0, 0};
    OpaqueWindowPtr* window = nullptr;  // the window whose content this is, else null
    QRegion clip;                       // in local coordinates; starts as the whole port
    QRegion visible;                    // the update region while an update is drawn, else the port
    QRegion effectiveClip;              // clip & visible, rebuilt when either changes
    bool clipIsRect = true;
    QRect clipRect;
    PenState pen{{0, 0}, {1, 1}, patCopy, {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}};
    Pattern backPat{{0, 0, 0, 0, 0, 0, 0, 0}};
    RGBColor fore{0, 0, 0};
    RGBColor back{0xFFFF, 0xFFFF, 0xFFFF};
    int16_t txFont = kFontIDGeneva;
    int16_t txSize = 12;
    int16_t txFace = 0;
    int16_t txMode = srcOr;
    std::unique_ptr<QDPainter> out;         // on image, opened on first use
    PictureRec* recording = nullptr;        // picture being recorded on this port
    std::unique_ptr<QDPainter> pictureOut;  // painter on recording->picture
    Polygon* polygon = nullptr;             // polygon being built
    bool dirty = false;                     // drawn since the window last showed it
    QRect dirtyArea;                        // local coordinates: all that was drawn since then (windows)
    uint32_t drawSerial = 0;                // moves on every drawing and every new image
    // Fills of one brush are gathered and painted in one call; anything else flushes first.
    QVector<QRect> pending;
    Pattern pendingPat{};
    int16_t pendingMode = patCopy;
    RGBColor pendingFore{}, pendingBack{};
    LineBatch lines;                    // traced into pending before anything else joins it
    void (*held)(GrafPort*) = nullptr;  // drawing held back by the port's owner (KWHoldDrawing)
};

// Internal services shared by the drawing files.
void KWPortSetImage(GrafPort* port, const Rect& bounds);  // (re)allocates, keeps overlapping pixels
void KWPortEndPainting(GrafPort* port);                   // before the image is replaced
void KWPortClipChanged(GrafPort* port);
QColor KWQColor(const RGBColor& c);
QRect KWQRect(const Rect& r);
Rect KWRectFromQ(const QRect& r);
// a & b for a rectangle of positive size, without a call into the library per rectangle
// (fills and glyphs meet the clip by the hundred thousand); others as the library has them.
inline QRect KWMeet(const QRect& a, const QRect& b) {
    if (a.width() <= 0 || a.height() <= 0) return a & b;
    const int l = std::max(a.left(), b.left()), t = std::max(a.top(), b.top());
    const int r = std::min(a.right(), b.right()), bottom = std::min(a.bottom(), b.bottom());
    return l > r || t > bottom ? QRect() : QRect(QPoint(l, t), QPoint(r, bottom));
}
void KWMarkPortDirty(GrafPort* port);                        // drawn somewhere inside the clip
void KWMarkPortDirty(GrafPort* port, const QRect& reached);  // drawn inside reached (local)

// Fills the pixel rectangles (already in local coordinates) with a pattern in a mode
// (patCopy, patOr, patXor, patBic), clipped to the port, on the port and any picture.
void KWFillRects(GrafPort* port, QVector<QRect>& rects, const Pattern& pat, int16_t mode);
// The same for one rectangle, the common case of lines and rectangles.
void KWFillOneRect(GrafPort* port, const QRect& r, const Pattern& pat, int16_t mode);
// Runs fn for the image painter and the picture painter of the port (when recording).
template <typename Fn>
void KWForEachPainter(GrafPort* port, Fn&& fn);

// Span shapes, each appending the rectangles (one per row or band) it covers.
void KWOvalSpans(const Rect& r, int ow, int oh, QVector<QRect>& out);  // round rect; oval when ow, oh = size
void KWFrameSpans(const Rect& r, int ow, int oh, int pw, int ph, QVector<QRect>& out);
// Only what falls inside clip is built: a pen can be far larger than any port.
void KWLineSpans(Point a, Point b, int pw, int ph, const QRect& clip, QVector<QRect>& out);
void KWArcSpans(const Rect& r, int startAngle, int arcAngle, int pw, int ph, bool frame, QVector<QRect>& out);
void KWRegionRects(const QRegion& rgn, QVector<QRect>& out);

QDPainter* KWPortPainter(GrafPort* port);      // without a clip, for fills, pictures and images
QDPainter* KWPortTextPainter(GrafPort* port);  // as text left it
QDPainter* KWPicturePainter(GrafPort* port);   // on the recording's open QPicture part
void KWEndPicturePart(GrafPort* port);
// Paints a picture's parts with p as it stands (transform and clip set by the caller); with
// direct, solid fills go straight into that port's pixels where they can.
void KWReplayPictureParts(QDPainter& p, const PictureRec& pic, GrafPort* direct, QPoint offset);
void KWDrawPictureText(QPainter& painter, const PictureText& t);  // as drawn on the port's image
// The face the text of a port with that font number, pixel size and face bits is drawn in.
QFont KWMakeQFont(int16_t num, int16_t size, int16_t face);
// Whether strings of printable characters are put together from their glyphs' pixels where
// the font places glyphs side by side (the default), or each laid out and drawn whole; either
// way forgets the strings and widths kept. Returns the setting before. For setting the two
// side by side.
bool KWTextFromGlyphs(bool on);
// Whether the current port's font puts its strings together from their glyphs.
bool KWTextPlacesGlyphs();
// Writes a solid copy fill (black or white pattern) of the rectangles moved by offset, within
// clip (local coordinates), straight into the port's pixels; false leaves it to the painter.
bool KWFillSolid(GrafPort* port, const QVector<QRect>& rects, const Pattern& pat, int16_t mode, const RGBColor& fg,
                 const RGBColor& bg, QPoint offset, const QRect& clip);
// Sets a painter's brush and composition for a pattern fill; false when the fill changes nothing.
bool KWApplyBrush(QDPainter& p, const Pattern& pat, int16_t mode, const RGBColor& fg, const RGBColor& bg);

void KWPortFlush(GrafPort* port);  // paints the gathered lines and fills; before pixels are read or other drawing
// Traces the gathered lines into the gathered fills (KWPortFlush does it first).
void KWPortTraceLines(GrafPort* port);

template <typename Fn>
void KWForEachPainter(GrafPort* port, Fn&& fn) {
    KWPortFlush(port);
    fn(*KWPortPainter(port));
    if (port->recording) fn(*KWPicturePainter(port));
    KWMarkPortDirty(port);
}

// The window side tells the drawing side a window's port content changed (windows.cpp).
void KWWindowPortDrawn(OpaqueWindowPtr* window);
