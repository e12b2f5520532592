// Drawing services of the toolbox layer: ports, pen, colours, patterns, shapes, regions,
// text, pictures and off-screen worlds, with the classic pixel rules and no antialiasing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/toolboxrefs.h"
#include "platform/geometry.h"
#include "platform/memory.h"
#include "platform/types.h"

using CGrafPtr = GrafPort*;
using BitMap = GrafPort;  // CopyBits takes ports; GetPortBitMapForCopyBits hands one back

struct GDeviceRec;  // a screen
using GDHandle = GDeviceRec*;

struct RGBColor {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};

// Row 0 in byte 0, leftmost pixel in the high bit.
struct Pattern {
    uint8_t pat[8];
};

struct PenState {
    Point pnLoc;
    Point pnSize;
    int16_t pnMode;
    Pattern pnPat;
};

struct FontInfo {
    int16_t ascent;
    int16_t descent;
    int16_t widMax;
    int16_t leading;
};

struct Polygon;  // built between OpenPoly and ClosePoly
using PolyHandle = Polygon*;

// Transfer modes.
enum : int16_t {
    srcCopy = 0,
    srcOr = 1,
    srcXor = 2,
    srcBic = 3,
    notSrcCopy = 4,
    notSrcOr = 5,
    notSrcXor = 6,
    notSrcBic = 7,
    patCopy = 8,
    patOr = 9,
    patXor = 10,
    patBic = 11,
    notPatCopy = 12,
    notPatOr = 13,
    notPatXor = 14,
    notPatBic = 15,
};

// Text faces (bits of TextFace).
enum : int16_t {
    normal = 0,
    bold = 1,
    italic = 2,
    underline = 4,
    outline = 8,
    shadow = 16,
    condense = 32,
    extend = 64,
};

// Font numbers the program names.
enum : int16_t {
    systemFont = 0,
    applFont = 1,
    kFontIDNewYork = 2,
    kFontIDGeneva = 3,
    kFontIDMonaco = 4,
    kFontIDTimes = 20,
    kFontIDHelvetica = 21,
    kFontIDCourier = 22,
};

// Text-box justification.
enum : int16_t { teFlushDefault = 0, teCenter = 1, teFlushRight = -1, teFlushLeft = -2 };

// Error codes of the drawing services.
enum : OSErr { noMemForPictPlaybackErr = -145, cMatchErr = -150, cTempMemErr = -151, cNoMemErr = -152 };

// Ports.
void SetPort(GrafPtr port);
void GetPort(GrafPtr* port);
GrafPtr KWCurrentPort();
Rect* GetPortBounds(CGrafPtr port, Rect* r);
RgnHandle GetPortVisibleRegion(CGrafPtr port, RgnHandle into);
const BitMap* GetPortBitMapForCopyBits(CGrafPtr port);
void GlobalToLocal(Point* p);  // by the current port (a window's content origin)
void LocalToGlobal(Point* p);

// Pen.
void PenNormal();
void PenSize(int16_t width, int16_t height);
void PenMode(int16_t mode);
void PenPat(const Pattern* pat);
void GetPenState(PenState* state);
void SetPenState(const PenState* state);
void GetPen(Point* pt);
void MoveTo(int16_t h, int16_t v);
void Move(int16_t dh, int16_t dv);
void LineTo(int16_t h, int16_t v);
void Line(int16_t dh, int16_t dv);

// Standard patterns.
const Pattern* KWGrayPattern();
const Pattern* KWLtGrayPattern();

// Colours. Palette entries are numbered from 0.
void RGBForeColor(const RGBColor* c);
void RGBBackColor(const RGBColor* c);
void GetForeColor(RGBColor* c);
void GetBackColor(RGBColor* c);
void ForeColor(int32_t classicColor);  // blackColor 33, whiteColor 30, redColor 205 ...
void BackColor(int32_t classicColor);
enum : int32_t {
    blackColor = 33,
    whiteColor = 30,
    redColor = 205,
    greenColor = 341,
    blueColor = 409,
    cyanColor = 273,
    magentaColor = 137,
    yellowColor = 69,
};
PaletteHandle NewPalette(int16_t entries, const RGBColor* colors);
PaletteHandle GetNewPalette(int16_t id);  // from 'pltt' id; nullptr when missing
void DisposePalette(PaletteHandle pal);
int16_t KWPaletteCount(PaletteHandle pal);
void GetEntryColor(PaletteHandle pal, int16_t entry, RGBColor* c);
void SetEntryColor(PaletteHandle pal, int16_t entry, const RGBColor* c);
void KWSetCurrentPalette(PaletteHandle pal);  // the palette PmForeColor and PmBackColor read
void PmForeColor(int16_t entry);
void PmBackColor(int16_t entry);
// 'pltt': i16 count, 14 reserved bytes, then 16-byte entries (RGB at 0, usage, tolerance).
PaletteHandle KWDecodePalette(const uint8_t* data, size_t size);

// Patterns from 'PAT#': u16 count, then 8 bytes each; index from 1.
bool KWDecodePatternList(const uint8_t* data, size_t size, int16_t index, Pattern* out);
void GetIndPattern(Pattern* out, int16_t patListID, int16_t index);  // black when missing

// Rectangles, ovals, round rectangles, arcs (angles in degrees clockwise from 12 o'clock).
void FrameRect(const Rect* r);
void PaintRect(const Rect* r);
void EraseRect(const Rect* r);
void InvertRect(const Rect* r);
void FillRect(const Rect* r, const Pattern* pat);
void FrameOval(const Rect* r);
void PaintOval(const Rect* r);
void EraseOval(const Rect* r);
void InvertOval(const Rect* r);
void FrameRoundRect(const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void PaintRoundRect(const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void InvertRoundRect(const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void FrameArc(const Rect* r, int16_t startAngle, int16_t arcAngle);
void PaintArc(const Rect* r, int16_t startAngle, int16_t arcAngle);

// Polygons: the lines drawn between OpenPoly and ClosePoly become its vertices.
PolyHandle OpenPoly();
void ClosePoly();
void KillPoly(PolyHandle poly);
void PaintPoly(PolyHandle poly);

// Regions.
RgnHandle NewRgn();
void DisposeRgn(RgnHandle rgn);
void SetEmptyRgn(RgnHandle rgn);
void RectRgn(RgnHandle rgn, const Rect* r);
void SetRectRgn(RgnHandle rgn, int16_t left, int16_t top, int16_t right, int16_t bottom);
void CopyRgn(RgnHandle src, RgnHandle dst);
void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
void SectRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
void XorRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
void OffsetRgn(RgnHandle rgn, int16_t dh, int16_t dv);
Boolean EmptyRgn(RgnHandle rgn);
Boolean EqualRgn(RgnHandle a, RgnHandle b);
Boolean PtInRgn(Point p, RgnHandle rgn);
Rect* GetRegionBounds(RgnHandle rgn, Rect* bounds);
void PaintRgn(RgnHandle rgn);
void EraseRgn(RgnHandle rgn);
void InvertRgn(RgnHandle rgn);

// Clip of the current port.
void ClipRect(const Rect* r);
void SetClip(RgnHandle rgn);
void GetClip(RgnHandle rgn);
// Whether drawing in the current port reaches every pixel of r: inside its clip, the part an
// update leaves drawable and its bounds. True for an empty r.
bool KWDrawingReaches(const Rect* r);
// The current port's clip, as drawing meets it (with an update's limit and the bounds), when
// that is one rectangle; false otherwise.
bool KWGetClipRect(Rect* r);

// Drawing held back by the port's owner to be done once for many calls (a ticker's trades of
// one pass): done, in the port as it stood when held (all of it visible), before anything else
// draws in the port or its pixels are read. Holding marks the port drawn.
using KWHeldDrawing = void (*)(GrafPtr port);
void KWHoldDrawing(GrafPtr port, KWHeldDrawing draw);
void KWDrawHeld(GrafPtr port);  // now, if any is held

// Pixels: ScrollRect moves the pixels of r by (dh, dv) and erases, and returns, what was left.
void ScrollRect(const Rect* r, int16_t dh, int16_t dv, RgnHandle updateRgn);
void CopyBits(const BitMap* src, const BitMap* dst, const Rect* srcRect, const Rect* dstRect, int16_t mode,
              RgnHandle maskRgn);
void KWGetPixel(GrafPtr port, int16_t h, int16_t v, RGBColor* c);  // local coordinates
Boolean GetPixel(int16_t h, int16_t v);                            // true for a dark pixel of the current port

// Text.
void TextFont(int16_t fontNum);
void KWTextFontByName(ConstStr255Param name);
void GetFNum(ConstStr255Param name, int16_t* fontNum);
void GetFontName(int16_t fontNum, Str255 name);
void TextSize(int16_t size);
void TextFace(int16_t face);
void TextMode(int16_t mode);
void DrawChar(int16_t ch);
void DrawString(ConstStr255Param s);
void DrawText(const void* text, int16_t first, int16_t byteCount);
int16_t CharWidth(int16_t ch);
int16_t StringWidth(ConstStr255Param s);
int16_t TextWidth(const void* text, int16_t first, int16_t byteCount);
void GetFontInfo(FontInfo* info);
// The pixels DrawText of these characters would touch in the current port's font, relative to
// the pen (the baseline's left end); an empty rect when it draws none. False when that is not
// known (control characters, underlined text). width, when given, receives TextWidth's answer.
bool KWTextInk(const void* text, int16_t first, int16_t byteCount, Rect* ink, int16_t* width = nullptr);
// The count of drawings in the port so far (any change to its pixels moves it); false while
// drawing there reaches less than the clip (an update under way) or is also recorded into a
// picture. Lets a caller that redraws part of what it drew before tell nothing else drew since.
bool KWPortDrawSerial(GrafPtr port, uint32_t* serial);
// The port's text font, size and face.
void KWGetPortText(GrafPtr port, int16_t* font, int16_t* size, int16_t* face);
// Word-wraps the text into box (erased first) with justification 0, 1, -1 or -2.
void TETextBox(const void* text, int32_t length, const Rect* box, int16_t just);
// The height TETextBox needs for the whole text at that width, in the current port's font.
int16_t KWTextBoxHeight(const void* text, int32_t length, int16_t width);

// Icons: 'ICON' is 32 x 32 bits, 128 bytes.
void PlotIcon(const Rect* r, Handle icon);
[[nodiscard]] OSErr PlotIconID(const Rect* r, int16_t align, int16_t transform, int16_t resID);

// Pictures. While a picture is open on a port, drawing reaches the port and the picture.
PicHandle OpenPicture(const Rect* frame);
void ClosePicture();
void DrawPicture(PicHandle pic, const Rect* dst);
void KillPicture(PicHandle pic);
Rect* QDGetPictureBounds(PicHandle pic, Rect* frame);
// A comment into the picture open on the current port; nothing without one. The line-width
// comment (kind 182; data a Point, v over h the width of a hairline in points) makes the one-
// pixel lines drawn after it hairlines of that width where the picture is printed; the port's
// own pixels are drawn as ever. Other kinds are kept by no one.
constexpr int16_t kPicCommentLineWidth = 182;
void PicComment(int16_t kind, int16_t dataSize, Handle data);
PicHandle GetPicture(int16_t id);  // 'PICT' resource as a picture; nullptr when missing or unreadable
// A 'PICT' (version 1 or 2) of lines, rectangles, ovals, pen, colours, rectangular clips and
// text; nullptr for other opcodes (bitmaps, regions, polygons) or damaged data.
PicHandle KWDecodePicture(const uint8_t* data, size_t size);

// Off-screen worlds. Depth is always 32 bits. A world (and a picture's frame, which sizes one)
// is at most 16,384 pixels a side and 256 MiB, the memory cap; larger ones fail as cNoMemErr.
constexpr int32_t kKWMaxWorldSide = 16384;
constexpr int64_t kKWMaxWorldBytes = int64_t(256) * 1024 * 1024;
bool KWWorldSizeAllowed(const Rect& bounds);
using GWorldFlags = uint32_t;
using QDErr = int16_t;
QDErr NewGWorld(GWorldPtr* world, int16_t depth, const Rect* bounds, void* cTable, GDHandle device, GWorldFlags flags);
void DisposeGWorld(GWorldPtr world);
void GetGWorld(CGrafPtr* port, GDHandle* device);
void SetGWorld(CGrafPtr port, GDHandle device);
Boolean LockPixels(GWorldPtr world);
void UnlockPixels(GWorldPtr world);

// Screens.
GDHandle GetMainDevice();
GDHandle GetNextDevice(GDHandle device);  // nullptr after the last screen
[[nodiscard]] OSStatus GetAvailableWindowPositioningBounds(GDHandle device, Rect* usable);
Rect* KWGetDeviceRect(GDHandle device, Rect* full);
// The screen list's head (the main screen); a screen's pixel depth; its attributes: 13 a
// screen device, 15 active (every screen the window system reports is both).
enum : int16_t { screenDevice = 13, screenActive = 15 };
GDHandle GetDeviceList();
int16_t KWGetDevicePixelDepth(GDHandle device);
Boolean TestDeviceAttribute(GDHandle device, int16_t attribute);
// Test hook: the screens the queries above report, the first the main one, in place of the
// window system's (count 0 goes back to those), all of the given pixel depth. Their usable
// bounds are the whole screens.
void KWSetTestScreens(const Rect* screens, int count, int16_t depth = 32);
