// The window record behind a window: the record hangs on the window's reference constant.
// Every layer that holds a WindowRef reaches its record through this one lookup.
#include "records/windowrec.h"

#include "platform/windows.h"

KWWindowRec* GetKWWindowPtr(WindowRef w) {
    auto* rec = w ? static_cast<KWWindowRec*>(GetWRefCon(w)) : nullptr;
    return rec && rec->recordTag == kWindowRecTag ? rec : nullptr;
}
