// Fuzz target for the data-file opener and the loaders: the input's first byte picks the
// loader and the stored periodicity, the rest is the data part; nothing may crash or leak.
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static std::string path;
    if (path.empty()) {
        char tmpl[] = "/tmp/fuzz_datafile_XXXXXX";
        if (!mkdtemp(tmpl)) return 0;
        path = std::string(tmpl) + "/Security";
        g.barsToLoad = 999;
        g.today = 8000;
        g.tradingDay = 8000;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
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
