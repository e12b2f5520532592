// libFuzzer target for drawn-line storage: 'utl?' and 'udl?' resources of a data file built
// from the input, loaded for the periodicity the first byte picks, then decoded node by node.
#include <cstdint>
#include <memory>
#include <string>

#include "charts/drawnlines.h"
#include "database/dataload.h"
#include "platform/files.h"
#include "records/windowrec.h"
#include "tests/fuzz/fuzz_support.h"

using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = Scratch("fuzz_drawnlines");
    if (dir.empty() || size < 1) return 0;
    const int16_t periods[] = {1, 2, 3, 5, 6, 7, 8};
    int16_t period = periods[data[0] % 7];
    char letter = period == 1 ? 'd' : period == 2 ? 'w' : period == 3 ? 'm' : char('1' + (period - 5));
    ResType lines = FOUR_CC("utl ") & 0xFFFFFF00u, drops = FOUR_CC("udl ") & 0xFFFFFF00u;
    auto parts = Slices(data + 1, size - 1, 6, 8);
    std::vector<KWResItem> items;
    for (size_t i = 0; i < 6; ++i)
        items.push_back(Item((i < 4 ? lines : drops) | uint8_t(letter), int16_t(128 + (i * 37) % 5), parts[i]));
    std::string path = dir + "/Security";
    WriteWithFork(path, std::vector<uint8_t>(26, 0), "KSW1KSWV", Fork(items));
    auto chart = std::make_unique<KWWindowRec>();
    KWFSSpecFromPath(path, &chart->fileSpec);
    chart->periodicity = period;
    LoadManualLines(chart.get());
    for (ManualLineNode* n = chart->manualLines; n; n = n->next) SetManualLine(n, GetManualLine(n));
    for (DropLineNode* n = chart->dropLines; n; n = n->next) SetDropLine(n, GetDropLine(n));
    DisposeDrawnLines(chart.get());
    return 0;
}
