// Stand-in until saving lands: nothing is saved, and the caller is told so.
#include "ui/save.h"

#include "foundation/status.h"

OSErr DoSave(WindowRef, Boolean) { return errNotAvailable; }
OSErr OurStandardPut(Str255, FSSpec*, OSType, Boolean*) { return errNotAvailable; }
