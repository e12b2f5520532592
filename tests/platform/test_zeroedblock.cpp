// Zeroed blocks whose pages a helper supplies ahead of the writes: the bytes are the ones the
// writes alone would leave, and a block disposed of while its helper runs waits for it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/memory.h"

namespace {
constexpr size_t kBlock = 6u << 20;  // several large pages and a part of one

TEST(ZeroedBlock, PagesSuppliedAheadHoldWhatTheWritesLeave) {
    auto* block = static_cast<uint8_t*>(KWNewZeroedBlock(kBlock));
    ASSERT_NE(block, nullptr);
    // Written before, during and after the helper's run; some pages never written at all.
    std::memset(block + 100, 0xA5, 5000);
    KWPrefaultZeroedBlock(block, block + 3000, kBlock - 3000 - 12345);
    std::memset(block + (2u << 20) - 7, 0x5A, 70000);
    KWPrefaultZeroedBlock(block, block + (1u << 20), 1);  // a second helper waits for the first
    block[kBlock - 1] = 0x11;
    for (size_t i = 0; i < kBlock; ++i) {
        uint8_t want = 0;
        if (i >= 100 && i < 5100) want = 0xA5;
        if (i >= (2u << 20) - 7 && i < (2u << 20) - 7 + 70000) want = 0x5A;
        if (i == kBlock - 1) want = 0x11;
        if (block[i] != want) {
            ADD_FAILURE() << "byte " << i << " is " << int(block[i]) << ", not " << int(want);
            break;
        }
    }
    KWDisposeZeroedBlock(block, kBlock);
}

TEST(ZeroedBlock, ADisposalRightAfterTheRequestWaitsForTheHelper) {
    for (int round = 0; round < 20; ++round) {
        void* block = KWNewZeroedBlock(kBlock);
        ASSERT_NE(block, nullptr);
        KWPrefaultZeroedBlock(block, block, kBlock);
        KWDisposeZeroedBlock(block, kBlock);
    }
    KWPrefaultZeroedBlock(nullptr, nullptr, 100);  // nothing to supply
}
}  // namespace
