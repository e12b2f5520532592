// Reads every quoted #include of the program's layer folders and fails, naming the file and
// line, where a layer includes a header of a layer above it. The layers come on the command
// line lowest first, from the build's one list of them; a folder outside it (tools, tests,
// bench) is not checked. A layer whose subfolders are rooms in an order of their own (the
// shell's) follows them after --rooms, lowest first: a room includes no header of a room above
// it, and every file of that layer lies in one of its rooms.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> gLayers;  // lowest first
std::string gRoomed;               // the layer of the rooms, empty for none
std::vector<std::string> gRooms;   // its rooms, lowest first

int Rank(const std::vector<std::string>& order, std::string_view name) {
    auto it = std::find(order.begin(), order.end(), name);
    return it == order.end() ? -1 : int(it - order.begin());
}

// The path named by `#include "..."` on this line, empty for any other line.
std::string IncludedPath(const std::string& line) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return {};
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return {};
    size_t open = line.find('"', i + 7);
    if (open == std::string::npos) return {};
    size_t close = line.find('"', open + 1);
    if (close == std::string::npos) return {};
    return line.substr(open + 1, close - open - 1);
}

// The first folder of a relative path ("shell/menus/keys.h": "shell"), empty without one.
std::string FirstFolder(std::string_view path) {
    size_t slash = path.find('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: orravel-layercheck SOURCE_ROOT LAYER... [--rooms LAYER ROOM...] (lowest first)\n");
        return 2;
    }
    fs::path root = argv[1];
    int a = 2;
    for (; a < argc && std::strcmp(argv[a], "--rooms") != 0; ++a) gLayers.push_back(argv[a]);
    if (a < argc) {
        if (a + 2 >= argc) {
            std::fprintf(stderr, "--rooms wants a layer and its rooms\n");
            return 2;
        }
        gRoomed = argv[a + 1];
        gRooms.assign(argv + a + 2, argv + argc);
    }
    int faults = 0, files = 0;
    for (const std::string& layer : gLayers) {
        fs::path dir = root / layer;
        if (!fs::is_directory(dir)) continue;
        int own = Rank(gLayers, layer);
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            ++files;
            const std::string rel = fs::relative(entry.path(), root).generic_string();
            int ownRoom = -1;
            std::string room;
            if (layer == gRoomed) {
                room = FirstFolder(std::string_view(rel).substr(layer.size() + 1));
                ownRoom = Rank(gRooms, room);
                if (ownRoom < 0) {
                    std::printf("%s: lies in no room of %s\n", rel.c_str(), layer.c_str());
                    ++faults;
                    continue;
                }
            }
            std::ifstream in(entry.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                const std::string path = IncludedPath(line);
                const std::string folder = FirstFolder(path);
                if (Rank(gLayers, folder) > own) {
                    std::printf("%s:%d: %s includes the higher layer %s\n", rel.c_str(), n, layer.c_str(),
                                folder.c_str());
                    ++faults;
                } else if (ownRoom >= 0 && folder == layer) {
                    const std::string other = FirstFolder(std::string_view(path).substr(layer.size() + 1));
                    const int rank = Rank(gRooms, other);
                    if (rank < 0) {
                        std::printf("%s:%d: %s includes %s, which lies in no room\n", rel.c_str(), n, room.c_str(),
                                    path.c_str());
                        ++faults;
                    } else if (rank > ownRoom) {
                        std::printf("%s:%d: %s includes the higher room %s\n", rel.c_str(), n, room.c_str(),
                                    other.c_str());
                        ++faults;
                    }
                }
            }
        }
    }
    std::printf("%d files read, %d upward includes\n", files, faults);
    return faults ? 1 : 0;
}
