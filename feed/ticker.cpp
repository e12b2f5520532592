// The ticker's two lines scroll their pixels left and draw each new piece at the right end,
// so a trade costs at most three scrolls and three short texts.
#include "feed/ticker.h"

#include <cstring>

#include "platform/pstring.h"
#include "platform/quickdraw.h"
#include "platform/sound.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/securityrec.h"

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

void Append(Str255 dst, ConstStr255Param src) {
    int n = std::min<int>(src[0], 255 - dst[0]);
    std::memcpy(dst + 1 + dst[0], src + 1, size_t(n));
    dst[0] = uint8_t(dst[0] + n);
}
}  // namespace

void MessageTicker(ConstStr255Param text, ConstStr255Param more, Boolean beep) {
    static const uint8_t kEmpty[1] = {0};
    if (!text) text = kEmpty;
    if (!more) more = kEmpty;
    std::memcpy(g.lastTickerMessage, text, size_t(text[0]) + 1);
    if (more[0] > 0 && g.lastTickerMessage[0] < 255) {
        g.lastTickerMessage[++g.lastTickerMessage[0]] = ' ';
        Append(g.lastTickerMessage, more);
    }
    if (beep) SysBeep(5);
    if (!g.tickerWindow) return;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(g.tickerWindow);
    if (beep) TextFace(bold);
    Rect r{0, g.tickerBounds.left, int16_t(g.tickerBounds.top - 2), g.tickerBounds.right};
    ScrollIn(r, text, 5, int16_t(r.bottom - 2));
    if (more[0] > 0) ScrollIn(r, more, 5, int16_t(r.bottom - 2));
    Fore(1);
    TextFace(normal);
    SetPort(saved);
}

void MessageTickerC(const char* text, ConstStr255Param more, Boolean beep) {
    Str255 t;
    SetPString(t, text);
    MessageTicker(t, more, beep);
}

void UpdateTicker(SecurityRec* e) {
    if (!g.tickerWindow || !e) return;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(g.tickerWindow);
    TextFace(e->last == e->high || e->last == e->low ? bold : normal);
    const Rect& r = g.tickerBounds;
    int16_t y = int16_t(r.bottom - 2);
    ScrollIn(r, e->cells[kLiveSymbol], 3, y);
    if (e->cells[kLiveVolume][0] > 0 && e->cells[kLiveVolume][1] != '0') {
        TextSize(9);
        ScrollIn(r, e->cells[kLiveVolume], 9, int16_t(r.bottom - 1));
        DrawChar('s');
        TextSize(10);
    }
    if (e->netChange < 0) Fore(kFallingColor);
    ScrollIn(r, e->cells[kLiveLast], 6, y);
    Fore(1);
    TextFace(normal);
    SetPort(saved);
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
