// Handles over std::vector: the size cap stands in for the classic memory check.
#include "platform/memory.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <thread>
#include <vector>

namespace {
OSErr gMemErr = noErr;
constexpr int32_t kMaxHandleSize = 256 * 1024 * 1024;  // larger requests fail as memFullErr
}  // namespace

void KWDetachResourceEntry(Handle h);  // resources.cpp: forgets h in its map

Handle NewHandle(int32_t size) {
    if (size < 0 || size > kMaxHandleSize) {
        gMemErr = memFullErr;
        return nullptr;
    }
    Handle h = new (std::nothrow) HandleRec;
    if (!h) {
        gMemErr = memFullErr;
        return nullptr;
    }
    try {
        h->data.resize(size_t(size));
    } catch (const std::bad_alloc&) {
        delete h;
        gMemErr = memFullErr;
        return nullptr;
    }
    gMemErr = noErr;
    return h;
}

Handle NewHandleClear(int32_t size) { return NewHandle(size); }  // vector zero-fills

void DisposeHandle(Handle h) {
    if (!h) return;
    if (h->resource) KWDetachResourceEntry(h);
    delete h;
    gMemErr = noErr;
}

int32_t GetHandleSize(Handle h) { return h ? int32_t(h->data.size()) : 0; }

void SetHandleSize(Handle h, int32_t size) {
    if (!h) {
        gMemErr = nilHandleErr;
        return;
    }
    if (size < 0 || size > kMaxHandleSize) {
        gMemErr = memFullErr;
        return;
    }
    try {
        h->data.resize(size_t(size));
        gMemErr = noErr;
    } catch (const std::bad_alloc&) { gMemErr = memFullErr; }
}

OSErr HandToHand(Handle* h) {
    if (!h || !*h) return gMemErr = nilHandleErr;
    Handle copy = NewHandle(GetHandleSize(*h));
    if (!copy) return gMemErr;
    copy->data = (*h)->data;
    *h = copy;
    return gMemErr = noErr;
}

OSErr PtrToHand(const void* src, Handle* dst, int32_t size) {
    if (!dst) return gMemErr = paramErr;
    Handle h = NewHandle(size);
    if (!h) return gMemErr;
    if (size > 0) std::memcpy(h->data.data(), src, size_t(size));
    *dst = h;
    return gMemErr = noErr;
}

OSErr PtrAndHand(const void* src, Handle h, int32_t size) {
    if (!h) return gMemErr = nilHandleErr;
    int32_t old = GetHandleSize(h);
    SetHandleSize(h, old + size);
    if (gMemErr) return gMemErr;
    if (size > 0) std::memcpy(h->data.data() + old, src, size_t(size));
    return noErr;
}

OSErr MemError() { return gMemErr; }

int32_t Munger(Handle h, int32_t offset, const void* ptr1, int32_t len1, const void* ptr2, int32_t len2) {
    if (!h || offset < 0 || len1 <= 0 || len2 < 0 || offset > int32_t(h->data.size())) return -1;
    auto& d = h->data;
    const auto* pattern = static_cast<const uint8_t*>(ptr1);
    auto at = std::search(d.begin() + offset, d.end(), pattern, pattern + len1);
    if (at == d.end()) return -1;
    const size_t start = size_t(at - d.begin());
    const auto* with = static_cast<const uint8_t*>(ptr2);
    d.erase(d.begin() + std::ptrdiff_t(start), d.begin() + std::ptrdiff_t(start) + len1);
    d.insert(d.begin() + std::ptrdiff_t(start), with, with + len2);
    return int32_t(start) + len2;
}

void* KWNewZeroedBlock(size_t bytes) {
    if (bytes == 0) return nullptr;
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
    (void)::madvise(p, bytes, MADV_HUGEPAGE);  // a hint: small pages serve where it is refused
#endif
    return p;
}

namespace {
// The helpers supplying pages of a block, by the block: its disposal waits for them, so no
// helper ever asks for pages of a range given back (and perhaps mapped again for another use).
struct Prefault {
    void* block;
    std::thread helper;
};
std::mutex gPrefaultLock;
std::vector<Prefault>& Prefaults() {
    static auto* helpers = new std::vector<Prefault>;  // outlives every exit path
    return *helpers;
}
void WaitForPrefaults(void* block) {
    std::vector<std::thread> ending;
    {
        std::lock_guard<std::mutex> lock(gPrefaultLock);
        auto& all = Prefaults();
        for (size_t i = all.size(); i-- > 0;)
            if (all[i].block == block) {
                ending.push_back(std::move(all[i].helper));
                all.erase(all.begin() + long(i));
            }
    }
    for (std::thread& t : ending) t.join();
}
}  // namespace

void KWPrefaultZeroedBlock(void* block, void* at, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    constexpr uintptr_t kPage = 4096;
    const uintptr_t from = reinterpret_cast<uintptr_t>(at) & ~(kPage - 1);
    const uintptr_t to = reinterpret_cast<uintptr_t>(at) + bytes;
    if (!block || bytes == 0) return;
    WaitForPrefaults(block);  // one helper a block at a time
    try {
        std::thread helper([from, to] {
            // Faults the pages in as writes would, writing nothing; a range it cannot supply is
            // left to the writes themselves.
            (void)::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
        });
        std::lock_guard<std::mutex> lock(gPrefaultLock);
        Prefaults().push_back({block, std::move(helper)});
    } catch (const std::exception&) {
        // No thread: the writes fault the pages in as they come.
    }
#else
    (void)block, (void)at, (void)bytes;
#endif
}

void KWDisposeZeroedBlock(void* block, size_t bytes) {
    if (!block) return;
    WaitForPrefaults(block);
    (void)::munmap(block, bytes);
}
