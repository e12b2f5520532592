// Folder ids, paths and special folders: a persistent table of id to path in the program's
// preferences folder keeps ids valid across runs; names are Mac Roman here, UTF-8 on disk.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

#include <dirent.h>

#include "platform/appledouble.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/macroman.h"

namespace {
// The table is loaded on first use; ids are never reused, a renamed folder keeps its id.
struct FolderTable {
    // Set by LoadTable before it reads the file, so one run reads the table once.
    // KWResetFolderTable puts it back to false, and the next lookup reads the file again.
    bool loaded = false;
    std::map<int32_t, std::string> idToPath;
    // The reverse of idToPath. Remember changes both maps together, so other code goes through it
    // and does not write to either map alone.
    std::unordered_map<std::string, int32_t> pathToId;
    int32_t nextId = 100;  // ids below 100 are reserved (2 is the root)
};
FolderTable gFolders;
std::string gTempFolder;
pid_t gTempFolderOwner = 0;  // the process that made it: a forked child leaves it to its parent

// The temporary folder goes with the process that made it, whichever way it ends normally
// (main's return, exit), and with what a session left in it.
void RemoveTempFolder() {
    // A forked child inherits both the path and the exit handler, so the process id decides
    // whether the folder is this process's to delete.
    if (gTempFolder.empty() || gTempFolderOwner != ::getpid()) return;
    std::error_code ec;
    std::filesystem::remove_all(gTempFolder, ec);
    // With the name empty, a second run of the handler returns at the first test.
    gTempFolder.clear();
}

constexpr const char* kMakerFolder = "Kestrelwave";
constexpr const char* kTableName = "folder-ids";

std::string TablePath() { return KWConfigHome() + "/" + kMakerFolder + "/" + kTableName; }

// The old path's reverse entry goes first. If id 105 moves from /a to /b and /a stayed in
// pathToId, a new folder made at /a would be given 105 as well.
void Remember(int32_t id, const std::string& path) {
    auto old = gFolders.idToPath.find(id);
    if (old != gFolders.idToPath.end()) gFolders.pathToId.erase(old->second);
    gFolders.idToPath[id] = path;
    gFolders.pathToId[path] = id;
    // Keeps nextId above every id seen: loading id 117 makes the next new one 118, while the
    // root's id leaves it at 100.
    if (id >= gFolders.nextId) gFolders.nextId = id + 1;
}

// A path in the table: backslash, newline and tab escaped, so no folder name can end a line or
// start a new one ("\\", "\n", "\t").
std::string EscapePath(const std::string& path) {
    std::string out;
    for (char c : path) {
        // The backslash needs its own escape, or a folder name holding a backslash followed by the
        // letter n would come back with a newline in it.
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else out += c;
    }
    return out;
}
// False for a stored path with a raw tab or an unknown escape: such a line does not parse.
bool UnescapePath(const std::string& stored, std::string* path) {
    path->clear();
    for (size_t i = 0; i < stored.size(); ++i) {
        char c = stored[i];
        // EscapePath writes no raw tab, so one here means two lines ran together. A torn
        // "105<TAB>/fo" followed by "106<TAB>/bar" is refused as a whole instead of giving 105 the
        // path "/fo106...".
        if (c == '\t') return false;
        if (c != '\\') {
            *path += c;
            continue;
        }
        // Steps onto the character after the backslash; a backslash that ends the text has none
        // and fails the line.
        if (++i == stored.size()) return false;
        switch (stored[i]) {
            case '\\': *path += '\\'; break;
            case 'n': *path += '\n'; break;
            case 't': *path += '\t'; break;
            default: return false;
        }
    }
    return true;
}

void LoadTable() {
    if (gFolders.loaded) return;
    gFolders.loaded = true;
    // The root is entered before the file is read, so it is known even when there is no file. No
    // line can replace it, since ids below 100 are refused below.
    Remember(fsRtDirID, "/");
    std::vector<uint8_t> bytes;
    if (KWReadWholeFile(TablePath(), &bytes) != noErr) return;
    // Lines "id<TAB>escaped path<LF>"; a later line for an id wins (renames append); a torn last line
    // (no LF) is ignored.
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n') continue;
        std::string line(bytes.begin() + long(start), bytes.begin() + long(i));
        start = i + 1;
        size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0) continue;
        char* end = nullptr;
        long id = std::strtol(line.c_str(), &end, 10);
        // The number must end exactly at the tab. In "105<TAB>/music" the tab is at 3 and strtol
        // stops at 3, so the line counts; in "10x<TAB>/music" it stops at 2 and the line is
        // dropped.
        if (end != line.c_str() + tab || id < 100 || id > INT32_MAX) continue;
        std::string path;
        if (!UnescapePath(line.substr(tab + 1), &path) || path.empty() || path[0] != '/') continue;
        Remember(int32_t(id), path);
    }
}

// Makes each ancestor in turn: "/a/b" gives mkdir of "/a", then of "/a/b". Results are ignored
// because existing folders fail too; callers learn the outcome from the open or stat that follows.
// New folders are open to their owner only.
void MakeDirs(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0700);
}

// Appends one line and reports nothing. When the table cannot be opened, the id still works from
// memory until the process ends.
void Persist(int32_t id, const std::string& path) {
    MakeDirs(KWConfigHome() + "/" + kMakerFolder);
    // Without blocking: a pipe in the table's place would hold the open until a reader came.
    int fd = ::open(TablePath().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return;
    struct stat st;
    // Asks about the descriptor, not the path, so the answer is for the very file the line would
    // go to.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);  // ids then hold for this run only
        return;
    }
    std::string line = std::to_string(id) + "\t" + EscapePath(path) + "\n";
    // The line goes out in a single write on an append descriptor, so it is placed at the file's
    // end as it stands at that moment.
    ssize_t w = ::write(fd, line.data(), line.size());
    (void)w;
    ::fsync(fd);
    ::close(fd);
}

// Resolves links, "." and "..", so that a folder reached by two routes gets one id. Where realpath
// fails, the path is kept as given, less its trailing slashes.
std::string Normalise(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    std::string out = real ? real : path;
    std::free(real);
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

// "/a/b" gives "/a"; "/a", the root itself and a path with no slash give "/".
std::string ParentOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == 0 || slash == std::string::npos) return "/";
    return path.substr(0, slash);
}

std::string LeafOf(const std::string& path) {
    if (path == "/") return "";
    return path.substr(path.rfind('/') + 1);
}

// Writes a Pascal string: a length byte, then the characters, with no terminator. The buffer needs
// cap + 1 bytes, and cap may not pass 255, the most the length byte can hold.
void CopyName(const std::string& macName, uint8_t* out, size_t cap) {
    size_t n = std::min(macName.size(), cap);
    out[0] = uint8_t(n);
    std::memcpy(out + 1, macName.data(), n);
}

std::string HomeDir() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : "/";
}

[[nodiscard]] OSErr FolderOf(const std::string& path, Boolean create, int16_t* vRef, int32_t* dirID) {
    struct stat st;
    // stat follows links, so a link to a folder is accepted, and Normalise then gives it the id of
    // the folder it leads to.
    if (::stat(path.c_str(), &st) != 0) {
        if (!create) return fnfErr;
        MakeDirs(path);
        if (::stat(path.c_str(), &st) != 0) return KWErrnoToOSErr(errno);
    }
    if (!S_ISDIR(st.st_mode)) return dirNFErr;
    *vRef = kKWVolumeRefNum;
    *dirID = KWFolderIDFromPath(Normalise(path));
    return noErr;
}
}  // namespace

std::string KWConfigHome() {
    // A relative value is ignored, as the table's place would otherwise depend on the current
    // folder.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    return HomeDir() + "/.config";
}

// Clears memory only. The ids written to the file come back with the next lookup.
void KWResetFolderTable() { gFolders = FolderTable{}; }

// Paths are compared as text, so the caller passes a normalised one; another spelling of the same
// folder would get an id of its own. A first request writes to the table on disk.
int32_t KWFolderIDFromPath(const std::string& folderPath) {
    LoadTable();
    auto it = gFolders.pathToId.find(folderPath);
    if (it != gFolders.pathToId.end()) return it->second;
    int32_t id = gFolders.nextId;
    Remember(id, folderPath);
    Persist(id, folderPath);
    return id;
}

// Answers from the table without looking at the disk, so the folder may be gone by now. On failure
// *path is left as it was.
OSErr KWPathFromFolderID(int32_t dirID, std::string* path) {
    LoadTable();
    auto it = gFolders.idToPath.find(dirID);
    if (it == gFolders.idToPath.end()) return dirNFErr;
    *path = it->second;
    return noErr;
}

void KWNoteFolderRenamed(const std::string& oldPath, const std::string& newPath) {
    LoadTable();
    std::vector<std::pair<int32_t, std::string>> moved;
    // The slash added to oldPath keeps siblings out: renaming /a/b to /a/c turns /a/b/x into
    // /a/c/x but leaves /a/bc alone. The moves are gathered first because Remember rewrites the
    // map walked here.
    for (const auto& [id, p] : gFolders.idToPath)
        if (p == oldPath || p.compare(0, oldPath.size() + 1, oldPath + "/") == 0)
            moved.emplace_back(id, newPath + p.substr(oldPath.size()));
    for (const auto& [id, p] : moved) {
        Remember(id, p);
        Persist(id, p);
    }
}

// The name becomes a single path component, so whatever could lead out of its folder or cut the
// path short is refused: a slash, a zero byte, "." and "..".
OSErr KWCheckName(ConstStr255Param name, int maxLen) {
    int n = name[0];
    if (n == 0 || n > maxLen) return bdNamErr;
    if ((n == 1 && name[1] == '.') || (n == 2 && name[1] == '.' && name[2] == '.')) return bdNamErr;
    for (int i = 1; i <= n; ++i)
        if (name[i] == '/' || name[i] == 0) return bdNamErr;
    return noErr;
}

// On fnfErr the spec is already filled in, so a caller can use it to create the file.
OSErr FSMakeFSSpec(int16_t vRefNum, int32_t dirID, ConstStr255Param name, FSSpec* spec) {
    (void)vRefNum;
    std::memset(spec, 0, sizeof *spec);
    spec->vRefNum = kKWVolumeRefNum;
    std::string folder;
    if (OSErr err = KWPathFromFolderID(dirID, &folder)) return err;
    if (!name || name[0] == 0) {  // the folder itself
        std::string leaf = LeafOf(folder);
        bool lossless = true;
        CopyName(Utf8ToMacRoman(leaf, &lossless), spec->name, 63);
        // The folder is described from its parent, which may get a new id here. The root has no
        // parent in the table and takes fsRtParID with an empty name.
        spec->parID = folder == "/" ? fsRtParID : KWFolderIDFromPath(ParentOf(folder));
        return noErr;
    }
    // Must come before the copy below, which trusts the length byte.
    if (OSErr err = KWCheckName(name, kKWMaxOpenName)) return err;
    spec->parID = dirID;
    std::memcpy(spec->name, name, size_t(name[0]) + 1);
    std::string path;
    (void)KWPathFromFSSpec(spec, &path);  // no path: lstat finds nothing, fnfErr
    struct stat st;
    // lstat looks at the name itself, so a link whose target is missing still counts as present.
    return ::lstat(path.c_str(), &st) == 0 ? noErr : fnfErr;
}

OSErr KWPathFromFSSpec(const FSSpec* spec, std::string* path) {
    if (OSErr err = KWPathFromFolderID(spec->parID, path)) return err;
    if (spec->name[0] == 0) return noErr;
    if (OSErr err = KWCheckName(spec->name, kKWMaxOpenName)) return err;
    // The root already ends in a slash: "/" and "x" give "/x", "/a" and "x" give "/a/x".
    if (*path != "/") path->push_back('/');
    AppendMacRomanUtf8(spec->name + 1, spec->name[0], path);
    return noErr;
}

Boolean KWMayWrite(const FSSpec* spec) {
    std::string path;
    if (KWPathFromFSSpec(spec, &path) != noErr) return false;
    if (::access(path.c_str(), W_OK) == 0) return true;
    // A file that does not exist yet can be written if its folder allows new entries, which takes
    // both write and search permission. errno is tested first, before the second access call can
    // change it.
    return errno == ENOENT && ::access(ParentOf(path).c_str(), W_OK | X_OK) == 0;
}

OSErr KWFSSpecFromPath(const std::string& rawPath, FSSpec* spec) {
    std::memset(spec, 0, sizeof *spec);
    spec->vRefNum = kKWVolumeRefNum;
    if (rawPath.empty() || rawPath[0] != '/') return bdNamErr;
    std::string path = rawPath;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // Only the parent is resolved. The last part keeps its own name, so a link is described as the
    // link and not as its target.
    std::string parent = Normalise(ParentOf(path));
    struct stat st;
    if (::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return dirNFErr;
    if (path == "/") {
        spec->parID = fsRtParID;
        return noErr;
    }
    bool lossless = true;
    std::string mac = Utf8ToMacRoman(LeafOf(path), &lossless);
    // Refused before the parent is looked up, so a name with no Mac Roman form adds no id to the
    // table.
    if (!lossless || mac.size() > size_t(kKWMaxOpenName)) return bdNamErr;
    spec->parID = KWFolderIDFromPath(parent);
    CopyName(mac, spec->name, 63);
    if (OSErr err = KWCheckName(spec->name, kKWMaxOpenName)) return err;
    return ::lstat(path.c_str(), &st) == 0 ? noErr : fnfErr;
}

// name, parID and createDate may each be null when the caller does not want them.
OSErr KWGetFolderInfo(int16_t vRefNum, int32_t dirID, Str255 name, int32_t* parID, uint32_t* createDate) {
    (void)vRefNum;
    std::string path;
    if (OSErr err = KWPathFromFolderID(dirID, &path)) return err;
    struct statx sx;
    // An id can outlive its folder, so a missing path is reported as a missing folder, not a
    // missing file.
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME | STATX_TYPE, &sx) != 0)
        return errno == ENOENT ? OSErr(dirNFErr) : KWErrnoToOSErr(errno);
    if (!S_ISDIR(sx.stx_mode)) return dirNFErr;
    if (name) CopyName(Utf8ToMacRoman(LeafOf(path)), name, 255);
    if (parID) *parID = path == "/" ? fsRtParID : KWFolderIDFromPath(ParentOf(path));
    if (createDate) {
        // Birth time where the filesystem records one, else the modification time.
        int64_t t = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_mtime.tv_sec;
        *createDate = KWMacSecondsFromUnix(t);
    }
    return noErr;
}

OSErr KWListFolder(int16_t vRefNum, int32_t dirID, std::vector<KWFolderItem>* items) {
    items->clear();
    std::string path;
    if (OSErr err = KWPathFromFolderID(dirID, &path)) return err;
    DIR* d = ::opendir(path.c_str());
    if (!d) return errno == ENOENT ? OSErr(dirNFErr) : KWErrnoToOSErr(errno);
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        // Names starting with "._" are AppleDouble companions of other files, not items of their
        // own.
        if (n == "." || n == ".." || n.compare(0, 2, "._") == 0) continue;
        names.push_back(n);
    }
    ::closedir(d);
    // readdir promises no order; sorting by bytes gives the same list each time for the same
    // names.
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        bool lossless = true;
        std::string mac = Utf8ToMacRoman(n, &lossless);
        if (!lossless || mac.size() > size_t(kKWMaxOpenName)) continue;  // could not be opened by name
        KWFolderItem item{};
        item.spec.vRefNum = vRefNum ? vRefNum : kKWVolumeRefNum;
        item.spec.parID = dirID;
        CopyName(mac, item.spec.name, 63);
        KWCatInfo info;
        // An entry whose information cannot be had, such as one deleted since the names were read,
        // is left out without failing the list.
        if (FSpGetCatInfo(&item.spec, &info) != noErr) continue;
        item.isFolder = info.isFolder;
        item.type = info.finderInfo.fdType;
        item.creator = info.finderInfo.fdCreator;
        items->push_back(item);
    }
    return noErr;
}

OSErr FindFolder(int16_t vRefNum, OSType folderType, Boolean createFolder, int16_t* foundVRefNum, int32_t* foundDirID) {
    (void)vRefNum;
    switch (folderType) {
        case kPreferencesFolderType: return FolderOf(KWConfigHome(), createFolder, foundVRefNum, foundDirID);
        case kDesktopFolderType: {
            const char* xdg = std::getenv("XDG_DESKTOP_DIR");
            return FolderOf(xdg && xdg[0] == '/' ? std::string(xdg) : HomeDir() + "/Desktop", createFolder,
                            foundVRefNum, foundDirID);
        }
        case kTemporaryFolderType: {
            // Made on first request and reused while it can be written to; if it has been removed,
            // another is made. A forked child that inherits a usable one shares it.
            if (gTempFolder.empty() || ::access(gTempFolder.c_str(), W_OK) != 0) {
                const char* tmp = std::getenv("TMPDIR");
                std::string tmpl = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/orravel-XXXXXX";
                // mkdtemp writes the chosen name over the X's, so it needs a writable buffer
                // ending in a zero byte.
                std::vector<char> buf(tmpl.begin(), tmpl.end());
                buf.push_back('\0');
                if (!::mkdtemp(buf.data())) return KWErrnoToOSErr(errno);
                // The owner is compared before it is updated below, so a replacement folder in the
                // same process adds no second handler.
                if (gTempFolderOwner != ::getpid()) std::atexit(RemoveTempFolder);  // once a process
                gTempFolder = buf.data();
                gTempFolderOwner = ::getpid();
            }
            return FolderOf(gTempFolder, false, foundVRefNum, foundDirID);
        }
        default: return fnfErr;
    }
}

// Mac seconds count local time, so the zone's offset at that moment is added to the shift between
// the two epochs. Unix 0 in a zone one hour ahead gives 2082844800 + 3600 = 2082848400.
uint32_t KWMacSecondsFromUnix(int64_t unixSeconds) {
    time_t t = time_t(unixSeconds);
    struct tm local;
    localtime_r(&t, &local);
    return uint32_t(unixSeconds + 2082844800LL + local.tm_gmtoff);
}

int64_t KWUnixFromMacSeconds(uint32_t macSeconds) {
    // The local clock time read as if it were UTC; taking off the zone's offset gives the real
    // moment. 2082848400 gives 3600 here and, one hour ahead of UTC, 0 in the end.
    int64_t guess = int64_t(macSeconds) - 2082844800LL;
    time_t t = time_t(guess);
    struct tm local;
    localtime_r(&t, &local);
    return guess - local.tm_gmtoff;
}

uint32_t KWMacNow() {
    uint32_t secs = 0;
    GetDateTime(&secs);
    return secs;
}
