// Summaries and top ten. Symbols go six to a line, each followed by eight blanks; the tables
// sort the list in place in a selection sort's order and sort it back by listIndex.
#include "analysis/summaries.h"

#include <algorithm>
#include <vector>

#include "analysis/reportfiles.h"
#include "database/datafile.h"
#include "database/listedit.h"
#include "foundation/strings.h"
#include "platform/pstring.h"

namespace {
constexpr int kSymbolsPerLine = 6;
constexpr int16_t kTableRows = 10;

// Writes the heading, then every passing entry's symbol; item 48 when none passed.
template <typename Passes>
void Summary(int16_t refNum, ListBlock* list, int16_t item, Passes passes) {
    // A report line that fails to write is let go, here and below: the writers have no status to pass on and the
    // report is shown as it came out.
    (void)RWrite("", refNum);
    Str255 s;
    RSet(s, "");
    RAddItem(s, item);
    (void)WritePString(s, refNum);
    int found = 0, onLine = 0;
    RSet(s, "");
    for (int i = 1; i <= list->entryCount; ++i) {
        const SecurityRec& e = list->entries[i];
        if (e.kind == kKindNoBars || !passes(e)) continue;
        ++found;
        RAddP(s, e.symbol);
        if (++onLine == kSymbolsPerLine) {
            (void)WritePString(s, refNum);
            RSet(s, "");
            onLine = 0;
        } else {
            AppendCString(s, "        ");
        }
    }
    if (found == 0) {
        RSet(s, "");
        RAddItem(s, 48);
        (void)WritePString(s, refNum);
    } else if (s[0]) {
        (void)WritePString(s, refNum);
    }
}

// Selection sort's order, largest key first (smallest with ascending); the first found wins a tie.
template <typename Key>
void SortList(KWWindowRec* main, bool ascending, Key key) {
    ListBlock* list = main->listBlock;
    const int n = std::clamp<int>(list->entryCount, 0, kListMaxSecurities);
    std::vector<double> keys(size_t(n) + 1);
    for (int i = 1; i <= n; ++i) keys[size_t(i)] = key(list->entries[i]);
    ReorderListItems(main, SelectionOrder(keys, ascending));
}

constexpr int16_t kSymbolColumn = 10;  // the heading's first column; a longer symbol widens it

// A row's first text: the symbol, and a future's contract month after it.
void SymbolText(const SecurityRec& e, Str255 s) {
    RSet(s, "");
    RAddP(s, e.symbol);
    if (e.contractMonth[0]) {
        AppendCString(s, " ");
        RAddP(s, e.contractMonth);
    }
}

// The first column's width for the list: every symbol whole, a blank before the next column.
int16_t SymbolColumn(const ListBlock* list) {
    int16_t width = kSymbolColumn;
    Str255 s;
    for (int i = 1; i <= list->entryCount && i < kListEntryCount; ++i) {
        SymbolText(list->entries[i], s);
        width = std::max<int16_t>(width, int16_t(s[0] + 1));
    }
    return std::min<int16_t>(width, 64);
}

void Row(int16_t refNum, const SecurityRec& e, int16_t symbolColumn) {
    Str255 s, t;
    SymbolText(e, s);
    RFit(s, symbolColumn);
    auto column = [&](auto fill) {
        RSet(t, "");
        fill(t);
        PadLeft(t, 10);
        RAddP(s, t);
    };
    column([&](Str255 x) { RAddPrice(x, e.last, e.priceFormat); });
    column([&](Str255 x) { RAddPrice(x, e.netChange, e.priceFormat); });
    column([&](Str255 x) { RAddFixed(x, e.stockAlerts[49], 1); });
    column([&](Str255 x) { RAddInt(x, e.volume); });
    column([&](Str255 x) { RAddFixed(x, e.stockAlerts[48], 1); });
    (void)WritePString(s, refNum);
}

void Heading(int16_t refNum, int16_t item, int16_t symbolColumn) {
    (void)RWrite("", refNum);
    Str255 s;
    RSet(s, "");
    RAddItem(s, item);
    (void)WritePString(s, refNum);
    // The column labels, the first widened as the rows' symbols are.
    Str255 labels, rest;
    RSet(labels, "");
    RAddItem(labels, 52);
    RSet(s, "");
    RSet(rest, "");
    for (int i = 1; i <= labels[0]; ++i) {
        Str255& to = i <= kSymbolColumn ? s : rest;
        to[++to[0]] = labels[i];
    }
    RFit(s, symbolColumn);
    RAddP(s, rest);
    (void)WritePString(s, refNum);
}

bool Tradable(const SecurityRec& e) { return e.kind >= kKindStock && e.kind <= kKindOption; }
}  // namespace

void DoSummary(double t, int16_t refNum, ListBlock* list, int16_t item, int16_t k) {
    Summary(refNum, list, item,
            [&](const SecurityRec& e) { return t >= 0 ? e.stockAlerts[k] >= t : e.stockAlerts[k] <= t; });
}

void DoSummaryS(int16_t refNum, ListBlock* list, int16_t item, int16_t k, int16_t v) {
    Summary(refNum, list, item,
            [&](const SecurityRec& e) { return v >= 0 ? e.alertExtras[k] >= v : e.alertExtras[k] <= v; });
}

void DoTopTen(int16_t refNum, KWWindowRec* main) {
    ListBlock* list = main->listBlock;
    const int n = list->entryCount;
    for (int i = 1; i <= n; ++i) {
        SecurityRec& e = list->entries[i];
        const double previous = double(e.last) - e.netChange;
        e.stockAlerts[49] = previous != 0 ? float(e.netChange / previous * 100.0) : 0.0f;
        e.stockAlerts[48] = e.stockAlerts[16] != 0 ? float(double(e.volume) / e.stockAlerts[16] * 100.0) : 0.0f;
    }
    const int16_t symbols = SymbolColumn(list);
    SortList(main, false, [](const SecurityRec& e) { return double(e.stockAlerts[49]); });
    Heading(refNum, 49, symbols);
    for (int p = 1; p <= kTableRows && p <= n; ++p) {
        const SecurityRec& e = list->entries[p];
        if (e.netChange > 0 && Tradable(e)) Row(refNum, e, symbols);
    }
    // Ten positions from the bottom: n down to n - 9.
    Heading(refNum, 50, symbols);
    for (int p = n; p >= n - (kTableRows - 1) && p >= 1; --p) {
        const SecurityRec& e = list->entries[p];
        if (e.netChange < 0 && Tradable(e)) Row(refNum, e, symbols);
    }
    SortList(main, false, [](const SecurityRec& e) { return double(e.volume); });
    Heading(refNum, 51, symbols);
    for (int p = 1; p <= kTableRows && p <= n; ++p) Row(refNum, list->entries[p], symbols);
    SortList(main, true, [](const SecurityRec& e) { return double(e.listIndex); });
}

void WriteReportSummaries(int16_t refNum, ListBlock* list) {
    DoSummaryS(refNum, list, 54, 35, 1);
    DoSummaryS(refNum, list, 55, 31, 90);
    DoSummaryS(refNum, list, 56, 36, 1);
    DoSummaryS(refNum, list, 57, 31, -90);
    DoSummaryS(refNum, list, 58, 37, 1);
    DoSummaryS(refNum, list, 59, 34, 1);
    DoSummary(1.0, refNum, list, 76, 46);
    DoSummary(-1.0, refNum, list, 77, 46);
    DoSummaryS(refNum, list, 79, 45, 1);
    DoSummaryS(refNum, list, 80, 45, -1);
    DoSummary(100.0, refNum, list, 39, 13);
    DoSummary(-100.0, refNum, list, 38, 13);
    DoSummary(85.0, refNum, list, 45, 14);
    DoSummary(-85.0, refNum, list, 46, 14);
    DoSummaryS(refNum, list, 47, 22, 1);
}
