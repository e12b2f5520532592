// Reads every quoted #include of the program's layer folders and fails, naming the file and
// line, where a layer includes a header of a layer above it. The layers come on the command
// line lowest first, from the build's one list of them; a folder outside it (tools, tests,
// bench) is not checked.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> gLayers;  // lowest first

int Rank(std::string_view folder) {
    auto it = std::find(gLayers.begin(), gLayers.end(), folder);
    return it == gLayers.end() ? -1 : int(it - gLayers.begin());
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
    if (argc < 3) {
        std::fprintf(stderr, "usage: orravel-layercheck SOURCE_ROOT LAYER... (lowest first)\n");
        return 2;
    }
    fs::path root = argv[1];
    gLayers.assign(argv + 2, argv + argc);
    int faults = 0, files = 0;
    for (const std::string& layer : gLayers) {
        fs::path dir = root / layer;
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
                                layer.c_str(), folder.c_str());
                    ++faults;
                }
            }
        }
    }
    std::printf("%d files read, %d upward includes\n", files, faults);
    return faults ? 1 : 0;
}
