// Fuzz target of the history update: any bytes become history replies of one entry (each
// chunk a length, then the message body after the header), collected in its buffer and then
// appended to a real six-bar data file, which must stay whole: its count matches its length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "database/datafile.h"
#include "feed/histories.h"
#include "feed/requests.h"
#include "feed/transport.h"
#include "feed/wire.h"
#include "platform/bigendian.h"
#include "platform/files.h"
#include "records/globals.h"
#include "tests/fuzz/fuzz_support.h"
#include "records/securityrec.h"

namespace {
std::string gPath;

void WriteFile() {
    std::vector<uint8_t> v(26 * 7, 0);
    PutU16BE(v.data(), 6);
    PutU16BE(v.data() + kDHKind, 1);
    for (int i = 1; i <= 6; ++i) {
        uint8_t* p = v.data() + 26 * i;
        PutF32BE(p + kBRClose, 10.0f + float(i));
        PutU16BE(p + kBRDate, uint16_t(6990 + i));
    }
    std::ofstream(gPath, std::ios::binary).write(reinterpret_cast<const char*>(v.data()), std::streamsize(v.size()));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (gPath.empty()) {
        const std::string& dir = fuzzsupport::Scratch("fuzz_history");
        if (dir.empty()) return 0;
        gPath = dir + "/IBM";
    }
    if (!g.feedStarted && fdStartup() != kFeedOK) return 0;
    WriteFile();
    SecurityRec e{};
    e.symbol[0] = 3;
    std::memcpy(e.symbol + 1, "IBM", 3);
    e.kind = int16_t(size ? 1 + data[0] % 7 : 1);
    e.historyDate = 6996;
    e.barCount = 6;
    KWFSSpecFromPath(gPath, &e.dataFile);
    e.historyBuffer = new uint8_t[kHistoryBufferSize]();
    g.today = g.tradingDay = 7000;
    g.nowMinute = 980;
    g.sessionTimes[1] = 975;
    g.ringRead = g.ringWrite = g.ringCount = 0;
    size_t at = 1;
    while (at + 2 <= size && g.ringCount < kFeedRingSlots) {
        int length = (data[at] << 8 | data[at + 1]) % (kFeedMaxMessage - 7) + 8;
        at += 2;
        int n = int(std::min<size_t>(size_t(length - 8), size - at));
        uint8_t* slot = g.responseRing[g.ringWrite];
        std::memset(slot, 0, kFeedReplySize);
        uint16_t type = kFeedHistory;
        uint32_t id = n > 0 && data[at] % 2 ? 5905 : 5001;  // a plain entry or a chain value (chain A, value 1)
        std::memcpy(slot, &type, 2);
        std::memcpy(slot + 4, &id, 4);
        std::memcpy(slot + 8, data + at, size_t(n));
        at += size_t(n);
        g.responseLength[g.ringWrite] = int16_t(length);
        g.ringWrite = (g.ringWrite + 1) % kFeedRingSlots;
        g.ringCount++;
    }
    while (g.ringCount > 0)
        if (ConvertHistory(&e) != 0 || g.ringCount == 0) break;
    if (size % 3 == 0) XferTheHistory(&e);
    RecordTheHistory(&e);
    fdDisposeHistoryBuffer(&e);
    std::ifstream in(gPath, std::ios::binary | std::ios::ate);
    auto length = size_t(in.tellg());
    in.seekg(0);
    uint8_t head[2] = {0, 0};
    in.read(reinterpret_cast<char*>(head), 2);
    if (length % 26 != 0 || size_t(GetU16BE(head)) + 1 != length / 26) std::abort();
    return 0;
}
