// Stand-in until the reports land: no report is made, and the caller is told so.
#include "analysis/masteranalysis.h"

#include "foundation/status.h"

OSErr MasterAnalysis(WindowRef, int16_t) { return errNotAvailable; }
OSErr MasterAnalysisAll() { return errNotAvailable; }
