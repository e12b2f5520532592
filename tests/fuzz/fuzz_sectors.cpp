// libFuzzer target for the sectors file in the preferences folder, opened for writing as the
// start opens it: its sidecar (the resource part) and its data part from the input, then the
// sector names read as the security dialog and the sort read them, a sector found by a name
// from the input, one named anew, and the file written back and closed as the quit does.
#include <cstdint>
#include <string>

#include "database/series.h"
#include "foundation/resfile.h"
#include "platform/appledouble.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "shell/settings/prefs.h"
#include "tests/fuzz/fuzz_support.h"

using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = Scratch("fuzz_sectors");
    if (dir.empty()) return 0;
    const std::string path = dir + "/Sectors";
    auto parts = Slices(data, size, 3, 64);  // the sidecar, a name, the data part
    WriteBytes(path, parts[2]);
    WriteBytes(ADSidecarPath(path), parts[0]);
    FSSpec spec{};
    KWFSSpecFromPath(path, &spec);
    g.sectorsResFile = FSpOpenResFile(&spec, fsRdWrPerm);
    if (g.sectorsResFile == kNoResFile) return 0;
    for (int16_t n = 0; n <= kSectorCount; n += 7) {
        Str255 text;
        LoadAnyString(g.sectorsResFile, n, text);
    }
    Str255 name;
    name[0] = uint8_t(std::min<size_t>(parts[1].size(), 255));
    for (size_t i = 0; i < name[0]; ++i) name[i + 1] = parts[1][i];
    const int16_t found = FindSectorNum(name);
    SaveSector(int16_t(found >= 1 && found <= kSectorCount ? found : 1 + name[0] % kSectorCount), name);
    UpdateResFile(g.sectorsResFile);
    CloseResFile(g.sectorsResFile);
    g.sectorsResFile = kNoResFile;
    return 0;
}
