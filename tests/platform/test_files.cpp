// File Manager stand-in: names, data parts, sidecars carried by rename, delete and
// exchange, folder ids across runs, enumeration, special folders and aliases.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/aliases.h"
#include "platform/appledouble.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "tests/support/forkbytes.h"

namespace {
void Name(Str255 out, const std::string& s) {
    out[0] = uint8_t(s.size());
    std::memcpy(out + 1, s.data(), s.size());
}

int32_t FolderID(const std::string& path) {
    FSSpec spec;
    EXPECT_EQ(KWFSSpecFromPath(path + "/x", &spec), fnfErr);
    return spec.parID;
}

// An empty data file made in home, opened for writing through *writer.
FSSpec NewOpenFile(const ScratchHome& home, const char* name, int16_t* writer) {
    FSSpec spec;
    KWFSSpecFromPath(home.Path(name), &spec);
    EXPECT_EQ(FSpCreate(&spec, FOUR_CC("KSWV"), FOUR_CC("KSW1"), 0), noErr);
    EXPECT_EQ(FSpOpenDF(&spec, fsRdWrPerm, writer), noErr);
    return spec;
}

TEST(Files, NamesAreCheckedAsTheProgramExpects) {
    ScratchHome home;
    int32_t dir = FolderID(home.root);
    struct Case {
        std::string name;
        OSErr make;
        OSErr create;
    } cases[] = {
        {"Plain", fnfErr, noErr},
        {std::string(31, 'a'), fnfErr, noErr},
        {std::string(32, 'b'), fnfErr, bdNamErr},  // too long to create, not to look up
        {std::string(64, 'c'), bdNamErr, bdNamErr},
        {"a/b", bdNamErr, bdNamErr},
        {std::string("a\0b", 3), bdNamErr, bdNamErr},
        {".", bdNamErr, bdNamErr},
        {"..", bdNamErr, bdNamErr},
        {"", noErr, bdNamErr},  // names the folder itself
    };
    for (const Case& c : cases) {
        Str255 name;
        Name(name, c.name);
        FSSpec spec;
        EXPECT_EQ(FSMakeFSSpec(kKWVolumeRefNum, dir, name, &spec), c.make) << c.name;
        spec.parID = dir;
        std::memcpy(spec.name, name, std::min<size_t>(name[0], 63) + 1);
        if (c.make != bdNamErr && !c.name.empty()) { EXPECT_EQ(FSpCreate(&spec, 1, 2, 0), c.create) << c.name; }
    }
    // An existing file with a 63-byte name opens.
    std::string longName(63, 'L');
    WriteBytes(home.Path(longName), {1, 2});
    Str255 name;
    Name(name, longName);
    FSSpec spec;
    ASSERT_EQ(FSMakeFSSpec(kKWVolumeRefNum, dir, name, &spec), noErr);
    int16_t ref;
    ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &ref), noErr);
    FSClose(ref);
}

TEST(Files, DataPartsReadWriteSeekAndTruncate) {
    ScratchHome home;
    FSSpec spec;
    KWFSSpecFromPath(home.Path("Data"), &spec);
    ASSERT_EQ(FSpCreate(&spec, FOUR_CC("KSWV"), FOUR_CC("KSW1"), 0), noErr);
    EXPECT_EQ(FSpCreate(&spec, FOUR_CC("KSWV"), FOUR_CC("KSW1"), 0), dupFNErr);
    int16_t ref;
    ASSERT_EQ(FSpOpenDF(&spec, fsRdWrPerm, &ref), noErr);
    EXPECT_TRUE(KWIsDataRefNumWritable(ref));
    int32_t n = 10;
    ASSERT_EQ(FSWrite(ref, &n, "0123456789"), noErr);
    int32_t eof = 0, pos = 0;
    GetEOF(ref, &eof);
    EXPECT_EQ(eof, 10);
    EXPECT_EQ(SetFPos(ref, fsFromStart, 4), noErr);
    char buf[16] = {0};
    n = 3;
    EXPECT_EQ(FSRead(ref, &n, buf), noErr);
    EXPECT_STREQ(buf, "456");
    EXPECT_EQ(SetFPos(ref, fsFromLEOF, -2), noErr);
    n = 5;
    EXPECT_EQ(FSRead(ref, &n, buf), eofErr);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(SetFPos(ref, fsFromStart, 11), eofErr);
    EXPECT_EQ(SetFPos(ref, fsFromStart, -1), posErr);
    EXPECT_EQ(SetEOF(ref, 4), noErr);
    GetFPos(ref, &pos);
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(FSFlushFile(ref), noErr);
    EXPECT_EQ(FSClose(ref), noErr);
    EXPECT_EQ(FSClose(ref), rfNumErr);
    ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &ref), noErr);
    n = 1;
    EXPECT_EQ(FSWrite(ref, &n, "x"), wrPermErr);
    FSClose(ref);
    FInfo info;
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    EXPECT_EQ(info.fdType, FOUR_CC("KSW1"));
    EXPECT_EQ(info.fdCreator, FOUR_CC("KSWV"));
}

// An open finds the file of the name's UTF-8 form, whatever the Mac Roman bytes (one, two and
// three UTF-8 bytes each), in a folder or at the root; the open then knows which spec it was.
TEST(Files, OpensFindTheNamesUtf8FormAndKnowTheirSpec) {
    ScratchHome home;
    struct Row {
        const char* macRoman;
        const char* utf8;
    };
    const Row rows[] = {{"Plain", "Plain"},
                        {"Caf\x8E", "Caf\xC3\xA9"},
                        {"\xA5 Dots\xC9", "\xE2\x80\xA2 Dots\xE2\x80\xA6"},
                        {"A long name of a security, \x8A", "A long name of a security, \xC3\xA4"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.utf8);
        WriteBytes(home.Path(row.utf8), {'x'});
        FSSpec spec{}, other{};
        ASSERT_EQ(KWFSSpecFromPath(home.Path("Plain"), &spec), noErr);
        other = spec;
        Name(spec.name, row.macRoman);
        int16_t ref;
        ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &ref), noErr);
        EXPECT_TRUE(KWOpenedFileIs(ref, &spec));
        EXPECT_EQ(KWOpenedFileIs(ref, &other), std::string(row.utf8) == "Plain");
        FSClose(ref);
        EXPECT_FALSE(KWOpenedFileIs(ref, &spec)) << "closed";
    }
    FSSpec root{};
    EXPECT_EQ(KWFSSpecFromPath("/", &root), noErr);
    int16_t ref;
    EXPECT_NE(FSpOpenDF(&root, fsRdPerm, &ref), noErr) << "the root is no data part";
}

// The mark lives beside the descriptor: each refNum keeps its own, positioned reads move it,
// and a write through one refNum is seen by another's positioning.
TEST(Files, MarksPerRefNumAndPositionedReads) {
    ScratchHome home;
    int16_t a, b;
    const FSSpec spec = NewOpenFile(home, "Marks", &a);
    ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &b), noErr);
    int32_t n = 6;
    ASSERT_EQ(FSWrite(a, &n, "abcdef"), noErr);
    int32_t pos = -1;
    GetFPos(b, &pos);
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(SetFPos(b, fsFromLEOF, 0), noErr);
    GetFPos(b, &pos);
    EXPECT_EQ(pos, 6);
    char buf[8] = {0};
    n = 2;
    EXPECT_EQ(KWReadAt(b, 3, &n, buf), noErr);
    EXPECT_STREQ(buf, "de");
    n = 1;
    EXPECT_EQ(FSRead(b, &n, buf), noErr);  // continues after the positioned read
    EXPECT_EQ(buf[0], 'f');
    n = 4;
    EXPECT_EQ(KWReadAt(b, 9, &n, buf), eofErr);
    EXPECT_EQ(n, 0);
    GetFPos(b, &pos);
    EXPECT_EQ(pos, 6);  // past the end leaves the mark at the end
    n = 1;
    EXPECT_EQ(KWReadAt(b, -1, &n, buf), posErr);
    EXPECT_EQ(SetFPos(a, 7, 0), paramErr);
    GetFPos(a, &pos);
    EXPECT_EQ(pos, 6);
    FSClose(a);
    FSClose(b);
    FSSpec folder;
    KWFSSpecFromPath(home.Path("Folder"), &folder);
    ASSERT_EQ(FSpDirCreate(&folder, 0, nullptr), noErr);
    for (int8_t perm : {fsCurPerm, fsRdPerm, fsWrPerm, fsRdWrPerm}) {
        int16_t ref = 7;
        EXPECT_EQ(FSpOpenDF(&folder, perm, &ref), notAFileErr) << int(perm);
        EXPECT_EQ(ref, 0);
    }
}

TEST(Files, BytesReadAheadServeOnlyTheirOwnOpenUntilAWrite) {
    ScratchHome home;
    int16_t w, r;
    const FSSpec spec = NewOpenFile(home, "Ahead", &w);
    int32_t n = 8;
    ASSERT_EQ(FSWrite(w, &n, "abcdefgh"), noErr);
    ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &r), noErr);
    int32_t length = 0;
    EXPECT_EQ(KWOpenedLength(r, &length), noErr);
    EXPECT_EQ(length, 8);

    int32_t got = 0;
    OSErr err = noErr;
    const uint8_t* kept = KWReadAhead(r, 2, 10, &got, &err);  // runs past the end
    EXPECT_EQ(err, eofErr);
    ASSERT_EQ(got, 6);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept), 6), "cdefgh");
    const uint8_t* part = KWAheadBytes(r, 4, 3);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(part), 3), "efg");
    int32_t pos = -1;
    GetFPos(r, &pos);
    EXPECT_EQ(pos, 7);  // as a read of those bytes leaves it
    EXPECT_EQ(KWAheadBytes(r, 6, 3), nullptr) << "past what came";
    EXPECT_EQ(KWAheadBytes(r, 1, 2), nullptr) << "before what was read";
    EXPECT_EQ(KWAheadBytes(w, 4, 3), nullptr) << "another open of the same file";

    // Any write through the platform drops them: the next read sees the new bytes.
    n = 1;
    SetFPos(w, fsFromStart, 4);
    ASSERT_EQ(FSWrite(w, &n, "E"), noErr);
    EXPECT_EQ(KWAheadBytes(r, 4, 3), nullptr);
    KWReadAhead(r, 0, 8, &got, &err);
    ASSERT_NE(KWAheadBytes(r, 4, 1), nullptr);
    EXPECT_EQ(*KWAheadBytes(r, 4, 1), 'E');
    // A close drops them too, even when the refNum comes back for another open.
    FSClose(r);
    EXPECT_EQ(KWAheadBytes(r, 4, 1), nullptr);
    FSClose(w);
    EXPECT_EQ(KWOpenedLength(r, &length), rfNumErr);
}

TEST(Files, RenameDeleteAndExchangeCarryTheSidecar) {
    ScratchHome home;
    FSSpec a, b, c;
    KWFSSpecFromPath(home.Path("A"), &a);
    KWFSSpecFromPath(home.Path("B"), &b);
    ASSERT_EQ(FSpCreate(&a, FOUR_CC("KSWV"), FOUR_CC("AAAA"), 0), noErr);
    ASSERT_EQ(FSpCreate(&b, FOUR_CC("KSWV"), FOUR_CC("BBBB"), 0), noErr);
    WriteBytes(home.Path("A"), {'a'});
    WriteBytes(home.Path("B"), {'b', 'b'});
    ASSERT_EQ(FSpExchangeFiles(&a, &b), noErr);
    FInfo info;
    FSpGetFInfo(&a, &info);
    EXPECT_EQ(info.fdType, FOUR_CC("BBBB"));
    EXPECT_EQ(ReadBytes(home.Path("A")).size(), 2u);
    Str255 newName;
    Name(newName, "C");
    ASSERT_EQ(FSpRename(&a, newName), noErr);
    KWFSSpecFromPath(home.Path("C"), &c);
    FSpGetFInfo(&c, &info);
    EXPECT_EQ(info.fdType, FOUR_CC("BBBB"));
    EXPECT_FALSE(std::filesystem::exists(home.Path("._A")));
    Name(newName, "B");
    EXPECT_EQ(FSpRename(&c, newName), dupFNErr);
    ASSERT_EQ(FSpDelete(&c), noErr);
    EXPECT_FALSE(std::filesystem::exists(home.Path("._C")));
    EXPECT_EQ(FSpDelete(&c), fnfErr);
    KWCatInfo cat;
    ASSERT_EQ(FSpGetCatInfo(&b, &cat), noErr);
    cat.createDate = 3000000000u;
    cat.modifyDate = 3100000000u;
    ASSERT_EQ(FSpSetCatInfo(&b, &cat), noErr);
    KWCatInfo again;
    FSpGetCatInfo(&b, &again);
    EXPECT_EQ(again.createDate, 3000000000u);
    EXPECT_EQ(again.modifyDate, 3100000000u);
    ASSERT_EQ(FSpSetFLock(&b), noErr);
    FSpGetCatInfo(&b, &again);
    EXPECT_TRUE(again.locked);
    EXPECT_EQ(FSpDelete(&b), fLckdErr);
    FSpRstFLock(&b);
}

TEST(Files, FolderIdsSurviveARestartAndFoldersList) {
    ScratchHome home;
    std::filesystem::create_directories(home.Path("Lists/Sub"));
    int32_t lists = FolderID(home.Path("Lists"));
    int32_t sub = FolderID(home.Path("Lists/Sub"));
    EXPECT_GT(lists, 2);
    KWResetFolderTable();  // a new run reads the table back
    EXPECT_EQ(FolderID(home.Path("Lists/Sub")), sub);
    EXPECT_EQ(FolderID(home.Path("Lists")), lists);
    FSSpec f;
    KWFSSpecFromPath(home.Path("Lists/Quotes"), &f);
    ASSERT_EQ(FSpCreate(&f, FOUR_CC("KSWV"), FOUR_CC("KSW3"), 0), noErr);
    std::vector<KWFolderItem> items;
    ASSERT_EQ(KWListFolder(kKWVolumeRefNum, lists, &items), noErr);
    ASSERT_EQ(items.size(), 2u);  // the sidecar is not listed
    EXPECT_EQ(items[0].type, FOUR_CC("KSW3"));
    EXPECT_TRUE(items[1].isFolder);
    Str255 name;
    int32_t parent = 0;
    ASSERT_EQ(KWGetFolderInfo(kKWVolumeRefNum, sub, name, &parent, nullptr), noErr);
    EXPECT_EQ(parent, lists);
    EXPECT_EQ(KWGetFolderInfo(kKWVolumeRefNum, 99999, name, &parent, nullptr), dirNFErr);
    int16_t v;
    int32_t prefs, desk, temp, temp2;
    ASSERT_EQ(FindFolder(kKWVolumeRefNum, kPreferencesFolderType, kCreateFolder, &v, &prefs), noErr);
    EXPECT_EQ(prefs, FolderID(home.Path("config")));
    ASSERT_EQ(FindFolder(kKWVolumeRefNum, kDesktopFolderType, kDontCreateFolder, &v, &desk), noErr);
    EXPECT_EQ(desk, FolderID(home.Path("Desktop")));
    ASSERT_EQ(FindFolder(kKWVolumeRefNum, kTemporaryFolderType, kCreateFolder, &v, &temp), noErr);
    ASSERT_EQ(FindFolder(kKWVolumeRefNum, kTemporaryFolderType, kCreateFolder, &v, &temp2), noErr);
    EXPECT_EQ(temp, temp2);
}

// The temporary folder goes with the process that made it, at its exit, with what it holds; a
// child that process forked leaves it to its parent when the child exits.
TEST(Files, TheTemporaryFolderGoesWithTheProcessThatMadeIt) {
    ScratchHome home;
    const std::string tmp = home.Path("tmp");
    std::filesystem::create_directories(tmp);
    auto made = [&] {
        std::vector<std::string> found;
        for (const auto& e : std::filesystem::directory_iterator(tmp)) found.push_back(e.path());
        return found;
    };
    pid_t pid = fork();
    if (pid == 0) {
        setenv("TMPDIR", tmp.c_str(), 1);
        int16_t v = 0;
        int32_t dir = 0;
        if (FindFolder(kKWVolumeRefNum, kTemporaryFolderType, kCreateFolder, &v, &dir) != noErr) _exit(2);
        FSSpec spec;
        if (FSMakeFSSpec(v, dir, reinterpret_cast<const uint8_t*>("\x05index"), &spec) != fnfErr ||
            FSpCreate(&spec, FOUR_CC("KSWV"), FOUR_CC("styl"), 0) != noErr)
            _exit(3);
        pid_t child = fork();  // a forked helper that ends leaves the folder as it is
        if (child == 0) std::exit(0);
        int status = 0;
        waitpid(child, &status, 0);
        std::string path;
        if (KWPathFromFolderID(dir, &path) != noErr || !std::filesystem::exists(path + "/index")) _exit(4);
        std::exit(0);  // as a fuzz run or the program ends
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(made().empty()) << made().front();
}

TEST(Files, AliasesResolveByPathThenRelativeToTheListFolder) {
    ScratchHome home;
    std::filesystem::create_directories(home.Path("Lists/Data"));
    FSSpec list, target, found;
    KWFSSpecFromPath(home.Path("Lists/My List"), &list);
    KWFSSpecFromPath(home.Path("Lists/Data/IBM"), &target);
    FSpCreate(&target, FOUR_CC("KSWV"), FOUR_CC("KSW1"), 0);
    Handle alias = nullptr;
    ASSERT_EQ(NewAlias(&list, &target, &alias), noErr);
    Boolean changed = true;
    ASSERT_EQ(ResolveAlias(&list, alias, &found, &changed), noErr);
    EXPECT_FALSE(changed);
    EXPECT_EQ(std::memcmp(found.name, target.name, 4), 0);
    std::filesystem::rename(home.Path("Lists"), home.Path("Moved"));
    KWFSSpecFromPath(home.Path("Moved/My List"), &list);
    ASSERT_EQ(ResolveAlias(&list, alias, &found, &changed), noErr);
    EXPECT_TRUE(changed);
    EXPECT_EQ(found.parID, FolderID(home.Path("Moved/Data")));
    std::filesystem::remove_all(home.Path("Moved/Data"));
    EXPECT_EQ(ResolveAlias(&list, alias, &found, &changed), fnfErr);
    DisposeHandle(alias);
}
}  // namespace

// Anything but a regular file is refused at once with the status that says so (notAFileErr):
// a FIFO would block open() for good, a device or socket is no document, a folder or a link
// loop is there but is no file. The type is checked on the open descriptor.
TEST(Files, OnlyRegularFilesOpenAndNothingBlocks) {
    ScratchHome home;
    ASSERT_EQ(mkfifo(home.Path("pipe").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(home.Path("._side").c_str(), 0600), 0);  // a sidecar that is a pipe
    WriteBytes(home.Path("side"), {1, 2, 3});
    std::filesystem::create_directory(home.Path("folder"));
    std::filesystem::create_symlink("loop", home.Path("loop"));
    struct Case {
        std::string path;
        int8_t perm;
        OSErr want;
    } cases[] = {
        {home.Path("pipe"), fsRdPerm, notAFileErr},
        {home.Path("pipe"), fsRdWrPerm, notAFileErr},
        {home.Path("pipe"), fsCurPerm, notAFileErr},
        {"/dev/null", fsRdPerm, notAFileErr},
        {home.Path("folder"), fsRdPerm, notAFileErr},  // there, but no file: not "could not be found"
        {home.Path("folder"), fsRdWrPerm, notAFileErr},
        {home.Path("loop"), fsRdPerm, notAFileErr},  // a link that ends at itself
        {home.Path("loop"), fsRdWrPerm, notAFileErr},
        {home.Path("side"), fsRdWrPerm, noErr},
    };
    for (const Case& c : cases) {
        FSSpec spec;
        KWFSSpecFromPath(c.path, &spec);
        int16_t ref = 0;
        EXPECT_EQ(FSpOpenDF(&spec, c.perm, &ref), c.want) << c.path << " " << int(c.perm);
        if (ref) FSClose(ref);
    }
    std::vector<uint8_t> bytes;
    EXPECT_EQ(KWReadWholeFile(home.Path("pipe"), &bytes), notAFileErr);
    FSSpec side;
    KWFSSpecFromPath(home.Path("side"), &side);
    KWCatInfo info;
    EXPECT_EQ(FSpGetCatInfo(&side, &info), notAFileErr);  // the pipe sidecar is refused, at once
    EXPECT_EQ(FSpOpenResFile(&side, fsRdPerm), -1);
}

// A list entry is a regular file of the list's own folder, not a sidecar, and a link only when
// it ends in that folder.
TEST(Files, EntriesStayInsideTheirFolder) {
    ScratchHome home;
    std::filesystem::create_directories(home.Path("list"));
    std::filesystem::create_directories(home.Path("elsewhere"));
    WriteBytes(home.Path("list/Real"), {1});
    WriteBytes(home.Path("list/._Real"), {1});
    WriteBytes(home.Path("elsewhere/Secret"), {1});
    std::filesystem::create_symlink(home.Path("elsewhere/Secret"), home.Path("list/Out"));
    std::filesystem::create_symlink("Real", home.Path("list/Alias"));
    std::filesystem::create_symlink("._Real", home.Path("list/ToSidecar"));
    ASSERT_EQ(mkfifo(home.Path("list/Pipe").c_str(), 0600), 0);
    struct Case {
        const char* name;
        OSErr want;
    } cases[] = {
        {"Real", noErr},       {"Alias", noErr}, {"._Real", fnfErr}, {"Out", notAFileErr}, {"ToSidecar", notAFileErr},
        {"Pipe", notAFileErr}, {"Gone", fnfErr},
    };
    for (const Case& c : cases) {
        FSSpec spec;
        KWFSSpecFromPath(home.Path(std::string("list/") + c.name), &spec);
        EXPECT_EQ(KWCheckEntryFile(&spec), c.want) << c.name;
    }
}

// A folder whose name holds a newline and a tab cannot plant a line of its own in the id table,
// and a line that does not parse is refused.
TEST(Files, FolderTableEntriesCannotBePlanted) {
    ScratchHome home;
    std::string evil = home.Path("x\n77777\t/etc\tand\\more");
    std::filesystem::create_directories(evil);
    int32_t id = FolderID(evil);
    KWResetFolderTable();
    std::string path;
    EXPECT_EQ(KWPathFromFolderID(77777, &path), dirNFErr) << path;
    ASSERT_EQ(KWPathFromFolderID(id, &path), noErr);
    EXPECT_EQ(path, evil);
    // Hand-made lines: a raw tab in the path and an unknown escape are refused.
    std::string table = home.Path("config/Kestrelwave/folder-ids");
    std::vector<uint8_t> bytes = ReadBytes(table);
    for (const char* line : {"88888\t/tmp\tx\n", "88889\t/tmp\\q\n", "88890\t/tmp/ok\\\\\n"})
        bytes.insert(bytes.end(), line, line + std::strlen(line));
    WriteBytes(table, bytes);
    KWResetFolderTable();
    EXPECT_EQ(KWPathFromFolderID(88888, &path), dirNFErr);
    EXPECT_EQ(KWPathFromFolderID(88889, &path), dirNFErr);
    ASSERT_EQ(KWPathFromFolderID(88890, &path), noErr);
    EXPECT_EQ(path, "/tmp/ok\\");
}

namespace {
// A path's hash as a byte-at-a-time reading of its definition gives it: eight bytes a step, the
// last (fewer) bytes as a copy into a zeroed word holds them.
size_t ReferencePathHash(std::string_view path) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ path.size();
    size_t at = 0;
    auto take = [&](size_t n) {
        uint64_t word = 0;
        for (size_t i = 0; i < n; ++i) word |= uint64_t(uint8_t(path[at + i])) << (8 * i);
        return word;
    };
    for (; at + 8 <= path.size(); at += 8) {
        h = (h ^ take(8)) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    h = (h ^ take(path.size() - at)) * 0xC4CEB9FE1A85EC53ull;
    return size_t(h ^ (h >> 29));
}
}  // namespace

TEST(Files, APathsHashTakesEachOfItsBytesAndNothingPastIt) {
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (size_t length = 0; length <= 40; ++length) {
        std::string buffer(length + 16, '\0');
        for (char& c : buffer) c = char(next() >> 24);
        const std::string_view path(buffer.data() + 3, length);
        SCOPED_TRACE(length);
        EXPECT_EQ(KWPathHash(path), ReferencePathHash(path));
        const size_t before = KWPathHash(path);
        for (size_t i = 3 + length; i < buffer.size(); ++i) buffer[i] = char(~buffer[i]);  // the bytes past it
        for (size_t i = 0; i < 3; ++i) buffer[i] = char(~buffer[i]);                       // and before it
        EXPECT_EQ(KWPathHash(path), before);
        if (length > 0) {
            buffer[3 + length - 1] ^= 1;  // its last byte
            EXPECT_NE(KWPathHash(path), before);
        }
    }
}
