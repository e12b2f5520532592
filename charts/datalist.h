// The data-list view of a chart: its shown bars as rows of cells, newest first, with the
// cell edit field, and the live rewrite of the top row.
#pragma once

#include "charts/chartdefs.h"

constexpr int16_t kPatternNamesList = 206;  // item n names candle-pattern code n (1-28)

// Opens the chart's data list or brings it forward; does nothing until the view lands.
void HandleListEdit(WindowRef window);
// Builds the list and its edit field for the window's chart record (a point-and-figure chart
// lists its columns instead). 0, or the status of a list that could not be made.
[[nodiscard]] OSErr MakeDataList(WindowRef window);
// Writes bar lastBar into row 0 of the chart's list, inserting a new row 0 first when newRow.
void AddToDataList(KWWindowRec* chart, Boolean newRow);
// Columns the chart's list has and those its bars fill (the pattern name follows them).
int16_t DataListColumns(const KWWindowRec* chart);
int16_t DataListFilledColumns(const KWWindowRec* chart);
