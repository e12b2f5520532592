// Sorting and ranking the main list: the rank column's text for a rank code, the selection
// sort of the entries by the code's key, and the rank pop-up of the column labels.
#pragma once

#include <cstdint>

constexpr int16_t kRankMenuID = 114;
constexpr int16_t kStaleAnalysisAlertID = 310;

// Writes every entry's rank text for the code and sorts the list by its key (999: the rank
// column emptied, the order kept). Unknown codes change nothing.
void SortandRank(int16_t code);
// The rank code of the rank pop-up's choice at the last click; 0 when nothing was chosen.
int16_t HandleRankPopUp();
// The rank code of item `item` of a rank menu of `count` items (0 for none).
int16_t RankCodeOfItem(int16_t item, int16_t count);
