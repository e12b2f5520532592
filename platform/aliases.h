// Aliases: a stored absolute path plus a path relative to the folder of a "from" file (the
// list's folder), resolved in that order. Stored as the data of an 'alis' resource.
#pragma once

#include "platform/memory.h"
#include "platform/types.h"

// fromFile may be null (no relative path is stored).
[[nodiscard]] OSErr NewAlias(const FSSpec* fromFile, const FSSpec* target, Handle* alias);
// wasChanged is set when the target was found by its relative path only.
[[nodiscard]] OSErr ResolveAlias(const FSSpec* fromFile, Handle alias, FSSpec* target, Boolean* wasChanged);
