// The securities drawer of a chart window: a panel beside the chart listing the current
// list's securities; a click on one shows it in the chart.
#pragma once

#include "platform/events.h"
#include "platform/types.h"

struct KWWindowRec;

WindowRef CreateDrawer(KWWindowRec* rec, WindowRef parent);
void FillDrawer(KWWindowRec* rec, WindowRef drawer);
Boolean IsItaDrawer(WindowRef window, EventRecord* event);
// Closes the chart's drawer when it is open; true when it was.
Boolean CloseChartDrawer(KWWindowRec* rec);
// A mouse-down closes every open drawer but the front chart's, when the click is in that
// drawer or on the folder control that toggles it.
void CloseDrawersOutside(WindowRef hit, const EventRecord* event);
// The chart controls' forms: the chart's own record and drawer.
WindowRef CreateDrawer(WindowRef chart);
void FillDrawer(WindowRef chart);
