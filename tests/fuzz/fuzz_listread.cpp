// libFuzzer target for reading a list file from disk: any bytes as the data part of a list in
// a folder of three data files, read into a main list record as the program opens a list.
#include <cstdint>
#include <memory>
#include <string>

#include "database/listfile.h"
#include "platform/files.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "tests/fuzz/fuzz_support.h"

using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = Scratch("fuzz_listread");
    if (dir.empty()) return 0;
    static KWWindowRec* main = nullptr;
    if (!main) {
        for (const char* n : {"A", "B", "C"}) WriteDataFile(dir + "/" + n);
        main = MainList();
        g.prefsResFile = -1;
        g.appResFile = -1;
        g.listColumnCount = 13;
        g.today = g.tradingDay = 8000;
    }
    std::string path = dir + "/List";
    WriteWithFork(path, std::vector<uint8_t>(data, data + size), "KSW3KSWV", {});
    FSSpec spec;
    KWFSSpecFromPath(path, &spec);
    CheckListFile(spec);
    ListFileReport report;
    OSErr err = ReadListInto(spec, main, &report);
    ListBlock* block = main->listBlock;
    if (err == noErr && (block->entryCount < 0 || block->entryCount > kListMaxSecurities)) __builtin_trap();
    Str255 text;
    ListLeftOutText(report, text);
    return 0;
}
