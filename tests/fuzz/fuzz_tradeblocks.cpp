// Fuzz target for a security's trading-test blocks ('GNRL' 1, 2, 103 and 104): the input,
// cut in four, is stored as the blocks, read back as the report reads them, and the report's
// trade-management, position and summary lines are written from them; nothing may crash.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "analysis/tradetests.h"
#include "foundation/resfile.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "tests/fuzz/fuzz_support.h"

// Each input passes through one security file and one report file, created on the first call and
// reused by later ones. The blocks go out and come back through the security's resource file,
// which is closed before the report calls; those work on the filled block and an entry built here.
// The run aborts if a value left in that entry is out of range.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FSSpec spec{}, report{};
    static bool ready = false;
    if (!ready) {
        const std::string& dir = fuzzsupport::Scratch("fuzz_tradeblocks");
        if (dir.empty()) return 0;
        KWFSSpecFromPath(dir + "/Security", &spec);
        KWFSSpecFromPath(dir + "/Report", &report);
        FSpCreate(&spec, FOUR_CC("KSWV"), FOUR_CC("KSW1"), 0);
        FSpCreateResFile(&spec, FOUR_CC("KSWV"), FOUR_CC("KSW1"), 0);
        FSpCreate(&report, FOUR_CC("KSWV"), FOUR_CC("TEXT"), 0);
        g.today = 7000;
        ready = true;
    }
    if (size > 1200) return 0;
    const int16_t ref = KWOpenResFile(spec);
    if (ref == kNoResFile) return 0;
    const size_t quarter = size / 4;
    const int16_t ids[] = {1, 2, 103, 104};
    for (int k = 0; k < 4; ++k) {
        // The last slice also takes the remainder: 10 bytes are cut into 2, 2, 2 and 4.
        const size_t from = quarter * size_t(k), length = k == 3 ? size - from : quarter;
        SaveArray(ref, FOUR_CC("GNRL"), ids[k], data + from, int32_t(length));
    }
    TradeTestBlock block{};
    LoadTradeTestSlices(&block, ref);
    CloseResFile(ref);
    // Set after the load, so these two values stand whatever the stored blocks held.
    block.securityKind = int16_t(size % 10);
    block.pointValue = 50;
    SecurityRec entry{};
    entry.last = size ? float(data[0]) : 1.0f;
    entry.pointValue = 2;
    // The input's length picks a format from -4 to 7; 13 bytes give -3.
    entry.priceFormat = int16_t(size % 12) - 4;
    int16_t out = 0;
    if (FSpOpenDF(&report, fsRdWrPerm, &out) != noErr) return 0;
    // The report file is shared by all inputs, so the previous text is cut off first.
    SetEOF(out, 0);
    StudyRec study{};
    ETMReport(&block, &entry, study, out);
    PTTReportOpen(&block, &entry, out, out, out);
    Str255 line;
    PTTMA(&block, entry.last, line);
    PTTSummary(block.longMarketValue, block.shortMarketValue, block.openProfit, out);
    FSClose(out);
    if (entry.alertExtras[31] < -100 || entry.alertExtras[31] > 100) std::abort();
    return 0;
}
