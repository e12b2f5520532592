// The price-pane settings dialog of a double click in the price plot: a page for the chart's
// own look and scale, one for each of its overlays and one for its drawn lines.
#include "shell/chartpanes/chartsettings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "charts/chartdefs.h"
#include "charts/studytables.h"
#include "foundation/apptexts.h"
#include "foundation/dates.h"
#include "foundation/prices.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/barblock.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "records/studyrec.h"
#include "records/windowrec.h"
#include "shell/chartpanes/linestyles.h"
#include "shell/settings/settingsdialogs.h"
#include "shell/chartpanes/shiftlines.h"
#include "ui/dialogkit.h"
#include "ui/dialogwindows.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace {
// Runs a modal dialog whose first five items stay while the rest are exchanged for the page chosen
// in item 5. DoubleClickMain keeps the state in a PriceDialog; ChangeDITL loads a page from the
// chart and the element tables, and ApplyPage writes it back and, for table-driven pages, saves
// it. A changed page is applied when the user leaves it, so Cancel drops only the page then shown.
// The drawn-line page differs: it edits the chart's lines directly and has to be restored on
// Cancel.
constexpr int16_t kPricePaneDialog = 601, kPageItem = 5, kFixedItems = 5, kFirstField = 6;
constexpr int16_t kChartPages = 2900, kBreadthPages = 2910, kRegressionPage = 2915, kOverlayPages = 3000;
constexpr int16_t kNoKindEntry = 16, kDrawnLinesEntry = 17;
constexpr int16_t kNone = -1;

// How a page's fields read and show.
enum FieldKind : int16_t {
    fieldsNone,
    fieldsScale,
    fieldsPointFigure,
    fieldsBreadth,
    fieldsWhole,
    // The stored word is in hundredths: 250 is shown as 2.5.
    fieldsTenths,
    fieldsDates,  // 6, 7 the anchor dates; params: the first "show" button, the first price item
};
// Ties a control of the page to an entry of studyParams. Item 0 marks an unused entry.
struct ControlParam {
    int16_t item, index;
};
// The meaning of params depends on fields: studyParams indexes for whole and hundredths pages,
// item numbers for date pages. Both elements and params end at their first kNone.
struct MainPage {
    int16_t id;
    int16_t elements[4];
    FieldKind fields;
    int16_t params[3];
    ControlParam controls[4];
};
// On page 3001, three lines fill items 9 to 17, fields 6 to 8 edit studyParams 70 to 72, and
// control 18 sets studyParams 68. Controls have to lie beyond the style boxes, which take three
// items a line from 9.
constexpr MainPage kMainPages[] = {
    {2900, {2, kNone, kNone, kNone}, fieldsScale, {}, {}},
    {2901, {3, 4, 55, kNone}, fieldsScale, {}, {}},
    {2902, {90, kNone, kNone, kNone}, fieldsScale, {}, {}},
    {2903, {91, kNone, kNone, kNone}, fieldsPointFigure, {}, {}},
    {2910, {85, kNone, kNone, kNone}, fieldsBreadth, {}, {}},
    {2911, {86, kNone, kNone, kNone}, fieldsBreadth, {}, {}},
    {2912, {87, kNone, kNone, kNone}, fieldsBreadth, {}, {}},
    {2913, {88, 89, kNone, kNone}, fieldsBreadth, {}, {}},
    {2915, {kNone, kNone, kNone, kNone}, fieldsNone, {}, {}},
    {3000, {28, 29, 30, kNone}, fieldsWhole, {73, 74, 75}, {}},
    {3001, {10, 11, 12, kNone}, fieldsWhole, {70, 71, 72}, {{18, 68}, {20, 69}, {21, 66}, {22, 67}}},
    {3002, {31, kNone, kNone, kNone}, fieldsTenths, {11, kNone, kNone}, {}},
    {3003, {46, 47, 48, 49}, fieldsDates, {21, 23, kNone}, {}},
    {3004, {50, 51, kNone, kNone}, fieldsDates, {15, 17, kNone}, {}},
    {3005, {32, kNone, kNone, kNone}, fieldsNone, {}, {}},
    {3006, {33, kNone, kNone, kNone}, fieldsTenths, {27, kNone, kNone}, {}},
    {3007, {34, kNone, kNone, kNone}, fieldsTenths, {28, kNone, kNone}, {}},
    {3008, {13, kNone, kNone, kNone}, fieldsNone, {}, {}},
    {3009, {53, kNone, kNone, kNone}, fieldsDates, {12, 14, kNone}, {}},
    {3010, {52, kNone, kNone, kNone}, fieldsDates, {12, 14, kNone}, {}},
    {3011, {64, kNone, kNone, kNone}, fieldsWhole, {76, kNone, kNone}, {{13, 77}}},
    {3012, {67, kNone, kNone, kNone}, fieldsWhole, {78, kNone, kNone}, {}},
    {3013, {61, kNone, kNone, kNone}, fieldsWhole, {29, kNone, kNone}, {}},
};
constexpr int16_t kCandlePage = 2901;

// Null for an id without a table entry, which callers take as nothing to fill, apply or offer in
// the menu.
const MainPage* FindPage(int16_t id) {
    for (const MainPage& p : kMainPages)
        if (p.id == id) return &p;
    return nullptr;
}
int Lines(const MainPage& p) {
    int n = 0;
    while (n < 4 && p.elements[n] != kNone) ++n;
    return n;
}
// Date pages have a fixed count of two, because their params hold item numbers and must not be
// counted as fields.
int FieldCount(const MainPage& p) {
    switch (p.fields) {
        case fieldsScale: return 3;
        case fieldsPointFigure: return 2;
        case fieldsBreadth: return 1;
        case fieldsDates: return 2;
        case fieldsWhole:
        case fieldsTenths: {
            int n = 0;
            while (n < 3 && p.params[n] != kNone) ++n;
            return n;
        }
        default: return 0;
    }
}
bool IsControl(const MainPage& p, int16_t item) {
    for (const ControlParam& cp : p.controls)
        if (cp.item && cp.item == item) return true;
    return false;
}
// These four styles are also used as style - 10, an index from 0 to 3 into the breadth periods and
// the overlay studies.
bool IsBreadth(const KWWindowRec* c) { return c->chartStyle >= 10 && c->chartStyle <= 13; }
int16_t OverlayKind(int16_t page) { return int16_t(page - kOverlayPages); }

// The dialog's running state: the page shown, whether its item list was there, and the
// texts its fields showed when it opened.
struct PriceDialog {
    DialogRef dialog = nullptr;
    KWWindowRec* chart = nullptr;
    int16_t page = 0;
    bool pageShown = false;
    // The reference for spotting typed edits; a price field whose text still equals it keeps its
    // stored value.
    Str255 shown[3] = {};
    Str255 accepted[2] = {};  // the anchor date texts last accepted
    // The dialog's reference constant points at this record, so it must outlive the dialog.
    std::unique_ptr<PricePaneRecord> record;
};

// The dialog record's first 16 bytes: the two anchor days, the first and last shown bars' days.
enum RecordDay : int { dayFirstAnchor = 0, daySecondAnchor = 1, dayFirstShown = 2, dayLastShown = 3 };
// The days share the styles buffer with the line slots, four bytes each: the second anchor is at
// bytes 4 to 7. Copying bytes avoids reading the byte buffer through an int32_t pointer.
DayNumber RecordDayOf(const PriceDialog& pd, RecordDay which) {
    int32_t v = 0;
    std::memcpy(&v, pd.record->styles + 4 * which, 4);
    return DayNumber(v);
}
void SetRecordDay(PriceDialog* pd, RecordDay which, DayNumber day) {
    const int32_t v = day;
    std::memcpy(pd->record->styles + 4 * which, &v, 4);
}

int LastShown(const KWWindowRec* c) { return std::clamp<int>(c->lastBar, 0, kBarBlockEntries - 1); }
// firstBar may be negative, and its magnitude is the bar: -12 gives 12. The inner max keeps the
// upper bound at 1 or more, since std::clamp is undefined when the upper bound is below the lower.
int FirstShown(const KWWindowRec* c) {
    return std::clamp<int>(std::abs(int(c->firstBar)), 1, std::max(LastShown(c), 1));
}
// Bar 0 means no bar, so it fails here just as a bar past the last one does.
bool BarShown(const KWWindowRec* c, int bar) { return c->bars && bar >= 1 && bar <= LastShown(c); }

// The price item shows the high of the first anchor's bar or the low of the second's.
void ShowAnchorPrice(PriceDialog* pd, const MainPage& p, int which) {
    const KWWindowRec* c = pd->chart;
    const int bar = FindIndexFromDate(pd->chart, RecordDayOf(*pd, which == 0 ? dayFirstAnchor : daySecondAnchor));
    // The text stays empty when no bar matches, which clears a price left from an earlier date.
    Str255 text = {0};
    if (BarShown(c, bar)) FloatToString(which == 0 ? c->bars->high[bar] : c->bars->low[bar], c->priceFormat, text);
    SetDialogItemText(pd->dialog, int16_t(p.params[1] + which), text);
}

// The date of item 6 (which 0) or 7 (which 1) is accepted when it changed and lies within the
// shown bars; the second anchor may not repeat the stored second anchor's day.
int16_t CheckAnchorDate(PriceDialog* pd, int which) {
    const int16_t item = int16_t(kFirstField + which);
    Str255 text;
    GetEditString(pd->dialog, item, text);
    // Compared with the last accepted text, not the one first shown, so repeated hits on an
    // unchanged field do nothing. A refused date leaves both the stored day and the accepted text
    // alone.
    if (EqualString(text, pd->accepted[which], true, true)) return 0;
    const DayNumber day = MakeJulian(text);
    if (day == kUnreadableDate || day < RecordDayOf(*pd, dayFirstShown) || day > RecordDayOf(*pd, dayLastShown))
        return 0;
    if (which == 1 && day == RecordDayOf(*pd, daySecondAnchor)) return 0;
    SetRecordDay(pd, which == 0 ? dayFirstAnchor : daySecondAnchor, day);
    CopyPStrings(text, pd->accepted[which]);
    return 1;
}
int16_t CheckAltDate(PriceDialog* pd) { return CheckAnchorDate(pd, 0); }
int16_t CheckCurDate(PriceDialog* pd) { return CheckAnchorDate(pd, 1); }

// The anchors of a date page: the study's high anchor bar (variant) and low one (auxWords 0).
void FillAnchors(PriceDialog* pd, const MainPage& p) {
    const KWWindowRec* c = pd->chart;
    const StudyRec* s = c->overStudies[OverlayKind(pd->page)];
    SetRecordDay(pd, dayFirstShown, c->bars ? c->bars->date[FirstShown(c)] : 0);
    SetRecordDay(pd, dayLastShown, c->bars ? c->bars->date[LastShown(c)] : 0);
    // A missing study gives bar 0 for both anchors, which leaves the day at 0 and the field empty.
    const int bars[2] = {s ? s->variant : 0, s ? s->auxWords[0] : 0};
    for (int i = 0; i < 2; ++i) {
        pd->shown[i][0] = 0;
        SetRecordDay(pd, i == 0 ? dayFirstAnchor : daySecondAnchor, 0);
        if (BarShown(c, bars[i])) {
            SetRecordDay(pd, i == 0 ? dayFirstAnchor : daySecondAnchor, c->bars->date[bars[i]]);
            ReDate(c->bars->date[bars[i]], pd->shown[i]);
        }
        // The accepted text starts equal to the shown one, so that an untouched field does not
        // count as a new date.
        CopyPStrings(pd->shown[i], pd->accepted[i]);
    }
    // Prices come last because they are looked up through the days just stored in the record.
    for (int i = 0; i < 2; ++i) ShowAnchorPrice(pd, p, i);
}

void ScaleText(float value, int16_t format, Str255 out, bool autoWhenZero) {
    // Zero stands for an automatic value in these fields and is shown as the word from the names
    // list; ReadPrice turns that word back into a value.
    if (autoWhenZero && value == 0) {
        GetAppIndString(out, kAppNamesList, kAutoTextItem);
        return;
    }
    FloatToString(value, format, out);
}

void FieldTexts(const PriceDialog& pd, const MainPage& p, Str255 texts[3]) {
    const KWWindowRec* c = pd.chart;
    switch (p.fields) {
        case fieldsScale:
            // The fields show the scale in effect, while GetMainDITL writes typed limits to
            // userTop and userBottom.
            ScaleText(c->scaleTop, c->priceFormat, texts[0], false);
            ScaleText(c->scaleBottom, c->priceFormat, texts[1], false);
            // A negative step is shown by its size, and GetMainDITL puts 0 for it in the display
            // block.
            ScaleText(std::fabs(c->scaleStep), c->priceFormat, texts[2], true);
            break;
        case fieldsPointFigure:
            ScaleText(c->pfBoxSize, c->priceFormat, texts[0], true);
            NumToString(c->pfReversal, texts[1]);
            break;
        case fieldsBreadth: NumToString(g.generalPrefs.breadthPeriods[c->chartStyle - 10], texts[0]); break;
        case fieldsWhole:
            for (int i = 0; i < FieldCount(p); ++i) NumToString(c->studyParams[p.params[i]], texts[i]);
            break;
        case fieldsTenths:
            for (int i = 0; i < FieldCount(p); ++i)
                FloatToString(float(c->studyParams[p.params[i]]) / 100.0f, 1, texts[i]);
            break;
        default: break;
    }
}

// Replaces the page items with those of page and fills them from the chart and the elements.
void ChangeDITL(PriceDialog* pd, int16_t page) {
    DialogRef d = pd->dialog;
    const int16_t count = CountDITL(d);
    // Only the page's own items go: a dialog of 14 items loses the last 9.
    if (count > kFixedItems) {
        ShortenDITL(d, int16_t(count - kFixedItems));
        KWInvalRect(d);
        KWEraseRect(d);
    }
    // The page is recorded even when its item list cannot be loaded. pageShown is then false, and
    // reading or applying the page does nothing.
    pd->page = page;
    for (Str255& s : pd->shown) s[0] = 0;
    Handle items = GetResource(FOUR_CC("DITL"), page);
    pd->pageShown = items != nullptr;
    // The drawn-line page has no entry in the table and keeps its state in the record's lines, so
    // it branches off before the lookup.
    if (items && page == kShiftLinesPage) {
        AppendDITL(d, items, overlayDITL);
        ShowShiftLinePage(&pd->record->lines, pd->chart, d);
        DrawDialog(d);
        return;
    }
    const MainPage* p = FindPage(page);
    if (!items || !p) return;
    AppendDITL(d, items, overlayDITL);
    // This also wipes the four days at the start of the buffer, so FillAnchors has to run after
    // it.
    std::fill(pd->record->styles, pd->record->styles + kStyleRecordBytes, uint8_t(0));
    KWFillLineStyles(pd->record->styles, p->elements, Lines(*p));
    // Candle pens are shown as 2 by 2 whatever the tables hold. GetMainDITL leaves the pen tables
    // alone for this page, so these numbers never reach them.
    if (page == kCandlePage)
        for (int j = 0; j < Lines(*p); ++j) {
            KWElementSlot* pen = KWElementSlotOf(pd->record->styles, int16_t(kFirstStyleItem + 1 + 3 * j));
            pen->first = pen->value = 2;
        }
    KWInstallStyleBoxes(d, Lines(*p));
    if (p->fields == fieldsDates) FillAnchors(pd, *p);
    else FieldTexts(*pd, *p, pd->shown);
    // The texts written here are the ones kept in shown, so a page just opened compares as
    // unedited.
    for (int i = 0; i < FieldCount(*p); ++i) SetEditString(d, int16_t(kFirstField + i), pd->shown[i]);
    for (const ControlParam& cp : p->controls)
        if (cp.item) SetItemState(d, cp.item, pd->chart->studyParams[cp.index], nullptr);
    if (FieldCount(*p) > 0) SelectDialogItemText(d, kFirstField, 0, 32767);
    DrawDialog(d);
}

bool IsAuto(ConstStr255Param s) {
    Str255 text;
    GetAppIndString(text, kAppNamesList, kAutoTextItem);
    // Without the length test an unavailable string would make an empty field read as automatic.
    // Case and diacritical marks are ignored.
    return text[0] > 0 && EqualString(s, text, false, false);
}
// A price field: "Auto" gives autoValue; a text as shown keeps the value.
float ReadPrice(DialogRef d, int16_t item, ConstStr255Param shown, float current, float autoValue) {
    Str255 text;
    GetEditString(d, item, text);
    // Tested before the text is converted, because the shown text may be rounded, and for the
    // scale limits it comes from another field than current. Converting it again could change a
    // value nobody edited.
    if (EqualString(text, shown, true, true)) return current;
    if (IsAuto(text)) return autoValue;
    float v = 0;
    StringToFloat(text, &v);
    return v;
}

// Applies the page shown and saves it; false (nothing applied, the field selected) while a
// number does not fit its word.
Boolean GetMainDITL(PriceDialog* pd) {
    const MainPage* p = FindPage(pd->page);
    // A page that could not be shown counts as applied, so the user can still leave it.
    if (!p || !pd->pageShown) return true;
    DialogRef d = pd->dialog;
    KWWindowRec* c = pd->chart;
    int16_t words[3] = {};
    // Whole, hundredths and breadth fields are all read into words before anything is stored. A
    // bad third field therefore leaves the first two, the styles and the files unchanged.
    for (int i = 0; i < FieldCount(*p); ++i) {
        const int16_t item = int16_t(kFirstField + i);
        if (p->fields == fieldsWhole && !KWReadNumber(d, item, &words[i])) return false;
        if (p->fields == fieldsTenths && !KWReadHundredths(d, item, &words[i])) return false;
        if (p->fields == fieldsBreadth && !KWReadNumber(d, item, &words[i])) return false;
    }
    if (p->id == kCandlePage) {
        // Candles keep their pens: only pattern and colour are taken.
        for (int j = 0; j < Lines(*p); ++j) {
            const int16_t e = p->elements[j], item = int16_t(kFirstStyleItem + 3 * j);
            g.elemPattern[e] = KWElementSlotOf(pd->record->styles, item)->value;
            g.elemColor[e] = KWElementSlotOf(pd->record->styles, int16_t(item + 2))->value;
        }
    } else {
        KWTakeLineStyles(pd->record->styles, p->elements, Lines(*p));
    }
    // Null on the chart's own pages, whose ids lie below 3000, and for an overlay the chart does
    // not have.
    StudyRec* overlay = pd->page >= kOverlayPages ? c->overStudies[OverlayKind(pd->page)] : nullptr;
    switch (p->fields) {
        case fieldsScale:
            // A limit whose text was not touched keeps userTop or userBottom; the automatic word
            // sets it to 0.
            c->userTop = ReadPrice(d, 6, pd->shown[0], c->userTop, 0);
            c->userBottom = ReadPrice(d, 7, pd->shown[1], c->userBottom, 0);
            c->scaleStep = ReadPrice(d, 8, pd->shown[2], c->scaleStep, 0);
            break;
        case fieldsPointFigure: {
            c->pfBoxSize = ReadPrice(d, 6, pd->shown[0], c->pfBoxSize, 0);
            // The automatic word gives a reversal of 3. The number is read as a float and clamped,
            // so a large entry cannot overflow the 16-bit field.
            const float reversal = ReadPrice(d, 7, pd->shown[1], c->pfReversal, 3);
            c->pfReversal = ClampToI16(reversal);
            break;
        }
        case fieldsBreadth:
            g.generalPrefs.breadthPeriods[c->chartStyle - 10] = words[0];
            // The study was computed with the old period, so it has to be marked once the new one
            // is stored.
            KWMarkStudyStale(c->overStudies[c->chartStyle - 10]);
            break;
        case fieldsWhole:
        case fieldsTenths:
            for (int i = 0; i < FieldCount(*p); ++i) c->studyParams[p->params[i]] = words[i];
            break;
        case fieldsDates:
            // Both dates are checked again here, since text may have been typed without an item
            // hit reaching the dialog loop.
            CheckAltDate(pd), CheckCurDate(pd);
            if (overlay) {
                const int high = FindIndexFromDate(c, RecordDayOf(*pd, dayFirstAnchor));
                const int low = FindIndexFromDate(c, RecordDayOf(*pd, daySecondAnchor));
                // Index 0 means no shown bar on or before the day, and that anchor then keeps its
                // old bar and price. Otherwise bar and price change together: the high goes to
                // levels[0], the low to levels[2].
                if (high > 0) overlay->variant = int16_t(high), overlay->levels[0] = c->bars->high[high];
                if (low > 0) overlay->auxWords[0] = int16_t(low), overlay->levels[2] = c->bars->low[low];
            }
            break;
        default: break;
    }
    for (const ControlParam& cp : p->controls)
        if (cp.item) c->studyParams[cp.index] = GetItemState(d, cp.item);
    // Date pages keep what was computed from the anchors (1); others compute afresh (0).
    if (overlay && pd->page != 3005) overlay->computedFrom = p->fields == fieldsDates ? 1 : 0;
    // An error is reported but does not stop the rest: the values are already in the chart, and
    // its block is still written below.
    if (OSErr err = KWSaveElementTables()) ErrorHandler(err);
    if (g.prefsResFile != kNoResFile) UpdateResFile(g.prefsResFile);
    if (pd->page < kOverlayPages) {
        // Slot 0 holds the scale step and slot 2 the bar spacing, except in point and figure,
        // where they hold box size and reversal. Slots 3 and 4 are the user's limits.
        float values[6] = {0, 0, float(c->barSpacing), c->userTop, c->userBottom, 0};
        if (c->chartStyle == stylePointFigure) values[0] = c->pfBoxSize, values[2] = float(c->pfReversal);
        else values[0] = c->scaleStep < 0 ? 0 : c->scaleStep;
        KWSaveChartDisplayBlock(c, values);
    } else {
        KWSaveChartStudyBlock(c);
    }
    return true;
}

}  // namespace

// Searches back from the last shown bar for the first one dated on or before day, so a day without
// a bar gives the one before it. With bars dated 100, 101 and 104, day 103 finds the bar of 101.
// Returns 0 when there are no bars or the day precedes the first shown one; it relies on dates
// that rise with the index.
int16_t FindIndexFromDate(const KWWindowRec* c, DayNumber day) {
    if (!c || !c->bars) return 0;
    for (int i = LastShown(c); i >= FirstShown(c) && i >= 1; --i)
        if (c->bars->date[i] <= day) return int16_t(i);
    return 0;
}

namespace {
// Breadth style 11 gives page 2911, and an ordinary style 3 gives 2903.
int16_t FirstPage(const KWWindowRec* c) {
    if (c->chartStyle == styleRegression) return kRegressionPage;
    if (IsBreadth(c)) return int16_t(kBreadthPages + c->chartStyle - 10);
    return int16_t(kChartPages + c->chartStyle);
}

// Entry k + 2 is overlay kind k; entry 16 names no page; entry 17 is the drawn-line editor.
void DisableMissingPages(DialogRef d, const KWWindowRec* c) {
    ControlRef ctl = nullptr;
    if (GetDialogItemAsControl(d, kPageItem, &ctl) != noErr || !ctl) return;
    MenuRef menu = GetControlPopupMenuHandle(ctl);
    if (!menu) return;
    // Kinds 0 to 13 are entries 2 to 15. An entry needs both a computed overlay on the chart and a
    // page in the table; breadth charts offer none.
    for (int16_t k = 0; k <= 13; ++k)
        if (IsBreadth(c) || !c->overStudies[k] || !FindPage(int16_t(kOverlayPages + k)))
            DisableMenuItem(menu, int16_t(k + 2));
    DisableMenuItem(menu, kNoKindEntry);
    if (IsBreadth(c) || !c->manualLines) DisableMenuItem(menu, kDrawnLinesEntry);
}

// Entry 1 depends on the chart's style; the others are a fixed shift, so entry 2 gives page 3000
// and entry 15 page 3013.
int16_t PageOfEntry(const KWWindowRec* c, int16_t entry) { return entry == 1 ? FirstPage(c) : int16_t(entry + 2998); }

// The shown page's values into the chart: the typed line edits on the drawn-line page.
Boolean ApplyPage(PriceDialog* pd) {
    if (pd->page != kShiftLinesPage) return GetMainDITL(pd);
    if (pd->pageShown) GetShiftChanges(&pd->record->lines, pd->chart, pd->dialog);
    return true;
}

// An item of the drawn-line page; true when its last line was deleted, which ends the dialog.
bool ShiftLinesHit(PriceDialog* pd, DialogItemIndex hit, bool* changed) {
    ShiftLineState* b = &pd->record->lines;
    KWWindowRec* c = pd->chart;
    DialogRef d = pd->dialog;
    switch (hit) {
        // Typing in a field only marks the page; the text reaches the line later through
        // GetShiftChanges.
        case 6:
        case 7:
        case 8:
        case 9: *changed = true; break;
        case 10: *changed = true, AdjustLineToSlope(d, c); break;
        case 11: *changed = true, ExtendShiftLine(b, c, d); break;
        // The count is read after the deletion, so the dialog ends only when no line is left to
        // edit.
        case 12: *changed = true, DeleteShiftLine(b, c, d); return b->count < 1;
        case 13:
        case 14:
            // Typed text has to reach the line before the calls below change what the page shows.
            // Nothing is pending afterwards, so the flag is cleared.
            GetShiftChanges(b, c, d);  // applies only fields that differ from what they showed
            *changed = false;
            if (hit == 13) ChangeShiftLines(b, c, d);
            else ToggleDateToTime(b, c, d);
            break;
        default: break;
    }
    return false;
}

// Whether any field's text differs from what it showed: a typed change counts even when the
// keystrokes reached no item hit.
bool FieldsEdited(const PriceDialog& pd) {
    // The drawn-line page keeps its own shown texts, so it makes its own comparison.
    if (pd.page == kShiftLinesPage) return pd.pageShown && ShiftFieldsEdited(&pd.record->lines, pd.dialog);
    const MainPage* p = FindPage(pd.page);
    if (!p || !pd.pageShown) return false;
    for (int i = 0; i < FieldCount(*p); ++i) {
        Str255 text;
        GetEditString(pd.dialog, int16_t(kFirstField + i), text);
        if (!EqualString(text, pd.shown[i], true, true)) return true;
    }
    return false;
}
}  // namespace

int16_t DoubleClickMain(KWWindowRec* c) {
    if (!c) return 0;
    // The preference is off while the dialog runs, so each return from here on has to put it back.
    const int16_t savedBrings = g.generalPrefs.alertBringsChart;
    g.generalPrefs.alertBringsChart = 0;
    KWPortKeeper port;
    PriceDialog pd;
    pd.chart = c;
    pd.record = std::make_unique<PricePaneRecord>();
    pd.dialog = GetNewDialog(kPricePaneDialog, nullptr, reinterpret_cast<WindowRef>(-1));
    if (!pd.dialog) {
        g.generalPrefs.alertBringsChart = savedBrings;
        ErrorHandler(errNotAvailable);
        return 0;
    }
    DialogRef d = pd.dialog;
    // Set before a page is drawn, because the style boxes read their patterns, pens and colours
    // from this record.
    SetWRefCon(d, pd.record.get());
    SetPortWindowPort(d);
    (void)SetDialogDefaultItem(d, 1);
    DisableMissingPages(d, c);
    SetItemState(d, kPageItem, 1, nullptr);
    ShowWindow(d);
    ChangeDITL(&pd, FirstPage(c));
    // changed covers only the page now shown and is cleared on a switch; redraw stays set once a
    // page has been applied.
    bool changed = false;
    int16_t redraw = 0, entry = 1;
    const DialogItemIndex end = KWModalUntil(2, [&](DialogItemIndex hit) -> int16_t {
        // Both items end the dialog without applying the page, but only item 2 takes back
        // drawn-line edits after the loop.
        if (hit == 2 || hit == 3) return hit;
        if (hit == 1) {
            changed = changed || FieldsEdited(pd);
            // A field that cannot be read keeps the dialog open with that field selected.
            if (changed && !ApplyPage(&pd)) return kModalGoOn;
            if (changed) redraw = 1;
            return hit;
        }
        if (hit == kPageItem) {
            const int16_t chosen = GetItemState(d, kPageItem);
            if (chosen == entry) return kModalGoOn;
            changed = changed || FieldsEdited(pd);
            // The popup already shows the new choice, so a refused page sets it back to the entry
            // still on screen.
            if (changed && !ApplyPage(&pd)) {
                SetItemState(d, kPageItem, entry, nullptr);
                return kModalGoOn;
            }
            if (changed) redraw = 1;
            changed = false;
            entry = chosen;
            const int16_t page = PageOfEntry(c, chosen);
            // The line state must be ready before ChangeDITL, which fills the page from it.
            if (page == kShiftLinesPage) InitializeShiftLines(&pd.record->lines, c);
            ChangeDITL(&pd, page);
            return kModalGoOn;
        }
        if (pd.page == kShiftLinesPage) {
            if (!pd.pageShown || hit <= kFixedItems) return kModalGoOn;
            redraw = 1;  // every item of the page marks the chart
            return ShiftLinesHit(&pd, hit, &changed) ? hit : kModalGoOn;
        }
        // Each hit on a page item counts as a change, even when its value ends up the same.
        if (hit > kFixedItems) changed = true;
        const MainPage* p = FindPage(pd.page);
        if (!p || !pd.pageShown || IsControl(*p, hit)) return kModalGoOn;
        if (p->fields == fieldsDates) {
            if (hit == kFirstField && CheckAltDate(&pd)) ShowAnchorPrice(&pd, *p, 0);
            if (hit == kFirstField + 1 && CheckCurDate(&pd)) ShowAnchorPrice(&pd, *p, 1);
            // On page 3003, buttons 21 and 22 refresh the prices in items 23 and 24.
            if (hit == p->params[0] || hit == p->params[0] + 1) ShowAnchorPrice(&pd, *p, hit - p->params[0]);
        }
        const int styleEnd = kFirstStyleItem + 3 * Lines(*p);
        // The middle box of each line is its pen: with three lines, items 10, 13 and 16. On the
        // candle page these open no popup, since their values would not be taken.
        const bool penBox = (hit - kFirstStyleItem) % 3 == 1;
        if (hit >= kFirstStyleItem && hit < styleEnd && !(p->id == kCandlePage && penBox)) DialogPopUp(d, hit);
        return kModalGoOn;
    });
    // Done keeps the edits the page made straight into the lines; Cancel, and the end of the
    // program, take them back.
    if (end == 2 && pd.page == kShiftLinesPage) RestoreShiftLines(&pd.record->lines, c);
    // The dialog goes first, while the record it refers to still exists; pd frees that record on
    // return.
    DisposeDialog(d);
    g.generalPrefs.alertBringsChart = savedBrings;
    return redraw;
}
