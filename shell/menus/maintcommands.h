// The menu commands of security maintenance: list holidays and block delete, splits and rolls
// of the Special menu, and the File menu's recovery with its modifier variants.
#pragma once

#include "foundation/status.h"
#include "platform/types.h"

struct KWWindowRec;
struct SecurityRec;

// True when the List-menu code or Special item is one of these commands (its status shown).
bool HandleMaintenanceListItem(int16_t code);
bool HandleMaintenanceSpecialItem(int16_t item);
// File item 11: Control the intraday-days setting, Option-Shift the list, else one file.
[[nodiscard]] OSErr HandleRecoverCommand();
// Dialog 135: the newest n records of every entry or of one security.
[[nodiscard]] OSErr BlockDelete(KWWindowRec* mainRec);
// The feed's fresh-quote request of the entry under the request id, for the rewrites: a
// FeedResult (the last one when its symbol cannot be built).
int32_t AskQuote(uint32_t requestId, const SecurityRec* entry);
