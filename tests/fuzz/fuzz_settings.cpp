// libFuzzer target for the preferences' settings blocks: the input cut into the 'GNRL' blocks
// a preferences file holds (colours, pens, ticker, general preferences), loaded as at start.
#include <cstdint>
#include <string>

#include "foundation/resfile.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "shell/settings/prefs.h"
#include "tests/fuzz/fuzz_support.h"

using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = Scratch("fuzz_settings");
    if (dir.empty()) return 0;
    const int16_t ids[] = {1998, 2021, 2020, 2019, 2018, 4610, kGeneralPrefsID};
    auto parts = Slices(data, size, 7, 4);
    std::vector<KWResItem> items;
    for (size_t i = 0; i < 7; ++i)
        if (!parts[i].empty() || (data && size > i && (data[i] & 1)))
            items.push_back(Item(kGNRLType, ids[i], parts[i]));
    std::string path = dir + "/Prefs";
    WriteWithFork(path, {}, "prefKSWV", Fork(items));
    FSSpec spec;
    KWFSSpecFromPath(path, &spec);
    g.appResFile = -1;
    g.prefsResFile = KWOpenResFile(spec);
    if (g.prefsResFile == -1) return 0;
    LoadSettingsBlocks();
    FixGeneralPrefs(&g.generalPrefs);
    CloseResFile(g.prefsResFile);
    g.prefsResFile = -1;
    return 0;
}
