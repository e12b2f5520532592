// libFuzzer target for what a security's file gives the statistics report besides its bars:
// the input, cut in four, is the report parameters ('GNRL' 3000), the analysis blocks ('aprf'
// 128 and 129) and the buy system ('trab' 128) of a data file of 120 daily bars; the entry is
// read as a list reads it and the report's run computes its studies and writes its lines.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/masteranalysis.h"
#include "analysis/statsreport.h"
#include "database/datafile.h"
#include "database/dataload.h"
#include "database/listblock.h"
#include "foundation/dates.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "shell/start/startup.h"
#include "tests/fuzz/fuzz_support.h"
#include "ui/windows.h"

using namespace fuzzsupport;

namespace {
constexpr int kBars = 120;

std::vector<uint8_t> Bars() {
    std::vector<uint8_t> bytes(size_t(kBars + 1) * kDataRecordSize, 0);
    PackHeader(DataFileHeader{int16_t(kBars), 0.01f, 0.01f, 2, 1, 1.0f, 0.0f}, bytes.data());
    int16_t day = 7800;
    for (int i = 1; i <= kBars; ++i) {
        while (WeekdayIndex(day) >= 5) ++day;
        const float c = 40 + 8 * std::sin(float(i) / 11.0f) + float(i % 17) * 0.1f;
        PackBar(BarRecord{c + 0.8f, c - 0.7f, c, 100000.0f + float(i * 31 % 997), day++, c - 0.2f, 0},
                bytes.data() + size_t(i) * kDataRecordSize);
    }
    return bytes;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        Program();
        g.today = g.tradingDay = 8000;
        g.barsToLoad = 999;
        return Scratch("fuzz_report");
    }();
    static const std::vector<uint8_t> bars = Bars();
    if (dir.empty()) return 0;
    auto parts = Slices(data, size, 4, 8);
    const std::string path = dir + "/Acme";
    WriteWithFork(path, bars, "KSW1KSWV",
                  Fork({Item(kGNRLType, 3000, parts[0]), Item(kAprfType, 128, parts[1]), Item(kAprfType, 129, parts[2]),
                        Item(kTrabType, 128, parts[3])}));
    FSSpec spec, report;
    KWFSSpecFromPath(path, &spec);
    KWFSSpecFromPath(dir + "/Report", &report);
    SecurityRec e{};
    GetSymbol(spec, &e);
    e.yearHigh = 50, e.yearLow = 30, e.historyDate = 7990;
    KWWindowRec rec{};
    SetUpAnalysisRecord(&rec);
    g.studyComputeOnly = 3;
    rec.fileSpec = spec;
    if (OpnDF(spec, &rec) == noErr) {
        rec.firstRecord = 1;
        GetDailyData(&rec);
        FSpDelete(&report);
        FSpCreate(&report, kProgramSignature, FOUR_CC("TEXT"), 0);
        int16_t out = 0;
        if (FSpOpenDF(&report, fsRdWrPerm, &out) == noErr) {
            if (rec.lastBar > 1) StatsReport(&rec, &e, out);
            FSClose(out);
        }
    }
    g.studyComputeOnly = 0;
    if (rec.dataRefNum > 0) FSClose(rec.dataRefNum);
    rec.dataRefNum = 0;
    DisposeWindowData(&rec);
    KWFreeRecordBlocks(&rec);
    return 0;
}
