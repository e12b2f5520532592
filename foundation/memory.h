// Relocatable blocks for the rest of the program: the memory check, cleared allocation,
// disposal that knows loaded resources, and the element colour set of the screen.
#pragma once

#include "platform/memory.h"
#include "platform/types.h"

[[nodiscard]] OSErr KWCheckMemory(int32_t size);                  // -108 when size cannot be had
[[nodiscard]] OSErr KWAllocateHandle(int32_t size, Handle* out);  // cleared; *out = nullptr on failure
void KWDisposeHandle(Handle* h);                                  // releases a loaded resource, disposes others
int8_t KWLockHandle(Handle h);                                    // the previous state flags
void GetColors(int16_t colors[100], int16_t* refNum, int16_t* request);
