// Screening (dialog 294): the main list cut down to the entries whose value of one field
// passes a comparison, ranked by that field, as an unsaved list titled "Untitled".
#include "analysis/screening.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/sortrank.h"
#include "database/listblock.h"
#include "database/listedit.h"
#include "database/listwindow.h"
#include "foundation/prices.h"
#include "foundation/strings.h"
#include "platform/cursors.h"
#include "platform/alerts.h"
#include "platform/dialogs.h"
#include "platform/pstring.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/rankcodes.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "ui/dialogkit.h"

namespace {
enum : int16_t {
    kOK = 1,
    kCancel = 2,
    kFieldItem = 4,
    kOpItem = 5,
    kFirstValue = 6,
    kSecondValue = 7,
    kFirstOpText = 8,
    kSecondOpText = 9
};
constexpr int16_t kDefaultsList = 203, kAlwaysNonZeroField = 29;
constexpr const char* kNotEqual = "\xAD";  // the not-equal sign

double Ratio(double a, double b) { return b == 0 ? 0.0 : a / b; }

bool Passes(double x, int16_t op, double A, double B) {
    switch (op) {
        case kScreenOutside: return x > A || x < B;
        case kScreenInside: return x < A && x > B;
        case kScreenAbove: return x > A;
        case kScreenBelow: return x < A;
        case kScreenEqual: return x == A;
        case kScreenNotEqual: return x != A;
        default: return false;
    }
}

// The comparison's texts, and the second value shown only for the two band comparisons.
void ShowComparison(DialogRef d, int16_t op) {
    static const char* const kFirst[7] = {"", ">", "<", ">", "<", "=", kNotEqual};
    SetFieldText(d, kFirstOpText, kFirst[std::clamp<int16_t>(op, 1, 6)]);
    SetFieldText(d, kSecondOpText, op == kScreenOutside ? " OR <" : op == kScreenInside ? "AND >" : "");
    if (op == kScreenOutside || op == kScreenInside) {
        ShowDialogItem(d, kSecondValue);
        ShowDialogItem(d, kSecondOpText);
    } else {
        HideDialogItem(d, kSecondValue);
        HideDialogItem(d, kSecondOpText);
    }
}

void ShowFieldDefaults(DialogRef d, int16_t field, int16_t* op) {
    if (field >= 1 && field <= 15) {
        const int16_t f = std::min<int16_t>(field, 14);
        Str255 t;
        GetIndString(t, kDefaultsList, int16_t(2 * f - 1));
        SetDialogItemText(d, kFirstValue, t);
        GetIndString(t, kDefaultsList, int16_t(2 * f));
        SetDialogItemText(d, kSecondValue, t);
    } else if (field == kAlwaysNonZeroField) {
        SetFieldText(d, kFirstValue, "0");
        *op = kScreenNotEqual;
        SetControlItemValue(d, kOpItem, *op);
        ShowComparison(d, *op);
    }
}
}  // namespace

double ScreenValue(const SecurityRec& e, int16_t f) {
    if (f >= 1 && f <= 14) return e.stockAlerts[f];
    switch (f) {
        case 17: return e.last;
        case 18: return e.netChange;
        case 19: return Ratio(e.netChange, double(e.last) - e.netChange) * 100.0;
        case 20: return Ratio(e.last, e.yearHigh) * 100.0;
        case 21: return Ratio(e.last, e.yearLow) * 100.0;
        case 22: return double(e.yearHigh) - e.yearLow;
        case 23: return e.volume;
        case 24: return e.openInterest;
        case 25: return e.volumeChange;
        case 26: return e.stockAlerts[16];  // the average volume, as rank code 210 shows it
        case 27: return Ratio(double(e.volume), e.stockAlerts[16]) * 100.0;
        default: return e.stockAlerts[49];
    }
}

namespace {
// Fields 1-14 and the average-volume ones read what the Master Analysis stored; an entry it
// never analysed holds zeros there, which pass or fail any comparison by chance.
bool ReadsAnalysis(int16_t f) { return (f >= 1 && f <= 14) || f == 26 || f == 27; }

bool AnyAnalysed(const ListBlock& block, int16_t count) {
    for (int16_t i = 1; i <= count; ++i)
        if (block.entries[i].alertExtras[kExtraAnalysedDay] > 0) return true;  // the day of its last analysis
    return false;
}

void TellUser(const std::string& text) {
    Str255 s;
    SetPString(s, text.c_str());
    AlertStdAlertParamRec param;
    param.filterProc = MyModalFilter;
    DialogItemIndex hit = 0;
    (void)StandardAlert(kAlertNoteAlert, s, nullptr, &param, &hit);
}
}  // namespace

int16_t ScreenRankCode(int16_t f) {
    if (f >= 1 && f <= 14) return int16_t(rankAnalysisBase + f);
    static const int16_t kCodes[] = {rankLast,         rankNetChange,     rankPercentChange, rankOfYearHigh,
                                     rankOfYearLow,    rankYearRange,     rankVolume,        rankOpenInterest,
                                     rankVolumeChange, rankAverageVolume, rankVolumeRatio};  // fields 17..27
    return f >= 17 && f <= 27 ? kCodes[f - 17] : int16_t(rankNone);
}

void BuildListFromScreen(int16_t field, int16_t op, ConstStr255Param firstText, ConstStr255Param secondText) {
    KWWindowRec* main = MainListRecord();
    ListBlock* block = main ? main->listBlock : nullptr;
    if (!block) return;
    Str255 a, b;
    CopyPStrings(firstText, a);
    CopyPStrings(secondText, b);
    float A = 0, B = 0;
    if (a[0]) StringToFloat(a, &A);
    if (b[0]) StringToFloat(b, &B);
    const int16_t count = int16_t(std::clamp<int>(block->entryCount, 0, kListMaxSecurities));
    if (count > 0 && ReadsAnalysis(field) && !AnyAnalysed(*block, count)) {
        TellUser("No analysis is stored for this list: run Special > Master Analysis first, then screen it.");
        return;
    }
    const int16_t code = ScreenRankCode(field);
    if (code) block->rankColumn = code;
    const bool keepsValue = (field >= 17 && field <= 25) || field == 27;
    const bool analysisOnly = ReadsAnalysis(field);

    // The survivors stay where they stand until the ranking has ordered them: each is then
    // moved once, to its place (a 12 KB copy apiece is what a screen of the list costs).
    std::vector<int16_t> kept;
    kept.reserve(size_t(count));
    for (int16_t i = 1; i <= count; ++i) {
        SecurityRec& e = block->entries[i];
        const double x = ScreenValue(e, field);
        if (keepsValue) e.stockAlerts[49] = float(x);
        // An entry the analysis never reached has no value to pass with (breadth series, a
        // security added since the last run).
        if ((analysisOnly && e.alertExtras[kExtraAnalysedDay] <= 0) || !Passes(x, op, A, B)) {
            ReleaseListEntry(&e);
            DisposeChartChain(&e);
            DisposeHistoryBuffer(&e);
            continue;
        }
        kept.push_back(i);
    }
    const int16_t k = int16_t(kept.size());
    if (k == count) {  // the list stays as it was: say so, or the screen looks as if it never ran
        TellUser("All " + std::to_string(count) + (count == 1 ? " security passed" : " securities passed") +
                 " the screen; the list is unchanged.");
        return;
    }
    for (int16_t r = 1; r <= k; ++r) block->entries[kept[size_t(r - 1)]].listIndex = r;
    SetEntryCount(block, k);
    block->currentRow = 0;
    SortandRankRows(code ? code : block->rankColumn, &kept, count);
    main->hasFile = 0;
    SetPString(main->title, "Untitled");
    main->modified = 1;
    if (WindowRef w = g.mainWindow) {
        (void)InvalWindowRect(w, &main->controlRect);
        gListServices.setWindowTitle(w, main->title);
    }
    ResetMainScrollParameters(main);
}

void Screening() {
    DialogRef d = GetNewDialog(kScreeningDialogID, nullptr, WindowRef(-1));
    if (!d) return;
    KWPortKeeper port;
    SetPortWindowPort(d);
    (void)SetDialogDefaultItem(d, kOK);
    ShowWindow(d);
    int16_t field = 1, op = kScreenOutside;
    ShowFieldDefaults(d, field, &op);
    ShowComparison(d, op);
    DrawDialog(d);
    DialogItemIndex item = KWModalUntil(-1, KWEndOnItems(kCancel, [&](DialogItemIndex hit) {
        if (hit == kFieldItem) {
            field = GetItemState(d, kFieldItem);
            ShowFieldDefaults(d, field, &op);
        } else if (hit == kOpItem) {
            op = GetItemState(d, kOpItem);
            ShowComparison(d, op);
        }
    }));
    if (item == kOK) {
        if (g.cursors[0]) SetCursor(g.cursors[0]);
        Str255 first, second;
        GetDialogItemText(d, kFirstValue, first);
        GetDialogItemText(d, kSecondValue, second);
        if (field == kAlwaysNonZeroField) {
            op = kScreenNotEqual;
            SetPString(first, "0");
        }
        HideWindow(d);  // what the screen tells the user stands alone, over the list
        BuildListFromScreen(field, op, first, second);
    }
    DisposeDialog(d);
    InitCursor();
}
