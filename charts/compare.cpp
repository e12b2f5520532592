// Stand-in until compare views land: no compare list is asked for, and the caller is told so.
#include "charts/compare.h"

#include "foundation/status.h"

OSErr DefineCompare(KWWindowRec*) { return errNotAvailable; }
