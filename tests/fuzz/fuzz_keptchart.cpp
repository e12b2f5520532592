// libFuzzer target for the study switches a new chart reads from its security's data file (the
// 'GNRL' block of its periodicity in the file's resource part): the input's first byte picks
// the periodicity and the style, and whether the rest is that block or the whole resource part.
// The chart's panes must be the panes it holds, whatever the block says.
#include <cstdint>
#include <memory>
#include <string>

#include "charts/chartdefs.h"
#include "charts/opener.h"
#include "charts/studytables.h"
#include "platform/files.h"
#include "records/globals.h"
#include "records/studyrec.h"
#include "records/windowrec.h"
#include "tests/fuzz/fuzz_support.h"

using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string& dir = Scratch("fuzz_keptchart");
    if (dir.empty()) return 0;
    static std::string path;
    static std::vector<uint8_t> bars;  // a one-bar data part
    if (path.empty()) {
        path = dir + "/Security";
        WriteDataFile(path);
        const std::string b = ReadAll(path);
        bars.assign(b.begin(), b.end());
        g.prefsResFile = -1;
        g.modifierMode = 0;
    }
    const int16_t periodicity = int16_t(1 + data[0] % 3);
    const std::vector<uint8_t> rest(data + 1, data + size);
    const std::vector<uint8_t> fork =
        data[0] & 0x80 ? rest : Fork({Item(kGNRLType, int16_t(kChartTemplateBase + periodicity), rest)});
    WriteWithFork(path, bars, "KSW1KSWV", fork);
    auto chart = std::make_unique<KWWindowRec>();
    chart->windowKind = kindChart;
    chart->hasFile = 1;
    chart->securityKind = kKindStock;
    chart->periodicity = periodicity;
    chart->chartStyle = int16_t(styleBars + (data[0] >> 2) % 4);
    KWFSSpecFromPath(path, &chart->fileSpec);
    CheckKeptChart(chart.get());
    int panes = 0;
    for (int k = kFirstUnderKind; k <= kLastStudyKind; ++k) panes += chart->underStudies[k] ? 1 : 0;
    if (chart->paneCount != panes) __builtin_trap();
    for (int16_t k = 0; k <= kLastStudyKind; ++k) {
        FreeOverStudy(chart.get(), k);
        FreeUnderStudy(chart.get(), k);
    }
    return 0;
}
