// Sorting and ranking the main list: the rank column's text for a rank code, the selection
// sort of the entries by the code's key, and the rank pop-up of the column labels.
#pragma once

#include <cstdint>
#include <vector>

constexpr int16_t kRankMenuID = 114;
constexpr int16_t kStaleAnalysisAlertID = 310;

// Writes every entry's rank text for the code and sorts the list by its key (999: the rank
// column emptied, the order kept). Unknown codes change nothing.
void SortandRank(int16_t code);
// The same over the entries still standing at `rows` (in the list's order, the entries of the
// other rows let go, entryCount already theirs): ranked and sorted as SortandRank ranks and
// sorts a list of them alone, each then moved once to its place from row 1 on, and the rows
// after them up to clearTo cleared (GatherListItems). A code that sorts nothing gathers them
// in their order.
void SortandRankRows(int16_t code, const std::vector<int16_t>* rows, int16_t clearTo);
// The rank code of the rank pop-up's choice at the last click; 0 when nothing was chosen.
int16_t HandleRankPopUp();
// The rank code of item `item` of a rank menu of `count` items (0 for none).
int16_t RankCodeOfItem(int16_t item, int16_t count);
