// libFuzzer target for chart suites: the input, in 132-byte records, is the suite the
// preferences keep ('ste0' 128 up, as many as the first byte says, at most four), opened over
// a data file of 120 daily bars as the Charts menu opens one; every chart it opened is closed
// again. A suite record whose chart cannot be made is dropped, never a crash.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "charts/layouts.h"
#include "database/datafile.h"
#include "database/listwindow.h"
#include "foundation/dates.h"
#include "foundation/resfile.h"
#include "platform/alerts.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "records/windowrec.h"
#include "shell/start/startup.h"
#include "tests/fuzz/fuzz_support.h"
#include "ui/windows.h"

using namespace fuzzsupport;

namespace {
struct Fixture {
    std::string dir;
    FSSpec security{};
    Fixture() {
        Program();
        dir = Scratch("fuzz_suites");
        g.today = g.tradingDay = 8000;
        g.barsToLoad = 999;
        RegisterMainListRecord(MainList());
        std::vector<uint8_t> bytes(size_t(121) * kDataRecordSize, 0);
        PackHeader(DataFileHeader{120, 0.01f, 0.01f, 2, 1, 1.0f, 0.0f}, bytes.data());
        int16_t day = 7800;
        for (int i = 1; i <= 120; ++i) {
            while (WeekdayIndex(day) >= 5) ++day;
            const float c = 40 + 8 * std::sin(float(i) / 9.0f);
            PackBar(BarRecord{c + 0.8f, c - 0.7f, c, 5000.0f + float(i * 37 % 101), day++, c - 0.2f, 0},
                    bytes.data() + size_t(i) * kDataRecordSize);
        }
        WriteWithFork(dir + "/Acme", bytes, "KSW1KSWV", Fork({Item(FOUR_CC("STR "), 103, {4, 'A', 'C', 'M', 'E'})}));
        KWFSSpecFromPath(dir + "/Acme", &security);
        FSSpec prefs;
        KWFSSpecFromPath(dir + "/Prefs", &prefs);
        FSpCreateResFile(&prefs, FOUR_CC("KSWV"), FOUR_CC("pref"), 0);
        g.prefsResFile = FSpOpenResFile(&prefs, fsRdWrPerm);
    }
};

void CloseCharts() {
    for (WindowRef w = KWFirstWindow(); w;) {
        WindowRef next = KWNextWindowAny(w);
        KWWindowRec* rec = GetKWWindowPtr(w);
        if (rec && rec->windowKind == kindChart && IsWindowVisible(w)) {
            rec->modified = 0;
            rec->hasFile = 0;  // nothing of these charts goes back into the file
            CloseAnyWindow(w);
            next = KWFirstWindow();
        }
        w = next;
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture f;
    if (f.dir.empty() || g.prefsResFile == kNoResFile || size < 1) return 0;
    UseResFile(g.prefsResFile);
    for (int16_t id = 128; id < 128 + 8; ++id)
        if (Handle h = Get1Resource(FOUR_CC("ste0"), id)) {
            RemoveResource(h);
            DisposeHandle(h);
        }
    const int count = 1 + data[0] % 4;
    for (int k = 0; k < count; ++k) {
        std::vector<uint8_t> record(kSuiteRecordSize, 0);
        const size_t from = 1 + size_t(k) * kSuiteRecordSize;
        for (size_t i = 0; i < record.size() && from + i < size; ++i) record[i] = data[from + i];
        SaveArray(g.prefsResFile, FOUR_CC("ste0"), int16_t(128 + k), record.data(), kSuiteRecordSize);
    }
    UpdateResFile(g.prefsResFile);
    g.feedConnected = 0;
    OpenSuite(f.security);
    CloseCharts();
    // Each input starts as a fresh program does, with no hidden windows kept: the pool keeps up
    // to a hundred, each with the pixels of the size a record gave it.
    DisposeWindowPool();
    InitWindowPool();
    return 0;
}
