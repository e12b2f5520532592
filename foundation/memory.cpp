// Blocks over the platform's handles: the classic memory check is the handle size cap, and
// a block never moves, so locking only reports the state the caller restores.
#include "foundation/memory.h"

#include "foundation/resfile.h"
#include "platform/resources.h"
#include "records/resourceids.h"

namespace {
constexpr int32_t kLargestBlock = 256 * 1024 * 1024;  // the platform's handle size cap
constexpr int8_t kStateResource = 0x20;               // HGetState's "is a resource" bit
constexpr int16_t kColourSet = 2021;
constexpr int16_t kMonoSet = 2022;
constexpr int32_t kSetBytes = 198;

// Every screen the window system offers draws in colour.
bool ScreenHasColour() { return true; }

// The stored set is 99 big-endian words; entries keep their values when the read fails.
void LoadSet(int16_t refNum, int16_t id, int16_t colors[100]) {
    uint8_t bytes[kSetBytes];
    if (LoadArray(refNum, kGNRLType, kSetBytes, id, bytes) != noErr) return;
    for (int i = 0; i < kSetBytes / 2; ++i) colors[i] = int16_t(bytes[2 * i] << 8 | bytes[2 * i + 1]);
}
}  // namespace

OSErr KWCheckMemory(int32_t size) { return size < 0 || size > kLargestBlock ? OSErr(memFullErr) : OSErr(noErr); }

OSErr KWAllocateHandle(int32_t size, Handle* out) {
    *out = nullptr;
    if (OSErr err = KWCheckMemory(size)) return err;
    *out = NewHandleClear(size);
    return *out ? OSErr(noErr) : MemError();
}

void KWDisposeHandle(Handle* h) {
    if (!*h) return;
    if ((*h)->resource) ReleaseResource(*h);
    else DisposeHandle(*h);
    *h = nullptr;
}

// No caller yet: kept for the callers the program's design gives it.
int8_t KWLockHandle(Handle h) { return h && h->resource ? kStateResource : 0; }

void GetColors(int16_t colors[100], int16_t* refNum, int16_t* request) {
    if (*request > 2020) {
        if (*request == colors[99]) {
            // already holds that set
        } else if (*request == kColourSet) {
            LoadSet(*refNum, kColourSet, colors);
        } else {
            colors[1] = 1;
            for (int i = 2; i <= 98; ++i) colors[i] = colors[i] == colors[0] ? 0 : 1;
            colors[0] = 0;
        }
        colors[99] = *request;
        *request = 1;
        return;
    }
    int16_t want = ScreenHasColour() ? kColourSet : kMonoSet;
    if (colors[99] != want) LoadSet(*refNum, want, colors);
    colors[99] = want;
}
