// Master Analysis run. Everything made for the run (studies, bars, section files) is undone on
// every way out, and barsToLoad is back at 999 whatever ends the run.
#include "analysis/masteranalysis.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "analysis/headers.h"
#include "analysis/pivots.h"
#include "analysis/reportfiles.h"
#include "analysis/statsreport.h"
#include "analysis/summaries.h"
#include "analysis/tradetests.h"
#include "charts/studytables.h"
#include "database/datafile.h"
#include "database/dataload.h"
#include "database/listfile.h"
#include "database/listrows.h"
#include "database/spread.h"
#include "foundation/apptexts.h"
#include "foundation/dates.h"
#include "foundation/numbers.h"
#include "foundation/prices.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/aliases.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/menus.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/periodicity.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "ui/dialogkit.h"
#include "ui/dialogwindows.h"
#include "ui/errors.h"
#include "ui/viewer.h"
#include "ui/windowprocs.h"
#include "ui/windows.h"

namespace {
constexpr uint16_t kProgressMask = 0x16a;
constexpr int kMinimumBars = 20;
constexpr int16_t kFewBars = 30, kYearOfBars = 261;
constexpr int16_t kPaneKinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 16, 17};
constexpr int kPaneSeries[] = {3, 2, 2, 4, 2, 3, 4, 4, 1, 4, 2, 2};
constexpr int16_t kOverKinds[] = {overMovingAverages, overRegression, overParabolics, overCandlePatterns};
constexpr int kOverSeries[] = {4, 0, 1, 1};
constexpr int16_t kFirstListItem = 3, kLastListItem = 22, kListTextOffset = 20;

// A report line that fails to write is let go, here and below: the writers have no status to pass on and the
// report is shown as it came out.
void Empty(int16_t ref) { (void)RWrite("", ref); }

void AllocateSeries(StudyRec* s, int count) {
    for (int k = 0; k < count && k < kStudySeriesCount; ++k)
        if (!s->series[k]) s->series[k] = new (std::nothrow) float[kSeriesEntries]();
}

}  // namespace

OSErr SetUpAnalysisRecord(KWWindowRec* r) {
    r->bars = new (std::nothrow) BarBlock{};
    if (!r->bars) return errNoMemory;
    r->periodicity = periodDaily;
    for (size_t i = 0; i < std::size(kPaneKinds); ++i) {
        if (OSErr err = MakeUnderStudy(r, kPaneKinds[i])) return err;
        AllocateSeries(r->underStudies[kPaneKinds[i]], kPaneSeries[i]);
    }
    for (size_t i = 0; i < std::size(kOverKinds); ++i) {
        if (OSErr err = MakeOverStudy(r, kOverKinds[i])) return err;
        AllocateSeries(r->overStudies[kOverKinds[i]], kOverSeries[i]);
    }
    auto* empty = new (std::nothrow) StudyRec{};
    if (!empty) return errNoMemory;
    empty->proc = KWEmptyStudy;
    r->overStudies[overLines] = empty;
    return noErr;
}

void FreeAnalysisRecord(KWWindowRec* r) {
    if (!r) return;
    for (int16_t k = 1; k < kPaneSlots; ++k) FreeUnderStudy(r, k);
    for (int16_t k = 0; k < kPaneSlots; ++k) FreeOverStudy(r, k);
    delete r->bars;
    r->bars = nullptr;
    DisposeDrawnLines(r);  // the last security's, which each daily load reads with its bars
    KWFreeRecordBlocks(r);
}

namespace {

struct OpenText {
    FSSpec spec{};
    int16_t ref = 0;  // 0: not made and opened
    bool made = false;
};

// Creates and opens one report file in the list's folder; false when either fails.
[[nodiscard]] OSErr MakeReportFile(const FSSpec& folder, ConstStr255Param name, OpenText* f) {
    f->spec = folder;
    std::memcpy(f->spec.name, name, size_t(std::min<int>(name[0], 63)) + 1);
    OSErr err = CreateReportFile(f->spec);
    if (err) return err;
    f->made = true;
    int16_t ref = 0;
    err = FSpOpenDF(&f->spec, fsRdWrPerm, &ref);
    if (!err) f->ref = ref;
    return err;
}

void CloseText(OpenText* f) {
    // As with its lines, a report file that fails to close does not stop the run.
    if (f->ref) (void)FSClose(f->ref);
    f->ref = 0;
}

void Line147(int16_t item, int16_t ref) {
    Str255 s;
    GetAppIndString(s, kReportTextsList, item);
    (void)WritePString(s, ref);
}

struct ProgressLines {
    WindowRef window;
    KWWindowRec* rec;
    Str255 prefix;
    void DrawFirst() { KWTextBox(window, rec->title, rec->columnRects[kTitleBox], 0); }
    void DrawSecond(int i) {
        Str255 s;
        RSet(s, "");
        RAddP(s, prefix);
        RAddInt(s, i);
        KWTextBox(window, s, rec->columnRects[kLineBox], 0);
    }
};

struct RunTotals {
    double longValue = 0, shortValue = 0, openProfit = 0;
};

// The trading test of one security; a non-zero status ends its sections.
[[nodiscard]] OSErr TradingTest(KWWindowRec* r, SecurityRec* e, int16_t mode, WindowRef progress, int16_t reportRef,
                                int16_t positionsRef, int16_t ordersRef, int16_t exitsRef, RunTotals* totals) {
    auto* block = new (std::nothrow) TradeTestBlock{};
    auto* trade = new (std::nothrow) TradeRecord{};
    if (!block || !trade) {
        delete block;
        delete trade;
        return errNoMemory;
    }
    block->tradeBuffer = trade;
    block->dataFile = r->fileSpec;
    block->pointValue = r->pointValue;
    block->increment = r->increment;
    block->tick = r->tick;
    block->commission = r->commission;
    block->securityKind = r->securityKind;
    block->priceMultiplier = FindMultiplier(r->tick);
    r->paneTop[0] = 1000;
    r->pixelsPerUnit = r->scaleTop != r->scaleBottom ? 1000.0f / (r->scaleTop - r->scaleBottom) : 1.0f;
    OSErr status = noErr;
    const int16_t previousFile = CurResFile();
    int16_t res = KWOpenResFile(r->fileSpec);
    if (res != kNoResFile) {
        LoadTradeTestSlices(block, res);
        CloseResFile(res);
        if (previousFile != kNoResFile && previousFile != res) UseResFile(previousFile);
        if (TTF2(block, 49) == 0.0f) SetTTF2(block, 49, GetAveChange(r, 39));
        UpdateRecs(block, progress, r, 0);
        if ((mode == kTradeManagementReport || mode == kCompleteReport) && TTG1(block, 45) != 0)
            status = ETMReport(block, e, *r->overStudies[overLines], reportRef);
        if (status == noErr) {
            if (mode == kCompleteReport) {
                Empty(reportRef);
                Str255 line;
                PTTMA(block, e->last, line);
                PTTReportOpen(block, e, positionsRef, ordersRef, exitsRef);
                (void)WritePString(line, reportRef);
                Pivots(r, reportRef, r->lastBar);
            } else if (mode == kPositionsReport) {
                PTTReportOpen(block, e, reportRef, ordersRef, exitsRef);
            }
            totals->longValue += block->longMarketValue;
            totals->shortValue += block->shortMarketValue;
            totals->openProfit += block->openProfit;
            if (mode != kPositionsReport) Empty(reportRef);
        }
    }
    delete trade;
    delete block;
    return status;
}

void StatsSaveFailed(int16_t reportRef) {
    (void)RWrite("An error has prevented the statistical analysis section for this security.", reportRef);
    Empty(reportRef);
}

// One security's sections; true when its statistics section ran and ended well.
bool ReportSections(KWWindowRec* r, SecurityRec* e, int16_t mode, WindowRef progress, int16_t reportRef,
                    int16_t positionsRef, int16_t ordersRef, int16_t exitsRef, RunTotals* totals) {
    CopyPStrings(e->name, g.curName);
    CopyPStrings(e->name, r->fileName);
    r->fileSpec = e->dataFile;
    OSErr status = OpnDF(r->fileSpec, r);
    if (status == errNoResourceFork) {
        // The bars are readable but the rest of the file is not: say so instead of skipping.
        WriteHeaderInfo(*e, reportRef);
        (void)RWrite("This file is damaged, try using the recover function ", reportRef);
        Empty(reportRef);
        return false;
    }
    if (status && status != errNoBars) {
        // A file that will not open (missing, a folder in its place, no permission) is named
        // with what happened, instead of leaving the security out without a word.
        Str255 words;
        WriteHeaderInfo(*e, reportRef);
        if (ErrorAlertText(status, words))
            (void)RWrite(std::string(reinterpret_cast<const char*>(words + 1), words[0]).c_str(), reportRef);
        Empty(reportRef);
        return false;
    }
    if (status) return false;
    r->barSpacing = 4;
    r->settingsType = kDprfType;
    if (r->endRecord - 1 <= kMinimumBars) {
        // Only its bar count was read.
        (void)FSClose(r->dataRefNum);
        r->dataRefNum = -1;
        WriteHeaderInfo(*e, reportRef);
        (void)RWrite("This security does not contain enough data for analysis ", reportRef);
        Empty(reportRef);
        return false;
    }
    r->firstRecord = std::max<int32_t>(1, r->endRecord - g.barsToLoad);
    if (GetDailyData(r) != noErr) return false;
    r->priceFormat = e->priceFormat;
    if (mode == kPivotReport) {
        WriteHeaderInfo(*e, reportRef);
        Pivots(r, reportRef, r->lastBar);
        Empty(reportRef);
        return false;
    }
    if (mode != kPositionsReport) WriteHeaderInfo(*e, reportRef);
    if (mode == kPositionsReport || mode == kTradeManagementReport || mode == kCompleteReport)
        status = TradingTest(r, e, mode, progress, reportRef, positionsRef, ordersRef, exitsRef, totals);
    if (status == errNoMemory) status = noErr;  // the trading test is skipped, the rest goes on
    if ((mode == kStatisticsReport || mode == kCompleteReport) && status == noErr) {
        if (StatsReport(r, e, reportRef) == noErr) return true;
        StatsSaveFailed(reportRef);
    }
    return false;
}

// One security's sections. Its resource part is held over them, so that the 52-week texts, the
// stop-and-reverse state, the pivot plan and the analysis blocks reach the disk in one write
// instead of one each; a write that fails reads as the analysis save failing. All of them are
// worked out from the bars, and a run over the same bars mostly changes only the stop-and-
// reverse block, by as many bytes: such a change goes in place, without a whole rewrite.
void ReportSecurity(KWWindowRec* r, SecurityRec* e, int16_t mode, WindowRef progress, int16_t reportRef,
                    int16_t positionsRef, int16_t ordersRef, int16_t exitsRef, RunTotals* totals) {
    const int16_t previous = CurResFile();
    const int16_t held = KWOpenHeldResFile(&e->dataFile);
    const bool statsDone = ReportSections(r, e, mode, progress, reportRef, positionsRef, ordersRef, exitsRef, totals);
    if (held != -1 && KWReleaseResFile(held, true) != noErr && statsDone) StatsSaveFailed(reportRef);
    if (held != -1 && previous != kNoResFile && previous != held) UseResFile(previous);
}


void ReportHeading(int16_t item, ConstStr255Param listName, ConstStr255Param today, int16_t ref, bool tail) {
    Str255 s;
    RSet(s, "");
    GetAndAddString(kReportTextsList, item, s);
    RAddP(s, listName);
    RAddItem(s, 2);
    RAddP(s, today);
    if (tail) RAddItem(s, 3);
    (void)WritePString(s, ref);
}

// What ends every run, whatever its status: barsToLoad back, the run's record and window gone.
[[nodiscard]] OSErr FinishRun(KWWindowRec* r, WindowRef progress, OSErr status) {
    g.barsToLoad = kDefaultBarsToLoad;
    FreeAnalysisRecord(r);
    CloseProgressWindow(progress);
    g.studyComputeOnly = 0;
    return status;
}

// The progress window, titled and shown; *lineHeight the height of one of its text lines.
WindowRef OpenRunProgress(int16_t* lineHeight) {
    WindowRef progress = CreateProgressWindow(1003);
    if (!progress) return nullptr;
    SetPortWindowPort(progress);
    FontInfo font{};
    GetFontInfo(&font);
    *lineHeight = int16_t(font.ascent + font.descent + 1);
    Str255 title;
    RSet(title, "Creating Report");
    SetWTitle(progress, title);
    ShowWindow(progress);
    return progress;
}

// The run's files: the report, the complete report's positions file, and the order and exit
// sections that are copied into one of those at the end and then deleted.
struct RunFiles {
    OpenText report, orders, exits, positions;
};

[[nodiscard]] OSErr DropSections(RunFiles* f) {
    CloseText(&f->orders);
    CloseText(&f->exits);
    OSErr last = noErr;
    if (f->orders.made) last = FSpDelete(&f->orders.spec);
    if (f->exits.made) last = FSpDelete(&f->exits.spec);
    return last;
}

// Creates and opens the run's files in the list's folder. On a failure nothing stays open and
// the sections made are deleted; the report file itself stays behind as the run leaves it.
[[nodiscard]] OSErr OpenRunFiles(const KWWindowRec* main, int16_t mode, ConstStr255Param latest, RunFiles* f) {
    // File names: the list's name shortened to leave room for the suffix and the date.
    ConstStr255Param listName = main->fileSpec.name;
    Str255 name, suffix;
    if (mode == kPositionsReport) {
        MakeCutReportName(listName, 20, 14, name);
    } else {
        GetAppIndString(suffix, kReportTextsList, mode);
        MakeReportName(listName, suffix, latest, name);
    }
    f->report.spec = main->fileSpec;
    CopyPStrings(name, f->report.spec.name);
    if (OSErr err = CreateReportFile(f->report.spec)) return err;

    auto sectionName = [&](int16_t item, Str255 out) {
        GetAppIndString(out, kReportTextsList, item);
        for (int i = 1; i <= out[0]; ++i)
            if (out[i] == '/') out[i] = '-';
    };
    Str255 sectionFile;
    sectionName(15, sectionFile);
    if (MakeReportFile(main->fileSpec, sectionFile, &f->orders) == noErr) {
        Empty(f->orders.ref);
        Line147(15, f->orders.ref);
        sectionName(16, sectionFile);
        if (MakeReportFile(main->fileSpec, sectionFile, &f->exits) == noErr) Line147(16, f->exits.ref);
    }

    int16_t ref = 0;
    if (OSErr err = FSpOpenDF(&f->report.spec, fsRdWrPerm, &ref)) {
        (void)DropSections(f);
        return err;
    }
    f->report.ref = ref;
    f->report.made = true;
    // A file just opened is at its start already.
    (void)SetFPos(f->report.ref, fsFromStart, 0);

    if (mode == kCompleteReport) {
        MakeCutReportName(listName, 20, 14, name);
        if (OSErr err = MakeReportFile(main->fileSpec, name, &f->positions)) {
            CloseText(&f->report);
            (void)DropSections(f);
            return err;
        }
    }
    return noErr;
}

// The headings: the positions file's (complete report) and the report's.
void WriteRunHeadings(int16_t mode, ConstStr255Param listName, ConstStr255Param today, const RunFiles& f) {
    if (mode == kCompleteReport) {
        Str255 s;
        RSet(s, "");
        GetAndAddString(kReportTextsList, 8, s);
        RAddP(s, listName);
        RAddItem(s, 2);
        RAddP(s, today);
        (void)WritePString(s, f.positions.ref);
        RSet(s, "");
        RAddItem(s, 71);
        (void)WritePString(s, f.positions.ref);
    }

    ReportHeading(int16_t(mode + 7), listName, today, f.report.ref, true);
    Empty(f.report.ref);
    if (mode == kPositionsReport) {
        Str255 s;
        RSet(s, "");
        RAddItem(s, 71);
        (void)WritePString(s, f.report.ref);
    }
}

// The sections of entries 1..n in list order, the progress window kept current; true when
// the user stopped the run.
bool ReportEntries(WindowRef mainWindow, KWWindowRec* main, int16_t n, KWWindowRec* r, WindowRef progress,
                   ProgressLines* lines, int16_t mode, const RunFiles& f, RunTotals* totals) {
    ListBlock* list = main->listBlock;
    for (int16_t i = 1; i <= n; ++i) {
        int16_t event = gWindowProcs.progressEvent(kProgressMask, progress);
        if (event == errUpdateRunning) {
            BeginUpdate(progress);
            lines->DrawFirst();
            EndUpdate(progress);
        } else if (event == errStopped) {
            return true;
        }
        SecurityRec* e = &list->entries[i];
        list->currentRow = i;
        RefreshWindow(mainWindow);
        if (e->kind == kKindSpread) {
            if (AppendSpread(main, e) == noErr) {
                SetList(e, list->columnWidths, e->rowLine);
                (void)InvalWindowRect(mainWindow, &main->columnRects[kRowsRect]);
            }
            SetPortWindowPort(progress);
        }
        if (e->kind == kKindGeneralMarket) {
            WriteGMHeaderInfo(*e, f.report.ref);
            continue;
        }
        if (e->kind == kKindNoBars) continue;
        lines->DrawSecond(i);
        ReportSecurity(r, e, mode, progress, f.report.ref, f.positions.ref, f.orders.ref, f.exits.ref, totals);
    }
    return false;
}

// The closing parts: the complete report's summary file and positions totals, the sections
// copied into the positions file or the report, then the report flushed and closed; n the
// entries the run went through.
void CloseRunFiles(KWWindowRec* main, int16_t n, int16_t mode, bool cancelled, const RunTotals& totals, RunFiles* f) {
    ListBlock* list = main->listBlock;
    if (mode == kCompleteReport && !cancelled) {
        OpenText summary;
        Str255 name;
        MakeCutReportName(main->fileSpec.name, 19, 17, name);
        // summary.ref tells whether it was made and opened.
        (void)MakeReportFile(main->fileSpec, name, &summary);
        if (summary.ref) {
            Str255 s;
            RSet(s, "");
            RAddP(s, summary.spec.name);
            CatDateOrNone(s, list->latestDate, ' ');
            (void)WritePString(s, summary.ref);
            if (n > kMinimumBars) DoTopTen(summary.ref, main);
            Empty(summary.ref);
            RSet(s, "");
            RAddItem(s, 53);
            (void)WritePString(s, summary.ref);
            WriteReportSummaries(summary.ref, list);
            Empty(summary.ref);
            Empty(summary.ref);
            XFerSummary(f->report.ref, summary.ref);
            CloseText(&summary);
        }
        if (f->positions.ref) PTTSummary(totals.longValue, totals.shortValue, totals.openProfit, f->positions.ref);
    } else if (mode == kPositionsReport) {
        PTTSummary(totals.longValue, totals.shortValue, totals.openProfit, f->report.ref);
    } else {
        Empty(f->report.ref);
    }
    const int16_t target = f->positions.ref ? f->positions.ref : f->report.ref;
    if (f->exits.ref) XFerSummary(target, f->exits.ref);
    if (f->orders.ref) XFerSummary(target, f->orders.ref);
    CloseText(&f->positions);
    // As with its lines: the report is shown as it came out.
    CloseText(&f->report);
}
}  // namespace

OSErr MasterAnalysis(WindowRef mainWindow, int16_t mode) {
    KWWindowRec* main = GetKWWindowPtr(mainWindow);
    if (!main || !main->listBlock) return noErr;
    ListBlock* list = main->listBlock;
    const int16_t n = list->entryCount;
    if (n < 1) return noErr;

    KWPortKeeper port;
    int16_t h = 0;
    WindowRef progress = OpenRunProgress(&h);
    if (!progress) return errNoMemory;
    KWWindowRec* r = GetKWWindowPtr(progress);
    g.studyComputeOnly = mode;
    if (OSErr err = SetUpAnalysisRecord(r)) return FinishRun(r, progress, err);

    ProgressLines lines{progress, r, {0}};
    r->columnRects[kTitleBox] = Rect{10, 15, int16_t(15 + h), 265};
    r->columnRects[kLineBox] =
        Rect{int16_t(r->columnRects[kTitleBox].bottom + 5), 15, int16_t(r->columnRects[kTitleBox].bottom + 5 + h), 265};
    GetAppIndString(r->title, kReportProgressList, 1);
    RAddInt(r->title, n);
    GetAppIndString(lines.prefix, kReportProgressList, 2);
    lines.DrawFirst();
    g.barsToLoad = mode == kPositionsReport || mode == kPivotReport ? kFewBars : kYearOfBars;

    Str255 latest, today;
    ReDateOrNone(list->latestDate, latest);
    ReDate(g.today, today);
    RunFiles files;
    if (OSErr err = OpenRunFiles(main, mode, latest, &files)) return FinishRun(r, progress, err);
    WriteRunHeadings(mode, main->fileSpec.name, today, files);

    RunTotals totals;
    const bool cancelled = ReportEntries(mainWindow, main, n, r, progress, &lines, mode, files, &totals);
    CloseRunFiles(main, n, mode, cancelled, totals, &files);
    OSErr status = DropSections(&files);

    (void)FinishRun(r, progress, status);
    if (status == noErr || status == errNoBars) {
        status = noErr;
        if (!g.autoAdvance) status = HandleTextViewer(files.report.spec);
    }
    return status;
}

OSErr MasterAnalysisAll() {
    DialogRef d = GetNewDialog(kReportListsDialogID, nullptr, reinterpret_cast<WindowRef>(-1));
    if (!d) return resNotFound;
    const int16_t c = g.menuRecentLists ? CountMenuItems(g.menuRecentLists) : 0;
    for (int16_t k = kFirstListItem; k <= kLastListItem; ++k) {
        if (k <= c) {
            SetItemState(d, k, 1, nullptr);
            Str255 text;
            GetMenuItemText(g.menuRecentLists, int16_t(k - 2), text);
            SetEditString(d, int16_t(k + kListTextOffset), text);
        } else {
            SetItemState(d, k, 0, nullptr);
        }
    }
    (void)SetDialogDefaultItem(d, 1);
    ShowWindow(GetDialogWindow(d));
    bool checked[kLastListItem + 1] = {false};
    int16_t hit = KWModalUntil(-1, KWEndOnItems(2, [&](DialogItemIndex item) {
        if (item >= kFirstListItem && item <= c && item <= kLastListItem) TestAndSetButton(d, item);
    }));
    for (int16_t k = kFirstListItem; k <= kLastListItem; ++k) checked[k] = GetItemState(d, k) != 0;
    DisposeDialog(d);
    if (hit != 1) return noErr;  // Cancel, or the dialog ended without an answer

    // Opening a list moves it to the top of the recent lists: the chosen ones are resolved
    // before the first opens, so that each is the list the user checked.
    struct Chosen {
        OSErr status;
        FSSpec list;
    };
    std::vector<Chosen> chosen;
    for (int16_t j = 1; j <= c - 2 && j + 2 <= kLastListItem; ++j) {
        if (!checked[j + 2]) continue;
        Chosen one{errAliasNotFound, {}};
        Boolean changed = false;
        if (Handle alias = g.recentListAliases[j]) one.status = ResolveAlias(nullptr, alias, &one.list, &changed);
        chosen.push_back(one);
    }
    OSErr status = noErr;
    g.autoAdvance = 1;
    for (const Chosen& one : chosen) {
        if (status || !g.autoAdvance) break;
        status = one.status;
        if (!status) status = OpenList(one.list, g.mainWindow);
        if (!status) status = MasterAnalysis(g.mainWindow, kCompleteReport);
    }
    g.autoAdvance = 0;
    return status;
}
