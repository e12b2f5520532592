// Fuzz target for the data-file opener and the loaders: the input's first byte picks the
// loader and the stored periodicity, the rest is cut into the resource part (its sidecar) and
// the data part; nothing may crash or leak.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include "database/dataload.h"
#include "database/datafile.h"
#include "platform/files.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string& dir = fuzzsupport::Scratch("fuzz_datafile");
    if (dir.empty()) return 0;
    static std::string path;
    if (path.empty()) {
        path = dir + "/Security";
        g.barsToLoad = 999;
        g.today = 8000;
        g.tradingDay = 8000;
    }
    // The resource part first (up to 255 x 64 bytes, by the input's second byte), then the data.
    auto parts = fuzzsupport::Slices(data + 1, size - 1, 2, 64);
    fuzzsupport::WriteWithFork(path, parts[1], "KSW1KSWV", parts[0]);
    g.generalPrefs.adjustForDistributions = data[0] & 4;
    FSSpec spec{};
    KWFSSpecFromPath(path, &spec);
    auto chart = std::make_unique<KWWindowRec>();
    auto bars = std::make_unique<BarBlock>();
    chart->bars = bars.get();
    chart->fileSpec = spec;
    chart->periodicity = int16_t(1 + data[0] % 3);
    // Without a resource part OpnDF gives 1008; the loaders are driven from the window it
    // computed, on the data part opened again.
    OSErr err = OpnDF(spec, chart.get());
    if (err == errNoResourceFork) err = FSpOpenDF(&spec, fsRdPerm, &chart->dataRefNum);
    if (err == noErr) {
        if (chart->periodicity == 1) GetDailyData(chart.get());
        else if (chart->periodicity == 2) GetWeeklyData(chart.get());
        else GetMonthlyData(chart.get());
    }
    DisposeDrawnLines(chart.get());
    return 0;
}
