// Stand-in for the main-loop routine until the module that owns it lands; it reports that
// no event is pending.
#include "database/liststubs.h"

int16_t ProgressEvent(uint16_t, WindowRef) { return 0; }
