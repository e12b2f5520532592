// Changing the open list: adding, removing, re-reading and swapping entries with their
// quote slots, and the two-list membership choice that replaces the list's contents.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/types.h"
#include "records/resourceids.h"

struct ListFileReport;
struct SecurityRec;

struct KWWindowRec;

constexpr int16_t kRemovedSlotRow = 1499;   // row of a removed entry's slot; never shown live
constexpr int32_t kMaxQuoteSlot = 900;      // request ids 901..1000 belong to the market chains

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
// The order a selection sort of rows 1..n leaves, found on the keys alone (keys[0] unused):
// at each row the first of the best keys still unplaced takes it, largest first unless
// `ascending`, and the row's own key goes to the place the winner left. The scan is O(n²)
// in comparisons of doubles, which is cheap beside moving the entries.
std::vector<int16_t> SelectionOrder(std::vector<double> keys, bool ascending);
void ResetMainScrollParameters(KWWindowRec* main);

// The same on a record directly. AddToListIn answers whether an entry was added.
bool AddToListIn(FSSpec file, KWWindowRec* main);
void RemoveFromListIn(FSSpec file, KWWindowRec* main);
// What leaving the list takes of an entry while it is still in its row: its quote slot goes
// to the removed row, its ticks are stopped and its intraday slot named "Deleted" (connected).
void ReleaseListEntry(SecurityRec* entry);
void HandleRemoveIn(int16_t mode, KWWindowRec* main);
void AdjustListDataIn(FSSpec file, KWWindowRec* main);

// The rows of one list of the membership dialog: names with their selection.
struct NameList {
    std::vector<std::array<uint8_t, 33>> rows;
    std::vector<bool> selected;
    void Append(ConstStr255Param name, bool select = false);
    int Count() const { return int(rows.size()); }
};
enum : int16_t { kMemberOK = 1, kMemberCancel = 2, kMemberInsert = 4, kMemberRemove = 5,
                 kMemberAddAll = 6, kMemberAdd = 7 };

// Runs dialog 298 through gListServices (the ui layer's); 0, or 1028 while none is installed.
OSErr ModifyListDialog(FSSpec list);
// The names of a list file that name a data file of its folder; what was left out goes into
// the report when one is given.
OSErr GetTheList(FSSpec list, NameList* theList, ListFileReport* report = nullptr);
void GetNotInList(FSSpec list, NameList* notInList, const NameList& theList);
// Applies item 4, 5, 6 or 7 to the two lists, with the limit messages of alert 307.
void DoMembershipItem(int16_t item, NameList* notInList, NameList* theList);
// Entries 1.. from the chosen rows; no slots are given here even while connected.
void XferTheListToMain(FSSpec list, const NameList& theList);
void XferTheListTo(FSSpec list, const NameList& theList, KWWindowRec* main);
