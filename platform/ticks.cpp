// TickCount over std::chrono::steady_clock, counted from the first call.
#include "platform/ticks.h"

#include <chrono>

namespace {
uint32_t (*gTickSource)() = nullptr;

uint32_t SteadyTicks() {
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    auto elapsed = duration_cast<microseconds>(steady_clock::now() - start).count();
    return uint32_t(1 + elapsed * 60 / 1000000);  // starts at 1 so 0 can mean "never"
}
}  // namespace

uint32_t TickCount() { return gTickSource ? gTickSource() : SteadyTicks(); }

void KWSetTickSource(uint32_t (*source)()) { gTickSource = source; }
