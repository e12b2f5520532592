// The List and Special menus: sorting, removal, stepping through the list by hand and on a
// timer, screening, statistics, Master Analysis and option chains.
#include "shell/menus/listmenus.h"

#include <algorithm>
#include <cstring>

#include "analysis/audit.h"
#include "analysis/masteranalysis.h"
#include "analysis/optionchains.h"
#include "analysis/screening.h"
#include "analysis/sortrank.h"
#include "analysis/statistics.h"
#include "charts/multipurpose.h"
#include "database/datafile.h"
#include "database/listedit.h"
#include "database/listwindow.h"
#include "platform/cursors.h"
#include "platform/sound.h"
#include "platform/ticks.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/menuitems.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "shell/menus/find.h"
#include "shell/menus/handlers.h"
#include "shell/mainlist/mainlist.h"
#include "shell/menus/maintcommands.h"
#include "shell/menus/menubar.h"
#include "shell/settings/trademanage.h"
#include "trading/tradelist.h"
#include "ui/errors.h"
#include "ui/save.h"
#include "ui/textwindows.h"
#include "ui/windows.h"
#include "foundation/strings.h"

namespace {
constexpr int16_t kStepDialogID = 212, kRemoveDialogID = 538, kNumberItem = 5;
constexpr int16_t kDefaultStepSeconds = 30;
int16_t gTimedSteps = 0;  // steps taken since timed stepping started

ListBlock* Block() {
    KWWindowRec* main = GetKWWindowPtr(g.mainWindow);
    return main ? main->listBlock : nullptr;
}

bool Passed(const SecurityRec& e) { return e.kind == kKindGeneralMarket || e.kind == kKindNoBars; }

// Entries a pass through the list stops at.
int16_t SteppableCount(const ListBlock* b) {
    int16_t n = 0;
    for (int16_t r = 1; r <= b->entryCount && r <= kListMaxSecurities; ++r) n += !Passed(b->entries[r]);
    return n;
}

// Makes row the current entry and turns the windows of the previous security to it.
void MoveTo(ListBlock* b, int16_t row) {
    int16_t from = b->currentRow;
    FSSpec before{};
    if (from >= 1 && from <= b->entryCount) before = b->entries[from].dataFile;
    b->currentRow = row;
    CopyPStrings(b->entries[row].name, g.curName);
    AutoChangeRelated(before, b->entries[row].dataFile, row);
    if (g.mainWindow) RefreshWindow(g.mainWindow);
}

// F8 on a chart: the user names a security and the chart turns to it.
void RepointByFile() {
    ListBlock* b = Block();
    if (!b) return;
    g.modifierMode = modeShift;  // asks for a file even with a chart in front
    const int16_t before = b->currentRow;
    FSSpec spec{};
    if (!FilePicker(&spec, kDataFileType, 1, 0, 0)) {
        g.modifierMode = modeNone;
        return;
    }
    const int16_t row = b->currentRow;
    b->currentRow = before;  // the step below starts from the entry that was current
    g.modifierMode = modeOption;
    if (row >= 1 && row <= b->entryCount && row != before) MoveTo(b, row);
    else b->currentRow = row;
}

void StartOrStopTimedStepping() {
    ListBlock* b = Block();
    if (g.autoAdvance) {
        g.autoAdvance = 0;
        return;
    }
    if (!b) return;
    b->autoAdvanceWindow = FrontWindow();
    if (b->autoAdvanceSeconds <= 0) b->autoAdvanceSeconds = kDefaultStepSeconds;
    if (!MultiPurposeDialog(&b->autoAdvanceSeconds, 0, kNumberItem, kNumberItem, kStepDialogID)) return;
    if (b->autoAdvanceSeconds <= 0) b->autoAdvanceSeconds = kDefaultStepSeconds;
    g.autoAdvance = 1;
    gTimedSteps = 0;
    b->autoAdvanceStart = b->currentRow;
    b->autoAdvanceNextTick = TickCount();
}

void RemoveEntries() {
    KWWindowRec* main = GetKWWindowPtr(g.mainWindow);
    ListBlock* b = main ? main->listBlock : nullptr;
    if (!b) return;
    if (g.modifierMode == modeControl) {
        const int16_t from = b->currentRow;
        HandleRemove(3, g.mainWindow);
        // As after removing one: the entry that followed the removed ones is current, not
        // the last one moved up.
        if (from >= 1 && from <= b->entryCount) b->currentRow = from;
    } else {
        if (b->currentRow < 1 || b->currentRow > b->entryCount) {
            SysBeep(30);  // nothing is current: nothing to remove
            return;
        }
        HandleRemove(1, g.mainWindow);
    }
    main->contentHeight = 0;
    ForceRedraw(g.mainWindow);
    AdjustMenusMain();
}

// Master Analysis, Market Summary and the three reports of the Special menu: the report of the mode over the saved list.
[[nodiscard]] OSErr MasterAnalysisCommand(int16_t mode) {
    CloseAllWindows(false);
    WindowRef front = FrontClosableWindow();
    if (front && front != g.mainWindow) return noErr;  // a save prompt was cancelled
    // The report names the list's file: a list without one is saved first (its file dialog
    // asks), a changed one only when the user says so, and an unchanged one is not written.
    KWWindowRec* main = MainListRecord();
    const bool hasFile = main && main->hasFile;
    const int16_t answer = !hasFile ? 1 : main->modified ? AskUser(main) : 2;  // 1 save, 2 don't, 3 cancel
    if (answer == 3) return noErr;
    if (answer == 1) {
        if (OSErr err = DoSave(g.mainWindow, false)) return err;  // shown, so the user knows why
    }
    if (mode == kStatisticsReport && g.modifierMode == modeOptionShift) return MasterAnalysisAll();
    return MasterAnalysis(g.mainWindow, mode);
}

// The security Journal, Statistics and Option Chains work on: the front chart's or journal's,
// else the list's.
bool PickForReport(FSSpec* spec) { return FilePicker(spec, kDataFileType, 2, kSpecialMenuID, kSpecialJournalItem); }
}  // namespace

Boolean KWStepList(int16_t code) {
    ListBlock* b = Block();
    if (!b || b->entryCount < 2) return false;
    const int16_t n = std::min<int16_t>(b->entryCount, kListMaxSecurities), start = b->currentRow;
    int16_t row = start;
    // At most one lap: a list whose other entries are all passed over stays where it is.
    for (int16_t lap = 0; lap < n; ++lap) {
        if (code == kListPreviousItem) {
            row = int16_t(row - 1);
            if (row <= 0 || row > n) row = n;
        } else {
            row = int16_t(row + 1);
            if (row > n || row <= 0) row = 1;
        }
        if (row == start || !Passed(b->entries[row])) break;
    }
    if (row == start || Passed(b->entries[row])) return false;
    MoveTo(b, row);
    return true;
}

void KWTimedStepTurn() {
    ListBlock* b = Block();
    if (!g.autoAdvance || !b || TickCount() <= b->autoAdvanceNextTick) return;
    const bool moved = KWStepList(kListNextItem);
    b->autoAdvanceNextTick += uint32_t(b->autoAdvanceSeconds) * 60u;
    ++gTimedSteps;
    // Counted rather than waiting to meet the first row again: a pass that started on no row,
    // on a row passed over, or whose row the user moved still ends.
    if (!moved || gTimedSteps >= SteppableCount(b)) g.autoAdvance = 0;
}

void HandleListMgmt(int16_t code) {
    if (code > kSortByCodeBase) {
        SortandRank(code);  // a code it does not know changes nothing
        return;
    }
    OSErr status = noErr;
    switch (code) {
        case kListFindItem: FindRequest(g.modifierMode == modeOption); break;  // Option: the news form
        case kListRemoveItem: RemoveEntries(); break;
        case kListNextItem:
        case kListPreviousItem: KWStepList(code); break;
        case kListTimedItem: StartOrStopTimedStepping(); break;
        case kListScreeningItem:
            CloseAllWindows(false);
            Screening();
            break;
        case kListAutoAuditItem: status = AutoAuditDialog(0); break;
        case kListAuditItem: status = AuditSecurity(); break;
        case kListRepointCode: RepointByFile(); break;
        default:
            if (HandleMaintenanceListItem(code)) return;  // it reports its own status
            status = errNotAvailable;
            break;
    }
    ErrorHandler(status);
}

void HandleSpecialMenu(int16_t item) {
    if (HandleMaintenanceSpecialItem(item)) {  // split and roll report their own status
        InitCursor();
        return;
    }
    OSErr status = noErr;
    FSSpec spec{};
    switch (item) {
        case kSpecialJournalItem:
            if (PickForReport(&spec)) DoJournal(spec);
            break;
        case kSpecialStatisticsItem:
            if (PickForReport(&spec)) status = DisplayStats(spec, nullptr);
            break;
        case kSpecialMasterItem: status = MasterAnalysisCommand(kStatisticsReport); break;
        // The market summary: the complete report, whose end sums up the whole list (top ten
        // and the lists of symbols past each threshold).
        case kSpecialSummaryItem: status = MasterAnalysisCommand(kCompleteReport); break;
        // The reports no other command starts.
        case kSpecialPivotItem: status = MasterAnalysisCommand(kPivotReport); break;
        case kSpecialTradeReportItem: status = MasterAnalysisCommand(kTradeManagementReport); break;
        case kSpecialPositionsItem: status = MasterAnalysisCommand(kPositionsReport); break;
        case kSpecialOptionChainsItem:
            if (PickForReport(&spec)) OptionChains(spec);
            break;
        case kSpecialTradeListItem:
            if (PickForReport(&spec)) status = OpenTradeList(spec);
            break;
        case kSpecialReportsRuleItem: break;
        default: status = errNotAvailable; break;
    }
    ErrorHandler(status);
}

int16_t KWAskRemoveCount(int16_t* count) {
    *count = 0;
    return MultiPurposeDialog(count, 0, kNumberItem, kNumberItem, kRemoveDialogID) ? 1 : 2;
}
