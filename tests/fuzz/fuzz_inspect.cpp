// libFuzzer target for the file inspector's views: the first byte picks the view (a list, a
// layout, the intraday store, or a data file's bars from a range the next four bytes give), the
// rest is the file's data part. The views print to standard output, which goes nowhere here.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/bigendian.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/inspect/datafile_view.h"

void PrintDataPartView(const std::string& path, const std::vector<uint8_t>& finderInfo);  // listviews.cpp

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    const std::string& dir = fuzzsupport::Scratch("fuzz_inspect");
    if (dir.empty() || size < 5) return 0;
    const std::string path = dir + "/File";
    fuzzsupport::WriteBytes(path, std::vector<uint8_t>(data + 5, data + size));
    static const char* const kTypes[] = {"KSW3", "ksw4", "KSW6"};
    const int view = data[0] % 4;
    if (view < 3) {
        std::vector<uint8_t> finfo(kTypes[view], kTypes[view] + 4);
        finfo.resize(32, 0);
        PrintDataPartView(path, finfo);
    } else {
        InspectDataFile(path, GetI16BE(data + 1), GetI16BE(data + 3));
    }
    return 0;
}
