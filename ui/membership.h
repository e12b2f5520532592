// The list-membership dialog: the list's securities beside the folder's others, moved between
// the two by click, double click and buttons, and on OK made the open list's entries.
#pragma once

#include "platform/types.h"

// Runs dialog 298 for the list file: 0 after OK or Cancel; resNotFound or memFullErr when
// the dialog or its lists cannot be made (nothing is changed then).
[[nodiscard]] OSErr RunMembershipDialog(FSSpec list);
