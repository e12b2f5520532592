// The Special-menu commands of the reports: the statistics window and the Master Analysis in
// its modes, each run on the saved current list.
#pragma once

#include <cstdint>

// Runs Special item 5, 6 or 11-13 and reports its status; false for any other item.
bool HandleReportSpecialItem(int16_t item);
