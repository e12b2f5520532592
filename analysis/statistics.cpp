// Stand-in until the reports land: no statistics window, and the caller is told so.
#include "analysis/statistics.h"

#include "foundation/status.h"

OSErr DisplayStats(FSSpec, WindowRef) { return errNotAvailable; }
