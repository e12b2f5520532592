// The chart's in-place editors: one- and two-field pop-ups at the clicked zone, the title
// rebuilt after a bar-size change, and the what-if bar of dialog 202.
#pragma once

#include "charts/chartdefs.h"

constexpr int16_t kOneFieldDialogID = 700, kTwoFieldDialogID = 699, kWhatIfDialogID = 202;
constexpr int16_t kEditorLabelsList = 134;
constexpr int16_t kBarSizeCode = 60;  // the bar-size editor, reached through the end-date field

// where: the dialog's global top-left; click: the local point (codes 8-18 pick their pane).
Boolean PointClickOneDialog(KWWindowRec* chart, Point where, Point click, int16_t code);
Boolean PointClickTwoDialog(KWWindowRec* chart, Point where, Point click, int16_t code);
void ResetChartTitle(WindowRef window, KWWindowRec* chart);
Boolean WhatIfDialog(KWWindowRec* chart);

// The pane code (9-18) and studyParams index of a click right of the lower panes; false when
// it lies in none of them.
bool PaneEditorAt(const KWWindowRec* chart, int16_t v, int16_t* code, int16_t* paramIndex);
// A typed bar size applied by the rules of the chart's bar kind. True when the chart itself
// changed (a tick or one-minute chart opens a new window instead).
Boolean ApplyBarSize(WindowRef window, KWWindowRec* chart, int32_t n);
