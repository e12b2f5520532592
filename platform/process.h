// Process services the shell needs: the open-file limit, and the exclusive hold on the
// preferences file that keeps a second copy of the program from sharing it.
#pragma once

#include "platform/types.h"

// Raises the soft limit of open files to the hard limit; 0 or the failing call's errno.
int32_t KWRaiseOpenFileLimit();

// Takes an exclusive, non-blocking hold on the file's data part. *token is the hold to give
// back with KWReleaseFile; fBsyErr when another process holds it.
OSErr KWHoldFile(const FSSpec* spec, int32_t* token);
void KWReleaseFile(int32_t* token);  // nothing for a token of -1; sets it to -1
