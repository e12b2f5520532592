// Resource Manager stand-in (to be written): the classic fork layout in AppleDouble sidecars.
#include "platform/memory.h"

void KWDetachResourceEntry(Handle h) { h->resource = nullptr; }
