// The ticker's two lines scroll their pixels left and draw each new piece at the right end,
// so a trade costs at most three scrolls and three short texts.
#include "feed/ticker.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "platform/geometry.h"
#include "platform/pstring.h"
#include "platform/quickdraw.h"
#include "platform/sound.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "foundation/strings.h"

namespace {
constexpr int16_t kFallingColor = 35;

void Fore(int16_t entry) {
    if (!g.palette) return;
    KWSetCurrentPalette(g.palette);
    PmForeColor(entry);
}

// Scrolls r left by gap + the text's width and draws the text at the right end.
void ScrollIn(const Rect& r, ConstStr255Param text, int16_t gap, int16_t baseline) {
    int16_t w = StringWidth(text);
    RgnHandle uncovered = NewRgn();
    ScrollRect(&r, int16_t(-(gap + w)), 0, uncovered);
    DisposeRgn(uncovered);
    MoveTo(int16_t(r.right - gap - w), baseline);
    DrawString(text);
}
}  // namespace

void MessageTicker(ConstStr255Param text, ConstStr255Param more, Boolean beep) {
    static const uint8_t kEmpty[1] = {0};
    if (!text) text = kEmpty;
    if (!more) more = kEmpty;
    CopyPStrings(text, g.lastTickerMessage);
    if (more[0] > 0 && g.lastTickerMessage[0] < 255) {
        g.lastTickerMessage[++g.lastTickerMessage[0]] = ' ';
        CatenatePStrings(g.lastTickerMessage, more);
    }
    if (beep) SysBeep(5);
    if (!g.tickerWindow) return;
    KWPortKeeper keep(g.tickerWindow);
    if (beep) TextFace(bold);
    Rect r{0, g.tickerBounds.left, int16_t(g.tickerBounds.top - 2), g.tickerBounds.right};
    ScrollIn(r, text, 5, int16_t(r.bottom - 2));
    if (more[0] > 0) ScrollIn(r, more, 5, int16_t(r.bottom - 2));
    Fore(1);
    TextFace(normal);
}

void MessageTickerC(const char* text, ConstStr255Param more, Boolean beep) {
    Str255 t;
    SetPString(t, text);
    MessageTicker(t, more, beep);
}

namespace {
// A trade's piece of the strip: scrolled in by its gap and width, its text drawn at the right
// end in its size, the volume's followed by an "s".
struct TickerPiece {
    const uint8_t* text;
    int16_t gap, baseline, size;
    bool volume;
    bool falling;  // drawn in the falling colour
    int16_t width = 0;
    Rect ink{0, 0, 0, 0};  // relative to the pen, with the "s"
};

void Measure(TickerPiece& p) {
    TextSize(p.size);
    p.width = StringWidth(p.text);
    p.ink = Rect{0, 0, 0, 0};
    Rect ink;
    if (!KWTextInk(p.text + 1, 0, p.text[0], &ink)) p.ink = Rect{-32767, -32767, 32767, 32767};
    else if (!EmptyRect(&ink)) p.ink = ink;
    if (p.volume) {
        const uint8_t s = 's';
        Rect more;
        if (!KWTextInk(&s, 0, 1, &more)) more = Rect{-32767, -32767, 32767, 32767};
        OffsetRect(&more, p.width, 0);
        if (EmptyRect(&p.ink)) p.ink = more;
        else if (!EmptyRect(&more))
            p.ink = Rect{std::min(p.ink.top, more.top), std::min(p.ink.left, more.left),
                         std::max(p.ink.bottom, more.bottom), std::max(p.ink.right, more.right)};
    }
}

void DrawPiece(const TickerPiece& p, int16_t x) {
    TextSize(p.size);
    if (p.falling) Fore(kFallingColor);
    MoveTo(x, p.baseline);
    DrawString(p.text);
    if (p.volume) DrawChar('s');
}

// Whether one scroll by all the pieces' room, then the pieces drawn where the scrolls would
// have carried them, leaves the pixels the scrolls one by one leave: each piece's ink stays
// inside the strip's rows, ends within its own room (so no later scroll's erase reaches it) and
// stays right of the strip's left edge where it ends up, and drawing reaches all of the strip.
bool OneScrollWill(const Rect& r, const TickerPiece* pieces, int n) {
    if (!KWDrawingReaches(&r)) return false;
    int after = 0;  // the room of the pieces to its right
    for (int k = n - 1; k >= 0; --k) {
        const TickerPiece& p = pieces[k];
        const int room = p.gap + p.width;
        if (!EmptyRect(&p.ink)) {
            const int left = r.right - room - after;
            if (p.baseline + p.ink.top < r.top || p.baseline + p.ink.bottom > r.bottom || p.ink.right > room ||
                left + p.ink.left < r.left)
                return false;
        }
        after += room;
    }
    return after < r.right - r.left;
}
}  // namespace

namespace {
bool Same(const RGBColor& a, const RGBColor& b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

// The trades of a pass of the sequencer over the feed's replies: a busy feed brings far more in
// one pass than the strip holds, and most would be drawn only to scroll out before the pass is
// over. They are held and go onto the strip together when the pass ends, or as soon as anything
// else draws in the ticker or shows it: one scroll by all their room, and the pieces still on
// the strip drawn where the scrolls one by one would have carried them. That leaves the same
// pixels where each trade's pieces keep to the strip's rows and to their own room (a later
// scroll's erase never reaches them), the strip starts at the port's left edge (what is carried
// past it falls outside the port), drawing reached the whole strip, and the pieces are drawn in
// the order of their trades, in the font, face, size and colours each had, over the background
// the scrolls erased with.
struct HeldPiece {
    uint8_t text[33];
    int16_t font, face, size, baseline, room;
    RGBColor fore;
    bool volume;
};
struct HeldTape {
    int passes = 0;  // passes under way (a pass may run inside another's modal loop)
    Rect strip{0, 0, 0, 0};
    RGBColor back{};
    std::vector<HeldPiece> pieces;
    int32_t room = 0;  // of all the pieces
};
HeldTape& Held() {
    static HeldTape held;
    return held;
}

void DrawHeldTape(GrafPtr port) {
    HeldTape& h = Held();
    if (h.pieces.empty()) return;
    PenState pen;
    GetPenState(&pen);
    int16_t font = 0, size = 0, face = 0;
    KWGetPortText(port, &font, &size, &face);
    RGBColor fore, back;
    GetForeColor(&fore);
    GetBackColor(&back);
    RgnHandle clip = NewRgn();
    GetClip(clip);
    ClipRect(&h.strip);
    RGBBackColor(&h.back);
    const int32_t width = h.strip.right - h.strip.left;
    RgnHandle uncovered = NewRgn();
    ScrollRect(&h.strip, int16_t(-std::min(h.room, width)), 0, uncovered);  // further erases it all as well
    DisposeRgn(uncovered);
    int32_t x = h.strip.right - h.room;
    for (const HeldPiece& p : h.pieces) {
        if (x + p.room > h.strip.left) {  // else all of it has scrolled out
            TextFont(p.font);
            TextFace(p.face);
            TextSize(p.size);
            RGBForeColor(&p.fore);
            MoveTo(int16_t(x), p.baseline);
            DrawString(p.text);
            if (p.volume) DrawChar('s');
        }
        x += p.room;
    }
    h.pieces.clear();
    h.room = 0;
    SetClip(clip);
    DisposeRgn(clip);
    RGBBackColor(&back);
    RGBForeColor(&fore);
    TextFont(font);
    TextFace(face);
    TextSize(size);
    SetPenState(&pen);
}

// Holds the trade's measured pieces when that leaves the pixels drawing them now would (above).
bool Hold(const Rect& r, TickerPiece* pieces, int n, int16_t font, int16_t face) {
    HeldTape& h = Held();
    GrafPtr port = GetWindowPort(g.tickerWindow);
    Rect bounds;
    GetPortBounds(port, &bounds);
    uint32_t serial = 0;
    RGBColor back;
    GetBackColor(&back);
    if (h.passes == 0 || !KWPortDrawSerial(port, &serial) || !KWDrawingReaches(&r) || r.left != bounds.left ||
        r.right > bounds.right || r.top < bounds.top || r.bottom > bounds.bottom || r.right <= r.left ||
        (!h.pieces.empty() && (!EqualRect(&h.strip, &r) || !Same(h.back, back))))
        return false;
    for (int k = 0; k < n; ++k) {
        const TickerPiece& p = pieces[k];
        if (p.text[0] > 32) return false;
        if (!EmptyRect(&p.ink) &&
            (p.baseline + p.ink.top < r.top || p.baseline + p.ink.bottom > r.bottom || p.ink.right > p.gap + p.width))
            return false;
    }
    RGBColor fore;
    GetForeColor(&fore);
    h.strip = r;
    h.back = back;
    for (int k = 0; k < n; ++k) {
        const TickerPiece& p = pieces[k];
        if (p.falling) {
            Fore(kFallingColor);
            GetForeColor(&fore);
        }
        HeldPiece held{};
        std::memcpy(held.text, p.text, size_t(p.text[0]) + 1);
        held.font = font;
        held.face = face;
        held.size = p.size;
        held.baseline = p.baseline;
        held.room = int16_t(p.gap + p.width);
        held.fore = fore;
        held.volume = p.volume;
        h.pieces.push_back(held);
        h.room += held.room;
    }
    // Only the pieces the strip can still show matter: the ones before have scrolled out.
    if (h.pieces.size() > 4096) {
        int32_t x = r.right - h.room;
        size_t out = 0;
        while (out < h.pieces.size() && x + h.pieces[out].room <= r.left) x += h.pieces[out++].room;
        h.room -= std::accumulate(h.pieces.begin(), h.pieces.begin() + std::ptrdiff_t(out), int32_t(0),
                                  [](int32_t a, const HeldPiece& p) { return a + p.room; });
        h.pieces.erase(h.pieces.begin(), h.pieces.begin() + std::ptrdiff_t(out));
    }
    KWHoldDrawing(port, DrawHeldTape);
    return true;
}
}  // namespace

void BeginTickerPass() { ++Held().passes; }
void EndTickerPass() {
    HeldTape& h = Held();
    if (h.passes > 0) --h.passes;
    if (g.tickerWindow) KWDrawHeld(GetWindowPort(g.tickerWindow));
}

void UpdateTicker(SecurityRec* e) {
    if (!g.tickerWindow || !e) return;
    KWPortKeeper keep(g.tickerWindow);
    const int16_t markFace = e->last == e->high || e->last == e->low ? bold : normal;
    TextFace(markFace);
    const Rect& r = g.tickerBounds;
    const int16_t y = int16_t(r.bottom - 2);
    int16_t font = 0, size = 0, face = 0;
    KWGetPortText(GetWindowPort(g.tickerWindow), &font, &size, &face);
    // The volume is drawn in 9 points and leaves the size at 10.
    const bool volume = e->cells[kLiveVolume][0] > 0 && e->cells[kLiveVolume][1] != '0';
    TickerPiece pieces[3];
    int n = 0;
    pieces[n++] = TickerPiece{e->cells[kLiveSymbol], 3, y, size, false, false};
    if (volume) pieces[n++] = TickerPiece{e->cells[kLiveVolume], 9, int16_t(r.bottom - 1), 9, true, false};
    pieces[n++] = TickerPiece{e->cells[kLiveLast], 6, y, volume ? int16_t(10) : size, false, e->netChange < 0};
    for (int k = 0; k < n; ++k) Measure(pieces[k]);
    if (Hold(r, pieces, n, font, markFace)) {
        // Held for the pass's end.
    } else if (OneScrollWill(r, pieces, n)) {
        // Moving the whole strip once in place of once a piece.
        int16_t room = 0;
        for (int k = 0; k < n; ++k) room = int16_t(room + pieces[k].gap + pieces[k].width);
        RgnHandle uncovered = NewRgn();
        ScrollRect(&r, int16_t(-room), 0, uncovered);
        DisposeRgn(uncovered);
        int16_t x = int16_t(r.right - room);
        for (int k = 0; k < n; ++k) {
            DrawPiece(pieces[k], x);
            x = int16_t(x + pieces[k].width + pieces[k].gap);
        }
    } else {
        for (int k = 0; k < n; ++k) {
            const TickerPiece& p = pieces[k];
            TextSize(p.size);
            if (p.falling) Fore(kFallingColor);
            ScrollIn(r, p.text, p.gap, p.baseline);
            if (p.volume) DrawChar('s');
        }
    }
    TextSize(pieces[n - 1].size);
    Fore(1);
    TextFace(normal);
}

Boolean TickerWants(const SecurityRec* e) {
    if (e->alwaysOnTicker) return true;
    const int32_t* p = g.tickerPrefs;
    if (p[12]) return e->positionQty > 0 || e->upperAlert > 0 || e->lowerAlert > 0;
    switch (e->kind) {
        case kKindStock: return p[9] && e->tradeSize > p[1];
        case kKindFuture: return p[11] != 0;
        case kKindIndex: return p[8] != 0;
        default: return p[10] && e->tradeSize > p[2];
    }
}

void ConvertTradeTime(int16_t minuteOfDay, Str255 out) {
    if (!out) return;
    int m = ((minuteOfDay % 1440) + 1440) % 1440;
    int hour = m / 60 + int16_t(g.hoursFromEastern);
    hour = ((hour % 24) + 24) % 24;
    int minute = m % 60;
    out[1] = uint8_t('0' + hour / 10);
    out[2] = uint8_t('0' + hour % 10);
    out[4] = uint8_t('0' + minute / 10);
    out[5] = uint8_t('0' + minute % 10);
}
