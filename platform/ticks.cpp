// TickCount over the monotonic clock, counted from the first call.
#include "platform/ticks.h"

#include <chrono>
#include <ctime>

namespace {
uint32_t (*gTickSource)() = nullptr;

#ifdef CLOCK_MONOTONIC_COARSE
// The coarse monotonic clock steps once a kernel tick and is read without the hardware
// counter, at a third of the cost of the fine one; callers read the tick count once a line or
// an event. It is taken where its steps are within a quarter of a tick (a kernel tick of 4 ms
// or less), else the fine clock is.
clockid_t TickClock() {
    timespec res{};
    const bool fine =
        clock_getres(CLOCK_MONOTONIC_COARSE, &res) == 0 && res.tv_sec == 0 && res.tv_nsec <= 1000000000 / 60 / 4;
    return fine ? CLOCK_MONOTONIC_COARSE : CLOCK_MONOTONIC;
}

int64_t Nanoseconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

uint32_t SteadyTicks() {
    static const clockid_t clock = TickClock();
    static const int64_t start = Nanoseconds(clock);
    const int64_t elapsed = (Nanoseconds(clock) - start) / 1000;  // whole microseconds
    return uint32_t(1 + elapsed * 60 / 1000000);                  // starts at 1 so 0 can mean "never"
}
#else
uint32_t SteadyTicks() {
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    auto elapsed = duration_cast<microseconds>(steady_clock::now() - start).count();
    return uint32_t(1 + elapsed * 60 / 1000000);  // starts at 1 so 0 can mean "never"
}
#endif
}  // namespace

uint32_t TickCount() { return gTickSource ? gTickSource() : SteadyTicks(); }

void KWSetTickSource(uint32_t (*source)()) { gTickSource = source; }
