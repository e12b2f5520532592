// Finding and launching companion programs: the desktop database, fixed names beside the
// program, the one launched last, the alias in the preferences, and last the user's pick.
#include "shell/start/companions.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "database/recent.h"
#include "foundation/apptexts.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/aliases.h"
#include "platform/alerts.h"
#include "platform/files.h"
#include "platform/macroman.h"
#include "platform/navservices.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "shell/menus/handlers.h"
#include "shell/settings/prefs.h"

namespace {
constexpr OSErr kNotInDatabase = -5012, kNoSuchVolume = -35;
constexpr OSType kApplicationType = FOUR_CC("APPL"), kQuotesCreator = FOUR_CC("KWvq");
constexpr int16_t kNotFoundText = 63, kMakerFolderItem = 41;

struct Companion {
    OSType creator;
    int16_t firstName, secondName;  // STR# 136 items of its names beside the program; 0 none
    int16_t pickerText;             // STR# 136 item after item 63 in the picker's alert
    int16_t aliasID;                // its 'alis' in the preferences
};
constexpr Companion kCompanions[] = {
    {FOUR_CC("KWxr"), 57, 58, 64, kSharedCompanionAlias},
    {kQuotesCreator, 59, 60, 65, kCompanionAlias},
    {FOUR_CC("KSWi"), 61, 62, 66, kSharedCompanionAlias},
};
// The build installs no help program: help is never asked for by a picker (the menu shows the
// program's own texts instead), only launched when the table or a kept alias names one.
constexpr Companion kHelpProgram{0, 0, 0, 0, kSharedCompanionAlias};

// The program launched last for each creator: another creator's never stands in for it.
std::map<OSType, FSSpec> gLaunched;

std::string Text(ConstStr255Param s) { return MacRomanToUtf8(s + 1, s[0]); }

const Companion& CompanionOf(OSType creator) {
    for (const Companion& c : kCompanions)
        if (c.creator == creator) return c;
    return kHelpProgram;
}

std::string MakerFolderPath() {
    int16_t vRef = 0;
    int32_t prefsDir = 0, programDir = 0;
    std::string path;
    if (KWProgramFolder(&vRef, &prefsDir, &programDir) || KWPathFromFolderID(programDir, &path)) return {};
    return path;
}

// The desktop database's program for creator; -5012 when the file or the creator is not
// there. Lines that are not a creator, a tab and an absolute path are passed over.
[[nodiscard]] OSErr LookUpCompanion(OSType creator, std::string* path) {
    std::string folder = MakerFolderPath();
    if (folder.empty()) return kNoSuchVolume;
    std::ifstream in(folder + "/" + kCompanionsFileName);
    std::string line;
    while (in && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() < 6 || line[4] != '\t' || line[5] != '/') continue;
        const auto* b = reinterpret_cast<const uint8_t*>(line.data());
        if ((OSType(b[0]) << 24 | OSType(b[1]) << 16 | OSType(b[2]) << 8 | OSType(b[3])) != creator) continue;
        *path = line.substr(5);
        return noErr;
    }
    return kNotInDatabase;
}

[[nodiscard]] OSErr LaunchPath(const std::string& path, FSSpec* spec, int32_t* pid) {
    if (OSErr err = KWFSSpecFromPath(path, spec)) return err;
    return DoLaunchHelp(spec, pid);
}

// Step 2: the first of the creator's names found in the program's folder.
[[nodiscard]] OSErr LaunchFromProgramFolder(const Companion& c, FSSpec* spec, int32_t* pid) {
    std::string folder = KWApplicationFolder(), app;
    if (g.appSpec.name[0] && KWPathFromFSSpec(&g.appSpec, &app) == noErr)
        folder = std::filesystem::path(app).parent_path().string();
    for (int16_t item : {c.firstName, c.secondName}) {
        Str255 name;
        GetAppIndString(name, kAppNamesList, item);
        if (!name[0]) continue;
        std::string path = folder + "/" + Text(name);
        if (std::filesystem::exists(path)) return LaunchPath(path, spec, pid);
    }
    return fnfErr;
}

Handle PrefsAlias(int16_t id) {
    if (g.prefsResFile == kNoResFile) return nullptr;
    int16_t previous = CurResFile();
    UseResFile(g.prefsResFile);
    Handle h = Get1Resource(kAlisType, id);
    Handle copy = h;
    if (h && HandToHand(&copy) != noErr) copy = nullptr;
    if (h) ReleaseResource(h);
    if (previous != kNoResFile) UseResFile(previous);
    return copy;
}

[[nodiscard]] OSErr StoreAlias(int16_t id, Handle alias, const FSSpec& app) {
    Str255 name;
    CopyPStrings(app.name, name);
    return RandRResource(g.prefsResFile, kAlisType, id, alias, name);
}

// Step 4: the creator's alias, written back when resolving it found the program moved.
[[nodiscard]] OSErr LaunchFromAlias(const Companion& c, FSSpec* spec, int32_t* pid) {
    Handle alias = PrefsAlias(c.aliasID);
    if (!alias) return resNotFound;
    Boolean changed = false;
    OSErr err = ResolveAlias(nullptr, alias, spec, &changed);
    // best-effort: the launch goes on from the resolved spec
    if (!err && changed) (void)StoreAlias(c.aliasID, alias, *spec);
    DisposeHandle(alias);
    return err ? err : DoLaunchHelp(spec, pid);
}

// Step 5: the user shows where the program is; it is remembered as the creator's alias.
[[nodiscard]] OSErr LaunchPicked(const Companion& c, OSType creator, FSSpec* spec, int32_t* pid) {
    g.navTypeList.types[0] = kApplicationType;
    if (!HelpPicker(spec, 1, creator)) return errCancelled;
    if (OSErr err = DoLaunchHelp(spec, pid)) return err;
    Handle alias = nullptr;
    OSErr err = NewAlias(nullptr, spec, &alias);
    // The shared id may hold a recent item's alias from an older preferences file: it moves.
    if (!err && c.aliasID == kSharedCompanionAlias) err = MoveRecentAliasFrom(c.aliasID);
    if (!err) err = StoreAlias(c.aliasID, alias, *spec);
    DisposeHandle(alias);
    return err;
}
}  // namespace

OSErr DoLaunchHelp(const FSSpec* application, int32_t* process) {
    std::string path;
    if (!application) return paramErr;
    if (OSErr err = KWPathFromFSSpec(application, &path)) return err;
    int32_t pid = 0;
    OSErr err = KWLaunchProgram(path, {}, &pid);
    if (!err && process) *process = pid;
    return err;
}

Boolean HelpPicker(FSSpec* application, int16_t typeCount, OSType creator) {
    Str255 text, more;
    GetAppIndString(text, kAppNamesList, kNotFoundText);
    GetAppIndString(more, kAppNamesList, CompanionOf(creator).pickerText);
    CatenatePStrings(text, more);
    DialogItemIndex hit = 0;
    (void)StandardAlert(kAlertStopAlert, text, nullptr, nullptr, &hit);
    g.navTypeList.creator = creator;
    g.navTypeList.count = typeCount;
    g.navTypeList.types[0] = kApplicationType;
    KWNavRequest request;
    request.types.push_back(kApplicationType);
    std::string path;
    if (!KWNavChooseFile(request, &path)) return false;
    return KWFSSpecFromPath(path, application) == noErr;
}

OSErr LaunchAHelper(OSType creator) {
    const Companion& c = CompanionOf(creator);
    FSSpec spec{};
    int32_t pid = 0;
    std::string path;
    OSErr err = LookUpCompanion(creator, &path);
    if (!err) err = LaunchPath(path, &spec, &pid);
    if ((err == kNotInDatabase || err == kNoSuchVolume) && c.firstName) err = LaunchFromProgramFolder(c, &spec, &pid);
    if (err) {
        auto last = gLaunched.find(creator);
        if (last != gLaunched.end() && last->second.name[0] >= 1 && last->second.name[0] <= 31) {
            spec = last->second;
            err = DoLaunchHelp(&spec, &pid);
        }
    }
    if (err) err = LaunchFromAlias(c, &spec, &pid);
    if (err && !c.pickerText) err = kNotInDatabase;
    else if (err) err = LaunchPicked(c, creator, &spec, &pid);
    // A program that started is remembered even when its alias could not be stored.
    if (pid) {
        g.companionPSN = pid;
        g.companionAppSpec = spec;
        gLaunched[creator] = spec;
    } else {
        g.companionAppSpec.name[0] = 0;
        g.companionPSN = 0;
        gLaunched.erase(creator);
    }
    return err;
}

// No caller yet: which command reaches it is still open.
void HandleHelp() {
    Str255 maker;
    GetAppIndString(maker, kAppNamesList, kMakerFolderItem);
    std::string name = Text(maker) + " Help";
    std::string folder = MakerFolderPath();
    std::string path = folder.empty() ? std::string() : folder + "/" + name;
    if (path.empty() || !std::filesystem::exists(path)) path = (std::filesystem::current_path() / name).string();
    FSSpec spec{};
    int32_t pid = 0;
    if (KWFSSpecFromPath(path, &spec) == noErr) (void)DoLaunchHelp(&spec, &pid);
}

void APBAddress() {
    std::string listed;
    std::error_code ec;
    if (LookUpCompanion(kQuotesCreator, &listed) == noErr) {
        const std::filesystem::path want = std::filesystem::weakly_canonical(listed, ec);
        for (int32_t pid : KWRunningProcesses()) {
            std::string exe;
            if (!KWProcessProgram(pid, &exe) || ec || std::filesystem::path(exe) != want) continue;
            FSSpec spec{};
            if (KWFSSpecFromPath(exe, &spec) != noErr) break;
            g.companionAppSpec = spec;
            gLaunched[kQuotesCreator] = spec;
            Handle alias = nullptr;
            if (NewAlias(nullptr, &spec, &alias) == noErr && g.prefsResFile != kNoResFile)
                // best-effort: a running companion is found again next time
                (void)StoreAlias(kCompanionAlias, alias, spec);
            DisposeHandle(alias);
            return;
        }
    }
    g.companionAppSpec.name[0] = 0;
}

void KWForgetCompanions() { gLaunched.clear(); }
