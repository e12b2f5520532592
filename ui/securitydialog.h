// The security dialog (207): a security described and its data file created (add mode), or
// the list's entries stepped through and rewritten (modify mode); the kind's fields and tick.
#pragma once

#include <cstdint>

#include "platform/toolboxrefs.h"
#include "platform/types.h"
#include "records/hook.h"

struct SecurityRec;

constexpr int16_t kSecurityDialogID = 207, kStoredDataMenuID = 610;

// mode 0 steps through the list from the current entry; any other mode adds securities.
// Failures are shown; there is no result.
void AddOrModify(WindowRef main, int16_t mode);
void SetInfoAddOrModify(DialogRef d, SecurityRec* rec, int16_t mode);
// 1 accepted, 0 refused (the reason was shown and its field selected).
int16_t GetInfoAddOrModify(DialogRef d, SecurityRec* rec, int16_t mode);
// Shows the fields of the kind; for a future splits a feed-notation symbol of item 13.
void IsFuture(int16_t kind, DialogRef d, SecurityRec* rec);
// Upper-cases the symbol field, chooses the tick code and shows its text in item 14.
void SetTick(DialogRef d, SecurityRec* rec);

// The spread definition belongs to a higher layer: 1 stored, 2 cancelled. Start-up installs
// it; until then a new spread counts as cancelled and its file goes again.
namespace securitystandin {
int16_t NotDefined(FSSpec spreadFile);  // 2
}
struct SecurityDialogProcs {
    KWHook<int16_t(FSSpec spreadFile), securitystandin::NotDefined> defineSpread;
};
extern SecurityDialogProcs gSecurityDialogProcs;
void ResetSecurityDialogProcs();
