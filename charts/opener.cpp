// The chart opener: a new window, the front chart re-pointed to another security, or a
// window a layout prepared; bars loaded by periodicity, template, settings, rendering, and
// the window hung on its list entry. The placement mode is consumed on every return.
#include "charts/opener.h"

#include <cstring>
#include <new>
#include <optional>

#include "charts/combine.h"
#include "charts/drawnlines.h"
#include "charts/graph.h"
#include "charts/settings.h"
#include "charts/studytables.h"
#include "database/datafile.h"
#include "database/dataload.h"
#include "database/intraday.h"
#include "database/listblock.h"
#include "database/listfile.h"
#include "database/listwindow.h"
#include "foundation/prices.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/cursors.h"
#include "platform/files.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/periodicity.h"
#include "records/windowrec.h"
#include "ui/windows.h"
#include "charts/datalist.h"
#include "ui/textwindows.h"
#include "records/resourceids.h"

namespace {
constexpr int16_t kDataListStyleName = 18;  // of kStyleNamesList

// The window hung on its security's list row (the last row when the list lacks it); mayHang
// takes it off any row it hangs on first.
void HangOnList(WindowRef window, bool mayHang);

void CopyName(Str255 dst, ConstStr255Param src, int max = 255) {
    int n = src[0] > max ? max : src[0];
    std::memcpy(dst + 1, src + 1, size_t(n));
    dst[0] = uint8_t(n);
}

void CloseDataPart(KWWindowRec* c) {
    if (c->dataRefNum != -1) (void)FSClose(c->dataRefNum);
    c->dataRefNum = -1;
}

// What a replace changes before it knows whether the new security opens.
struct ChartIdentity {
    FSSpec fileSpec;
    Str255 fileName, title, curName;
    Str32 symbolText, securityName;
    float increment, tick, pointValue, commission;
    int16_t securityKind, priceFormat, firstFileDate, lastFileDate;
    int32_t recordCount, firstRecord, endRecord;
    uint8_t hasFile;
    ManualLineNode* manualLines;
    DropLineNode* dropLines;
};
void SaveIdentity(const KWWindowRec* c, ChartIdentity* s) {
    s->fileSpec = c->fileSpec;
    std::memcpy(s->fileName, c->fileName, 256);
    std::memcpy(s->title, c->title, 256);
    std::memcpy(s->curName, g.curName, 256);
    std::memcpy(s->symbolText, c->symbolText, sizeof s->symbolText);
    std::memcpy(s->securityName, c->securityName, sizeof s->securityName);
    s->increment = c->increment;
    s->tick = c->tick;
    s->pointValue = c->pointValue;
    s->commission = c->commission;
    s->securityKind = c->securityKind;
    s->priceFormat = c->priceFormat;
    s->firstFileDate = c->firstFileDate;
    s->lastFileDate = c->lastFileDate;
    s->recordCount = c->recordCount;
    s->firstRecord = c->firstRecord;
    s->endRecord = c->endRecord;
    s->hasFile = c->hasFile;
    s->manualLines = c->manualLines;
    s->dropLines = c->dropLines;
}
void RestoreIdentity(KWWindowRec* c, const ChartIdentity& s) {
    DisposeDrawnLines(c);
    c->fileSpec = s.fileSpec;
    std::memcpy(c->fileName, s.fileName, 256);
    std::memcpy(c->title, s.title, 256);
    std::memcpy(g.curName, s.curName, 256);
    std::memcpy(c->symbolText, s.symbolText, sizeof s.symbolText);
    std::memcpy(c->securityName, s.securityName, sizeof s.securityName);
    c->increment = s.increment;
    c->tick = s.tick;
    c->pointValue = s.pointValue;
    c->commission = s.commission;
    c->securityKind = s.securityKind;
    c->priceFormat = s.priceFormat;
    c->firstFileDate = s.firstFileDate;
    c->lastFileDate = s.lastFileDate;
    c->recordCount = s.recordCount;
    c->firstRecord = s.firstRecord;
    c->endRecord = s.endRecord;
    c->hasFile = s.hasFile;
    c->manualLines = s.manualLines;
    c->dropLines = s.dropLines;
    c->dataRefNum = -1;
}
void DisposeSavedLines(ChartIdentity* s) {
    KWWindowRec tmp{};
    tmp.manualLines = s->manualLines;
    tmp.dropLines = s->dropLines;
    DisposeDrawnLines(&tmp);
    s->manualLines = nullptr;
    s->dropLines = nullptr;
}

void StoreFrameAndLines(WindowRef window, KWWindowRec* c) {
    int16_t previous = CurResFile();
    int16_t ref = KWOpenResFile(c->fileSpec);
    if (ref == -1) return;
    // The outer frame, as a closing chart stores it: the next open places the window by it.
    Rect frame;
    GetWindowStructureRect(&frame, window, false);
    uint8_t raw[8];
    PutU16BE(raw, uint16_t(frame.top));
    PutU16BE(raw + 2, uint16_t(frame.left));
    PutU16BE(raw + 4, uint16_t(frame.bottom));
    PutU16BE(raw + 6, uint16_t(frame.right));
    // The frame is a convenience: without it the chart opens at the default place.
    (void)SaveArray(ref, kWindType, int16_t(kWindBase + c->periodicity), raw, 8);
    StoreManualLines(c, ref);
    StoreChartStudies(c, ref);
    CloseResFile(ref);
    if (previous != -1 && previous != ref) UseResFile(previous);
}

[[nodiscard]] OSErr ReplaceCompare(FSSpec spec, WindowRef window, KWWindowRec* c) {
    CompareList* list = c->compareList;
    if (!list || list->count < 1) return errCancelled;
    auto* fresh = new (std::nothrow) BarBlock{};
    if (!fresh) return memFullErr;
    BarBlock* old = c->bars;
    c->bars = fresh;
    int last = list->count > kCompareMax ? kCompareMax - 1 : list->count - 1;
    FSSpec previous = list->specs[last];
    list->specs[last] = spec;
    Str255 savedTitle;
    std::memcpy(savedTitle, c->title, 256);
    GetIndString(c->title, kStyleNamesList, styleCompare + 1);
    OSErr err = LoadMVData(c);
    if (err) {  // the chart keeps its previous look
        list->specs[last] = previous;
        std::memcpy(c->title, savedTitle, 256);
        delete c->bars;
        c->bars = old;
        return err;
    }
    delete old;
    Graph(window);
    SetWTitle(window, c->title);
    if (GetMenuItemForWindow(window) > g.windowsMenuFixedItems) KWRenameWindowItem(window);
    KWInvalRect(window);
    return noErr;
}

void FillNewCodes(KWWindowRec* c, int16_t item, int16_t period) {
    int16_t style = 0, p = 0;
    if (period == periodMinute) {
        ConvertChoicetoChart(periodMinute, &style, &p);
    } else if (item == 15 || (item >= 9 && item <= 13)) {
        style = item;
        p = periodDaily;
    } else if (item >= kBarsMenuID && item <= kPointFigureMenuID) {  // a style submenu's choice
        style = int16_t(item - kBarsMenuID);
        p = period;
    } else {
        ConvertChoicetoChart(period, &style, &p);
    }
    c->chartStyle = style;
    c->periodicity = p;
}


// One opening through its phases: what was asked, the record and window it works on, and what
// a failed replace must put back.
struct Opening {
    FSSpec spec;
    int16_t item, period;
    WindowRef window;
    int16_t mode = modeNone;
    KWWindowRec* c = nullptr;
    bool newRecord = false, replacedBreadth = false, replacing = false;
    ChartIdentity before{};
};

// Every return of the opener ends the placement mode.
[[nodiscard]] OSErr Finish(OSErr status) {
    g.modifierMode = modeNone;
    InitCursor();
    return status;
}

// The placement mode and the window it works on; a status when the opening ends here.
std::optional<OSErr> ChooseTarget(Opening& o) {
    // Only replace and reload place a chart otherwise; every other modifier mode a click or a
    // key may bring (Option, Control and their pairs) opens a new chart.
    o.mode = g.modifierMode;
    if (o.mode != modeReplace && o.mode != modeReload) o.mode = g.modifierMode = modeNone;
    if (o.mode == modeReload) {
        o.window = g.targetWindow;
        o.c = GetKWWindowPtr(o.window);
        if (!o.c) return noErr;
    } else if (o.mode == modeReplace) {
        if (!o.window) o.window = FrontWindow();
        o.c = GetKWWindowPtr(o.window);
        if (o.c && o.c->windowKind == kindStatistics) return errNoIntradaySlot;
        if (o.c && o.c->windowKind == kindChart) {
            if (o.c->chartStyle >= styleAdvDecVolume && o.c->chartStyle <= styleMcClellan) {
                o.c->chartStyle = g.defaultChartStyle;
                o.replacedBreadth = true;
            }
            if (o.c->chartStyle == styleCompare) return ReplaceCompare(o.spec, o.window, o.c);
        } else {
            o.mode = modeNone, o.window = nullptr, o.c = nullptr;
        }
    }
    return std::nullopt;
}

// Replace: the chart's frame and lines stored, its identity kept aside, and the record turned
// to the new security with its studies to be computed again.
void ReadyReplacement(Opening& o) {
    KWWindowRec* c = o.c;
    o.replacing = true;
    RemoveWindowFromList(o.window);
    StoreFrameAndLines(o.window, c);
    SaveIdentity(c, &o.before);
    c->manualLines = nullptr;  // kept aside until the new security has opened
    c->dropLines = nullptr;
    c->fileSpec = o.spec;
    CopyName(g.curName, o.spec.name);
    for (int k = 0; k < kPaneSlots; ++k) {
        if (c->underStudies[k]) c->underStudies[k]->computedFrom = 0;
        if (c->overStudies[k]) c->overStudies[k]->computedFrom = 0;
    }
    KWInvalRect(o.window);
    c->scaleStep = c->userTop = c->userBottom = 0;
    if (g.quoteMonitorOn && c->controlRect.right > c->controlRect.left && c->controlRect.bottom > c->controlRect.top) {
        KWPmBackColor(0);
        EraseRect(&c->controlRect);
    }
    delete[] c->pfBlock;
    c->pfBlock = nullptr;
    c->pfBoxSize = 0;
    if (c->chartStyle == stylePointFigure) c->barSpacing = 0;
    GetNuPict(c);
}

// New: the pool's spare record or a fresh one, with the style and periodicity asked for.
std::optional<OSErr> ReadyNewRecord(Opening& o) {
    if (g.windowPoolTop >= 0 && g.windowPool[g.windowPoolTop]) o.c = GetKWWindowPtr(g.windowPool[g.windowPoolTop]);
    if (!o.c) {
        o.c = new (std::nothrow) KWWindowRec{};
        if (!o.c) return memFullErr;
        o.newRecord = true;
    }
    KWWindowRec* c = o.c;
    c->nextWindow = c->prevWindow = nullptr;
    c->hideGrid = 0;
    c->fileSpec = o.spec;
    c->dataRefNum = -1;
    FillNewCodes(c, o.item, o.period);
    switch (c->periodicity) {
        case period5Min:
        case period15Min:
        case period30Min:
        case period60Min:
            c->minutesPerBar = c->periodicity == period5Min    ? 5
                               : c->periodicity == period15Min ? 15
                               : c->periodicity == period30Min ? 30
                                                               : 60;
            c->noSavePrompt = 1;
            break;
        case periodTick: c->minutesPerBar = 1, c->noSavePrompt = 0, c->chartStyle = styleLine, c->tickMode = 1; break;
        case periodMinute: c->minutesPerBar = 1, c->noSavePrompt = 0; break;
        default: break;
    }
    c->windowKind = kindChart;
    c->fileType = kDataFileType;
    c->signature = kProgramSignature;
    c->hasFile = 1;
    return std::nullopt;
}

// The security's data file opened, its bar block, and a breadth series' empty overlay. A
// failure puts a replaced chart back as it was.
std::optional<OSErr> OpenSecurity(Opening& o) {
    KWWindowRec* c = o.c;
    CopyName(c->fileName, o.spec.name);
    OSErr status = OpnDF(o.spec, c);
    if (status && c->periodicity <= periodMonthly) {
        if (o.replacing) {
            RestoreIdentity(c, o.before);
            AddWindowToList(o.window);
        }
        if (o.newRecord) delete c;
        return status;
    }
    c->priceFormat = DetermineFormat(c->priceFormat, c->securityKind, c->tick);
    if (!c->bars) {
        c->bars = new (std::nothrow) BarBlock{};
        if (!c->bars) {
            CloseDataPart(c);
            if (o.replacing) RestoreIdentity(c, o.before), AddWindowToList(o.window);
            if (o.newRecord) delete c;
            return memFullErr;
        }
    }
    if (c->securityKind == kKindGeneralMarket) {
        int slot =
            c->chartStyle >= styleAdvDecVolume && c->chartStyle <= styleMcClellan ? c->chartStyle - styleAdvDecLine : 0;
        if (slot == 0) c->chartStyle = styleAdvDecLine;
        FreeOverStudy(c, int16_t(slot));
        c->overStudies[slot] = new (std::nothrow) StudyRec{};
        if (c->overStudies[slot]) c->overStudies[slot]->proc = KWEmptyStudy;
        c->periodicity = periodDaily;
    }
    return std::nullopt;
}

// A new chart's window from the pool or made, and the chart's title.
std::optional<OSErr> ReadyWindow(Opening& o) {
    KWWindowRec* c = o.c;
    if (o.mode == modeNone) {
        o.window = g.windowPoolTop >= 0 ? GetWindex(c) : nullptr;
        if (!o.window) o.window = CreateWindow(c);
    }
    // A new window entered the Windows menu before it had its title: its item takes it now.
    TitleChart(c, o.window);
    if (o.window && GetMenuItemForWindow(o.window) > g.windowsMenuFixedItems) KWRenameWindowItem(o.window);
    if (!o.window) {  // nothing to show the record in
        CloseDataPart(c);
        if (o.newRecord) {
            KWFreeRecordBlocks(c);
            delete c;
        }
        return errNoTextWindow;
    }
    return std::nullopt;
}

// The bars of the periodicity; on a failure the window closes (a replaced chart on its own
// security, never writing into the new one).
std::optional<OSErr> LoadBars(Opening& o) {
    KWWindowRec* c = o.c;
    OSErr status = noErr;
    switch (o.period == periodDataList ? int16_t(periodDataList) : c->periodicity) {
        case periodDaily:
        case periodDataList:
            c->settingsType = kDprfType;
            status = GetDailyData(c);
            break;
        case periodWeekly:
            c->settingsType = kWprfType;
            status = GetWeeklyData(c);
            break;
        case periodMonthly:
            c->settingsType = kMprfType;
            status = GetMonthlyData(c);
            break;
        case period5Min:
        case period15Min:
        case period30Min:
        case period60Min:
        case periodMinute:
            CloseDataPart(c);
            status = Get5MinData(c);
            break;
        case periodTick:
            CloseDataPart(c);
            XferTicks(c);
            if (c->chartStyle != stylePointFigure) c->chartStyle = styleLine;
            status = noErr;
            break;
        default:
            CloseDataPart(c);
            status = errNotAvailable;
            break;
    }
    c->dataRefNum = -1;
    if (status) {
        if (o.replacing) {
            RestoreIdentity(c, o.before);
            o.before.manualLines = nullptr, o.before.dropLines = nullptr;
        }
        CloseAnyWindow(o.window);
        return status;
    }
    if (o.replacing) DisposeSavedLines(&o.before);
    return std::nullopt;
}

// The data list, or the chart with its template, settings, picture and controls; then the
// window hangs on its list entry.
[[nodiscard]] OSErr Present(Opening& o) {
    KWWindowRec* c = o.c;
    WindowRef window = o.window;
    OSErr status = noErr;
    if (o.period == periodDataList) {
        c->periodicity = periodDaily;
        HandleListEdit(window);
        ShowWindow(window);
    } else {
        if (o.mode == modeNone) CheckKeptChart(c);
        else if (o.mode == modeReload || (o.mode == modeReplace && c->chartStyle == stylePointFigure))
            CheckDefaultChart(c);
        if (c->securityKind == kKindGeneralMarket) c->userTop = c->userBottom = c->scaleStep = 0;
        else status = GetPref(c);
        g.modifierMode = modeNone;
        c->hideGrid = 0;
        Graph(window);
        ShowWindow(window);
        KWSelectWindow(window);
        BeginUpdate(window);
        SetPortWindowPort(window);
        Rect content{0, 0, c->contentHeight, c->contentWidth};
        if (c->picture) DrawPicture(c->picture, &content);
        if (o.mode == modeNone || o.mode == modeReload || o.replacedBreadth) status = GraphControls(window, c);
        EndUpdate(window);
    }
    // A new chart's window was just made or taken from the pool, which a window enters only
    // once its close has taken it off its row: it hangs nowhere, and no row need be searched.
    HangOnList(window, o.mode != modeNone);
    return status;
}
}  // namespace


void ConvertChoicetoChart(int16_t choice, int16_t* style, int16_t* period) {
    if (*style == 0) *style = g.defaultChartStyle;
    if (choice != periodDefault) {
        *period = choice;
    } else {
        int16_t p = g.generalPrefs.defaultPeriodicity > periodDefault ? g.generalPrefs.defaultPeriodicity
                                                                      : int16_t(periodDaily);
        if (p > periodMonthly && !g.feedConnected) p = periodDaily;
        *period = p;
    }
}

namespace {
int16_t TemplateWord(const uint8_t raw[kChartTemplateBytes], int w) { return GetI16BE(raw + 2 * w); }
void SetTemplateWord(uint8_t raw[kChartTemplateBytes], int w, int v) { PutU16BE(raw + 2 * w, uint16_t(int16_t(v))); }

void ApplyChartTemplate(KWWindowRec* c, const uint8_t raw[kChartTemplateBytes]) {
    auto word = [&](int w) { return TemplateWord(raw, w); };
    for (int k = 0; k <= 13; ++k) {
        bool on = word(21 + k) == 2;
        if (on && !c->overStudies[k]) (void)MakeOverStudy(c, int16_t(k));  // a study that cannot be made is left off
        else if (!on && c->overStudies[k]) FreeOverStudy(c, int16_t(k));
    }
    if (StudyRec* s = c->overStudies[overFibonacci]) {
        s->lineOn[1] = raw[87];
        s->lineOn[2] = raw[89];
        s->lineOn[3] = raw[91];
        s->drawn = raw[93];
    }
    if (StudyRec* s = c->overStudies[overGann]) {
        s->lineOn[1] = raw[95];
        s->lineOn[2] = raw[97];
    }
    if (word(49) > 0) {
        if (!c->overStudies[overCandlePatterns]) (void)MakeOverStudy(c, overCandlePatterns);
    } else {
        FreeOverStudy(c, overCandlePatterns);
    }
    c->paneCount = 0;
    for (int w = 1; w <= 20; ++w) {
        int16_t kind = int16_t(w == 20 ? underATR : w);  // word 20 holds the average true range
        if (word(w) == 2) {
            if (!c->underStudies[kind]) (void)MakeUnderStudy(c, kind);
            else c->paneCount = int16_t(c->paneCount + (kind == underBull && c->underStudies[underBear] ? 2 : 1));
        } else if (c->underStudies[kind]) {
            FreeUnderStudy(c, kind);
        }
    }
}

// Bars, candles and close lines of a security carry studies of their own; a point-and-figure
// chart, which shares the periodicity's block with them, has none to keep.
bool KeepsStudies(const KWWindowRec* c) {
    return c->windowKind == kindChart && c->hasFile && !c->derivedChart && c->securityKind != kKindGeneralMarket &&
           c->chartStyle >= styleBars && c->chartStyle <= styleLine;
}
}  // namespace

void CheckDefaultChart(KWWindowRec* c) {
    if (c->securityKind == kKindGeneralMarket) {
        c->barSpacing = g.generalPrefs.breadthSpacing;
        return;
    }
    uint8_t raw[kChartTemplateBytes] = {};
    if (LoadArray(g.prefsResFile, kGNRLType, kChartTemplateBytes, int16_t(kChartTemplateBase + c->periodicity), raw))
        return;
    if (g.modifierMode != modeNone) return;
    ApplyChartTemplate(c, raw);
}

void CheckKeptChart(KWWindowRec* c) {
    uint8_t raw[kChartTemplateBytes] = {};
    OSErr err = resNotFound;
    if (KeepsStudies(c) && g.modifierMode == modeNone) {
        int16_t previous = CurResFile();
        int16_t ref = KWOpenResFile(c->fileSpec);
        if (ref != kNoResFile) {
            err = LoadArray(ref, kGNRLType, kChartTemplateBytes, int16_t(kChartTemplateBase + c->periodicity), raw);
            CloseResFile(ref);
        }
        if (previous != kNoResFile && previous != ref) UseResFile(previous);
    }
    if (err) return CheckDefaultChart(c);
    ApplyChartTemplate(c, raw);
}

void PackChartSwitches(const KWWindowRec* c, uint8_t raw[kChartTemplateBytes]) {
    SetTemplateWord(raw, 0, c->barSpacing);
    for (int w = 1; w <= 20; ++w) SetTemplateWord(raw, w, c->underStudies[w == 20 ? underATR : w] ? 2 : 1);
    for (int k = 0; k <= 12; ++k) SetTemplateWord(raw, 21 + k, c->overStudies[k] ? 2 : 1);
    const StudyRec* f = c->overStudies[overFibonacci];
    const StudyRec* s = c->overStudies[overGann];
    SetTemplateWord(raw, 24, f ? 2 : 0);
    SetTemplateWord(raw, 25, s ? 2 : 0);
    const uint8_t fib[4] = {uint8_t(f ? f->lineOn[1] : 0), uint8_t(f ? f->lineOn[2] : 0), uint8_t(f ? f->lineOn[3] : 0),
                            uint8_t(f ? f->drawn : 0)};
    for (int i = 0; i < 4; ++i) SetTemplateWord(raw, 43 + i, fib[i] ? 1 : 0);
    SetTemplateWord(raw, 47, s && s->lineOn[1] ? 1 : 0);
    SetTemplateWord(raw, 48, s && s->lineOn[2] ? 1 : 0);
}

void StoreChartStudies(KWWindowRec* c, int16_t refNum) {
    if (!c || !KeepsStudies(c)) return;
    uint8_t raw[kChartTemplateBytes] = {};
    PackChartSwitches(c, raw);
    SetTemplateWord(raw, 34, c->overStudies[overCycles] ? 2 : 1);
    SetTemplateWord(raw, 49, c->overStudies[overCandlePatterns] ? 1 : 0);
    // Like the frame and the drawn lines, a convenience: without it the template's studies show.
    (void)SaveArray(refNum, kGNRLType, int16_t(kChartTemplateBase + c->periodicity), raw, kChartTemplateBytes);
}

void TitleChart(KWWindowRec* c, WindowRef window) {
    Str255 period, style;
    int16_t p = c->periodicity;
    if (p >= periodDaily && p <= periodMonthly) GetIndString(period, kPeriodNamesList, p);
    else if (p == periodTick) GetIndString(period, kPeriodNamesList, 6);
    else {
        Str255 suffix;
        NumToString(c->minutesPerBar, period);
        GetIndString(suffix, kPeriodNamesList, 4);
        CatenatePStrings(period, suffix);
    }
    GetIndString(style, kStyleNamesList,
                 int16_t(c->windowKind == kindChartDataList ? kDataListStyleName : c->chartStyle + 1));
    CopyName(c->title, c->fileName);
    CatDelimitPStrings(c->title, style, ' ');
    CatDelimitPStrings(c->title, period, ' ');
    CatDelimitPStrings(c->title, c->symbolText, ' ');
    CatDelimitPStrings(c->title, c->securityName, ' ');
    if (window) SetWTitle(window, c->title);
}

void AddWindowToList(WindowRef window) { HangOnList(window, true); }

namespace {
void HangOnList(WindowRef window, bool mayHang) {
    KWWindowRec* c = GetKWWindowPtr(window);
    ListBlock* list = MainListBlock();
    if (!c || !list) return;
    if (mayHang) RemoveWindowFromList(window);  // a reload hangs the chart again: one node a window
    int16_t row = MainListRecord() ? SearchListIn(c->fileSpec, MainListRecord()) : 0;
    if (row < 1 || row > list->entryCount) row = list->entryCount;
    if (row < 0) row = 0;
    auto* node = new (std::nothrow) ChartWindowNode{window, nullptr};
    if (!node) return;
    ChartWindowNode** link = &list->entries[row].chartWindowChain;
    while (*link) link = &(*link)->next;
    *link = node;
}
}  // namespace

OSErr HandleChartsMenu(FSSpec spec, int16_t item, int16_t period, WindowRef window) {
    DeferYearStores afterPaint;  // new 52-week texts are stored once the window has painted
    Opening o{spec, item, period, window};
    if (auto end = ChooseTarget(o)) return Finish(*end);
    if (o.mode == modeReplace) ReadyReplacement(o);
    else if (o.mode == modeNone)
        if (auto end = ReadyNewRecord(o)) return Finish(*end);
    if (auto end = OpenSecurity(o)) return Finish(*end);
    if (auto end = ReadyWindow(o)) return Finish(*end);
    if (auto end = LoadBars(o)) return Finish(*end);
    return Finish(Present(o));
}
