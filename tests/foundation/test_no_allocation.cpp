// FloatToString and ReDate run for every visible cell and scale label: this suite counts
// the heap allocations made while they run, and expects none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "foundation/dates.h"
#include "foundation/prices.h"

namespace {
long gAllocations = 0;
}

void* operator new(std::size_t n) {
    ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++gAllocations;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return operator new(n, std::nothrow); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

TEST(NoAllocation, PriceAndDateTextUseOnlyTheCallersBuffer) {
    long probe = gAllocations;
    int* volatile probed = new int(7);  // the counter does see the heap
    delete probed;
    ASSERT_EQ(gAllocations, probe + 1);

    Str255 out;
    FloatToString(1.0f, 2, out);  // first use of any lazily built state happens here
    ReDate(1, out);
    long before = gAllocations;
    for (int16_t format : {0, 2, 4, 6, 10, 7, -1, -2, -8, -3})
        for (float v : {0.0f, 1.03f, -5.5f, 12345.678f, 0.995f, 1.0e10f}) FloatToString(v, format, out);
    for (int d = -29585; d <= 20125; d += 101) ReDate(DayNumber(d), out);
    EXPECT_EQ(gAllocations, before);
}

}  // namespace
