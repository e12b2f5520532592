// Reads every quoted #include of the program's layer folders and fails, naming the file and
// line, where a layer includes a header of a layer above it. The order is the one the CMake
// targets link in; a folder outside it (tools, tests, bench) is not checked.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 12> kLayers = {"platform", "records", "foundation", "database",
                                                      "ui",       "charts",  "studies",    "analysis",
                                                      "feed",     "trading", "shell",      "app"};

int Rank(std::string_view folder) {
    auto it = std::find(kLayers.begin(), kLayers.end(), folder);
    return it == kLayers.end() ? -1 : int(it - kLayers.begin());
}

// The folder named by `#include "folder/..."` on this line, empty for any other line.
std::string IncludedFolder(const std::string& line) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return {};
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return {};
    size_t open = line.find('"', i + 7);
    if (open == std::string::npos) return {};
    size_t slash = line.find('/', open + 1), close = line.find('"', open + 1);
    if (slash == std::string::npos || close == std::string::npos || slash > close) return {};
    return line.substr(open + 1, slash - open - 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: orravel-layercheck SOURCE_ROOT\n");
        return 2;
    }
    fs::path root = argv[1];
    int faults = 0, files = 0;
    for (std::string_view layer : kLayers) {
        fs::path dir = root / std::string(layer);
        if (!fs::is_directory(dir)) continue;
        int own = Rank(layer);
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            ++files;
            std::ifstream in(entry.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                std::string folder = IncludedFolder(line);
                if (Rank(folder) > own) {
                    std::printf("%s:%d: %s includes the higher layer %s\n", fs::relative(entry.path(), root).c_str(), n,
                                std::string(layer).c_str(), folder.c_str());
                    ++faults;
                }
            }
        }
    }
    std::printf("%d files read, %d upward includes\n", files, faults);
    return faults ? 1 : 0;
}
