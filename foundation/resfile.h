// Settings blocks and other resources of the program's files: opening a resource part,
// whole-block reads and writes, strings, replace, remove and copy, and 'GNRL' 1 slices.
#pragma once

#include "foundation/status.h"
#include "platform/memory.h"
#include "platform/types.h"

constexpr int16_t kNoResFile = -1;

int16_t KWOpenResFile(FSSpec spec);  // makes it current; -1 on any error
[[nodiscard]] OSErr LoadArray(int16_t refNum, ResType type, int32_t maxBytes, int16_t id, void* dest);
[[nodiscard]] OSErr SaveArray(int16_t refNum, ResType type, int16_t id, const void* src, int32_t bytes);
[[nodiscard]] OSErr RandRResource(int16_t refNum, ResType type, int16_t id, Handle data, Str255 name);
void LoadAnyString(int16_t refNum, int16_t id, Str255 out);
[[nodiscard]] OSErr SaveAnyString(int16_t refNum, int16_t id, ConstStr255Param text);
// Strings the program works out again from the bars (a security's 52-week texts), saved as
// SaveAnyString saves each one after the other, except that a changed one of as many bytes as
// it had is changed where it lies, and those reach the file together at the end without a
// whole rewrite (KWUpdateResFileInPlace). The first failure is returned; the rest still go.
[[nodiscard]] OSErr SaveWorkedOutStrings(int16_t refNum, const int16_t* ids, const Str255* texts, int count);
[[nodiscard]] OSErr RemoveAResource(int16_t refNum, ResType type, int16_t id);
void RemoveResources(int16_t refNum, ResType type);
[[nodiscard]] OSErr XferResource(int16_t defaultRef, int16_t sourceRef, int16_t targetRef, ResType type, int16_t id,
                                 int32_t maxBytes);
void LoadAByte(void* dest, int32_t offset, int32_t count);
void SaveAByte(const void* src, int32_t offset, int32_t count);
