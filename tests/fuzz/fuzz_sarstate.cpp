// Fuzz target for the stop-and-reverse block kept in a data file ('GNRL' 404): the input is
// stored as the block, then the report's run reads it over fixed bars; nothing may crash.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include "foundation/resfile.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "records/barblock.h"
#include "records/globals.h"
#include "tests/fuzz/fuzz_support.h"
#include "records/studyrec.h"
#include "records/windowrec.h"
#include "studies/overlays.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FSSpec spec{};
    static bool ready = false;
    // The file is created once per process and reused by later runs; with no scratch folder, ready
    // stays false and the next input tries again.
    if (!ready) {
        const std::string& dir = fuzzsupport::Scratch("fuzz_sarstate");
        if (dir.empty()) return 0;
        KWFSSpecFromPath(dir + "/Security", &spec);
        FSpCreate(&spec, FOUR_CC("KSWV"), FOUR_CC("KSW1"), 0);
        FSpCreateResFile(&spec, FOUR_CC("KSWV"), FOUR_CC("KSW1"), 0);
        ready = true;
    }
    if (size > 64) return 0;
    const int16_t ref = KWOpenResFile(spec);
    if (ref == kNoResFile) return 0;
    SaveArray(ref, FOUR_CC("GNRL"), kParabolicStateID, data, int32_t(size));
    CloseResFile(ref);

    // The same bytes are also decoded directly, so that whatever they hold, a direction other than
    // 0, 1 or 2 aborts before any bars are built.
    const ParabolicState decoded = DecodeParabolicState(data, int32_t(size));
    if (decoded.direction != 0 && decoded.direction != 1 && decoded.direction != 2) std::abort();

    auto chart = std::make_unique<KWWindowRec>();
    auto bars = std::make_unique<BarBlock>();
    // The chart only borrows the bars; the unique_ptr keeps them alive until the function returns.
    chart->bars = bars.get();
    chart->fileSpec = spec;
    chart->lastBar = chart->loadedBars = 40;
    chart->firstBar = 20;
    for (int i = 1; i <= 40; ++i) {
        // Prices jump between 45 and 55 and repeat every 11 bars: bar 1 gives 37 % 11 = 4, so 49,
        // then 53, then 46.
        const float p = 50.0f + float((i * 37) % 11) - 5.0f;
        bars->high[i] = p + 1, bars->low[i] = p - 1, bars->close[i] = p, bars->open[i] = p;
        bars->date[i] = int16_t(i);
        bars->volume[i] = 1000;
    }
    StudyRec study{};
    g.studyComputeOnly = 3;
    DoParabolics(chart.get(), &study);
    for (int i = 1; i <= 40; ++i)
        if (!std::isfinite(study.series[0][i])) std::abort();
    // The series is a raw array that study does not free itself, so each run releases it here.
    delete[] study.series[0];
    return 0;
}
