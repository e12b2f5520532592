// The securities drawer of a chart window: a panel beside the chart listing the current
// list's securities; a click on one shows it in the chart.
#pragma once

#include "platform/events.h"
#include "platform/types.h"

struct KWWindowRec;

WindowRef CreateDrawer(KWWindowRec* rec, WindowRef parent);
void FillDrawer(KWWindowRec* rec, WindowRef drawer);
Boolean IsItaDrawer(WindowRef window, EventRecord* event);
// The chart controls' forms: the chart's own record and drawer.
WindowRef CreateDrawer(WindowRef chart);
void FillDrawer(WindowRef chart);
