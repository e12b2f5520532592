// libFuzzer target for the intraday store: an old store built from the input (its slot tables
// 'GNRL' 128 and 129, a tick ring and the data part) of two securities, rebuilt for a list of
// the one named second: each security rebuilt copies a whole slot of 12,000 records, so one is
// what a run can afford.
#include <cstdint>
#include <memory>
#include <string>

#include "database/intraday.h"
#include "database/listwindow.h"
#include "foundation/fileutil.h"
#include "platform/files.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "tests/fuzz/fuzz_support.h"

using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = Scratch("fuzz_intraday");
    if (dir.empty()) return 0;
    static KWWindowRec* main = nullptr;
    if (!main) {
        main = MainList();
        RegisterMainListRecord(main);
        FSSpec folder;
        KWFSSpecFromPath(dir + "/x", &folder);
        PathNameFromDirID(folder.vRefNum, folder.parID, g.appFolderPath);
        g.prefsResFile = g.appResFile = -1;
    }
    ListBlock* block = main->listBlock;
    SecurityRec& e = block->entries[1];
    e = SecurityRec{};
    e.name[0] = 4;
    e.name[1] = 'S';
    e.name[2] = 'e';
    e.name[3] = 'c';
    e.name[4] = '1';
    block->entryCount = 1;
    g.intradayFileRef = -1;
    g.modifierMode = 0;
    g.sessionTimes[0] = 570;
    g.sessionTimes[1] = 960;
    g.sessionTimes[2] = 570;
    g.sessionTimes[3] = 960;
    g.nowMinute = 600;
    g.today = g.tradingDay = 8000;
    auto parts = Slices(data, size, 4, 32);  // up to 8,160 bytes: past the 6,002-byte tick ring
    std::vector<KWResItem> items = {
        Item(FOUR_CC("STR "), 1, {4, 'S', 'e', 'c', '2'}),
        Item(FOUR_CC("STR "), 2, {4, 'S', 'e', 'c', '1'}),
        Item(FOUR_CC("GNRL"), 128, parts[0]),
        Item(FOUR_CC("GNRL"), 129, parts[1]),
        Item(FOUR_CC("tdat"), kTickRingBaseID + 2, parts[2]),  // Sec1 is the second slot
    };
    WriteWithFork(dir + "/Intraday1", parts[3], "KSW6KSWV", Fork(items));
    SetUpIntraDayFile(nullptr, nullptr);
    if (g.intradayFileRef != -1) FSClose(g.intradayFileRef);
    g.intradayFileRef = -1;
    return 0;
}
