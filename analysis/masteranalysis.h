// The Master Analysis report over the current list, or over every list in turn.
#pragma once

#include "platform/types.h"

// The report over the current list in the report viewer; mode 1 adds the ETM report.
OSErr MasterAnalysis(WindowRef mainWindow, int16_t mode);
// Dialog 147, then the report over the chosen list or every list in turn.
OSErr MasterAnalysisAll();
