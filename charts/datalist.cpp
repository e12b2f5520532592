// Data-list view: the chart's shown bars as list rows (prices in the chart's format, volumes
// whole, dates or times), filled with drawing off and drawn once; live ticks touch row 0.
#include "charts/datalist.h"

#include <algorithm>
#include <cstdlib>

#include "charts/axes.h"
#include "charts/pointfigure.h"
#include "foundation/dates.h"
#include "foundation/prices.h"
#include "foundation/strings.h"
#include "platform/cursors.h"
#include "platform/datetime.h"
#include "platform/lists.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "platform/textedit.h"
#include "platform/windows.h"
#include "records/elements.h"
#include "records/globals.h"
#include "records/studyrec.h"
#include "records/windowrec.h"
#include "ui/export.h"
#include "ui/windows.h"

// HandleListEdit, the switch between chart and list, is in charts/listview.cpp.

namespace {
constexpr Point kCellSize{16, 82};
constexpr Rect kEditDest{4, 80, 19, 140}, kEditView{5, 81, 18, 139};

// Kinds with open interest get one more list column; the column counts and FillRow all depend on
// this test.
bool HasOpenInterest(int16_t kind) {
    return kind == kKindFuture || kind == kKindFutureOption || kind == kKindFund || kind == kKindOption;
}
// Only uncombined ticks qualify. Ticks merged into larger bars have a range and are listed as full
// bars.
bool SingleTicks(const KWWindowRec* c) { return c->periodicity == periodTick && c->minutesPerBar == 1; }

void Put(ListHandle list, int16_t row, int16_t col, ConstStr255Param text) {
    // The list wants a pointer and a length, so the Pascal length byte is split off. A cell is a
    // Point with the vertical part first, hence row before column.
    LSetCell(text + 1, text[0], Cell{row, col}, list);
}

void PutPrice(ListHandle list, int16_t row, int16_t col, float v, int16_t format) {
    Str255 t;
    FloatToString(v, format, t);
    Put(list, row, col, t);
}

void PutWhole(ListHandle list, int16_t row, int16_t col, int32_t v) {
    Str255 t;
    NumToString(v, t);
    Put(list, row, col, t);
}

// The pattern code the candle-pattern overlay found at bar i; 0 for none.
int PatternAt(const KWWindowRec* c, int i) {
    // Other chart styles give 0 even if an overlay record is still attached.
    if (c->chartStyle != styleCandles) return 0;
    const StudyRec* s = c->overStudies[overCandlePatterns];
    if (!s || !s->series[0]) return 0;
    return int(s->series[0][i]);
}

void FillRow(const KWWindowRec* c, ListHandle list, int16_t row, int i, ConstStr255Param holiday) {
    const BarBlock& b = *c->bars;
    const int16_t format = c->priceFormat;
    Str255 t;
    const bool intraday = IsIntraday(c->periodicity);
    // A negative volume marks a bar that was filled in. Negative open interest marks one too, but
    // only outside intraday charts, where that field holds the minute. Such a row shows the
    // holiday label in place of its date and still gets its numbers.
    const bool filled = b.volume[i] < 0 || (!intraday && b.openInterest[i] < 0);
    if (filled) CopyPStrings(holiday, t);
    else if (intraday) ChartTimeText(int16_t(b.openInterest[i] & 0xFFFF), t);
    else ReDate(b.date[i], t);
    Put(list, row, 0, t);
    if (SingleTicks(c)) {
        PutPrice(list, row, 1, b.close[i], format);
        PutWhole(list, row, 2, b.volume[i]);
    } else {
        PutPrice(list, row, 1, b.close[i], format);
        PutPrice(list, row, 2, b.high[i], format);
        PutPrice(list, row, 3, b.low[i], format);
        PutPrice(list, row, 4, b.open[i], format);
        PutWhole(list, row, 5, b.volume[i]);
        // The first column of an intraday row holds the time, so the date goes into column 6,
        // which open interest would otherwise take.
        if (intraday) {
            ReDate(b.date[i], t);
            Put(list, row, 6, t);
        } else if (HasOpenInterest(c->securityKind)) {
            PutWhole(list, row, 6, b.openInterest[i]);
        }
    }
    const int pattern = PatternAt(c, i);
    const int16_t at = DataListFilledColumns(c);
    // The pattern name goes in the first column left free, if there is one. A daily stock fills 6
    // of 7 columns and a daily future 7 of 8, so both have room; an intraday stock fills all 7 and
    // shows no pattern. Codes outside 1 to 28 are ignored.
    if (pattern >= 1 && pattern <= 28 && at < DataListColumns(c)) {
        GetIndString(t, kPatternNamesList, int16_t(pattern));
        Put(list, row, at, t);
    }
}
}  // namespace

int16_t DataListColumns(const KWWindowRec* c) { return HasOpenInterest(c->securityKind) ? 8 : 7; }

// Must match what FillRow writes, since it is also the index of the column after the last one
// written. A column added there without a change here would be overwritten by the pattern name.
int16_t DataListFilledColumns(const KWWindowRec* c) {
    if (SingleTicks(c)) return 3;
    if (IsIntraday(c->periodicity) || HasOpenInterest(c->securityKind)) return 7;
    return 6;
}

namespace {
// The list of bars and its edit field, made in the chart's port.
OSErr FillDataList(WindowRef window, KWWindowRec* c) {
    // Font and size are set on the window's port, so the port in use before is kept and given back
    // on return.
    KWPortKeeper keep(window);
    Rect view = DataListView(c->contentHeight, c->contentWidth);
    // The list begins with no rows; they are added below, once the number of shown bars is known.
    Rect data{0, 0, 0, DataListColumns(c)};
    ListHandle list = LNew(&view, &data, kCellSize, 0, window, false, true, true, true);
    if (!list) return errNoMemory;
    SetListSelectionFlags(list, 6);
    TextFont(g.monacoFont);
    TextSize(10);
    Str255 holiday;
    GetIndString(holiday, kExportLabelsList, 9);
    SetIDListLabels(c->listHeader, c->periodicity, c->minutesPerBar);
    // Combined daily bars leave firstBar negative, so its size is what counts, and entry 0 is not
    // a bar.
    const int first = std::max(std::abs(int(c->firstBar)), 1);
    const int last = std::min<int>(c->lastBar, kMaxChartBars);
    if (last >= first) {
        // Rows are added all at once, then filled newest first.
        LAddRow(int16_t(last - first + 1), 0, list);
        // With bars 41 to 100 there are 60 rows: bar 100 in row 0 and bar 41 in row 59.
        // AddToDataList depends on the newest bar being in row 0.
        for (int i = last, row = 0; i >= first; --i, ++row) FillRow(c, list, int16_t(row), i, holiday);
    }
    LSetDrawingMode(true, list);
    // Stored only once the list exists, so after a failure the handle stays null and AddToDataList
    // does nothing.
    c->listHandle = list;
    c->textEdit = TENew(&kEditDest, &kEditView);
    c->modified = 0;
    // Only daily bars are written back: other lists are for reading.
    if (c->periodicity != periodDaily) c->noSavePrompt = 1;
    return noErr;
}
}  // namespace

OSErr MakeDataList(WindowRef window) {
    KWWindowRec* c = GetKWWindowPtr(window);
    if (!c || !c->bars) return paramErr;
    // Point-and-figure charts go to their own list maker before anything of the old list is
    // disposed of here.
    if (c->chartStyle == stylePointFigure) return MakeDataListPF(window);
    KWSetThemeWatch();
    LDispose(c->listHandle);
    // Both handles are cleared right after disposal, so a failed rebuild leaves no pointer to a
    // freed list or edit field.
    c->listHandle = nullptr;
    TEDispose(c->textEdit);
    c->textEdit = nullptr;
    const OSErr err = FillDataList(window, c);
    InitCursor();
    return err;
}

// Brings row 0 up to date with the chart's last bar. It sets no port itself, so the chart's port
// must be current at the call.
void AddToDataList(KWWindowRec* c, Boolean newRow) {
    if (!c || !c->listHandle || !c->bars || c->lastBar < 1 || c->lastBar > kMaxChartBars) return;
    ListHandle list = c->listHandle;
    TextFont(g.monacoFont);
    TextSize(10);
    // Drawing is on by now, so cell changes can show at once; the colours have to be set before
    // the first of them.
    KWPmBackColor(g.elemColor[elemBackground]);
    KWPmForeColor(g.elemColor[elemText]);
    // A new bar is inserted at the top and pushes the older rows down. Without newRow the same bar
    // has only changed, and row 0 is overwritten.
    if (newRow) LAddRow(1, 0, list);
    const BarBlock& b = *c->bars;
    const int i = c->lastBar;
    Str255 t;
    // The time is read from openInterest and the date goes in column 6, the layout FillRow uses
    // for intraday bars.
    ChartTimeText(int16_t(b.openInterest[i] & 0xFFFF), t);
    Put(list, 0, 0, t);
    PutPrice(list, 0, 1, b.close[i], c->priceFormat);
    if (c->periodicity == periodTick) {
        PutWhole(list, 0, 2, b.volume[i]);
        return;
    }
    PutPrice(list, 0, 2, b.high[i], c->priceFormat);
    PutPrice(list, 0, 3, b.low[i], c->priceFormat);
    PutPrice(list, 0, 4, b.open[i], c->priceFormat);
    PutWhole(list, 0, 5, b.volume[i]);
    ReDate(b.date[i], t);
    Put(list, 0, 6, t);
}
