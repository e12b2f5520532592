// The trade-management dialog: each security's 'GNRL' 1 positions and its header's point
// value, commission and increment. Values no test could use are corrected when shown.
#include "shell/settings/trademanage.h"

#include <cstring>

#include "analysis/audit.h"
#include "database/datacreate.h"
#include "database/listfile.h"
#include "database/listwindow.h"
#include "foundation/prices.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/datetime.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "records/securityrec.h"
#include "records/traderec.h"
#include "shell/mainlist/mainlist.h"
#include "ui/dialogkit.h"
#include "ui/errors.h"
#include "ui/windows.h"
#include "records/windowrec.h"

namespace {
constexpr int16_t kSaveNextItem = 1, kSaveItem = 2, kCloseItem = 3;
constexpr int16_t kPointValueItem = 14, kCommissionItem = 15, kIncrementItem = 16;
// Characters of the title kept before a security's file name is added. Cutting back to this length
// on each load replaces the previous security's name instead of adding another after it.
constexpr int kTitleKept = 15;


// The block's trade-management values into the data file's 'GNRL' 1 and the entry's contract
// values into its header; the first failure.
OSErr StoreTradeManagement(SecurityRec* e, TradeTestBlock* block) {
    OSErr err = noErr;
    const int16_t previous = CurResFile();
    const int16_t ref = KWOpenResFile(e->dataFile);
    if (ref != kNoResFile) {
        err = SaveArray(ref, kGNRLType, kOrderSettingsID, block->orderEntry + kOrderSlice1, kOrderSlice1Bytes);
        CloseResFile(ref);
        // When the data file was itself the current resource file, it has just been closed and
        // cannot be made current again.
        if (previous != kNoResFile && previous != ref) UseResFile(previous);
    }
    // The header is written even after the block failed to save, and the block's error is the one
    // returned. The contract values come from the entry, so callers set them there first.
    const OSErr header = UpdateHeader(e, -1);
    return err ? err : header;
}

// The security's trade-management values as stored, and its contract values.
void LoadTradeManagement(const SecurityRec* e, TradeTestBlock* block) {
    *block = TradeTestBlock{};
    block->dataFile = e->dataFile;
    const int16_t previous = CurResFile();
    const int16_t ref = KWOpenResFile(e->dataFile);
    if (ref != kNoResFile) {
        // a file without the block keeps the zeroed defaults
        (void)LoadArray(ref, kGNRLType, kOrderSlice1Bytes, kOrderSettingsID, block->orderEntry + kOrderSlice1);
        CloseResFile(ref);
        if (previous != kNoResFile && previous != ref) UseResFile(previous);
    }
}

// Rows count from 1, so a row of 0 means no entry; the last test keeps the index inside the array.
// The pointer leads into the list itself, so whatever a caller writes through it changes the list
// at once.
SecurityRec* CurrentEntry() {
    ListBlock* b = MainListBlock();
    if (!b || b->currentRow < 1 || b->currentRow > b->entryCount || b->currentRow >= kListEntryCount) return nullptr;
    return &b->entries[b->currentRow];
}
}  // namespace

int16_t LoadETMData(DialogRef d, SecurityRec* e, TradeTestBlock* block) {
    Str255 title;
    GetWTitle(d, title);
    if (title[0] > kTitleKept) title[0] = kTitleKept;
    CatenatePStrings(title, e->dataFile.name);
    SetWTitle(d, title);

    LoadTradeManagement(e, block);
    int16_t corrected = 0;
    // The field shows two decimals, so 0.01 is kept while 0.005 or zero becomes 100. The
    // corrections go straight into the list's entry, and the returned 1 makes the next save write
    // them.
    if (e->pointValue <= 0.009f) {
        e->pointValue = 100.0f;
        corrected = 1;
    }
    if (e->commission < 0) {
        e->commission = 0;
        corrected = 1;
    }
    // An increment finer than the tick is raised to it: 0.1 with a tick of 0.25 becomes 0.25. This
    // comes before the loop below, which multiplies by the increment.
    if (e->increment < e->tick) {
        e->increment = e->tick;
        corrected = 1;
    }
    // Each position fills three items, 5 to 7, 8 to 10 and 11 to 13: word 3 + p and word p as
    // prices, then word 72 + p as a whole number. The price words count increments, so 8 at an
    // increment of 0.25 shows as 2.00.
    for (int p = 0; p < 3; ++p) {
        const int16_t row = int16_t(5 + 3 * p);
        SetFieldPrice(d, row, float(TradeManagementWord(*block, 3 + p)) * e->increment, e->priceFormat);
        SetFieldPrice(d, int16_t(row + 1), float(TradeManagementWord(*block, p)) * e->increment, e->priceFormat);
        SetFieldWhole(d, int16_t(row + 2), TradeManagementWord(*block, 72 + p));
    }
    SetFieldPrice(d, kPointValueItem, e->pointValue, 2);
    SetFieldPrice(d, kCommissionItem, e->commission, 2);
    SetFieldPrice(d, kIncrementItem, e->increment, e->priceFormat);
    return corrected;
}

// Only the whole-number items 7, 10 and 13 and the contract values are read back; the price items
// are not, so words 0 to 5 are saved as loaded. The entry takes the typed values before the save,
// and keeps them if it fails.
OSErr GetETMData(DialogRef d, SecurityRec* e, TradeTestBlock* block) {
    for (int p = 0; p < 3; ++p) {
        Str255 s;
        GetDialogItemText(d, int16_t(7 + 3 * p), s);
        // An empty field counts as 0, and only the low 16 bits are kept, so 70000 becomes 4464.
        SetTradeManagementWord(*block, 72 + p, int16_t(uint16_t(uint32_t(s[0] ? StringToLong(s) : 0))));
    }
    e->pointValue = FieldPrice(d, kPointValueItem);
    e->commission = FieldPrice(d, kCommissionItem);
    e->increment = FieldPrice(d, kIncrementItem);
    return StoreTradeManagement(e, block);
}

OSErr SetETMPrefs() {
    SecurityRec* e = CurrentEntry();
    if (!e) return noErr;
    if (e->kind == kKindGeneralMarket || e->kind == kKindNoBars) return errNotForBreadth;
    KWPortKeeper keep;
    TradeTestBlock block{};
    DialogRef d = GetNewDialog(kTradeManagementDialogID, nullptr, WindowRef(-1));
    if (!d) return resNotFound;
    (void)SetDialogDefaultItem(d, kSaveNextItem);
    // Starts at 1 when loading corrected something, so that saving writes the correction without a
    // field being touched.
    int16_t changed = LoadETMData(d, e, &block);
    ShowWindow(d);
    SetPortWindowPort(d);
    (void)KWModalUntil(-1, [&](DialogItemIndex hit) -> int16_t {
        if (hit == 0 || hit == kCloseItem) return hit;
        if (hit > 6) {
            changed = 1;
            return kModalGoOn;
        }
        if (hit != kSaveNextItem && hit != kSaveItem) return kModalGoOn;
        if (changed) {
            // On failure changed stays set, so the next press of either save button tries again.
            if (OSErr err = GetETMData(d, e, &block)) {
                ErrorHandler(err);  // the dialog stays on this security with what was typed
                SetPortWindowPort(d);
                return kModalGoOn;
            }
            changed = 0;
        }
        if (hit == kSaveItem) return hit;
        // With no further row the dialog stays open on the security just saved; otherwise e moves
        // to the new row before its values are loaded.
        const int16_t row = BumpSelectforNext(MainListRecord(), d);
        if (row < 1) return kModalGoOn;
        e = &MainListBlock()->entries[row];
        changed = LoadETMData(d, e, &block);
        return kModalGoOn;
    });
    DisposeDialog(d);
    return noErr;
}

OSErr AuditSecurity() {
    SecurityRec* e = CurrentEntry();
    if (!e) return noErr;
    if (e->kind == kKindGeneralMarket || e->kind == kKindNoBars) return errNotForBreadth;
    // The dialog works on this copy, so the entry's contract values change only when it returns 1.
    TradeTestBlock block{};
    LoadTradeManagement(e, &block);
    block.pointValue = e->pointValue;
    block.increment = e->increment;
    block.tick = e->tick;
    block.commission = e->commission;
    block.securityKind = e->kind;
    // Twenty increments in money: an increment of 0.25 and a point value of 50 give 250. Both
    // block values must be set before this line.
    block.tickRiskValue = block.increment * 20 * block.pointValue;
    // The pivot mode goes to the security's chart when it is in front; otherwise the dialog
    // shows the security's own increment and format, and its pivot choice reaches no chart.
    WindowRef front = FrontWindow();
    KWWindowRec* shown = GetKWWindowPtr(front);
    // The chart in front counts only if its file is found at the list's current row; a chart of
    // another security is left alone.
    const bool onChart = shown && shown->windowKind == kindChart &&
                         SearchList(shown->fileSpec, g.mainWindow) == MainListBlock()->currentRow;
    KWWindowRec alone{};
    alone.priceFormat = DetermineFormat(e->priceFormat, e->kind, e->tick);
    alone.increment = e->increment;
    KWWindowRec* chart = onChart ? shown : &alone;
    const int16_t pivotBefore = chart->pivotMode;
    if (AuditDialog(&block, chart) != 1) {
        // The pivot mode is written to the chart's record while the dialog runs, so it can differ
        // even when the dialog was not accepted, and the chart must then be redrawn.
        if (onChart && chart->pivotMode != pivotBefore) ForceRedraw(front);
        return noErr;
    }
    e->pointValue = float(block.pointValue);
    e->increment = float(block.increment);
    e->commission = float(block.commission);
    const OSErr err = StoreTradeManagement(e, &block);
    if (onChart) {
        // The chart holds its own copies of the contract values, which would otherwise stay at the
        // old figures. They are refreshed even when storing failed, to match the entry.
        chart->pointValue = e->pointValue;
        chart->increment = e->increment;
        chart->commission = e->commission;
        if (chart->pivotMode != pivotBefore) ForceRedraw(front);
    }
    return err;
}
