// The record of the last handler a menu choice or key reached, which the menu tests read to
// check that every item goes where it should.
#include "shell/handlers.h"

namespace {
KWHandlerCall gLast{"", 0, 0};
}  // namespace

const KWHandlerCall& KWLastHandlerCall() { return gLast; }
void KWNoteHandlerCall(const char* name, int32_t first, int32_t second) { gLast = KWHandlerCall{name, first, second}; }
