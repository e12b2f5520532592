// The drawn-lines page of the price-pane dialog: one line at a time, placed on the chart as it
// is laid out now; edits go straight into the chart's line nodes, Cancel puts back a copy.
#include "shell/chartpanes/shiftlines.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "charts/chartdefs.h"
#include "charts/geometry.h"
#include "database/dataload.h"
#include "feed/ticker.h"
#include "foundation/apptexts.h"
#include "foundation/dates.h"
#include "foundation/prices.h"
#include "foundation/strings.h"
#include "platform/datetime.h"
#include "platform/sound.h"
#include "platform/windows.h"
#include "records/barblock.h"
#include "records/windowrec.h"
#include "shell/settings/clock.h"
#include "ui/dialogkit.h"

namespace {
// Shows one drawn line of a chart in five edit fields and writes what is typed back into the
// line's node. InitializeShiftLines copies the list and picks its last line; SetLineData then
// turns a node into pixel ends, a slope and the texts held in ShiftLineState. Those texts are the
// base for typed edits: a field counts as changed when the dialog's text differs from them.
// GetShiftChanges, AdjustLineToSlope, ExtendShiftLine and DeleteShiftLine change the list at once
// and set `edited`, without which RestoreShiftLines does nothing.
constexpr int16_t kStartItem = 6, kStartPriceItem = 7, kEndItem = 8, kEndPriceItem = 9, kSlopeItem = 10;
constexpr int16_t kToggleItem = 14, kModeLabelItem = 15, kLineLabelItem = 18;
constexpr int16_t kLineTexts = 3015;  // STR#: 1 "Date", 2 "Time"
constexpr int16_t kPriceDecimals = 2;
constexpr float kVerticalSlope = 2.0f;
// The order follows items 6 to 10, so texts[i] belongs to item kStartItem + i; ShowTexts and
// ShiftFieldsEdited count on it.
enum { textStart, textStartPrice, textEnd, textEndPrice, textSlope };

// Standard layout puts `styles` at offset 0, so a pointer to the record also points at the style
// bytes.
static_assert(std::is_standard_layout_v<PricePaneRecord>, "the element boxes read the record's first bytes");

// Gives 0 without bars, which makes HasBar false for any index; the clamp keeps walks over the bar
// arrays within kMaxChartBars.
int LastBar(const KWWindowRec* c) { return c->bars ? std::clamp<int>(c->lastBar, 0, kMaxChartBars) : 0; }
bool HasBar(const KWWindowRec* c, int bar) { return bar >= 1 && bar <= LastBar(c); }
// Used as a divisor when pixels become bars, so it is held at 1 or more.
int Spacing(const KWWindowRec* c) { return std::max<int>(c->barSpacing, 1); }
int BarUnder(const KWWindowRec* c, int x) {
    return PointToIndex(ClampToI16(x), c->plotLeft, int16_t(Spacing(c)), c->firstBar);
}
// The minute sits in the low 16 bits of openInterest. The index is not checked here; both callers
// test HasBar first.
int16_t MinuteOf(const KWWindowRec* c, int bar) { return int16_t(c->bars->openInterest[bar] & 0xFFFF); }

void TimeText(const KWWindowRec* c, int bar, Str255 out) {
    out[0] = 0;
    if (!HasBar(c, bar)) return;
    const uint8_t blank[] = {5, '0', '0', ':', '0', '0'};
    std::memcpy(out, blank, sizeof blank);
    ConvertTradeTime(MinuteOf(c, bar), out);
}

// The date of a bar; beyond the newest bar, the newest bar's date moved on one weekday a bar.
void DateText(const KWWindowRec* c, int bar, Str255 out) {
    out[0] = 0;
    const int last = LastBar(c);
    if (bar < 1 || last < 1) return;
    if (bar <= last) {
        ReDate(c->bars->date[bar], out);
        return;
    }
    int32_t day = c->bars->date[last];
    // With the newest bar on a Friday, one bar further steps to Saturday (index 5) and on to
    // Monday. The 32-bit count lets the weekend jump pass 32767 without wrapping, and the text
    // then stays empty.
    for (int k = bar - last; k > 0 && day < 32767; --k) {
        ++day;
        if (day <= 32767 && WeekdayIndex(DayNumber(day)) == 5) day += 2;
    }
    if (day <= 32767) ReDate(DayNumber(day), out);
}

void PriceText(float price, Str255 out) { FloatToString(price, kPriceDecimals, out); }

// Items 6 and 8 by the mode: the stored start date and the end's date, or the two bars' times.
void EndTexts(ShiftLineState* b, const KWWindowRec* c) {
    Str255& start = b->texts[textStart];
    Str255& end = b->texts[textEnd];
    start[0] = end[0] = 0;
    if (!b->node) return;
    if (b->timeMode) {
        if (b->placed) TimeText(c, BarUnder(c, b->x1), start), TimeText(c, BarUnder(c, b->x2), end);
        return;
    }
    ReDate(GetManualLine(b->node).startDate, start);
    if (b->placed) DateText(c, BarUnder(c, b->x2), end);
}

float ShownSlope(const ShiftLineState* b) { return b->screenSlope / b->scale; }

void ShowTexts(const ShiftLineState* b, DialogRef d) {
    for (int16_t i = 0; i < 5; ++i) SetEditString(d, int16_t(kStartItem + i), b->texts[i]);
}

// Item 18 keeps the first four characters of its label and gets the line number after them.
void ShowLineLabel(const ShiftLineState* b, DialogRef d) {
    Str255 label, number;
    GetDialogItemText(d, kLineLabelItem, label);
    label[0] = std::min<uint8_t>(label[0], 4);
    NumToString(b->current, number);
    CatText(label, " ");
    CatenatePStrings(label, number);
    SetDialogItemText(d, kLineLabelItem, label);
}

ManualLineNode* NodeNumber(const KWWindowRec* c, int number) {
    ManualLineNode* n = c->manualLines;
    for (int k = 1; n && k < number; ++k) n = n->next;
    return n;
}

// Leaves the dialog's text in `text` whatever the answer, so callers can parse it straight away.
// Letter case is ignored, accents are not.
bool Differs(DialogRef d, int16_t item, ConstStr255Param shown, Str255 text) {
    GetEditString(d, item, text);
    return !EqualString(text, shown, false, true);
}

// The texts and placement again after the node changed, the dialog's fields left as typed.
void Replace(ShiftLineState* b, const KWWindowRec* c) { SetLineData(b, c, b->node); }
}  // namespace

// Must run before the first edit, since edits go straight into the nodes and `saved` is the only
// copy Cancel has. An empty list gives count and current 0 and a null node, on which the editing
// methods return early.
void InitializeShiftLines(ShiftLineState* b, KWWindowRec* c) {
    b->lowest = 1;
    b->timeMode = 0;
    b->edited = false;
    b->saved.clear();
    ManualLineNode* last = nullptr;
    for (ManualLineNode* n = c->manualLines; n; n = n->next) b->saved.push_back(GetManualLine(n)), last = n;
    b->count = int16_t(std::min<size_t>(b->saved.size(), 32767));
    b->current = b->count;
    SetLineData(b, c, last);
}

// Resets placement, slope and texts first, so nothing of the previous line survives when the node
// is null or cannot be placed.
void SetLineData(ShiftLineState* b, const KWWindowRec* c, ManualLineNode* node) {
    b->node = node;
    b->placed = false;
    b->x1 = b->y1 = b->x2 = b->y2 = 0;
    b->screenSlope = 0;
    b->scale = 1;
    for (Str255& t : b->texts) t[0] = 0;
    if (!node) return;
    const ManualLine l = GetManualLine(node);
    b->placed = c->bars && PlaceManualLine(c, l, &b->x1, &b->y1, &b->x2, &b->y2);
    PriceText(l.startPrice, b->texts[textStartPrice]);
    PriceText(l.endPrice, b->texts[textEndPrice]);
    EndTexts(b, c);
    if (!b->placed) return;  // no start bar: its stored date and prices, nothing that needs one
    // Both ends on one x would divide by zero; a fixed slope stands in, and scale stays 1 so it
    // shows unchanged.
    if (b->x2 == b->x1) {
        b->screenSlope = kVerticalSlope;
    } else {
        // Screen y grows downward, hence y1 - y2 for a positive rise. Ends (100, 200) and (200,
        // 150) give 0.5; with a plot 300 high and plotRight 600 the scale is 0.5, so the field
        // shows 1.00.
        b->screenSlope = float(b->y1 - b->y2) / float(b->x2 - b->x1);
        const float f = c->plotRight ? float(c->paneTop[0] - c->plotTop) / float(c->plotRight) : 0.0f;
        if (f != 0) b->scale = f;
    }
    FloatToString(ShownSlope(b), kPriceDecimals, b->texts[textSlope]);
}

void GetShiftChanges(ShiftLineState* b, KWWindowRec* c, DialogRef d) {
    if (!b->node || !ShiftFieldsEdited(b, d)) return;
    ManualLine l = GetManualLine(b->node);
    Str255 text;
    // A typed price counts only strictly inside the chart's scale widened by 100 ticks each way;
    // otherwise the stored price is kept.
    const float low = c->scaleBottom - 100 * c->tick, high = c->scaleTop + 100 * c->tick;
    const struct {
        int16_t item;
        int which;
        float* price;
    } prices[] = {{kStartPriceItem, textStartPrice, &l.startPrice}, {kEndPriceItem, textEndPrice, &l.endPrice}};
    for (const auto& p : prices) {
        if (!Differs(d, p.item, b->texts[p.which], text)) continue;
        float v = 0;
        StringToFloat(text, &v);
        if (v > low && v < high) *p.price = v;
    }
    const int last = LastBar(c);
    if (!b->timeMode && last >= 1) {
        const DayNumber* dates = c->bars->date;
        if (Differs(d, kStartItem, b->texts[textStart], text)) {
            const DayNumber day = MakeJulian(text);
            // Only startDate changes here, so with the end field untouched lengthBars stays and
            // the whole line slides.
            if (day != kUnreadableDate && day > dates[1] && day < dates[last]) l.startDate = day;
        }
        if (Differs(d, kEndItem, b->texts[textEnd], text)) {
            const DayNumber day = MakeJulian(text);
            // Compared with the start date as possibly just changed above, which is why the start
            // field is handled first.
            if (day != kUnreadableDate && day > l.startDate) {
                // Counted from the first loaded bar, not the first shown: a line may start left
                // of the shown bars.
                int i = 1, j;
                while (i < last && dates[i] < l.startDate) ++i;
                // With bars dated 10, 11, 14, 15, a start of 11 and an end of 15 give i = 2, j = 4
                // and a length of 2 bars. A day beyond the newest bar stops at that bar.
                for (j = i; j < last && dates[j] < day; ++j) {}
                l.lengthBars = int16_t(j - i);
            }
        }
    }
    // Stored before the time shift because RecalcShortLines reads the node afresh; later, it would
    // overwrite the new anchor with the old one.
    SetManualLine(b->node, l);
    if (b->timeMode && b->placed && c->minutesPerBar > 0) {
        Str255 typed[2];
        // A time is moved relative to the one shown, so an end whose shown text is empty has no
        // base and stays put.
        const bool moved[2] = {Differs(d, kStartItem, b->texts[textStart], typed[0]) && b->texts[textStart][0],
                               Differs(d, kEndItem, b->texts[textEnd], typed[1]) && b->texts[textEnd][0]};
        auto shifted = [&](int which, int x) {
            if (!moved[which]) return x;
            const int minutes =
                ConvertTextToTime(typed[which]) - ConvertTextToTime(b->texts[which == 0 ? textStart : textEnd]);
            // The division drops part bars: 17 minutes later on 5-minute bars is 3 bars, or 12
            // pixels at a spacing of 4.
            return x + minutes / c->minutesPerBar * c->barSpacing;
        };
        const int x1 = shifted(0, b->x1), x2 = shifted(1, b->x2);
        if (x1 != b->x1 || x2 != b->x2) RecalcShortLines(b->node, c, ClampToI16(x1), ClampToI16(x2));
    }
    b->edited = true;
    Replace(b, c);
}

// Anchors the line to the bar under x1 and leaves its prices alone. The chart state must be the
// one x1 and x2 were measured in.
void RecalcShortLines(ManualLineNode* node, const KWWindowRec* c, int16_t x1, int16_t x2) {
    if (!node) return;
    const int i = BarUnder(c, x1);
    if (!HasBar(c, i)) return;  // no bar there to anchor to: the line stays where it was
    ManualLine l = GetManualLine(node);
    // The offset is a percentage of the bar spacing, positive when x1 lies left of the bar: bar at
    // 200, x1 at 198 and spacing 8 give 25.
    l.startOffset = ClampToI16(double(ChartBarX(c, int16_t(i)) - x1) * 100 / Spacing(c));
    l.startDate = c->bars->date[i];
    l.lengthBars = ClampToI16((x2 - x1) / Spacing(c));
    if (IsIntraday(c->periodicity)) l.startMinute = MinuteOf(c, i);
    SetManualLine(node, l);
}

void AdjustLineToSlope(DialogRef d, const KWWindowRec* c) {
    auto* rec = static_cast<PricePaneRecord*>(GetWRefCon(d));
    ShiftLineState* b = rec ? &rec->lines : nullptr;
    Str255 text;
    if (!b || !b->node || !b->placed || !Differs(d, kSlopeItem, b->texts[textSlope], text)) return;
    float typed = 0;
    StringToFloat(text, &typed);
    b->screenSlope = typed * b->scale;
    // The start is the pivot and only the end moves: from y1 200, x1 100 and x2 200, a screen
    // slope of 0.5 gives y2 150.
    b->y2 = ClampToI16(b->y1 + double(b->screenSlope) * (b->x1 - b->x2));
    ManualLine l = GetManualLine(b->node);
    l.endPrice = ChartYPrice(c, b->y2);
    SetManualLine(b->node, l);
    b->edited = true;
    // Taking the typed text as the shown one keeps the same entry from being applied twice.
    CopyPStrings(text, b->texts[textSlope]);
    PriceText(l.endPrice, b->texts[textEndPrice]);
    SetEditString(d, kEndPriceItem, b->texts[textEndPrice]);
}

void ExtendShiftLine(ShiftLineState* b, const KWWindowRec* c, DialogRef d) {
    if (!b->node || !b->placed) return;
    const int last = LastBar(c);
    // Intraday lines reach the newest bar, others the plot's right edge, where DateText can run
    // past the loaded dates.
    const int x = IsIntraday(c->periodicity) ? (last >= 1 ? ChartBarX(c, int16_t(last)) : b->x2) : c->plotRight;
    b->x2 = ClampToI16(x);
    // Follows the current slope, so y2 may leave the plot: x1 100, y1 200, slope 0.5 and x 600
    // give -50.
    b->y2 = ClampToI16(b->y1 + double(b->screenSlope) * (b->x1 - x));
    ManualLine l = GetManualLine(b->node);
    l.lengthBars = ClampToI16((x - b->x1) / Spacing(c));
    l.endPrice = ChartYPrice(c, b->y2);
    SetManualLine(b->node, l);
    b->edited = true;
    if (b->timeMode) TimeText(c, BarUnder(c, x), b->texts[textEnd]);
    else DateText(c, BarUnder(c, x), b->texts[textEnd]);
    PriceText(l.endPrice, b->texts[textEndPrice]);
    SetEditString(d, kEndItem, b->texts[textEnd]);
    SetEditString(d, kEndPriceItem, b->texts[textEndPrice]);
}

void DeleteShiftLine(ShiftLineState* b, KWWindowRec* c, DialogRef d) {
    if (!b->node || b->current < 1) return;
    ManualLineNode** link = &c->manualLines;
    // Walks the links rather than the nodes, so removing the first line updates manualLines
    // without a special case.
    for (int k = 1; *link && k < b->current; ++k) link = &(*link)->next;
    ManualLineNode* gone = *link;
    if (!gone) return;
    *link = gone->next;
    delete gone;
    b->edited = true;
    const bool wasLast = b->current == b->count;
    --b->count;
    if (wasLast) --b->current;
    // The old node is freed, so the pointer is cleared before the early return for an emptied
    // list.
    b->node = nullptr;
    if (b->current < 1) return;
    SetLineData(b, c, NodeNumber(c, b->current));
    ShowLineLabel(b, d);
    ShowTexts(b, d);
    DrawDialog(d);
}

// Steps towards the first line, then beeps and wraps to the last. The fields are overwritten, so
// typed text must go through GetShiftChanges beforehand to be kept.
void ChangeShiftLines(ShiftLineState* b, const KWWindowRec* c, DialogRef d) {
    if (b->count < 1) return;
    if (b->current > b->lowest) {
        --b->current;
    } else {
        SysBeep(1);
        b->current = b->count;
    }
    SetLineData(b, c, NodeNumber(c, b->current));
    ShowTexts(b, d);
    ShowLineLabel(b, d);
    DrawDialog(d);
}

// Changes only how the two ends are shown, not the node; text typed in those two fields is
// replaced.
void ToggleDateToTime(ShiftLineState* b, const KWWindowRec* c, DialogRef d) {
    if (!IsIntraday(c->periodicity)) return;
    b->timeMode = b->timeMode ? 0 : 1;
    EndTexts(b, c);
    SetEditString(d, kStartItem, b->texts[textStart]);
    SetEditString(d, kEndItem, b->texts[textEnd]);
    Str255 label;
    GetAppIndString(label, kLineTexts, int16_t(b->timeMode + 1));
    SetDialogItemText(d, kModeLabelItem, label);
    DrawDialog(d);
}

void ShowShiftLinePage(const ShiftLineState* b, const KWWindowRec* c, DialogRef d) {
    if (!IsIntraday(c->periodicity)) HideDialogItem(d, kToggleItem);
    Str255 label;
    GetAppIndString(label, kLineTexts, int16_t(b->timeMode + 1));
    SetDialogItemText(d, kModeLabelItem, label);
    ShowLineLabel(b, d);
    ShowTexts(b, d);
    SelectDialogItemText(d, kStartItem, 0, 32767);
}

bool ShiftFieldsEdited(const ShiftLineState* b, DialogRef d) {
    Str255 text;
    for (int16_t i = 0; i < 5; ++i)
        if (Differs(d, int16_t(kStartItem + i), b->texts[i], text)) return true;
    return false;
}

// Appending in saved order brings back the original line numbers. The nodes are new, so pointers
// to the old ones are dead and b->node is cleared.
void RestoreShiftLines(ShiftLineState* b, KWWindowRec* c) {
    if (!b->edited) return;
    while (ManualLineNode* n = c->manualLines) {
        c->manualLines = n->next;
        delete n;
    }
    for (const ManualLine& l : b->saved) AppendManualLine(c, l);
    b->node = nullptr;
    b->edited = false;
}
