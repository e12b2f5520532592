// The option chains of a security in their modeless dialog.
#pragma once

#include "platform/types.h"

// Opens the option-chains dialog (403) for the security, or brings the open one forward.
OSErr OptionChains(FSSpec file);
