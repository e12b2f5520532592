// libFuzzer target for a list opened with a damaged intraday store beside it: the store's
// resource part (the 'STR ' names of its slots, the 'GNRL' 128 and 129 slot tables, two 'tdat'
// tick rings) and its data part from the input, read as a list's opening reads it, then each
// security's five-minute bars built from it as its intraday chart builds them offline. The
// names of slots 1 and 2 are two of the list's, the third is the input's; a first name slice
// that starts with 0xFF is taken as the whole resource part instead.
#include <cstdint>
#include <memory>
#include <string>

#include "database/dataload.h"
#include "database/intraday.h"
#include "database/listwindow.h"
#include "platform/files.h"
#include "records/barblock.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "tests/fuzz/fuzz_support.h"

using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = Scratch("fuzz_storeslots");
    if (dir.empty()) return 0;
    static KWWindowRec* main = nullptr;
    static FSSpec list{};
    static std::unique_ptr<BarBlock> bars;
    if (!main) {
        for (const char* n : {"A", "B", "C"}) WriteDataFile(dir + "/" + n);
        main = MainList();
        RegisterMainListRecord(main);
        KWFSSpecFromPath(dir + "/List", &list);
        bars = std::make_unique<BarBlock>();
        g.prefsResFile = g.appResFile = -1;
        const int16_t times[4] = {570, 960, 570, 960};
        for (int i = 0; i < 4; ++i) g.sessionTimes[i] = times[i];
        g.today = g.tradingDay = 8000;
    }
    ListBlock* block = main->listBlock;
    const char* names[3] = {"A", "B", "C"};
    for (int16_t r = 1; r <= 3; ++r) {
        SecurityRec& e = block->entries[r];
        e = SecurityRec{};
        e.name[0] = 1;
        e.name[1] = uint8_t(names[r - 1][0]);
        KWFSSpecFromPath(dir + "/" + names[r - 1], &e.dataFile);
    }
    block->entryCount = 3;
    g.intradayFileRef = -1;
    g.feedConnected = g.quoteMonitorOn = 0;
    auto parts = Slices(data, size, 6, 32);
    std::vector<uint8_t> fork;
    if (!parts[0].empty() && parts[0][0] == 0xFF) {
        fork = parts[0];
    } else {
        fork = Fork({Item(FOUR_CC("STR "), 1, {1, 'B'}), Item(FOUR_CC("STR "), 2, {1, 'A'}),
                     Item(FOUR_CC("STR "), 3, parts[0]), Item(FOUR_CC("GNRL"), kSlotFirstTableID, parts[1]),
                     Item(FOUR_CC("GNRL"), kSlotCountTableID, parts[2]),
                     Item(FOUR_CC("tdat"), kTickRingBaseID + 1, parts[3]),
                     Item(FOUR_CC("tdat"), kTickRingBaseID + 2, parts[4])});
    }
    WriteWithFork(dir + "/Intraday1", parts[5], "KSW6KSWV", fork);
    const OSErr said = LoadStoredSlots(list, block);
    if (said != noErr && said != errStoreNamesUnread && said != errStoreNotAFile && said != errStoreRecordsUnread &&
        said != errStoreMinutesDamaged)
        __builtin_trap();
    for (int16_t r = 1; r <= 3; ++r) {
        KWWindowRec chart{};
        chart.bars = bars.get();
        chart.fileSpec = block->entries[r].dataFile;
        chart.minutesPerBar = 5;
        (void)Get5MinData(&chart);
        if (chart.lastBar < 0 || chart.lastBar > kMaxChartBars) __builtin_trap();
        DisposeDrawnLines(&chart);
    }
    return 0;
}
