// The trade-management dialog: each security's 'GNRL' 1 positions and its header's point
// value, commission and increment. Values no test could use are corrected when shown.
#include "shell/settings/trademanage.h"

#include <cstring>

#include "database/datacreate.h"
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
#include "database/baredit.h"
#include "shell/mainlist/mainlist.h"
#include "ui/dialogkit.h"
#include "ui/errors.h"

namespace {
constexpr int16_t kSaveNextItem = 1, kSaveItem = 2, kCloseItem = 3;
constexpr int16_t kPointValueItem = 14, kCommissionItem = 15, kIncrementItem = 16;
constexpr int kTitleKept = 15;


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
    int16_t corrected = 0;
    if (e->pointValue <= 0.009f) {
        e->pointValue = 100.0f;
        corrected = 1;
    }
    if (e->commission < 0) {
        e->commission = 0;
        corrected = 1;
    }
    if (e->increment < e->tick) {
        e->increment = e->tick;
        corrected = 1;
    }
    for (int p = 0; p < 3; ++p) {
        const int16_t row = int16_t(5 + 3 * p);
        SetItemPrice(d, row, float(TradeManagementWord(*block, 3 + p)) * e->increment, e->priceFormat);
        SetItemPrice(d, int16_t(row + 1), float(TradeManagementWord(*block, p)) * e->increment, e->priceFormat);
        Str255 s;
        NumToString(TradeManagementWord(*block, 72 + p), s);
        SetDialogItemText(d, int16_t(row + 2), s);
    }
    SetItemPrice(d, kPointValueItem, e->pointValue, 2);
    SetItemPrice(d, kCommissionItem, e->commission, 2);
    SetItemPrice(d, kIncrementItem, e->increment, e->priceFormat);
    return corrected;
}

OSErr GetETMData(DialogRef d, SecurityRec* e, TradeTestBlock* block) {
    uint8_t* o = block->orderEntry;
    for (int p = 0; p < 3; ++p) {
        Str255 s;
        GetDialogItemText(d, int16_t(7 + 3 * p), s);
        SetTradeManagementWord(*block, 72 + p, int16_t(uint16_t(uint32_t(s[0] ? StringToLong(s) : 0))));
    }
    e->pointValue = ItemPrice(d, kPointValueItem);
    e->commission = ItemPrice(d, kCommissionItem);
    e->increment = ItemPrice(d, kIncrementItem);
    OSErr err = noErr;
    const int16_t previous = CurResFile();
    const int16_t ref = KWOpenResFile(e->dataFile);
    if (ref != kNoResFile) {
        err = SaveArray(ref, kGNRLType, kOrderSettingsID, o + kOrderSlice1, kOrderSlice1Bytes);
        CloseResFile(ref);
        if (previous != kNoResFile && previous != ref) UseResFile(previous);
    }
    const OSErr header = UpdateHeader(e, -1);
    return err ? err : header;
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
            if (OSErr err = GetETMData(d, e, &block)) {
                ErrorHandler(err);  // the dialog stays on this security with what was typed
                SetPortWindowPort(d);
                return kModalGoOn;
            }
            changed = 0;
        }
        if (hit == kSaveItem) return hit;
        const int16_t row = BumpSelectforNext(MainListRecord(), d);
        if (row < 1) return kModalGoOn;
        e = &MainListBlock()->entries[row];
        changed = LoadETMData(d, e, &block);
        return kModalGoOn;
    });
    DisposeDialog(d);
    return noErr;
}
