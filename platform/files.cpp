// Catalogue info and whole files: Finder info and dates live in the sidecar, which create,
// rename, delete and exchange carry along; the safe replacement of a file through a scratch.
#include "platform/files.h"
#include "platform/kwassert.h"
#include "platform/resources.h"
#include "platform/bigendian.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <sys/stat.h>
#include <ctime>
#include <unistd.h>

#include "platform/appledouble.h"
#include "platform/exchange.h"
#include "platform/folderwatch.h"
#include "platform/files_impl.h"
#include "platform/resources_fork.h"

using kwfiles::Find;
using kwfiles::OpenFile;

namespace {
void EncodeFInfo(const FInfo& f, uint8_t* p) {
    PutU32BE(p, f.fdType);
    PutU32BE(p + 4, f.fdCreator);
    PutU16BE(p + 8, f.fdFlags);
    PutU16BE(p + 10, uint16_t(f.fdLocation.v));
    PutU16BE(p + 12, uint16_t(f.fdLocation.h));
    PutU16BE(p + 14, uint16_t(f.fdFldr));
}
void DecodeFInfo(const uint8_t* p, FInfo* f) {
    f->fdType = GetU32BE(p);
    f->fdCreator = GetU32BE(p + 4);
    f->fdFlags = GetU16BE(p + 8);
    f->fdLocation.v = int16_t(GetU16BE(p + 10));
    f->fdLocation.h = int16_t(GetU16BE(p + 12));
    f->fdFldr = int16_t(GetU16BE(p + 14));
}

std::vector<uint8_t> EncodeDates(uint32_t create, uint32_t modify, uint32_t backup) {
    std::vector<uint8_t> v(16);
    auto conv = [](uint32_t mac) { return uint32_t(int32_t(KWUnixFromMacSeconds(mac) - kADEpochFromUnix)); };
    PutU32BE(v.data(), conv(create));
    PutU32BE(v.data() + 4, conv(modify));
    PutU32BE(v.data() + 8, backup ? conv(backup) : 0x80000000u);  // "never backed up"
    PutU32BE(v.data() + 12, conv(modify));
    return v;
}
// The sidecar of a file just created: its type and creator, created and modified now. A file's
// dates are the machine's clock, as the filesystem's own are; only market time follows a set clock.
AppleDouble CreatedSidecar(OSType creator, OSType fileType) {
    AppleDouble ad;
    std::vector<uint8_t> finfo(kADFinderInfoSize, 0);
    EncodeFInfo(FInfo{fileType, creator, 0, {0, 0}, 0}, finfo.data());
    const uint32_t now = KWMacSecondsFromUnix(int64_t(::time(nullptr)));
    ADSet(&ad, kADFileDates, EncodeDates(now, now, 0));
    ADSet(&ad, kADFinderInfo, std::move(finfo));
    return ad;
}
uint32_t DecodeDate(const uint8_t* p) {
    uint32_t raw = GetU32BE(p);
    if (raw == 0x80000000u) return 0;
    return KWMacSecondsFromUnix(int64_t(int32_t(raw)) + kADEpochFromUnix);
}

[[nodiscard]] OSErr ExistingPath(const FSSpec* spec, std::string* path, struct stat* st) {
    if (OSErr err = KWPathFromFSSpec(spec, path)) return err;
    if (::stat(path->c_str(), st) != 0) return KWErrnoToOSErr(errno);
    return noErr;
}

// ExistingPath for a rename or a delete, which act on a link that loops itself.
[[nodiscard]] OSErr ExistingEntry(const FSSpec* spec, std::string* path, struct stat* st) {
    OSErr err = ExistingPath(spec, path, st);
    if (err == notAFileErr && ::lstat(path->c_str(), st) == 0 && S_ISLNK(st->st_mode)) return noErr;
    return err;
}

bool Exists(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}
}  // namespace

namespace {
// The last `rest` (< 8) bytes of the `size` at p, as a copy of them into a zeroed word holds
// them, read in whole words: a copy of a variable length is a call, and the word read back
// from it waits for the bytes' stores (a path's hash is taken several times an open).
uint64_t PathTail(const char* p, size_t size, size_t rest) {
    auto word = [](const char* at, auto bytes) {
        decltype(bytes) w;
        std::memcpy(&w, at, sizeof w);
        return uint64_t(w);
    };
    if (rest == 0) return 0;
    if (size >= 8) {  // the word that ends the path holds them, after bytes already hashed
        const uint64_t w = word(p + size - 8, uint64_t{});
        if constexpr (std::endian::native == std::endian::little) return w >> (64 - 8 * rest);
        else return w & ((uint64_t(1) << (8 * rest)) - 1);
    }
    // Two reads that overlap: a byte read by both is placed where the copy puts it by either.
    if constexpr (std::endian::native == std::endian::little) {
        if (rest >= 4) return word(p, uint32_t{}) | word(p + rest - 4, uint32_t{}) << (8 * (rest - 4));
        if (rest >= 2) return word(p, uint16_t{}) | word(p + rest - 2, uint16_t{}) << (8 * (rest - 2));
        return uint8_t(p[0]);
    } else {
        uint64_t w = 0;
        std::memcpy(&w, p, rest);
        return w;
    }
}
}  // namespace

size_t KWPathHash(std::string_view path) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ path.size();
    size_t at = 0;
    for (; at + 8 <= path.size(); at += 8) {
        uint64_t word;
        std::memcpy(&word, path.data() + at, 8);
        h = (h ^ word) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    h = (h ^ PathTail(path.data(), path.size(), path.size() - at)) * 0xC4CEB9FE1A85EC53ull;
    return size_t(h ^ (h >> 29));
}

namespace {
// A new data part with the sidecar ad; durable: the sidecar and the folder reach the disk.
[[nodiscard]] OSErr CreateWithSidecar(const FSSpec* spec, const AppleDouble& ad, bool durable) {
    KWForgetResourceSnapshots();
    if (OSErr err = KWCheckName(spec->name, kKWMaxCreatedName)) return err;
    std::string path;
    if (OSErr err = KWPathFromFSSpec(spec, &path)) return err;
    if (Exists(path)) return dupFNErr;
    // The sidecar first: a kill before the data part leaves a sidecar of no file, which lists
    // pass over and the next create replaces, never a data part without its type.
    const std::vector<uint8_t> bytes = ADSerialise(ad);
    if (OSErr err = KWWriteFileSafely(ADSidecarPath(path), bytes.data(), bytes.size(), durable)) return err;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int saved = errno;
        if (saved != EEXIST) ::unlink(ADSidecarPath(path).c_str());
        return KWErrnoToOSErr(saved);
    }
    ::close(fd);
    if (durable) KWFlushFolderOf(path);
    return noErr;
}
}  // namespace

OSErr FSpCreate(const FSSpec* spec, OSType creator, OSType fileType, int16_t scriptTag) {
    (void)scriptTag;
    return CreateWithSidecar(spec, CreatedSidecar(creator, fileType), true);
}

OSErr KWCreateOutputFile(const FSSpec* spec, OSType creator, OSType fileType) {
    AppleDouble ad = CreatedSidecar(creator, fileType);
    std::vector<uint8_t> part;
    kwres::Layout layout;
    if (OSErr err = kwres::Serialise(KWResFork{}, &part, &layout)) return err;
    ADSet(&ad, kADResourceFork, std::move(part));
    return CreateWithSidecar(spec, ad, false);
}

OSErr FSpDirCreate(const FSSpec* spec, int16_t scriptTag, int32_t* createdDirID) {
    (void)scriptTag;
    if (OSErr err = KWCheckName(spec->name, kKWMaxCreatedName)) return err;
    std::string path;
    if (OSErr err = KWPathFromFSSpec(spec, &path)) return err;
    if (::mkdir(path.c_str(), 0755) != 0) return KWErrnoToOSErr(errno);
    if (createdDirID) *createdDirID = KWFolderIDFromPath(path);
    return noErr;
}

OSErr FSpDelete(const FSSpec* spec) {
    KWForgetResourceSnapshots();
    std::string path;
    struct stat st;
    if (OSErr err = ExistingEntry(spec, &path, &st)) return err;
    KWFinishExchangeBeside(path);  // a half-exchanged file's other half may be this one
    KWDropKeptFiles(path);
    if (S_ISDIR(st.st_mode)) {
        if (::rmdir(path.c_str()) != 0)
            return errno == ENOTEMPTY || errno == EEXIST ? OSErr(fBsyErr) : KWErrnoToOSErr(errno);
        return noErr;
    }
    if (!(st.st_mode & S_IWUSR)) return fLckdErr;
    if (::unlink(path.c_str()) != 0) return KWErrnoToOSErr(errno);
    ::unlink(ADSidecarPath(path).c_str());
    return noErr;
}

OSErr FSpRename(const FSSpec* spec, ConstStr255Param newName) {
    KWForgetResourceSnapshots();
    if (OSErr err = KWCheckName(newName, kKWMaxCreatedName)) return err;
    std::string from, to;
    struct stat st;
    if (OSErr err = ExistingEntry(spec, &from, &st)) return err;
    KWFinishExchangeBeside(from);
    FSSpec target = *spec;
    std::memcpy(target.name, newName, size_t(newName[0]) + 1);
    if (OSErr err = KWPathFromFSSpec(&target, &to)) return err;
    if (Exists(to)) return dupFNErr;
    KWDropKeptFiles(from);
    if (::rename(from.c_str(), to.c_str()) != 0) return KWErrnoToOSErr(errno);
    if (S_ISDIR(st.st_mode)) {
        KWNoteFolderRenamed(from, to);
    } else if (Exists(ADSidecarPath(from))) {
        ::rename(ADSidecarPath(from).c_str(), ADSidecarPath(to).c_str());
    }
    return noErr;
}

namespace {
// KWRenameOver, or with replace false the move of a new file to a name it may not take.
[[nodiscard]] OSErr RenamePair(const FSSpec* from, const FSSpec* to, bool replace) {
    KWForgetResourceSnapshots();
    std::string a, b;
    struct stat st;
    if (OSErr err = ExistingPath(from, &a, &st)) return err;
    if (OSErr err = KWPathFromFSSpec(to, &b)) return err;
    if (S_ISDIR(st.st_mode)) return paramErr;
    KWFinishExchangeBeside(a);
    KWDropKeptFiles(a);
    KWDropKeptFiles(b);
    return KWRenameParts(a, b, true, replace);
}
}  // namespace

OSErr KWRenameOver(const FSSpec* from, const FSSpec* to) { return RenamePair(from, to, true); }
OSErr KWRenameIn(const FSSpec* from, const FSSpec* to) { return RenamePair(from, to, false); }

OSErr KWMakeScratchBeside(const FSSpec* target, ConstStr255Param name, OSType creator, OSType fileType,
                          FSSpec* scratch) {
    std::string path, temp;
    OSErr err = FSMakeFSSpec(target->vRefNum, target->parID, name, scratch);
    if (err != noErr && err != fnfErr) return err;
    if ((err = KWCheckName(name, kKWMaxCreatedName))) return err;
    if ((err = KWPathFromFSSpec(scratch, &temp)) || (err = KWPathFromFSSpec(target, &path))) return err;
    KWFinishExchangeBeside(path);
    KWDropKeptFiles(temp);  // one a killed run left goes with the scratch's making
    const std::vector<uint8_t> sidecar = ADSerialise(CreatedSidecar(creator, fileType));
    KWScratch made;
    if ((err = KWOpenScratch(path, temp.substr(temp.rfind('/') + 1), true, &sidecar, &made))) return err;
    ::close(made.fd);  // the caller writes it through the platform, and puts it in place
    return noErr;
}

// A replacement over time is the safe replacement's machine (platform/appledouble.cpp) with
// the scratch's data part held open through the platform between its two calls:
// KWBeginReplace takes it from Unmade to Open (refNum set), KWEndReplace from Open to Put.
OSErr KWBeginReplace(const FSSpec* target, OSType creator, OSType fileType, KWReplacement* file) {
    KW_ASSERT(file->refNum == 0);  // Unmade: no replacement under way in the record
    file->target = *target;
    file->refNum = 0;
    std::string path;
    file->replacing = KWPathFromFSSpec(target, &path) == noErr && Exists(path);
    Str255 name;  // at most 31 bytes, as every name the program creates
    const int n = std::min<int>(target->name[0], kKWMaxCreatedName - 5);
    name[0] = uint8_t(n + 5);
    name[1] = '#';
    std::memcpy(name + 2, target->name + 1, size_t(n));
    std::memcpy(name + 2 + n, ".tmp", 4);
    OSErr err = KWMakeScratchBeside(target, name, creator, fileType, &file->temp);
    if (err) return err;
    if ((err = FSpOpenDF(&file->temp, fsRdWrPerm, &file->refNum))) {
        (void)FSpDelete(&file->temp);
        file->refNum = 0;
    }
    return err;
}

OSErr KWEndReplace(KWReplacement* file, OSErr status) {
    KW_ASSERT(file->refNum != 0);  // Open: entered only after a KWBeginReplace that succeeded
    KWScratch scratch;
    scratch.pair = true;
    if (file->refNum) {
        // The put flushes the data part through a descriptor of the one the bytes were written
        // through, so a write-back error of theirs is seen, and flushes it once.
        if (OpenFile* f = Find(file->refNum); f && !status) {
            scratch.fd = ::fcntl(f->fd, F_DUPFD_CLOEXEC, 0);
            if (scratch.fd < 0) status = KWErrnoToOSErr(errno);
        }
        const OSErr closed = FSClose(file->refNum);
        if (!status) status = closed;
        file->refNum = 0;
    }
    OSErr err = KWPathFromFSSpec(&file->temp, &scratch.path);
    if (!err) err = KWPathFromFSSpec(&file->target, &scratch.target);
    if (err) {
        if (scratch.fd >= 0) ::close(scratch.fd);
        return status ? status : err;
    }
    struct stat st;
    if (::stat(scratch.target.c_str(), &st) == 0) scratch.mode = uint32_t(st.st_mode & 07777);
    KWForgetResourceSnapshots();
    KWFinishExchangeBeside(scratch.path);
    KWDropKeptFiles(scratch.path);
    KWDropKeptFiles(scratch.target);
    return KWPutScratch(&scratch, status);
}

void KWStartWriteBack(int16_t refNum) {
    constexpr int64_t kPage = 4096;
    OpenFile* f = Find(refNum);
    if (!f || !f->writable) return;
    // Whole pages only: the one the next write goes on with would be written twice. Pages
    // already on their way or clean are passed over, so each call starts only the new ones.
    const int64_t whole = f->mark / kPage * kPage;
    if (whole > 0) ::sync_file_range(f->fd, 0, off_t(whole), SYNC_FILE_RANGE_WRITE);
}

OSErr FSpExchangeFiles(const FSSpec* a, const FSSpec* b) {
    KWForgetResourceSnapshots();
    std::string pa, pb;
    struct stat sa, sb;
    if (OSErr err = ExistingPath(a, &pa, &sa)) return err;
    if (OSErr err = ExistingPath(b, &pb, &sb)) return err;
    if (S_ISDIR(sa.st_mode) || S_ISDIR(sb.st_mode)) return paramErr;
    KWEndFolderRun();  // the run's one look for an unfinished exchange no longer holds
    KWDropKeptFiles(pa);
    KWDropKeptFiles(pb);
    // A kill between the data parts and the sidecars would leave each file with the
    // other's resources; the journal lets the next touch of the folder finish the step.
    return KWExchangeJournalled(pa, pb);
}

OSErr KWPutCopyInPlace(const FSSpec* target, const FSSpec* copy, const FSSpec* backup) {
    KWForgetResourceSnapshots();
    KWScratch scratch;
    scratch.pair = true;
    scratch.exchange = true;
    if (OSErr err = KWPathFromFSSpec(copy, &scratch.path)) return err;
    struct stat sa, sb;
    OSErr err = ExistingPath(target, &scratch.target, &sa);
    if (!err) err = ExistingPath(copy, &scratch.path, &sb);
    if (!err && backup) err = KWPathFromFSSpec(backup, &scratch.backup);
    if (!err && (S_ISDIR(sa.st_mode) || S_ISDIR(sb.st_mode))) err = paramErr;
    KWEndFolderRun();  // the run's one look for an unfinished exchange no longer holds
    for (const std::string* p : {&scratch.target, &scratch.path, &scratch.backup})
        if (!p->empty()) KWDropKeptFiles(*p);
    if (!err) scratch.mode = uint32_t(sa.st_mode & 07777);  // the file keeps its permissions
    return KWPutScratch(&scratch, err);
}

OSErr FSpGetCatInfo(const FSSpec* spec, KWCatInfo* info) {
    std::memset(info, 0, sizeof *info);
    std::string path;
    struct stat st;
    if (OSErr err = ExistingPath(spec, &path, &st)) return err;
    info->isFolder = S_ISDIR(st.st_mode);
    info->parID = spec->parID;
    if (info->isFolder) {
        info->dirID = KWFolderIDFromPath(path);
        return KWGetFolderInfo(spec->vRefNum, info->dirID, nullptr, nullptr, &info->createDate);
    }
    info->locked = !(st.st_mode & S_IWUSR);
    info->dataLength = int32_t(st.st_size);
    info->createDate = info->modifyDate = KWMacSecondsFromUnix(st.st_mtime);
    AppleDouble ad;
    OSErr err = ADReadSidecar(path, &ad);
    if (err == fnfErr) return noErr;
    if (err) return err;
    if (const ADEntry* e = ADFind(ad, kADFinderInfo); e && e->bytes.size() >= 16) {
        DecodeFInfo(e->bytes.data(), &info->finderInfo);
        if (e->bytes.size() >= 32) std::memcpy(info->extFinderInfo, e->bytes.data() + 16, 16);
    }
    if (const ADEntry* e = ADFind(ad, kADFileDates); e && e->bytes.size() >= 16) {
        info->createDate = DecodeDate(e->bytes.data());
        info->modifyDate = DecodeDate(e->bytes.data() + 4);
        info->backupDate = DecodeDate(e->bytes.data() + 8);
    }
    if (const ADEntry* e = ADFind(ad, kADResourceFork)) info->rsrcLength = int32_t(e->bytes.size());
    return noErr;
}

OSErr FSpSetCatInfo(const FSSpec* spec, const KWCatInfo* info) {
    KWForgetResourceSnapshots();
    std::string path;
    struct stat st;
    if (OSErr err = ExistingPath(spec, &path, &st)) return err;
    if (S_ISDIR(st.st_mode)) return paramErr;
    AppleDouble ad;
    OSErr err = ADReadSidecar(path, &ad);
    if (err && err != fnfErr) return err;
    std::vector<uint8_t> finfo(kADFinderInfoSize, 0);
    EncodeFInfo(info->finderInfo, finfo.data());
    std::memcpy(finfo.data() + 16, info->extFinderInfo, 16);
    ADSet(&ad, kADFinderInfo, std::move(finfo));
    ADSet(&ad, kADFileDates, EncodeDates(info->createDate, info->modifyDate, info->backupDate));
    return ADWriteSidecar(path, ad);
}

OSErr FSpGetFInfo(const FSSpec* spec, FInfo* out) {
    KWCatInfo info;
    if (OSErr err = FSpGetCatInfo(spec, &info)) return err;
    if (info.isFolder) return fnfErr;
    *out = info.finderInfo;
    return noErr;
}

OSErr FSpSetFInfo(const FSSpec* spec, const FInfo* in) {
    KWForgetResourceSnapshots();
    std::string path;
    struct stat st;
    if (OSErr err = ExistingPath(spec, &path, &st)) return err;
    if (S_ISDIR(st.st_mode)) return fnfErr;
    AppleDouble ad;
    OSErr err = ADReadSidecar(path, &ad);
    if (err && err != fnfErr) return err;
    std::vector<uint8_t> finfo(kADFinderInfoSize, 0);
    if (const ADEntry* e = ADFind(ad, kADFinderInfo))
        std::memcpy(finfo.data(), e->bytes.data(), std::min(e->bytes.size(), finfo.size()));
    EncodeFInfo(*in, finfo.data());
    ADSet(&ad, kADFinderInfo, std::move(finfo));
    return ADWriteSidecar(path, ad);
}

[[nodiscard]] static OSErr SetLock(const FSSpec* spec, bool lock) {
    KWForgetResourceSnapshots();
    std::string path;
    struct stat st;
    if (OSErr err = ExistingPath(spec, &path, &st)) return err;
    mode_t mode = lock ? (st.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (st.st_mode | S_IWUSR);
    return ::chmod(path.c_str(), mode & 07777) == 0 ? OSErr(noErr) : KWErrnoToOSErr(errno);
}
OSErr FSpSetFLock(const FSSpec* spec) { return SetLock(spec, true); }
OSErr FSpRstFLock(const FSSpec* spec) { return SetLock(spec, false); }

OSErr KWReadResourcePart(const FSSpec* spec, std::vector<uint8_t>* bytes) {
    bytes->clear();
    std::string path;
    struct stat st;
    if (OSErr err = ExistingPath(spec, &path, &st)) return err;
    KWFinishExchangeBeside(path);
    AppleDouble ad;
    OSErr err = ADReadSidecar(path, &ad);
    if (err == fnfErr) return noErr;
    if (err) return err;
    if (const ADEntry* e = ADFind(ad, kADResourceFork)) *bytes = e->bytes;
    return noErr;
}

OSErr KWWriteResourcePart(const FSSpec* spec, const std::vector<uint8_t>& bytes) {
    KWForgetResourceSnapshots();
    std::string path;
    struct stat st;
    if (OSErr err = ExistingPath(spec, &path, &st)) return err;
    AppleDouble ad;
    OSErr err = ADReadSidecar(path, &ad);
    if (err && err != fnfErr) return err;
    ADSet(&ad, kADResourceFork, bytes);
    return ADWriteSidecar(path, ad);
}

OSErr KWCheckEntryPath(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    if (leaf.empty() || leaf.find("._") == 0) return fnfErr;  // a sidecar is never an entry
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return KWErrnoToOSErr(errno);
    if (S_ISREG(st.st_mode)) return noErr;
    if (!S_ISLNK(st.st_mode)) return S_ISDIR(st.st_mode) ? fnfErr : notAFileErr;
    // A link is taken only when it ends at a regular file of the same folder.
    char target[PATH_MAX], home[PATH_MAX];
    if (!::realpath(path.c_str(), target) || !::realpath(folder.c_str(), home)) return fnfErr;
    std::string t(target), h(home);
    size_t cut = t.rfind('/');
    if (t.substr(0, cut == 0 ? 1 : cut) != h || t.compare(cut + 1, 2, "._") == 0) return notAFileErr;
    if (::stat(target, &st) != 0 || !S_ISREG(st.st_mode)) return notAFileErr;
    return noErr;
}

OSErr KWCheckEntryFile(const FSSpec* spec) {
    std::string path;
    if (OSErr err = KWPathFromFSSpec(spec, &path)) return err;
    return KWCheckEntryPath(path);
}

void KWRemoveLeftoversIn(int32_t dirID) {
    std::string path;
    if (KWPathFromFolderID(dirID, &path) != noErr) return;
    KWFinishExchangeBeside(path + "/");
    KWRemoveSafeWriteLeftovers(path);
}
