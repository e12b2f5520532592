// Every text here comes from the application's resource file; a missing one is empty, and the
// callers decide whether that is fatal, harmless, or a reason to use wording of their own.
#include "foundation/apptexts.h"

#include "foundation/prices.h"
#include "platform/resources.h"
#include "records/globals.h"

void GetAppIndString(Str255 out, int16_t listId, int16_t index) {
    out[0] = 0;
    int16_t saved = CurResFile();
    UseResFile(g.appResFile);
    if (ResError()) return;  // not open: the current file stays as it was
    // The application's file is the first one opened, so the search from it ends in it.
    GetIndString(out, listId, index);
    UseResFile(saved);
}
