// The one instance of the global record; static storage makes it zero at start.
// Start-up fills it; no code ever copies or saves it whole.
#include "records/globals.h"

GlobalRec g{};
