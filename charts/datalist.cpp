// Stand-in until the bars' data list lands: no list is built, and the caller is told so.
#include "charts/datalist.h"

#include "foundation/status.h"

OSErr MakeDataList(WindowRef) { return errNotAvailable; }
