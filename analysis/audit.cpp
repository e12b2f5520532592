// The audit of the trading-test settings: the settings of one security (dialog 206) and the
// automatic audit (dialog 136), which runs the audit of each stock-like entry of the list once.
#include "analysis/audit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "database/datafile.h"
#include "database/listwindow.h"
#include "foundation/numbers.h"
#include "foundation/strings.h"
#include "platform/alerts.h"
#include "platform/dialogs.h"
#include "platform/pstring.h"
#include "platform/sound.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "ui/dialogkit.h"
#include "ui/dialogwindows.h"
#include "ui/windowprocs.h"

namespace {
// Two modal dialogs edit or run the audit. AuditDialog fills its fields from a TradeTestBlock and
// a chart record, then writes check boxes and changed money values into the block while it is
// open; time frames and commission wait for OK. AutoAuditDialog reads its choices, closes its
// dialog and walks the main list from the current row, passing stock-like entries to SetAudit. The
// two share g.auditOption, and the walk keeps its position in the list block's currentRow.
enum : int16_t {
    kOK = 1,
    kFirstFrame = 4,
    kIncrement = 7,
    kPointValue = 8,
    kCommission = 9,
    kTickRisk = 10,
    kChartIncrement = 11,
    kAuditBox = 12,
    kSwitchBox = 13,
    kPivotItem = 14
};
// Item 2 starts the run here, whereas in dialog 206 it closes the dialog without taking the time
// frames.
enum : int16_t { kAutoRun = 2, kAutoBox = 5, kOptionItem = 6, kAutoPivotItem = 7 };
// The three frames sit in consecutive words 72, 73 and 74 and in consecutive items 4, 5 and 6, so
// one loop index serves both.
constexpr int kFirstFrameWord = 72, kMinFrame = 5, kMaxFrame = 52;
constexpr int kRiskIncrements = 20;

// The risk is the money value of 20 increments: an increment of 0.25 at a point value of 50 gives
// 0.25 * 20 * 50 = 250.00. Block and field are set together so that they agree.
void ShowRisk(DialogRef d, TradeTestBlock* b) {
    b->tickRiskValue = b->increment * kRiskIncrements * b->pointValue;
    SetFieldDecimals(d, kTickRisk, b->tickRiskValue, 2);
}

// A typed money value goes into the block as soon as its text changes.
void TakeIfChanged(DialogRef d, int16_t item, Str255 lastShown, double* into, TradeTestBlock* b) {
    // Unchanged text must not be read back, because the field may show a rounded figure: a point
    // value of 12.345 appears with two decimals, and a mere click in the field would otherwise
    // replace it with the rounded one.
    Str255 now;
    GetDialogItemText(d, item, now);
    if (now[0] == lastShown[0] && std::memcmp(now + 1, lastShown + 1, now[0]) == 0) return;
    CopyPStrings(now, lastShown);
    *into = FieldPrice(d, item);
    ShowRisk(d, b);
}

// The three time frames in order; false, with the alert shown and the bad field selected, at
// the first one outside 5-52 (those before it are stored).
bool TakeTimeFrames(DialogRef d, TradeTestBlock* b) {
    for (int16_t k = 0; k < 3; ++k) {
        // An empty field reads as 0 and so fails the range test like any other number below 5.
        const int32_t v = FieldWhole(d, int16_t(kFirstFrame + k));
        if (v < kMinFrame || v > kMaxFrame) {
            Str255 text;
            SetPString(text, "Time frames must be between 5 and 52");
            ParamText(text, nullptr, nullptr, nullptr);
            SysBeep(30);
            StopAlert(kTimeFramesAlertID, MyModalFilter);
            DrawDialog(d);
            SelectDialogItemText(d, int16_t(kFirstFrame + k), 0, 32767);
            return false;
        }
        SetTradeManagementWord(*b, kFirstFrameWord + k, int16_t(v));
    }
    return true;
}
}  // namespace

// A null argument or a dialog that cannot be made returns 2, the same answer as closing with item
// 2, so the caller needs no separate error case.
int16_t AuditDialog(TradeTestBlock* block, KWWindowRec* chart) {
    if (!block || !chart) return 2;
    KWPortKeeper port;
    DialogRef d = GetNewDialog(kAuditDialogID, nullptr, WindowRef(-1));
    if (!d) return 2;
    SetPortWindowPort(d);
    (void)SetDialogDefaultItem(d, kOK);
    for (int16_t k = 0; k < 3; ++k)
        SetFieldNumber(d, int16_t(kFirstFrame + k), TradeManagementWord(*block, kFirstFrameWord + k), 0);
    SetFieldNumber(d, kIncrement, block->increment, chart->priceFormat);
    SetFieldDecimals(d, kPointValue, block->pointValue, 2);
    SetFieldDecimals(d, kCommission, block->commission, 2);
    SetFieldDecimals(d, kTickRisk, block->tickRiskValue, 2);
    SetFieldNumber(d, kChartIncrement, chart->increment, chart->priceFormat);
    SetControlItemValue(d, kAuditBox, block->auditEnabled ? 1 : 0);
    SetControlItemValue(d, kSwitchBox, g.auditOption ? 1 : 0);
    // Pop-up items count from 1 and modes from 0, so mode 2 shows as item 3. The clamp keeps a
    // stored mode outside 0-2 from selecting an item that does not exist.
    SetControlItemValue(d, kPivotItem, int16_t(std::clamp<int16_t>(chart->pivotMode, 0, 2) + 1));
    // These copies must be taken after the fields are filled: they are what TakeIfChanged compares
    // the first hit with.
    Str255 shownIncrement, shownPoint;
    GetDialogItemText(d, kIncrement, shownIncrement);
    GetDialogItemText(d, kPointValue, shownPoint);
    bool changed = false;
    ShowWindow(d);
    DrawDialog(d);
    const DialogItemIndex item = KWModalUntil(2, [&](DialogItemIndex hit) -> int16_t {
        if (hit == kAuditBox || hit == kSwitchBox) {
            const int16_t on = GetItemState(d, hit) ? 0 : 1;
            SetControlItemValue(d, hit, on);
            if (hit == kAuditBox) block->auditEnabled = uint8_t(on);
            else g.auditOption = uint8_t(on);
        } else if (hit == kPointValue) {
            TakeIfChanged(d, hit, shownPoint, &block->pointValue, block);
        } else if (hit == kIncrement) {
            TakeIfChanged(d, hit, shownIncrement, &block->increment, block);
        } else if (hit >= kFirstFrame) {
            // Boxes, point value and increment are handled above and never get here; their values
            // are already in the block. The flag therefore marks hits on the remaining items from
            // 4 up, which include the time frames and the commission.
            changed = true;
        }
        if (hit == kOK) {
            if (!changed) return hit;
            // A rejected frame keeps the dialog open, and the commission is stored after all three
            // have passed.
            if (!TakeTimeFrames(d, block)) return kModalGoOn;
            block->commission = FieldPrice(d, kCommission);
            return hit;
        }
        return hit == 2 || hit == 3 ? hit : kModalGoOn;
    });
    // The pop-up's first item is "no pivot levels" (mode 0).
    chart->pivotMode = int16_t(std::clamp<int16_t>(GetItemState(d, kPivotItem), 1, 3) - 1);
    DisposeDialog(d);
    return item;
}

OSErr AutoAuditDialog(int16_t mode) {
    KWPortKeeper port;
    DialogRef d = GetNewDialog(kAutoAuditDialogID, nullptr, WindowRef(-1));
    if (!d) return noErr;
    SetPortWindowPort(d);
    (void)SetDialogDefaultItem(d, 1);
    // Kept so that the switch can be put back when the dialog ends without starting a run.
    const uint8_t savedSwitch = g.auditOption;
    g.auditOption = 0;
    SetControlItemValue(d, kAutoBox, 0);
    ShowWindow(d);
    DrawDialog(d);
    DialogItemIndex item = KWModalUntil(-1, KWEndOnItems(3, [&](DialogItemIndex hit) {
        if (hit == kAutoBox) SetControlItemValue(d, kAutoBox, GetItemState(d, kAutoBox) ? 0 : 1);
    }));
    // Both pop-ups must be read before the dialog is disposed of.
    const int16_t option = GetItemState(d, kOptionItem);
    const int16_t pivot = GetItemState(d, kAutoPivotItem);
    DisposeDialog(d);

    KWWindowRec* main = MainListRecord();
    ListBlock* block = main ? main->listBlock : nullptr;
    if (item != kAutoRun || !block) {
        g.auditOption = savedSwitch;
        return noErr;
    }
    OSErr status = noErr;
    g.autoAdvance = 1;
    // Entries are numbered from 1, so the count is also the highest row the loop may use; the
    // clamp holds it within the list's capacity.
    const int16_t count = int16_t(std::clamp<int>(block->entryCount, 0, kListMaxSecurities));
    if (block->currentRow < 1 || block->currentRow > count) block->currentRow = 1;
    // The loop ends when the advance comes back to this row.
    block->autoAdvanceStart = block->currentRow;
    WindowRef progress = CreateProgressWindow(1002);
    // A start on an entry the advance skips is never reached again, so the pass ends after
    // as many entries as the list holds, wherever it began.
    for (int visited = 0; visited < count; ++visited) {
        if (KWWindowRec* p = GetKWWindowPtr(progress)) {
            p->auxIndex = option;
            p->pivotMode = pivot;
        }
        // Read anew on each pass because the advance moves currentRow, and checked again before it
        // indexes the entries.
        const int16_t row = block->currentRow;
        if (row >= 1 && row <= count) {
            const SecurityRec& e = block->entries[row];
            const bool stockLike = (e.kind >= kKindStock && e.kind <= kKindFund) || e.kind == kKindSpread;
            if (stockLike) status = SetAudit(e.dataFile, progress, mode);
        }
        // Leaving before the advance keeps currentRow on the entry whose audit failed.
        if (status != noErr) break;
        gWindowProcs.bumpSelectforNext(main, nullptr);
        if (block->currentRow == block->autoAdvanceStart) break;
    }
    g.autoAdvance = 0;
    CloseProgressWindow(progress);
    return status;
}
