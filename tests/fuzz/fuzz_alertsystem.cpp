// libFuzzer target for the alert systems a data file holds: the input as 'trab' 128 and, cut
// at its first byte, 'tras' 128, read by the trading test's preflight and decoded directly.
#include <cstdint>
#include <string>

#include "foundation/resfile.h"
#include "platform/files.h"
#include "records/globals.h"
#include "shell/settings/alertsystems.h"
#include "tests/fuzz/fuzz_support.h"

using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AlertSystemRec rec{};
    KWDecodeAlertSystem(data, size, &rec);
    if (rec.stageCount < 0 || rec.stageCount > kMaxAlertStages) __builtin_trap();
    for (int16_t k = 1; k <= kMaxAlertStages; ++k)
        if (rec.stageTest[k] < 1 || rec.stageTest[k] > 31 || rec.stageNext[k] < 1 || rec.stageNext[k] > 3)
            __builtin_trap();
    const std::string& dir = Scratch("fuzz_alertsystem");
    if (dir.empty()) return 0;
    auto parts = Slices(data, size, 2, 2);
    std::vector<KWResItem> items;
    items.push_back(Item(kBuySystemType, 128, parts[0]));
    if (!parts[1].empty()) items.push_back(Item(kSellSystemType, 128, parts[1]));
    std::string path = dir + "/Security";
    WriteWithFork(path, {}, "KSW1KSWV", Fork(items));
    FSSpec spec;
    KWFSSpecFromPath(path, &spec);
    AlertSystemRec buy{}, sell{};
    PreflightTest(spec, &buy, &sell);
    if (buy.stageCount > kMaxAlertStages || sell.stageCount > kMaxAlertStages) __builtin_trap();
    return 0;
}
