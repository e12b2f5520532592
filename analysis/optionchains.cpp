// Stand-in until the option chains land: no dialog opens, and the caller is told so.
#include "analysis/optionchains.h"

#include "foundation/status.h"

OSErr OptionChains(FSSpec) { return errNotAvailable; }
