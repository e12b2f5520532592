// Stand-in until screening lands: no list is built, and the caller is told so.
#include "analysis/screening.h"

#include "foundation/status.h"

OSErr Screening() { return errNotAvailable; }
