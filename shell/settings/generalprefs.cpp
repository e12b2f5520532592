// The general-preferences and market-view dialogs over `generalPrefs`, and the pivot levels
// of the whole list switched on or off with the general dialog's check box.
#include "database/listwindow.h"
#include "foundation/resfile.h"
#include "platform/resources.h"
#include "records/securityrec.h"
#include "shell/settings/prefs.h"
#include "shell/settings/settingsdialogs.h"
#include "ui/dialogkit.h"
#include "ui/errors.h"

namespace {
enum : int16_t { kOKItem = 1, kCancelItem = 2 };
enum : int16_t { kMarginItem = 4, kAdjustItem = 11, kPivotItem = 17, kAlertChartItem = 18 };
constexpr int16_t kFirstBreadthItem = 4, kBreadthItems = 5;

// The pop-ups 5 to 9 and the words they show, in the record's order from 0x02.
int16_t* ChoiceWord(GeneralPrefs* p, int16_t item) {
    switch (item) {
        case 5: return &p->chartStyleChoice;
        case 6: return &p->textSizeChoice;
        case 7: return &p->shiftUnit;
        case 8: return &p->studyOptions[0];
        case 9: return &p->studyOptions[1];
        case 10: return &p->defaultPeriodicity;
        default: return nullptr;
    }
}

int16_t TextSizeOf(int16_t choice) { return choice == 2 ? 10 : choice == 3 ? 12 : choice == 4 ? 14 : 9; }

// The loader's corrections first, so that a period or spacing of 0 never reaches a chart.
void SavePrefsBlock(GeneralPrefs* prefs) {
    FixGeneralPrefs(prefs);
    uint8_t block[kGeneralPrefsSize];
    EncodeGeneralPrefs(*prefs, block);
    OSErr err = SaveArray(g.prefsResFile, kGNRLType, kGeneralPrefsID, block, kGeneralPrefsSize);
    if (err == noErr) {
        UpdateResFile(g.prefsResFile);
        err = ResError();
    }
    ErrorHandler(err);
}

// Runs a dialog until OK or Cancel; the check boxes among `boxes` flip when clicked, and OK
// stands only once `accept` takes the fields.
template <typename Accept>
bool RunUntilOK(DialogRef dialog, std::initializer_list<int16_t> boxes, Accept accept) {
    ShowWindow(dialog);
    SetPortWindowPort(dialog);
    const int16_t ok = KWModalUntil(0, [&](DialogItemIndex hit) -> int16_t {
        if (hit == kCancelItem || hit == 0) return 0;
        for (int16_t b : boxes)
            if (hit == b) TestAndSetButton(dialog, hit);
        return hit == kOKItem && accept() ? 1 : kModalGoOn;
    });
    return ok == 1;
}
}  // namespace

void TogglePivots(Boolean on) {
    ListBlock* list = MainListBlock();
    for (int16_t i = 1; list && i <= list->entryCount; ++i) {
        SecurityRec& e = list->entries[i];
        float* level = e.pivots;  // [0] is the pivot price itself, never changed here
        for (int k = 1; k <= 4; ++k) {
            if (!on) {
                if (level[k] > 0) level[k] = -level[k];
                continue;
            }
            if (level[k] < 0) level[k] = -level[k];
        }
        if (!on) continue;
        // Levels the day's range has already crossed stay marked.
        for (int k : {1, 3})
            if (level[k] < e.high) level[k] = -level[k];
        for (int k : {2, 4})
            if (e.low > 0 && level[k] > e.low) level[k] = -level[k];
    }
}

Boolean SetGnrl(GeneralPrefs* prefs) {
    KWPortKeeper keep;
    DialogRef dialog = GetNewDialog(kGeneralDialogID, nullptr, WindowRef(-1));
    if (!dialog) {
        keep.Restore();  // the alert may leave another port current, and it stays so
        return ErrorHandler(resNotFound), false;
    }
    KWShowNumber(dialog, kMarginItem, prefs->rightMarginBars);
    for (int16_t item = 5; item <= 10; ++item) SetItemState(dialog, item, *ChoiceWord(prefs, item), nullptr);
    SetItemState(dialog, kAdjustItem, prefs->adjustForDistributions, nullptr);
    SetItemState(dialog, kPivotItem, prefs->pivotAlertsOn, nullptr);
    SetItemState(dialog, kAlertChartItem, prefs->alertBringsChart, nullptr);
    if (prefs->variantMode == 0) {
        HideDialogItem(dialog, kPivotItem);
        HideDialogItem(dialog, kAlertChartItem);
    }
    int16_t margin = 0;
    bool ok = RunUntilOK(dialog, {kAdjustItem, kPivotItem, kAlertChartItem},
                         [&] { return KWReadNumber(dialog, kMarginItem, &margin); });
    if (ok) {
        for (int16_t item = 5; item <= 10; ++item) *ChoiceWord(prefs, item) = GetItemState(dialog, item);
        prefs->adjustForDistributions = GetItemState(dialog, kAdjustItem);
        int16_t pivots = GetItemState(dialog, kPivotItem);
        if (pivots != prefs->pivotAlertsOn) {
            TogglePivots(pivots != 0);
            prefs->pivotAlertsOn = pivots;
        }
        prefs->alertBringsChart = GetItemState(dialog, kAlertChartItem);
        prefs->rightMarginBars = margin;
        SavePrefsBlock(prefs);
        g.defaultChartStyle = int16_t(prefs->chartStyleChoice - 1);
        g.chartTextSize = TextSizeOf(prefs->textSizeChoice);
    }
    DisposeDialog(dialog);
    return ok;
}

Boolean SetMarketView() {
    KWPortKeeper keep;
    DialogRef dialog = GetNewDialog(kMarketViewDialogID, nullptr, WindowRef(-1));
    if (!dialog) {
        keep.Restore();  // the alert may leave another port current, and it stays so
        return ErrorHandler(resNotFound), false;
    }
    GeneralPrefs* p = &g.generalPrefs;
    int16_t* words[kBreadthItems] = {&p->breadthPeriods[0], &p->breadthPeriods[1], &p->breadthPeriods[2],
                                     &p->breadthPeriods[3], &p->breadthSpacing};
    for (int16_t k = 0; k < kBreadthItems; ++k) KWShowNumber(dialog, int16_t(kFirstBreadthItem + k), *words[k]);
    int16_t read[kBreadthItems] = {};
    bool ok = RunUntilOK(dialog, {}, [&] {
        for (int16_t k = 0; k < kBreadthItems; ++k)
            if (!KWReadNumber(dialog, int16_t(kFirstBreadthItem + k), &read[k])) return false;
        return true;
    });
    if (ok) {
        for (int16_t k = 0; k < kBreadthItems; ++k) *words[k] = read[k];
        SavePrefsBlock(p);
    }
    DisposeDialog(dialog);
    return ok;
}
