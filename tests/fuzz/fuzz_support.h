// What the file-based fuzz targets share: one scratch folder per run, removed at exit, input
// cut into slices, and a file written with its sidecar (Finder type and resource part).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "platform/appledouble.h"
#include "platform/bigendian.h"
#include "platform/files.h"
#include "platform/folderwatch.h"
#include "platform/resources.h"
#include "records/securityrec.h"
#include "records/windowrec.h"

namespace fuzzsupport {
inline std::string& ScratchPath() {
    static std::string path;
    return path;
}
inline void RemoveScratch() {
    if (!ScratchPath().empty()) std::filesystem::remove_all(ScratchPath());
}
// Turns the folder watch off for the run. It remembers every name it sees an event for (up to
// thousands a folder), and the scratch names of each input's rewrites are new ones: the memory
// it keeps growing makes libFuzzer run nearly every input a second time to look for a leak.
inline void NoFolderWatch() {
    KWSetWatchFileSystemTest([](long) { return false; });
    KWWatchReset();
}

// The run's scratch folder (made on first use, the folder watch off); gone when the fuzzer
// exits. It lives in memory (/dev/shm) where there is such a folder: the safe rewrites flush
// every file they write, and a flush to disk costs more than the rest of a run.
inline const std::string& Scratch(const char* name) {
    if (ScratchPath().empty()) {
        const char* base = access("/dev/shm", W_OK | X_OK) == 0 ? "/dev/shm/" : "/tmp/";
        std::string tmpl = std::string(base) + name + "_XXXXXX";
        NoFolderWatch();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) ScratchPath() = buf.data();
        std::atexit(RemoveScratch);
    }
    return ScratchPath();
}

// Cuts the input into `count` slices: the first `count` bytes are the lengths (times `unit`),
// the last slice takes what is left.
inline std::vector<std::vector<uint8_t>> Slices(const uint8_t* data, size_t size, size_t count, size_t unit) {
    std::vector<std::vector<uint8_t>> out(count);
    if (size < count) return out;
    size_t at = count;
    for (size_t i = 0; i < count; ++i) {
        size_t want = i + 1 == count ? size - at : std::min(size - at, size_t(data[i]) * unit);
        out[i].assign(data + at, data + at + want);
        at += want;
    }
    return out;
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// The data part, and a sidecar with the Finder type and creator and the fork's bytes.
inline void WriteWithFork(const std::string& path, const std::vector<uint8_t>& dataPart, const char* typeCreator,
                          const std::vector<uint8_t>& fork) {
    WriteBytes(path, dataPart);
    AppleDouble ad;
    std::vector<uint8_t> finfo(kADFinderInfoSize, 0);
    for (int i = 0; i < 8; ++i) finfo[size_t(i)] = uint8_t(typeCreator[i]);
    ADSet(&ad, kADFinderInfo, finfo);
    if (!fork.empty()) ADSet(&ad, kADResourceFork, fork);
    WriteBytes(ADSidecarPath(path), ADSerialise(ad));
}

// A resource fork holding the given resources (nothing when it cannot be serialised).
inline std::vector<uint8_t> Fork(const std::vector<KWResItem>& items) {
    KWResFork fork;
    fork.items = items;
    std::vector<uint8_t> bytes;
    if (KWSerialiseResFork(fork, &bytes) != noErr) bytes.clear();
    return bytes;
}
inline KWResItem Item(ResType type, int16_t id, std::vector<uint8_t> data) {
    KWResItem it;
    it.type = type;
    it.id = id;
    it.data = std::move(data);
    return it;
}
}  // namespace fuzzsupport

namespace fuzzsupport {
// A file's bytes; none when it cannot be read.
inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream b;
    b << in.rdbuf();
    return b.str();
}
// What lies at a name, as a text two looks can be compared by: nothing, a link and where it
// points, a folder and the names in it, or a file's bytes and its sidecar's.
inline std::string Look(const std::string& path) {
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::symlink_status(path, ec);
    if (ec || !std::filesystem::exists(st)) return "none";
    if (std::filesystem::is_symlink(st)) return "link " + std::filesystem::read_symlink(path, ec).string();
    if (std::filesystem::is_directory(st)) {
        std::string names = "folder";
        for (const auto& e : std::filesystem::directory_iterator(path, ec)) names += " " + e.path().filename().string();
        return names;
    }
    return "file " + ReadAll(path) + "|" + ReadAll(ADSidecarPath(path));
}
}  // namespace fuzzsupport

namespace fuzzsupport {
// A security data file of one bar ('KSW1'), as a list entry or an intraday slot names.
inline void WriteDataFile(const std::string& path) {
    std::vector<uint8_t> v(52, 0);
    PutU16BE(v.data(), 1);               // one bar
    PutU32BE(v.data() + 4, 0x3C23D70A);  // increment and tick 0.01
    PutU32BE(v.data() + 8, 0x3C23D70A);
    PutU16BE(v.data() + 12, 2);           // price format
    PutU16BE(v.data() + 16, 1);           // a stock
    PutU32BE(v.data() + 18, 0x3F800000);  // point value 1
    PutU32BE(v.data() + 26, 0x41300000);  // high 11, low 9, close 10
    PutU32BE(v.data() + 30, 0x41100000);
    PutU32BE(v.data() + 34, 0x41200000);
    PutU16BE(v.data() + 42, 7000);
    PutU32BE(v.data() + 44, 0x41200000);
    WriteWithFork(path, v, "KSW1KSWV", Fork({Item(FOUR_CC("STR "), 103, {3, 'A', 'B', 'C'})}));
}
}  // namespace fuzzsupport

namespace fuzzsupport {
// One main list record with its block for the whole run (the block is 18 MB: made once).
inline KWWindowRec* MainList() {
    static std::unique_ptr<ListBlock> block;
    static std::unique_ptr<KWWindowRec> main;
    if (!main) {
        block = std::make_unique<ListBlock>();
        main = std::make_unique<KWWindowRec>();
        main->listBlock = block.get();
        main->windowKind = kindMainList;
    }
    return main.get();
}
}  // namespace fuzzsupport

#include <QApplication>

namespace fuzzsupport {
// The application object (offscreen) for the targets that draw, open windows or run dialogs,
// made once and kept to the end, as in the GUI suites: windows a run left open outlive it.
inline void App() {
    static bool made = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        static QApplication* app = new QApplication(argc, argv);  // never destroyed
        return app != nullptr;
    }();
    (void)made;
}
// The build's application resource file (build/fuzz/bin/Orravel.rsrc, two folders above the
// target), opened read-only once; -1 when it is not there. It is closed at exit, before the
// resource manager's tables go: the resources it loaded are freed with it.
inline int16_t AppResources() {
    static int16_t ref = [] {
        std::error_code ec;
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec) return int16_t(-1);
        int16_t r =
            KWOpenResForkFile((exe.parent_path().parent_path().parent_path() / "bin/Orravel.rsrc").string(), fsRdPerm);
        std::atexit([] { CloseResFile(AppResources()); });
        return r;
    }();
    return ref;
}
}  // namespace fuzzsupport

#include "foundation/dates.h"
#include "platform/alerts.h"
#include "platform/datetime.h"
#include "records/globals.h"
#include "shell/start/startup.h"
#include "ui/windows.h"

namespace fuzzsupport {
// What start-up sets before the first window: the application object and its resource file,
// the date format and cache, the window and study procedures, the window pool; and every
// alert answered with its first button.
inline void Program() {
    static bool made = [] {
        App();
        g.appResFile = AppResources();
        SetShortDateFormat("M/d/yy");
        InitDateCache(&dateCache);
        InstallWindowProcs();
        InitWindowPool();
        InstallStudyProcedures();
        KWSetMessageBoxHook([](const std::string&) { return int16_t(1); });
        return true;
    }();
    (void)made;
}
}  // namespace fuzzsupport
