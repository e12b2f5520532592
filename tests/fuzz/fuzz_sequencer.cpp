// Fuzz target of the update sequencer: any bytes become the receive ring's contents (each
// chunk a length, then a message with its header as the receiver leaves it), and the sequencer
// routes and decodes all of it into a small list without a link, window or store.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "database/listwindow.h"
#include "feed/sequencer.h"
#include "feed/transport.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/windowrec.h"

namespace {
struct Fixture {
    std::unique_ptr<ListBlock> block{new ListBlock()};
    std::unique_ptr<KWWindowRec> rec{new KWWindowRec()};
    Fixture() {
        rec->listBlock = block.get();
        rec->windowKind = kindMainList;
        rec->contentHeight = 16 + 12 * 5;
        RegisterMainListRecord(rec.get());
        const int16_t metrics[5] = {26, 16, 17, 12, 11};
        std::memcpy(g.listMetrics, metrics, sizeof metrics);
        g.intradayFileRef = -1;
    }
    void Reset() {
        block->entryCount = 5;
        block->topRow = 1;
        for (int i = 1; i <= 5; ++i) {
            SecurityRec& e = block->entries[i];
            e = SecurityRec{};
            e.symbol[0] = 3;
            std::memcpy(e.symbol + 1, "ABC", 3);
            e.kind = int16_t(1 + i % 7);
            e.slot = i;
            e.tick = 0.01f;
            e.last = 10.0f;
            g.slotToRow[i] = int16_t(i);
        }
        g.quoteSlotCount = 5;
        g.updateIndex = 5;
        g.updateReady = 0;
        g.quoteMonitorOn = 0;
        g.oddResponses = 0;
        g.today = g.tradingDay = 7000;
        g.nowMinute = 600;
        g.sessionTimes[0] = 555;
        g.sessionTimes[1] = 975;
        g.sessionTimes[2] = 570;
        g.sessionTimes[3] = 960;
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture f;
    f.Reset();
    if (!g.feedStarted && fdStartup() != kFeedOK) return 0;
    g.ringRead = g.ringWrite = g.ringCount = 0;
    size_t at = 0;
    while (at + 2 <= size && g.ringCount < kFeedRingSlots) {
        int length = (data[at] << 8 | data[at + 1]) % (kFeedMaxMessage - 7) + 8;  // 8..1932
        at += 2;
        int n = int(std::min<size_t>(size_t(length), size - at));
        uint8_t* slot = g.responseRing[g.ringWrite];
        std::memset(slot, 0, kFeedReplySize);
        std::memcpy(slot, data + at, size_t(n));
        at += size_t(n);
        g.responseLength[g.ringWrite] = int16_t(length);
        g.ringWrite = (g.ringWrite + 1) % kFeedRingSlots;
        g.ringCount++;
    }
    for (int i = 0; i < 400 && g.feedStarted && g.ringCount > 0; ++i) ProcessAmbrel();
    return 0;
}
