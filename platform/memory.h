// Relocatable blocks ("handles"): a growable byte buffer the program stores or passes on,
// and the form in which resources are loaded. Plain code owns its memory through RAII.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/types.h"

struct ResourceEntry;  // the resource map entry a loaded resource belongs to (resources.cpp)

struct HandleRec {
    std::vector<uint8_t> data;          // the block's bytes; data.size() is the handle size
    ResourceEntry* resource = nullptr;  // set while the handle is a loaded resource
};
using Handle = HandleRec*;

Handle NewHandle(int32_t size);  // nullptr and MemError() memFullErr when size < 0 or too big
Handle NewHandleClear(int32_t size);
void DisposeHandle(Handle h);                // no-op for nullptr; a resource handle is detached first
int32_t GetHandleSize(Handle h);             // 0 for nullptr
void SetHandleSize(Handle h, int32_t size);  // keeps the first bytes; MemError() tells the result
[[nodiscard]] OSErr HandToHand(Handle* h);   // *h becomes a new copy of itself
[[nodiscard]] OSErr PtrToHand(const void* src, Handle* dst, int32_t size);
[[nodiscard]] OSErr PtrAndHand(const void* src, Handle h, int32_t size);  // appends
[[nodiscard]] OSErr MemError();
// Finds len1 bytes of ptr1 at or after offset and puts len2 bytes of ptr2 in their place; the
// offset just past the bytes put in, or a negative number when ptr1 is not found.
int32_t Munger(Handle h, int32_t offset, const void* ptr1, int32_t len1, const void* ptr2, int32_t len2);

// A large block of zero bytes that the system supplies in large pages where it can: a list
// block (some 18 MB) is written row by row as a list is read, and page by page each first
// write would stop for a fresh page. nullptr when there is not the memory.
void* KWNewZeroedBlock(size_t bytes);
void KWDisposeZeroedBlock(void* block, size_t bytes);  // bytes as it was asked for; no-op for nullptr
// Has the pages of [at, at + bytes) inside a zeroed block supplied on a helper thread, ahead of
// the writes the caller is about to make there: a long list's read would otherwise stop at each
// of its rows' pages while the system clears it. The bytes stay as they are (zero where never
// written); the block's disposal waits for the helper. Does nothing where the system cannot.
void KWPrefaultZeroedBlock(void* block, void* at, size_t bytes);

inline uint8_t* HandleBytes(Handle h) { return h ? h->data.data() : nullptr; }
