// Stand-ins until layouts land: nothing is opened or saved, and the caller is told so.
#include "charts/layouts.h"

#include "foundation/status.h"

OSErr HandleSuite() { return errNotAvailable; }
OSErr UseLayout(FSSpec) { return errNotAvailable; }
OSErr SaveLayout() { return errNotAvailable; }
