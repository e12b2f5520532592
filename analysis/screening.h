// Screening: the securities of the list that pass the screening dialog's tests.
#pragma once

#include "platform/types.h"

// Dialog 294, then a new list of the entries that pass.
OSErr Screening();
