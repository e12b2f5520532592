// The pattern, pen and colour boxes of the chart-element dialogs: three user items per
// element whose values live in the dialog's record, drawn and changed from their pop-ups.
#include <cstring>

#include "platform/geometry.h"
#include "platform/quickdraw.h"
#include "ui/dialogwindows.h"
#include "records/resourceids.h"
#include "ui/popupmenus.h"

namespace {
// Draws and changes the setting boxes of chart elements. Each element takes three consecutive
// items from 9 on: pattern, pen, colour. DialogPopUp stores a menu choice in the item's slot of
// the record held in the window's reference value, then calls DrawPatternBox, which reads the
// slots back. The pen box is drawn with its neighbours' pattern and colour, so a change to either
// redraws it too.
constexpr int16_t kPatternCount = 35, kColourCount = 257;
}  // namespace

KWElementSlot* KWElementSlotOf(void* record, int16_t item) {
    if (!record || item < 9) return nullptr;
    // Slots lie 8 bytes apart: item 9 is at offset 16, item 12 at 40. There is no upper check, so
    // the record must be large enough for the item.
    return reinterpret_cast<KWElementSlot*>(static_cast<uint8_t*>(record) + 16 + 8 * (item - 9));
}

Boolean KWApplyPenChoice(KWElementSlot* pen, int32_t c) {
    // Choice 305 means height 5 and width 3. Choice 0 fails the first range test and leaves the
    // slot as it was.
    if (!pen || c % 100 < 1 || c % 100 > kMaxPenSize || c / 100 < 1 || c / 100 > kMaxPenSize) return false;
    pen->first = int16_t(c % 100);
    pen->value = int16_t(c / 100);
    return true;
}

void KWFrameSettingsBox(Rect* r) {
    EraseRect(r);
    FrameRect(r);
    MoveTo(int16_t(r->left + 1), r->bottom);
    LineTo(r->right, r->bottom);
    LineTo(r->right, int16_t(r->top + 1));
    InsetRect(r, 3, 3);
    FrameRect(r);
}

void DrawPatternBox(DialogRef d, int16_t item) {
    void* record = GetWRefCon(d);
    KWElementSlot* slot = KWElementSlotOf(record, item);
    if (!slot) return;
    // Item 13 gives k 4, so element 1 and box 1, its pen; the pattern is then item 12 and the
    // colour item 14.
    int16_t k = int16_t(item - 9), e = int16_t(k / 3), box = int16_t(k % 3);
    Rect r;
    GetDialogItem(d, item, nullptr, nullptr, &r);
    KWPortKeeper keep(d);
    KWFrameSettingsBox(&r);
    // Pattern 0 and negative colours are outside the boxes' ranges: they show entry 1.
    auto pattern = [](int16_t v) { return int16_t(v < 1 || v > kPatternCount ? 1 : v); };
    auto colour = [](int16_t v) { return int16_t(v < 0 || v > kColourCount ? 1 : v); };
    Pattern pat;
    if (box == 0) {
        GetIndPattern(&pat, kPatternList, pattern(slot->value));
        FillRect(&r, &pat);
    } else if (box == 1) {
        // Pen and foreground colour are saved separately and both put back after the line.
        PenState ps;
        GetPenState(&ps);
        RGBColor fore;
        GetForeColor(&fore);
        GetIndPattern(&pat, kPatternList, pattern(KWElementSlotOf(record, int16_t(9 + 3 * e))->value));
        PenPat(&pat);
        PmForeColor(colour(KWElementSlotOf(record, int16_t(11 + 3 * e))->value));
        int16_t w = slot->value < 1 ? 1 : slot->value, h = slot->first < 1 ? 1 : slot->first;
        PenSize(w, h);
        InsetRect(&r, 1, 1);
        // The pen draws below and to the right of its position. With top 10, bottom 30 and height
        // 4, v is 18 and the line covers 18 to 22, centred; the end point stops w short of the
        // right edge for the same reason.
        int16_t v = int16_t(r.top + (r.bottom - r.top - h) / 2);
        MoveTo(r.left, v);
        LineTo(int16_t(r.right - w), v);
        SetPenState(&ps);
        RGBForeColor(&fore);
    } else {
        RGBColor fore;
        GetForeColor(&fore);
        PmForeColor(colour(slot->value));
        PaintRect(&r);
        RGBForeColor(&fore);
    }
}

void DialogPopUp(DialogRef d, int16_t item) {
    void* record = GetWRefCon(d);
    KWElementSlot* slot = KWElementSlotOf(record, item);
    if (!slot) return;
    int16_t box = int16_t((item - 9) % 3);
    Rect r;
    GetDialogItem(d, item, nullptr, nullptr, &r);
    Point at{r.top, r.left};
    {
        KWPortKeeper keep(d);
        // The conversion uses the current port, so the dialog's must be set first.
        LocalToGlobal(&at);
    }
    int32_t c = KWGraphicPopUp(int16_t(kPatternMenuID + box), at.v, at.h);
    if (box == 0 && c > 0) {
        slot->value = int16_t(c);
        DrawPatternBox(d, int16_t(item + 1));
    } else if (box == 1) {
        KWApplyPenChoice(slot, c);
    } else if (box == 2 && c > 0) {
        // Colours are stored from 0, menu items count from 1: choice 1 stores 0.
        slot->value = int16_t(c - 1);
        DrawPatternBox(d, int16_t(item - 1));
    }
    DrawPatternBox(d, item);
}
