// Sorting and ranking the main list: the rank column's text for a rank code, the selection
// sort of the entries by the code's key, and the rank pop-up of the column labels.
#include "analysis/sortrank.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

#include "database/datafile.h"
#include "database/listedit.h"
#include "database/listrows.h"
#include "database/listwindow.h"
#include "foundation/numbers.h"
#include "foundation/prices.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/alerts.h"
#include "platform/cursors.h"
#include "platform/menus.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/menuitems.h"
#include "records/rankcodes.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "ui/dialogkit.h"
#include "ui/windows.h"

namespace {
constexpr int16_t kKindNamesList = 138, kCandleNamesList = 208, kNoSectorItem = 44, kNoGapItem = 48;
// A candle pattern outside 1-28 shows item 29, and sector strings are looked up only for numbers 1
// to 500.
constexpr int16_t kUnknownPattern = 29, kSectorCount = 500;

// kNone leaves the entries where they stand. The two numeric orders sort on NumericKey, while
// kTextAscending ignores those keys and compares the strings themselves.
enum class Order { kNone, kDescending, kAscending, kTextAscending };

// What a code ranks by: its order, and whether its text is a one-decimal percent.
struct RankPlan {
    // A code that PlanOf does not know keeps this default, and SortandRankRows then returns
    // without sorting.
    Order order = Order::kNone;
    bool percentKey = false;  // the key is the percent x 1000, truncated (also alertExtras[kExtraRankPercent])
    bool analysis = false;    // an analysis value: its age against the list is checked
};

RankPlan PlanOf(int16_t code) {
    RankPlan p;
    switch (code) {
        case rankLast:
        case rankHigh:
        case rankLow:
        case rankOpen:
        case rankSector:
        case rankDate:
        case rankCandle:
        case rankGap:
        case rankNetChange:
        case rankYearRange:
        case rankVolume:
        case rankOpenInterest:
        case rankVolumeChange:
        case rankAverageVolume:
        case rankVolatility: p.order = Order::kDescending; break;
        case rankSymbol:
        case rankName: p.order = Order::kTextAscending; break;
        case rankKind:
        case rankListOrder: p.order = Order::kAscending; break;
        case rankPercentChange:
        case rankOfYearHigh:
        case rankOfYearLow:
        case rankVolumeRatio:
            p.order = Order::kDescending;
            p.percentKey = true;
            break;
        // The order is kNone, just as for an unknown code, so SortandRankRows has to test for
        // rankClear by name to get as far as blanking the cells.
        case rankClear: break;
        default:
            if (code >= rankFirstAnalysis && code <= rankLastAnalysis) {
                p.order = Order::kDescending;
                const int k = code - rankAnalysisBase;
                // Analysis values 1, 4 and 9 are left out of the age check. They are the same
                // three that RankText shows as whole numbers, so keep the two lists in step.
                p.analysis = k != 1 && k != 4 && k != 9;
            }
            break;
    }
    return p;
}

// A zero divisor gives 0, so an entry without a year high or an average volume gets a finite key
// instead of infinity.
double Ratio(double a, double b) { return b == 0 ? 0.0 : a / b; }

// The one-decimal percent of a code as its 32-bit key (value x 1000, truncated).
int32_t PercentKey(const SecurityRec& e, int16_t code) {
    double v = 0;
    switch (code) {
        // Last less the change is the price the change started from. With last 45 and change 5 the
        // ratio is 5 / 40 = 0.125, the key 125 and the percent 12.5.
        case rankPercentChange: v = Ratio(e.netChange, double(e.last) - e.netChange); break;
        case rankOfYearHigh: v = Ratio(e.last, e.yearHigh); break;
        case rankOfYearLow: v = Ratio(e.last, e.yearLow); break;
        case rankVolumeRatio: v = Ratio(double(e.volume), e.stockAlerts[16]); break;
        default: break;
    }
    bool ok = true;
    return TruncToLong(v * 1000.0, &ok);
}

// The percent key is handed in, not worked out again, so that the year-high, year-low and
// volume-ratio codes sort on the very number their text shows. Entries with the same shown percent
// therefore tie.
double NumericKey(const SecurityRec& e, int16_t code, int32_t percentKey) {
    switch (code) {
        case rankLast: return e.last;
        case rankHigh: return e.high;
        case rankLow: return e.low;
        case rankOpen: return e.open;
        case rankKind: return e.kind;
        case rankSector: return e.sector;
        // RankText makes the same choice between the two dates; if only one of them changed, the
        // column would show a date the list is not sorted by.
        case rankDate: return g.feedConnected ? e.historyDate : e.lastDate;
        case rankCandle: return e.alertExtras[kExtraCandlePattern];
        case rankGap: return e.stockAlerts[47];
        case rankListOrder: return e.listIndex;
        case rankNetChange: return e.netChange;
        case rankPercentChange: return e.percentChange;
        case rankOfYearHigh:
        case rankOfYearLow:
        case rankVolumeRatio: return percentKey;
        // Slot 49 is shared with the screening, which keeps its own field value there.
        // SortandRankRows refills it with high less low just before this is read.
        case rankYearRange: return e.stockAlerts[49];
        case rankVolume: return e.volume;
        case rankOpenInterest: return e.openInterest;
        case rankVolumeChange: return e.volumeChange;
        case rankAverageVolume: return e.stockAlerts[16];
        case rankVolatility: return e.volatility;
        default:
            // The subtraction must stay within 1-49 to index stockAlerts; a code outside that gets
            // key 0, so its entries tie.
            return code > rankAnalysisBase && code - rankAnalysisBase < 50 ? e.stockAlerts[code - rankAnalysisBase]
                                                                           : 0.0;
    }
}

void Whole(double v, Str255 out) {
    bool ok = true;
    NumToString(TruncToLong(v, &ok), out);
}

// Text padded with "." to the rank column's width.
void Dotted(ConstStr255Param text, int16_t width, Str255 out) {
    CopyPStrings(text, out);
    // The width comes from the column's pixels and can be zero or negative for a narrow column;
    // the text then stays unpadded. The upper bound keeps within what a Pascal string can hold.
    if (width > 0 && width < 255) PadRight(out, width, '.');
}

// The output is the entry's own cell, and a case that writes nothing leaves the previous text
// standing. That is how the symbol and name codes behave when the list is showing the other of the
// two.
void RankText(SecurityRec& e, int16_t code, int32_t percentKey, int16_t width, Str255 out) {
    const int16_t f = e.priceFormat;
    switch (code) {
        case rankSymbol:
            if (g.quoteMonitorOn && !g.listShowsNames) Dotted(e.symbol, width, out);
            break;
        case rankName:
            if (g.quoteMonitorOn && g.listShowsNames) Dotted(e.name, width, out);
            break;
        case rankKind: GetIndString(out, kKindNamesList, e.kind); break;
        case rankSector:
            out[0] = 0;
            // The string is emptied first, so an empty result afterwards means no sector name was
            // found, and the stock text of item 44 replaces it.
            if (e.sector >= 1 && e.sector <= kSectorCount) LoadAnyString(g.sectorsResFile, e.sector, out);
            if (out[0] == 0) GetIndString(out, kAppNamesList, kNoSectorItem);
            break;
        case rankDate: ReDate(g.feedConnected ? e.historyDate : e.lastDate, out); break;
        case rankCandle: {
            const int16_t p = e.alertExtras[kExtraCandlePattern];
            GetIndString(out, kCandleNamesList, p >= 1 && p <= 28 ? p : kUnknownPattern);
            break;
        }
        case rankGap:
            if (e.stockAlerts[47] != 0) {
                FloatToString(e.stockAlerts[47], f, out);
                Str255 date;
                ReDate(e.alertExtras[kExtraGapDay], date);
                // The length byte is raised before it is used as the index: a text of 5 characters
                // becomes 6 long and the blank lands in position 6.
                out[++out[0]] = ' ';
                CatenatePStrings(out, date);
            } else {
                GetIndString(out, kProgressTextList, kNoGapItem);
                // Only the first four characters of the no-gap text are kept.
                out[0] = std::min<uint8_t>(out[0], 4);
            }
            break;
        case rankPercentChange:
        case rankOfYearHigh:
        case rankOfYearLow:
        case rankVolumeRatio: OneDecimalText(percentKey, out); break;
        case rankYearRange: FloatToString(e.stockAlerts[49], f, out); break;
        case rankVolumeChange: Whole(e.volumeChange, out); break;
        case rankAverageVolume: Whole(e.stockAlerts[16], out); break;
        case rankVolatility: Whole(e.volatility, out); break;
        case rankClear: out[0] = 0; break;
        default:
            if (code >= rankFirstAnalysis && code <= rankLastAnalysis) {
                const int k = code - rankAnalysisBase;
                if (k == 1 || k == 4 || k == 9) Whole(e.stockAlerts[k], out);
                else FloatToString(e.stockAlerts[k], 2, out);
            }
            break;
    }
}

// False means the cell is not touched at all. rankClear falls under the default and must give
// true, since writing its empty text is what blanks the column.
bool HasText(int16_t code) {
    switch (code) {
        case rankLast:
        case rankHigh:
        case rankLow:
        case rankOpen:
        case rankListOrder:
        case rankNetChange:
        case rankVolume:
        case rankOpenInterest: return false;
        case rankSymbol:
        case rankName: return g.quoteMonitorOn != 0;
        default: return true;
    }
}

// Case-blind text order of two Pascal strings.
int CompareText(ConstStr255Param a, ConstStr255Param b) {
    const int n = std::min(a[0], b[0]);
    for (int i = 1; i <= n; ++i) {
        // The characters are unsigned bytes, so accented ones above 127 reach tolower as valid
        // values and not as negative numbers.
        const int x = std::tolower(a[i]), y = std::tolower(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    // When one string begins with the whole of the other, the shorter comes first: "AB" before
    // "ABC".
    return a[0] == b[0] ? 0 : (a[0] < b[0] ? -1 : 1);
}
}  // namespace

// Items map to codes by position, so the menu's order and the numbering of the rank codes must
// change together. Item 3 gives rankKind + 2, item 8 rankVolumeChange + 1 and item 12
// rankFirstAnalysis + 2. The last item is tested before the ranges, so it means clear however long
// the menu is.
int16_t RankCodeOfItem(int16_t item, int16_t count) {
    if (item < 1 || item > count) return rankNone;
    if (item == count) return rankClear;
    if (item <= 5) return int16_t(rankKind + item - 1);
    if (item == 6) return rankYearRange;
    if (item <= 9) return int16_t(rankVolumeChange + item - 7);
    return int16_t(rankFirstAnalysis + item - 10);
}

int16_t HandleRankPopUp() {
    MenuRef m = g.menuRankPopUp ? g.menuRankPopUp : GetMenuHandle(kRankMenuID);
    if (!m) return 0;
    const int32_t choice = PopUpMenuSelect(m, g.lastClickPoint.v, int16_t(g.lastClickPoint.h - 20), 1);
    // The low word of the choice is the item number. It is 0 when nothing was picked, which comes
    // back as rankNone.
    return RankCodeOfItem(int16_t(choice & 0xFFFF), CountMenuItems(m));
}

void SortandRank(int16_t code) { SortandRankRows(code, nullptr, 0); }

// With rows given, the list is a screened one: rows holds the survivors' present positions,
// counted from 1, and they still have to be moved together. Every way out after the block check
// must therefore gather them, sorted or not.
void SortandRankRows(int16_t code, const std::vector<int16_t>* rows, int16_t clearTo) {
    // The label codes are turned into the codes they stand for first, because PlanOf has no case
    // for them.
    if (code == rankNetChangeLabel) code = rankNetChange;
    if (code == rankPercentLabel) code = rankPercentChange;
    const RankPlan plan = PlanOf(code);
    KWWindowRec* main = MainListRecord();
    ListBlock* block = main ? main->listBlock : nullptr;
    if (!block) return;
    // The list's i-th entry: its row, or where it still stands before the gather below.
    auto rowOf = [rows](int16_t i) { return rows ? (*rows)[size_t(i - 1)] : i; };
    auto gatherInOrder = [&] {
        if (!rows) return;
        // Slot 0 stays unused, as in the other order and key arrays here, so that index p is list
        // place p.
        std::vector<int16_t> from(rows->size() + 1, 0);
        for (int16_t p = 1; p <= int16_t(rows->size()); ++p) from[size_t(p)] = rowOf(p);
        GatherListItems(main, from, clearTo);
    };
    if (plan.order == Order::kNone && code != rankClear) return gatherInOrder();
    if (WindowRef w = g.mainWindow) {
        ShowWindow(w);
        SelectWindow(w);
        SetPortWindowPort(w);
        (void)InvalWindowRect(w, &main->controlRect);
    }
    // A code in neither range leaves rankColumn as it was, including a value the screening has
    // just set.
    if (code >= rankPercentChange && code <= rankOfYearLow) block->rankColumn = code;
    else if ((code >= rankKind && code <= rankDate) || code == rankVolatility || code == rankClear)
        block->rankColumn = rankNone;

    const int16_t count =
        rows ? int16_t(rows->size()) : int16_t(std::clamp<int>(block->entryCount, 0, kListMaxSecurities));
    // An empty screen result still goes through the gather, which is also given clearTo, the
    // length of the list before the screen.
    if (count == 0) return gatherInOrder();
    main->modified = 1;
    if (g.menuFile) EnableMenuItem(g.menuFile, kFileSaveItem);
    const bool watch = code == rankSymbol || code == rankName;
    if (watch && g.cursors[0]) SetCursor(g.cursors[0]);

    const int cell = std::clamp<int>(g.listColumnCount - 1, 0, 19);
    const Rect& column = main->columnRects[std::clamp<int>(g.listColumnCount, 1, kRecordRects - 1)];
    // Six pixels are reckoned per character, less one character: a column 78 pixels wide gives 78
    // / 6 - 1 = 12.
    const int16_t width = int16_t((column.right - column.left) / 6 - 1);
    std::vector<double> keys(size_t(count) + 1);
    int stale = 0;
    const bool text = HasText(code);
    for (int16_t i = 1; i <= count; ++i) {
        SecurityRec& e = block->entries[rowOf(i)];
        // This has to come before RankText and NumericKey, which both read the range from slot 49.
        if (code == rankYearRange) e.stockAlerts[49] = e.yearHigh - e.yearLow;
        int32_t percentKey = 0;
        if (plan.percentKey) {
            percentKey = PercentKey(e, code);
            // The stored score keeps its 16-bit field: the key saturates there.
            e.alertExtras[kExtraRankPercent] = int16_t(std::clamp<int32_t>(percentKey, -32767, 32767));
        }
        if (text) RankText(e, code, percentKey, width, e.cells[cell]);
        if (plan.analysis && e.alertExtras[kExtraAnalysedDay] < block->latestDate) ++stale;
        const double k = NumericKey(e, code, percentKey);
        // A NaN compares false with everything and would upset the sort, so a key that is not
        // finite becomes the lowest: last in a descending order, first in an ascending one.
        keys[size_t(i)] = std::isfinite(k) ? k : -HUGE_VAL;
    }

    if (code != rankClear) {
        // A selection sort's order (the first of equal keys found wins each place), found on
        // the keys, then each entry moved once.
        std::vector<int16_t> order;
        if (plan.order == Order::kTextAscending) {
            // Nothing has moved yet, so the strings are read through rowOf; a plain index would
            // hit entries that were screened out.
            auto text = [&](int16_t i) -> const uint8_t* {
                const SecurityRec& e = block->entries[rowOf(i)];
                return code == rankSymbol ? e.symbol : e.name;
            };
            // Last in the alphabet ranks lowest.
            const std::vector<int32_t> rank =
                RanksOf(size_t(count), [&](int16_t a, int16_t b) { return CompareText(text(a), text(b)) > 0; });
            order = SelectionOrderOfRanks(rank);
        } else {
            order = SelectionOrder(keys, plan.order == Order::kAscending);
        }
        if (rows) {
            // The sort answers in places among the survivors, while the gather needs rows of the
            // block. With rows 2, 5 and 9, an order entry of 3 becomes 9.
            for (size_t p = 1; p < order.size(); ++p) order[p] = rowOf(order[p]);
            GatherListItems(main, order, clearTo);
        } else {
            ReorderListItems(main, order);
        }
    } else {
        // Clearing sorts nothing, but a screened list must still close up in its old order.
        gatherInOrder();
    }
    if (g.mainWindow) KWInvalRect(g.mainWindow);
    InitCursor();
    // One outdated entry is tolerated; the alert comes from two on, and only after the sorted list
    // is in place.
    if (stale > 1) StopAlert(kStaleAnalysisAlertID, MyModalFilter);
}
