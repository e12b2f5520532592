// The chart settings and their default templates.
#pragma once

#include "platform/types.h"

// Runs the preset-charts question; false: nothing changed (until chart settings land).
Boolean PreSetCharts();
