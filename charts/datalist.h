// The data-list view of a chart: its bars as rows of editable cells.
#pragma once

#include "platform/types.h"

// Opens the chart's data list or brings it forward; does nothing until the view lands.
void HandleListEdit(WindowRef window);
