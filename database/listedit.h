// Changing the open list: adding, removing, re-reading and swapping entries with their
// quote slots, and the two-list membership choice that replaces the list's contents.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/types.h"
#include "records/resourceids.h"

struct ChartWindowNode;
struct ListFileReport;
struct SecurityRec;

struct KWWindowRec;

constexpr int16_t kRemovedSlotRow = 1499;  // row of a removed entry's slot; never shown live
constexpr int32_t kMaxQuoteSlot = 900;     // request ids 901..1000 belong to the market chains

void AddToList(FSSpec file, WindowRef mainWindow);
void RemoveFromList(FSSpec file, WindowRef mainWindow);
void HandleRemove(int16_t mode, WindowRef mainWindow);
void AdjustListData(FSSpec file, WindowRef mainWindow);
void UpdateTheList();
void SwapListItems(KWWindowRec* main, int16_t a, int16_t b);
// Puts the entry first found at row order[p] into row p, for rows 1 to order.size() - 1
// (order[0] is unused), moving each entry once: the quote slots' rows and the current row
// end where a run of SwapListItems to the same order leaves them.
void ReorderListItems(KWWindowRec* main, const std::vector<int16_t>& order);
// The entries of the rows from[1..k] (distinct rows, the other rows' entries already let go)
// moved to rows 1..k in that order, each once (a row's entry that must leave before another
// comes in goes round through one spare), their quote slots and the current row going along
// (a current row of the list not among them: none); then rows k + 1 .. clearTo are zeroed.
void GatherListItems(KWWindowRec* main, const std::vector<int16_t>& from, int16_t clearTo);
// The order a selection sort of rows 1..n leaves (index 0 unused): at each row the first of the
// best entries still unplaced takes it, and the row's own entry goes to the place the winner
// left. Found in O(n log n) from each row's rank (a higher rank is better, equal ranks tie) or
// from its key (largest first unless `ascending`).
std::vector<int16_t> SelectionOrderOfRanks(const std::vector<int32_t>& rank);
std::vector<int16_t> SelectionOrder(const std::vector<double>& keys, bool ascending);
// Ranks for SelectionOrderOfRanks of rows 1..n (index 0 unused) under `worse`, a strict weak
// order: a row worse than another ranks below it, rows neither worse than the other share one.
template <typename Worse>
std::vector<int32_t> RanksOf(size_t n, Worse worse) {
    std::vector<int16_t> rows(n);
    for (size_t i = 0; i < n; ++i) rows[i] = int16_t(i + 1);
    std::sort(rows.begin(), rows.end(), worse);
    std::vector<int32_t> rank(n + 1, 0);
    int32_t r = 0;
    for (size_t i = 1; i < n; ++i) {
        if (worse(rows[i - 1], rows[i])) ++r;
        rank[size_t(rows[i])] = r;
    }
    return rank;
}
void ResetMainScrollParameters(KWWindowRec* main);

// The same on a record directly. AddToListIn answers whether an entry was added.
bool AddToListIn(FSSpec file, KWWindowRec* main);
void RemoveFromListIn(FSSpec file, KWWindowRec* main);
// What leaving the list takes of an entry while it is still in its row: its quote slot goes
// to the removed row, its ticks are stopped and its intraday slot named "Deleted" (connected).
void ReleaseListEntry(SecurityRec* entry);
void HandleRemoveIn(int16_t mode, KWWindowRec* main);
void AdjustListDataIn(FSSpec file, KWWindowRec* main);

// The chart chains of the entries (each node held by one entry only). An entry leaving the
// list disposes of its nodes: its charts stay open on no entry, and their closing finds
// nothing to unhook. An entry moved to another row takes its chain (and its history buffer,
// DisposeHistoryBuffer) along and leaves none.
void DisposeChartChain(SecurityRec* entry);
void MoveListEntry(SecurityRec* to, SecurityRec* from);
// Entries read anew in place keep each row's chain through the reading; after it, every node
// hangs again on the entry of its security (its chart's file; for a window without a record,
// the file of the entry that held it before, or else of the row it is on) or, when that
// security left the list, is disposed of.
using ChartHomes = std::vector<std::pair<ChartWindowNode*, FSSpec>>;
ChartHomes ChartHomesOf(KWWindowRec* main);
void RehomeChartChains(KWWindowRec* main, const ChartHomes& before);

// The rows of one list of the membership dialog: names with their selection.
struct NameList {
    std::vector<std::array<uint8_t, 33>> rows;
    std::vector<bool> selected;
    void Append(ConstStr255Param name, bool select = false);
    int Count() const { return int(rows.size()); }
};
enum : int16_t {
    kMemberOK = 1,
    kMemberCancel = 2,
    kMemberInsert = 4,
    kMemberRemove = 5,
    kMemberAddAll = 6,
    kMemberAdd = 7
};

// Runs dialog 298 through gListServices (the ui layer's); 0, or 1028 while none is installed.
[[nodiscard]] OSErr ModifyListDialog(FSSpec list);
// The names of a list file that name a data file of its folder; what was left out goes into
// the report when one is given.
[[nodiscard]] OSErr GetTheList(FSSpec list, NameList* theList, ListFileReport* report = nullptr);
void GetNotInList(FSSpec list, NameList* notInList, const NameList& theList);
// Applies item 4, 5, 6 or 7 to the two lists, with the limit messages of alert 307.
void DoMembershipItem(int16_t item, NameList* notInList, NameList* theList);
// Entries 1.. from the chosen rows; no slots are given here even while connected.
void XferTheListToMain(FSSpec list, const NameList& theList);
void XferTheListTo(FSSpec list, const NameList& theList, KWWindowRec* main);
