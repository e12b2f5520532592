// libFuzzer target for three small stored blocks: the first byte picks the export settings
// ('GNRL' 2500 of the preferences, read back as stored, then the automatic export over a
// one-security list), the market-pulse page table ('GNRL' 2000), or a chart's saved window
// frame ('wind' 129 of its data file, then the window made at it); the rest is the block. A
// window keeps a frame it can be drawn in.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "database/listwindow.h"
#include "feed/pulse.h"
#include "foundation/fileutil.h"
#include "foundation/resfile.h"
#include "platform/alerts.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "records/windowrec.h"
#include "shell/start/startup.h"
#include "tests/fuzz/fuzz_support.h"
#include "ui/export.h"
#include "ui/windows.h"

using namespace fuzzsupport;

namespace {
struct Fixture {
    std::string dir;
    FSSpec prefs{}, security{};
    KWWindowRec* main = MainList();
    Fixture() {
        Program();
        dir = Scratch("fuzz_prefsblocks");
        FSSpec folder;
        KWFSSpecFromPath(dir + "/x", &folder);
        PathNameFromDirID(folder.vRefNum, folder.parID, g.appFolderPath);
        KWFSSpecFromPath(dir + "/Prefs", &prefs);
        FSpCreateResFile(&prefs, FOUR_CC("KSWV"), FOUR_CC("pref"), 0);
        g.prefsResFile = FSpOpenResFile(&prefs, fsRdWrPerm);
        WriteDataFile(dir + "/Acme");
        KWFSSpecFromPath(dir + "/Acme", &security);
        RegisterMainListRecord(main);
        main->title[0] = 4;
        std::memcpy(main->title + 1, "List", 4);
        ListBlock* block = main->listBlock;
        block->entryCount = 1;
        SecurityRec& e = block->entries[1];
        e = SecurityRec{};
        e.name[0] = 4;
        std::memcpy(e.name + 1, "Acme", 4);
        std::memcpy(e.symbol, e.name, 5);
        e.dataFile = security;
        e.kind = 1;
        e.priceFormat = 2;
        e.tick = 0.01f;
        g.today = g.tradingDay = 8000;
    }
};

void ExportSettingsBlock(const uint8_t* data, size_t size) {
    SaveArray(g.prefsResFile, kGNRLType, kExportSettingsID, data, int32_t(size));
    ExportSettings s{};
    if (LoadExportSettings(&s) != noErr) return;
    uint8_t back[kExportSettingsBytes];
    PackExportSettings(s, back);
    if (size >= size_t(kExportSettingsBytes) && std::memcmp(back, data, kExportSettingsBytes) != 0) __builtin_trap();
    ExportTheData(nullptr, &s);
}

void PulseTable(const uint8_t* data, size_t size) {
    SaveArray(g.prefsResFile, kGNRLType, kPulseTableID, data, int32_t(size));
    int16_t table[kPulseEntries];
    LoadPulseTable(table);
    if (table[0] != 0) __builtin_trap();
}

void SavedFrame(const Fixture& f, const uint8_t* data, size_t size) {
    const int16_t ref = KWOpenResFile(f.security);
    if (ref == kNoResFile) return;
    SaveArray(ref, kWindType, int16_t(kWindBase + 1), data, int32_t(size));
    CloseResFile(ref);
    auto* rec = new KWWindowRec{};
    rec->windowKind = kindChart;
    rec->periodicity = 1;
    rec->signature = kProgramSignature;
    rec->fileSpec = f.security;
    rec->hasFile = 1;
    WindowRef w = CreateWindow(rec);
    if (!w) {
        delete rec;
        return;
    }
    Rect r;
    GetPortBounds(GetWindowPort(w), &r);
    if (r.right <= r.left || r.bottom <= r.top) __builtin_trap();
    rec->hasFile = 0;  // nothing of this window goes back into the file
    CloseAnyWindow(w);
    // No hidden window is kept from one input to the next, as in a fresh program: the pool
    // would keep up to a hundred, each with the pixels of the frame an input gave it.
    DisposeWindowPool();
    InitWindowPool();
}

void Run(const Fixture& f, const uint8_t* data, size_t size) {
    switch (data[0] % 3) {
        case 0: ExportSettingsBlock(data + 1, size - 1); break;
        case 1: PulseTable(data + 1, size - 1); break;
        default: SavedFrame(f, data + 1, size - 1); break;
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture f;
    if (f.dir.empty() || g.prefsResFile == kNoResFile || size < 1) return 0;
    // Each path once before the first input: the resources and windows it loads stay cached
    // for the run, and libFuzzer would take that first filling for a leak of the input.
    static bool warm = [&] {
        for (uint8_t k = 0; k < 3; ++k) Run(f, &k, 1);
        return true;
    }();
    (void)warm;
    Run(f, data, size);
    return 0;
}
