// libFuzzer target for the report files: the input is a list name, a suffix and a date text
// (a length byte before each), what lies at the report's name (0 nothing, 1 a file, 2 a locked
// file, 3 an empty folder, 4 a folder with a file in it), how many of the names the report's
// old file may be moved to are taken already, and the section file whose bytes are appended
// to the report. The name fits 31 characters without a "/" and starts with as much of the
// list's name as fits; a report made is a new, empty text file, what could not be deleted has
// moved to a free name of its own unchanged, what held the other names is as it was, and the
// report ends up holding the section's bytes, twice after two appends.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <sys/stat.h>

#include "analysis/reportfiles.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "tests/fuzz/fuzz_support.h"

using namespace fuzzsupport;
namespace fs = std::filesystem;

namespace {
std::string Taken(const std::string& name, int n) {
    const std::string tail = "-" + std::to_string(n);
    return name.substr(0, std::min(name.size(), kReportNameMax - tail.size())) + tail;
}
void Locked(const std::string& path, const std::string& text) {
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
    ::chmod(path.c_str(), 0444);
}
std::string Text(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }
// Where a name of the program's (its own character set) lies in the folder of `beside`.
std::string PathOf(const FSSpec& beside, const std::string& name) {
    FSSpec spec = beside;
    spec.name[0] = uint8_t(std::min<size_t>(name.size(), 255));
    std::memcpy(spec.name + 1, name.data(), spec.name[0]);
    std::string path;
    return KWPathFromFSSpec(&spec, &path) == noErr ? path : std::string();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string root = [] {
        g.appResFile = AppResources();
        return Scratch("fuzz_reportfiles");
    }();
    if (root.empty() || size < 5) return 0;
    const std::string dir = root + "/Reports";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    size_t at = 0;
    Str255 parts[3];
    for (Str255& p : parts) {
        const size_t n = at < size ? std::min<size_t>(data[at], size - at - 1) : 0;
        p[0] = uint8_t(n);
        if (n) std::memcpy(p + 1, data + at + 1, n);
        at = std::min(size, at + 1 + n);
    }
    const uint8_t occupant = at < size ? data[at] % 5 : 0;
    const int taken = at + 1 < size ? data[at + 1] % 56 : 0;
    at = std::min(size, at + 2);
    const std::vector<uint8_t> section(data + at, data + size);

    Str255 name;
    MakeReportName(parts[0], parts[1], parts[2], name);
    const std::string text = Text(name);
    if (name[0] > kReportNameMax || text.find('/') != std::string::npos) __builtin_trap();
    // With a date and a suffix that fit, the list's name is cut from its end to make room.
    const std::string tail = Text(parts[1]) + Text(parts[2]);
    if (parts[2][0] && tail.size() <= size_t(kReportNameMax)) {
        std::string want = Text(parts[0]).substr(0, kReportNameMax - tail.size()) + tail;
        std::replace(want.begin(), want.end(), '/', '-');
        if (text != want) __builtin_trap();
    }
    Str255 cut;
    MakeCutReportName(parts[0], int16_t(data[0] % 40), 1, cut);
    if (cut[0] > kReportNameMax || Text(cut).find('/') != std::string::npos) __builtin_trap();
    if (KWCheckName(name, kKWMaxCreatedName) != noErr) return 0;

    FSSpec spec;
    KWFSSpecFromPath(dir + "/Report", &spec);
    const std::string path = PathOf(spec, text);
    std::memcpy(spec.name, name, size_t(name[0]) + 1);
    switch (occupant) {
        case 1: WriteBytes(path, {'o', 'l', 'd'}); break;
        case 2: Locked(path, "locked"); break;
        case 3: fs::create_directory(path, ec); break;
        case 4:
            fs::create_directory(path, ec);
            WriteBytes(path + "/inside", {'x'});
            break;
        default: break;
    }
    for (int k = 1; k <= taken; ++k)
        if (Taken(text, k) != text) Locked(PathOf(spec, Taken(text, k)), "taken " + std::to_string(k));
    const std::string before = Look(path);
    std::vector<std::string> takenBefore;
    for (int k = 1; k <= 50; ++k) takenBefore.push_back(Look(PathOf(spec, Taken(text, k))));

    const OSErr err = CreateReportFile(spec);
    const bool keepsItself = occupant == 2 || occupant == 4;  // the two a delete cannot remove
    int movedTo = 0;
    for (int k = 1; k <= 50; ++k) {
        if (Taken(text, k) == text) continue;  // a name that ends in "-k" already is its own
        const std::string now = Look(PathOf(spec, Taken(text, k)));
        if (now == takenBefore[size_t(k - 1)]) continue;
        if (movedTo || !keepsItself || takenBefore[size_t(k - 1)] != "none" || now != before) __builtin_trap();
        movedTo = k;
    }
    if (err == noErr) {
        FInfo info{};
        if (!fs::is_regular_file(path) || !ReadAll(path).empty() || FSpGetFInfo(&spec, &info) != noErr ||
            info.fdType != kTextFileType || info.fdCreator != kProgramSignature || (keepsItself && !movedTo))
            __builtin_trap();
        WriteBytes(root + "/Section", section);
        FSSpec sectionSpec;
        KWFSSpecFromPath(root + "/Section", &sectionSpec);
        int16_t out = 0, in = 0;
        if (FSpOpenDF(&spec, fsRdWrPerm, &out) != noErr || FSpOpenDF(&sectionSpec, fsRdPerm, &in) != noErr)
            __builtin_trap();
        XFerSummary(out, in);
        XFerSummary(out, in);
        FSClose(in);
        FSClose(out);
        const std::string once(section.begin(), section.end());
        if (ReadAll(path) != once + once) __builtin_trap();
    } else if (Look(path) != before || movedTo) {
        __builtin_trap();
    }
    for (const auto& e : fs::recursive_directory_iterator(dir, ec)) ::chmod(e.path().c_str(), 0755);
    return 0;
}
