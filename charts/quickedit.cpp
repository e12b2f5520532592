// The in-place chart editors: a borderless dialog sized to its texts opens at the zone, and
// Return or a click outside it applies what was typed. Editors mark the chart; callers redraw.
#include "charts/quickedit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "charts/combine.h"
#include "charts/marquee.h"
#include "charts/shifting.h"
#include "database/intraday.h"
#include "foundation/dates.h"
#include "foundation/prices.h"
#include "foundation/strings.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "platform/sound.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/periodicity.h"
#include "records/studyrec.h"
#include "records/windowrec.h"
#include "ui/dialogkit.h"
#include "ui/windows.h"

namespace {
// Both tables are read at the same position i: the pane in slot kPaneKinds[i] is edited under code
// 9 + i, and its number sits in studyParams[kPaneParams[i]]. They agree except at the end, where
// slot 17 keeps its number at index 36.
constexpr int16_t kPaneKinds[10] = {1, 2, 4, 5, 3, 7, 10, 13, 15, 17};
constexpr int16_t kPaneParams[10] = {1, 2, 4, 5, 3, 7, 10, 13, 15, 36};

int FirstShown(const KWWindowRec* c) {
    return std::clamp(std::abs(int(c->firstBar)), 1, std::max<int>(c->loadedBars, 1));
}
// Bounded by the size of the block and not by loadedBars, because a what-if bar sits one past the
// newest loaded one.
int LastShown(const KWWindowRec* c) { return std::clamp<int>(c->lastBar, 1, kMaxChartBars); }

// Tries the front window, then walks the chain from g.firstWindow. The link to the next window
// lives in the record, so the walk ends at a window without one. The result is null when the
// record is not found.
WindowRef WindowOf(const KWWindowRec* c) {
    if (GetKWWindowPtr(FrontWindow()) == c) return FrontWindow();
    for (WindowRef w = g.firstWindow; w;) {
        KWWindowRec* r = GetKWWindowPtr(w);
        if (r == c) return w;
        w = r ? r->nextWindow : nullptr;
    }
    return nullptr;
}

void Number(int32_t n, Str255 out) { NumToString(n, out); }
int32_t ReadNumber(ConstStr255Param s) {
    int32_t n = 0;
    StringToNum(s, &n);
    return n;
}

// The running editor: saved state, dialog and the sizing of its items.
struct Editor {
    DialogRef dialog = nullptr;
    int16_t savedBrings = 0;
    KWPortKeeper port;  // the caller's, back when the editor closes
};

void PlaceItem(DialogRef d, int16_t item, int16_t left, int16_t top, int16_t width) {
    DialogItemType type = 0;
    void* handle = nullptr;
    Rect box;
    GetDialogItem(d, item, &type, &handle, &box);
    Rect r{top, left, int16_t(top + 16), int16_t(left + width)};
    SetDialogItem(d, item, type, handle, &r);
}

// Opens the editor with labels and values, sized to them and placed at where.
bool OpenEditor(Editor* e, int16_t id, Point where, const uint8_t* const labels[2], const uint8_t* const values[2],
                int fields, int pad) {
    e->savedBrings = g.generalPrefs.alertBringsChart;
    g.generalPrefs.alertBringsChart = 0;
    e->dialog = GetNewDialog(id, nullptr, reinterpret_cast<WindowRef>(-1));
    if (!e->dialog) {
        g.generalPrefs.alertBringsChart = e->savedBrings;
        return false;
    }
    DialogRef d = e->dialog;
    // StringWidth measures in the current port, so the dialog's port has to be set before the
    // widths are taken.
    SetPortWindowPort(d);
    const int labelWidth = StringWidth(labels[0]) + 30;
    int valueWidth = StringWidth(values[0]);
    if (fields == 2) valueWidth = std::max<int>(valueWidth, StringWidth(values[1]));
    valueWidth += pad;
    // Item 1 is the button, then come the labels, then the values. One field puts its value in
    // item 3; two fields put theirs in items 4 and 5, which is where the callers read them.
    for (int k = 0; k < fields; ++k) {
        const int16_t top = int16_t(9 + 22 * k);
        PlaceItem(d, int16_t(2 + k), 10, top, int16_t(labelWidth));
        PlaceItem(d, int16_t(2 + fields + k), int16_t(10 + labelWidth + 10), top, int16_t(valueWidth));
        SetDialogItemText(d, int16_t(2 + k), labels[k]);
        SetDialogItemText(d, int16_t(2 + fields + k), values[k]);
    }
    SizeWindow(d, int16_t(labelWidth + valueWidth + 30), int16_t(fields == 1 ? 35 : 55), true);
    MoveWindow(d, where.h, where.v, true);
    (void)SetDialogDefaultItem(d, 1);
    ShowWindow(d);
    SelectDialogItemText(d, int16_t(2 + fields), 0, 32767);
    autoCloseD = 1;
    (void)KWModalUntil(-1, KWEndOnItems(1));  // OK, or the end of the program
    // The dialog stays open so the caller can read its fields, and a true result must be paired
    // with CloseEditor. A false result needs no closing, as the preference was put back above.
    return true;
}

void CloseEditor(Editor* e) {
    if (e->dialog) DisposeDialog(e->dialog);
    e->dialog = nullptr;
    autoCloseD = 0;
    e->port.Restore();
    g.generalPrefs.alertBringsChart = e->savedBrings;
}

void Label(int16_t item, Str255 out) { GetIndString(out, kEditorLabelsList, item); }

Boolean MoveStart(KWWindowRec* c, ConstStr255Param text) {
    DayNumber day = MakeJulian(text);
    if (day == c->bars->date[FirstShown(c)]) return false;
    (void)FindNewStartDate(c, day);  // a page that will not read leaves the chart where it got to
    return true;
}

Boolean MoveEnd(KWWindowRec* c, DayNumber day) {
    if (day == c->bars->date[LastShown(c)]) return false;
    (void)FindNewEndDate(c, day);  // a page that will not read leaves the chart where it got to
    return true;
}

// Code 6: "date" or "date,factor" with the comma at or after the sixth character.
void SplitEndText(ConstStr255Param text, Str255 date, int32_t* factor) {
    *factor = 0;
    CopyPStrings(text, date);
    // Pascal strings count from 1. In a text of 10 characters with its first such comma at 9, rest
    // gets the one character after it and date is cut to 8. With no comma the whole text is the
    // date and factor stays 0.
    for (int i = 6; i <= text[0]; ++i) {
        if (text[i] != ',') continue;
        Str255 rest;
        rest[0] = uint8_t(text[0] - i);
        std::memcpy(rest + 1, text + i + 1, rest[0]);
        *factor = ReadNumber(rest);
        date[0] = uint8_t(i - 1);
        return;
    }
}

WindowRef WholeChartCopy(WindowRef window, KWWindowRec* c) {
    return CreateAChartFromAnother(window, c, 0, c->plotRight);
}
}  // namespace

bool PaneEditorAt(const KWWindowRec* c, int16_t v, int16_t* code, int16_t* paramIndex) {
    for (int i = 0; i < 10; ++i) {
        const int k = kPaneKinds[i];
        // Both edges are excluded, so a slot whose top equals its bottom cannot match. A hit in
        // slot 4, the third entry, gives code 11 and index 4; on a miss the outputs are left as
        // they were.
        if (c->paneTop[k] < v && v < c->paneBottom[k]) {
            *code = int16_t(9 + i);
            *paramIndex = kPaneParams[i];
            return true;
        }
    }
    return false;
}

// Three paths: ticks are combined in a copy; sizes that are multiples of five go through
// Get5MinData in place; other sizes are combined, in a copy when the bars are one minute and in
// place otherwise. False therefore covers a new window opened as well as nothing done.
Boolean ApplyBarSize(WindowRef window, KWWindowRec* c, int32_t n) {
    // A stored size of zero or less counts as 1, which keeps the division by size below from
    // dividing by zero.
    const int16_t size = std::max<int16_t>(c->minutesPerBar, 1);
    if (n < 1 || n > 1440) return false;  // no bar size below one; a day of minutes at most
    if (c->periodicity == periodTick) {
        if (n == c->minutesPerBar) return false;
        if (WindowRef w = WholeChartCopy(window, c)) {
            CombineTicks(w, int16_t(n));
            GetKWWindowPtr(w)->minutesPerBar = int16_t(n);
            ResetChartTitle(w, nullptr);
        }
        return false;
    }
    if (size % 5 == 0) {
        // Rounds up to a multiple of five: 12 becomes 15. On a 10-minute chart a typed 7 becomes
        // 10 and so changes nothing.
        n = (n + 4) / 5 * 5;
        if (n == size) return false;
        c->minutesPerBar = int16_t(n);
        (void)Get5MinData(c);  // no intraday bars held for it: the chart shows none
        c->noSavePrompt = n != 5;
        c->firstBar = 0;
        c->contentHeight = 0;
        if (window) ResetChartTitle(window, c);
        return true;
    }
    // Bars can be merged but not split, so n must exceed size and is then raised to a multiple of
    // it: 7 asked of 3-minute bars gives 9.
    if (n <= size) return false;
    n = (n + size - 1) / size * size;
    WindowRef target = window;
    if (size == 1) target = WholeChartCopy(window, c);
    if (!target) return false;
    CombineMinutes(target, int16_t(n));
    KWWindowRec* t = GetKWWindowPtr(target);
    t->minutesPerBar = int16_t(n);
    t->contentHeight = 0;
    ResetChartTitle(target, nullptr);
    return target == window;
}

// The first switch picks the label, the value shown and the padding; the editor then runs to its
// end inside OpenEditor, and the second switch applies the typed text. At least one bar is needed,
// because the date codes read the bar block.
Boolean PointClickOneDialog(KWWindowRec* c, Point where, Point click, int16_t code) {
    if (!c || !c->bars || c->lastBar < 1) return false;
    int16_t labelItem = code, paramIndex = 0;
    int pad = 18;
    Str255 value;
    value[0] = 0;
    switch (code) {
        case kBarSizeCode:
            labelItem = 2;
            Number(c->minutesPerBar, value);
            break;
        case 3: ReDate(c->bars->date[FirstShown(c)], value); break;
        case 4:
            pad = 10;
            Number(c->barSpacing, value);
            break;
        case 6:
            ReDate(c->bars->date[LastShown(c)], value);
            if (c->minutesPerBar > 0) {
                Str255 n;
                Number(c->minutesPerBar, n);
                CatText(value, ",");
                CatenatePStrings(value, n);
            }
            break;
        case 8:
            // code is replaced here by 9 to 18, so a pane click ends in the default case of the
            // second switch.
            if (!PaneEditorAt(c, click.v, &code, &paramIndex)) return false;
            labelItem = code;
            pad = 10;
            Number(c->studyParams[paramIndex], value);
            break;
        default: return false;
    }
    Str255 label;
    Label(labelItem, label);
    const uint8_t* labels[2] = {label, label};
    const uint8_t* values[2] = {value, value};
    Editor e;
    if (!OpenEditor(&e, kOneFieldDialogID, where, labels, values, 1, pad)) return false;
    Str255 typed;
    GetDialogItemText(e.dialog, 3, typed);
    WindowRef window = WindowOf(c);
    Boolean changed = false;
    // These edits can open another chart or reload this one. The dialog is hidden and not
    // disposed, because CloseEditor still does that.
    if (code == kBarSizeCode || (code == 6 && IsIntraday(c->periodicity))) HideWindow(e.dialog);
    switch (code) {
        case kBarSizeCode: changed = ApplyBarSize(window, c, ReadNumber(typed)); break;
        case 3: changed = MoveStart(c, typed); break;
        case 4: {
            int32_t n = ReadNumber(typed);
            if (n != 0 && n != c->barSpacing) {  // the renderer resets what it cannot use
                // Clamped before the cast so that a large number cannot wrap: 70000 becomes 51,
                // where the bare cast would give 4464.
                c->barSpacing = int16_t(std::clamp<int32_t>(n, -1, 51));
                c->contentHeight = 0;
                changed = true;
            }
            break;
        }
        case 6: {
            Str255 date;
            int32_t n = 0;
            SplitEndText(typed, date, &n);
            DayNumber day = MakeJulian(date);
            if (IsIntraday(c->periodicity)) {
                // The factor of an intraday chart is its bar size; a date typed with it waits.
                if (n > 0 && n != c->minutesPerBar) changed = ApplyBarSize(window, c, n);
                else changed = MoveEnd(c, day);
            } else if (n < 1 || n == c->minutesPerBar) {
                changed = MoveEnd(c, day);
            } else {
                CombineBars(window, int16_t(n), day);
                c->minutesPerBar = int16_t(n);
                c->contentHeight = 0;
                if (window) ResetChartTitle(window, c);
                changed = true;
            }
            break;
        }
        default: {
            int32_t n = ReadNumber(typed);
            if (n != c->studyParams[paramIndex]) {
                c->studyParams[paramIndex] = int16_t(std::clamp<int32_t>(n, -32768, 32767));
                // Undoes the 9 + i of PaneEditorAt: code 18 leads back to slot 17. The study there
                // is marked stale because its number has changed.
                const int k = kPaneKinds[code - 9];
                if (c->underStudies[k]) KWMarkStudyStale(c->underStudies[k]);
                c->contentHeight = 0;
                changed = true;
            }
            break;
        }
    }
    // Each case leaves by break to reach this line; a return inside the switch would skip it and
    // leave autoCloseD set and alertBringsChart at 0.
    CloseEditor(&e);
    return changed;
}

Boolean PointClickTwoDialog(KWWindowRec* c, Point where, Point, int16_t code) {
    if (!c || (code != 4 && code != 9)) return false;
    Str255 l1, l2, v1, v2;
    if (code == 4) {
        Label(20, l1), Label(21, l2);
        FloatToString(c->pfBoxSize, c->priceFormat, v1);
        Number(c->pfReversal, v2);
    } else {
        Label(7, l1), Label(8, l2);
        FloatToString(c->scaleTop, c->priceFormat, v1);
        FloatToString(c->scaleBottom, c->priceFormat, v2);
    }
    const uint8_t* labels[2] = {l1, l2};
    const uint8_t* values[2] = {v1, v2};
    Editor e;
    if (!OpenEditor(&e, kTwoFieldDialogID, where, labels, values, 2, 18)) return false;
    Str255 t1, t2;
    GetDialogItemText(e.dialog, 4, t1);
    GetDialogItemText(e.dialog, 5, t2);
    CloseEditor(&e);
    float a = 0, b = 0, shownA = 0, shownB = 0;
    StringToFloat(t1, &a);
    // The shown text is parsed back and compared with the typed one, since formatting may round.
    // If 0.1234 is shown as 0.12, an untouched field reads 0.12 on both sides and the finer stored
    // value survives.
    StringToFloat(v1, &shownA);
    if (code == 4) {
        int32_t reversal = ReadNumber(t2);
        if (a == shownA && reversal == c->pfReversal) return false;
        c->pfBoxSize = a;
        c->pfReversal = int16_t(std::clamp<int32_t>(reversal, -32768, 32767));
    } else {
        StringToFloat(t2, &b);
        StringToFloat(v2, &shownB);
        if (a == shownA && b == shownB) return false;
        // The limits go to userTop and userBottom, not to the scale in force. Both are stored even
        // if one was edited, the other at its shown, rounded value.
        c->userTop = a;
        c->userBottom = b;
    }
    c->contentHeight = 0;
    return true;
}

// Joins file name, style, bar size with its unit, symbol and security name, then adds digits while
// another chained window has the same title. A null record is looked up from the window; with a
// null window the title is kept in the record alone.
void ResetChartTitle(WindowRef window, KWWindowRec* c) {
    if (!c) c = GetKWWindowPtr(window);
    if (!c) return;
    Str255 size, suffix, style, t;
    Number(c->minutesPerBar, size);
    GetIndString(suffix, kPeriodNamesList,
                 int16_t(c->periodicity < periodSplit   ? 7
                         : c->periodicity == periodTick ? 8
                                                        : 4));
    CatenatePStrings(size, suffix);
    GetIndString(style, kStyleNamesList, int16_t(c->chartStyle + 1));
    CopyPStrings(c->fileSpec.name, t);
    for (ConstStr255Param part :
         {static_cast<const uint8_t*>(style), static_cast<const uint8_t*>(size),
          static_cast<const uint8_t*>(c->symbolText), static_cast<const uint8_t*>(c->securityName)}) {
        CatText(t, " ");
        CatenatePStrings(t, part);
    }
    // Another window with the whole title: a digit 2 .. 9 follows, then 1 .. 9 after it.
    auto taken = [window](ConstStr255Param title) {
        for (WindowRef w = g.firstWindow; w;) {
            KWWindowRec* r = GetKWWindowPtr(w);
            // The window's own title is passed over; otherwise a reset that builds the same title
            // would find it taken and add a digit.
            if (w != window) {
                Str255 other;
                GetWTitle(w, other);
                if (std::memcmp(other, title, size_t(title[0]) + 1) == 0) return true;
            }
            w = r ? r->nextWindow : nullptr;
        }
        return false;
    };
    bool appended = false;
    // Titles run X, X2 to X9, then X91 to X99, then X991. The limit of 253 leaves room in the
    // Str255 for one more character.
    while (t[0] <= 253 && taken(t)) {
        if (!appended || t[t[0]] == '9') t[++t[0]] = appended ? '1' : '2';
        else ++t[t[0]];
        appended = true;
    }
    CopyPStrings(t, c->title);
    if (window) SetWTitle(window, c->title);
}

Boolean WhatIfDialog(KWWindowRec* c) {
    if (!c || !c->bars || c->lastBar < 1 || c->lastBar > kMaxChartBars) return false;
    BarBlock& b = *c->bars;
    // A what-if bar is held when the chart is marked modified and its last bar is exactly one past
    // the loaded ones. loadedBars is left alone when such a bar is added, which keeps this test
    // true.
    const bool holding = c->modified && c->lastBar == c->loadedBars + 1;
    const int last = c->lastBar;
    KWPortKeeper keep;
    DialogRef d = GetNewDialog(kWhatIfDialogID, nullptr, reinterpret_cast<WindowRef>(-1));
    if (!d) return false;
    const float shown[4] = {b.open[last], b.high[last], b.low[last], b.close[last]};
    for (int k = 0; k < 4; ++k) SetFieldPrice(d, int16_t(4 + k), shown[k], c->priceFormat);
    (void)SetDialogDefaultItem(d, 1);
    ShowWindow(d);
    SelectDialogItemText(d, 4, 0, 32767);
    DialogItemIndex hit = KWModalUntil(-1, KWEndOnItems(2));
    float typed[4] = {};
    for (int k = 0; k < 4; ++k) typed[k] = FieldPrice(d, int16_t(4 + k));
    DisposeDialog(d);
    keep.Restore();  // the bars change with the caller's port
    Boolean changed = false;
    if (hit == 2 && holding) {
        c->modified = 0;
        c->lastBar = int16_t(last - 1);
        changed = true;
    } else if (hit == 1) {
        int bar = last;
        if (!holding) {
            // The bar after the newest loaded one: never over a loaded bar, never past the block.
            if (last != c->loadedBars || last >= kMaxChartBars) {
                SysBeep(30);
                return false;
            }
            bar = last + 1;
            int day = b.date[last] + 1;
            // A following day with remainder 5 moves on by two: 11 leads to 12, which becomes 14.
            // Adding 7 before the second remainder keeps negative day numbers in 0 to 6.
            if (((day % 7) + 7) % 7 == 5) day += 2;
            b.date[bar] = int16_t(day);
        }
        // With a bar already held, bar is still last, so the values overwrite that bar instead of
        // adding another.
        b.open[bar] = typed[0], b.high[bar] = typed[1], b.low[bar] = typed[2], b.close[bar] = typed[3];
        c->modified = 1;
        c->lastBar = int16_t(bar);
        for (int k = 0; k < kPaneSlots; ++k) {
            KWMarkStudyStale(c->underStudies[k]);
            KWMarkStudyStale(c->overStudies[k]);
        }
        c->contentHeight = 0;
        changed = true;
    }
    return changed;
}
