// The data-list view of a chart: its bars as rows of editable cells.
#pragma once

#include "platform/types.h"

// Switches a chart to its data list and back (a list's edits go to the data file first).
void HandleListEdit(WindowRef window);
// Builds the list of the chart's bars with its cell editor; 0 on success.
OSErr MakeDataList(WindowRef chart);
