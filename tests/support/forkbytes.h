// Test fixtures built byte by byte from the documented layouts of resource forks and
// AppleDouble sidecars, and an independent reader of the fork layout, for checking our own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FixtureRes {
    std::string type;  // four characters
    int16_t id;
    const char* name;  // nullptr: no name
    uint8_t attrs;
    std::vector<uint8_t> data;
};

// Resources of one type must be adjacent. dataStart is where the data area begins.
std::vector<uint8_t> BuildFork(const std::vector<FixtureRes>& resources, uint32_t dataStart = 256);
std::vector<uint8_t> BuildAppleDouble(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& entries);
// Reads a fork by the layout alone; false when it does not follow it.
bool ReadForkIndependently(const std::vector<uint8_t>& fork, std::vector<FixtureRes>* out,
                           std::vector<std::string>* names);

// A scratch folder removed at destruction; sets XDG_CONFIG_HOME and XDG_DESKTOP_DIR inside it.
struct ScratchHome {
    std::string root;
    ScratchHome();
    ~ScratchHome();
    std::string Path(const std::string& rel) const { return root + "/" + rel; }
};
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const std::string& path);
