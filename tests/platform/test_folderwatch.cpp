// Files opened again in a watched folder: what another process changes between two opens, by
// plain system calls, and what the program writes itself, is seen by the next open, whether
// the descriptor, the status or the resource part come from an earlier open or not.
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/exchange.h"
#include "platform/files.h"
#include "platform/folderwatch.h"
#include "platform/resources.h"
#include "tests/support/forkbytes.h"

namespace {
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::vector<uint8_t> TitleSidecar(const std::string& title) {
    std::vector<uint8_t> pascal{uint8_t(title.size())};
    pascal.insert(pascal.end(), title.begin(), title.end());
    return BuildAppleDouble({{9, std::vector<uint8_t>(32, 0)}, {2, BuildFork({{"STR ", 128, nullptr, 0, pascal}})}});
}

// What one open of a data part and its resource part beside it finds, as a chart's open does.
struct Seen {
    OSErr err = noErr;
    std::string data;
    std::string title;
    bool writable = false;
};
Seen OpenAndRead(const FSSpec& spec, int8_t permission = fsCurPerm) {
    Seen s;
    int16_t ref = 0;
    if ((s.err = FSpOpenDF(&spec, permission, &ref))) return s;
    int32_t length = 0;
    KWOpenedLength(ref, &length);
    std::vector<char> bytes(static_cast<size_t>(length));
    KWReadAt(ref, 0, &length, bytes.data());
    s.data.assign(bytes.data(), size_t(length));
    s.writable = KWIsDataRefNumWritable(ref);
    int16_t res = KWOpenResFileBeside(ref, fsCurPerm);
    if (res > 0) {
        Handle h = Get1Resource(FOUR_CC("STR "), 128);
        s.title = h && !h->data.empty() ? std::string(h->data.begin() + 1, h->data.end()) : "(none)";
        CloseResFile(res);
    } else {
        s.title = "(no resource part)";
    }
    FSClose(ref);
    return s;
}

// Descriptors of this process open on path: 1 when a close kept the file's.
int DescriptorsOn(const std::string& path) {
    int n = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        std::error_code rc;
        n += std::filesystem::read_symlink(e.path(), rc).string() == path;
    }
    return n;
}

// Old enough that the resource part read next is kept for the opens after it.
void LetTheStampAge() { usleep(150 * 1000); }

// A data file "AAAA" whose resource part's title is "one", opened twice so that the second
// open took the descriptor and the resource part the first one left.
struct WatchedFile {
    ScratchHome home;
    std::string path = home.Path("Acme"), sidecar = home.Path("._Acme");
    FSSpec spec{};
    explicit WatchedFile(const std::string& folder = "") {
        if (!folder.empty()) {
            std::filesystem::create_directories(home.Path(folder));
            path = home.Path(folder + "/Acme");
            sidecar = home.Path(folder + "/._Acme");
        }
        WriteBytes(path, Bytes("AAAA"));
        WriteBytes(sidecar, TitleSidecar("one"));
        KWFSSpecFromPath(path, &spec);
        LetTheStampAge();
        OpenAndRead(spec);
        OpenAndRead(spec);
    }
    ~WatchedFile() { KWDropKeptFiles(""); }
};

void RenameOver(const std::string& path, const std::vector<uint8_t>& bytes) {
    WriteBytes(path + ".new", bytes);
    ASSERT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0);
}

// The watch answers for no file system: every folder set up from now on takes the stat checks.
struct Untrusted {
    Untrusted() {
        KWSetWatchFileSystemTest([](long) { return false; });
        KWWatchReset();
    }
    ~Untrusted() {
        KWSetWatchFileSystemTest(nullptr);
        KWWatchReset();
    }
};
}  // namespace

// Each change another process makes between two opens, by plain system calls, in a folder the
// watch trusts and in one it does not.
TEST(FolderWatch, AChangeFromOutsideIsSeenByTheNextOpen) {
    const struct {
        const char* what;
        void (*change)(const WatchedFile&);
        OSErr err;
        const char* data;
        const char* title;
    } rows[] = {
        {"data part written in place", [](const WatchedFile& w) { WriteBytes(w.path, Bytes("BBBB")); }, noErr, "BBBB",
         "one"},
        {"data part grown in place", [](const WatchedFile& w) { WriteBytes(w.path, Bytes("BBBBBBBB")); }, noErr,
         "BBBBBBBB", "one"},
        {"sidecar written in place", [](const WatchedFile& w) { WriteBytes(w.sidecar, TitleSidecar("two")); }, noErr,
         "AAAA", "two"},
        {"data part renamed over", [](const WatchedFile& w) { RenameOver(w.path, Bytes("CCCCCC")); }, noErr, "CCCCCC",
         "one"},
        {"sidecar renamed over", [](const WatchedFile& w) { RenameOver(w.sidecar, TitleSidecar("six")); }, noErr,
         "AAAA", "six"},
        {"data part deleted", [](const WatchedFile& w) { ::unlink(w.path.c_str()); }, fnfErr, "", ""},
        {"sidecar deleted", [](const WatchedFile& w) { ::unlink(w.sidecar.c_str()); }, noErr, "AAAA",
         "(no resource part)"},
        {"data part replaced by a link to another file",
         [](const WatchedFile& w) {
             WriteBytes(w.path + " elsewhere", Bytes("LINKED"));
             ::unlink(w.path.c_str());
             ASSERT_EQ(::symlink((w.path + " elsewhere").c_str(), w.path.c_str()), 0);
         },
         noErr, "LINKED", "one"},
    };
    for (bool trusted : {true, false}) {
        for (const auto& r : rows) {
            std::optional<Untrusted> untrusted;
            if (!trusted) untrusted.emplace();
            WatchedFile w;
            const std::string what = std::string(r.what) + (trusted ? "" : ", untrusted folder");
            EXPECT_EQ(DescriptorsOn(w.path), trusted ? 1 : 0)
                << what << ": a close keeps the descriptor only where watched";
            r.change(w);
            Seen s = OpenAndRead(w.spec);
            EXPECT_EQ(s.err, r.err) << what;
            if (r.err) continue;
            EXPECT_EQ(s.data, r.data) << what;
            EXPECT_EQ(s.title, r.title) << what;
            // ... and it goes on being seen once the new state is the one kept.
            LetTheStampAge();
            EXPECT_EQ(OpenAndRead(w.spec).data, r.data) << what;
            EXPECT_EQ(OpenAndRead(w.spec).title, r.title) << what;
        }
    }
}

// What the small reads of an open found at the start and near the end of a file (a list
// entry's header and newest bars) serves the next open of the name after its descriptor went,
// as a list's many files leave them: each change from outside, and each of our own writes, is
// read by the next open, through either kind of open.
TEST(FolderWatch, SmallReadsOfFilesNoLongerKeptAreReadAgainAfterAChange) {
    constexpr int kFiles = 40;  // more than the descriptors kept
    auto contents = [](char c) {
        std::vector<uint8_t> v(100, uint8_t(c));
        for (size_t i = 0; i < v.size(); i += 10) v[i] = uint8_t('0' + i / 10);
        return v;
    };
    // The header and the newest bars as the list reads them: 26 bytes at 0, 40 from 60.
    auto readEnds = [](const FSSpec& spec, bool entry) {
        int16_t ref = 0;
        OSErr err = entry ? KWOpenEntryDF(&spec, &ref) : FSpOpenDF(&spec, fsRdPerm, &ref);
        if (err) return "error " + std::to_string(err);
        char head[26], tail[40];
        int32_t h = sizeof head, t = sizeof tail, length = 0;
        KWReadAt(ref, 0, &h, head);
        OSErr tailErr = KWReadAt(ref, 60, &t, tail);
        KWOpenedLength(ref, &length);
        FSClose(ref);
        return std::string(head, size_t(h)) + "|" + std::string(tail, size_t(t)) + "|" + std::to_string(length) +
               (tailErr ? " eof" : "");
    };
    auto writeAt = [](const std::string& path, off_t at, const char* text) {
        int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, text, std::strlen(text), at), ssize_t(std::strlen(text)));
        ::close(fd);
    };
    auto ourWriteAt = [](const FSSpec& spec, int32_t at, const char* text) {
        int16_t ref;
        ASSERT_EQ(FSpOpenDF(&spec, fsRdWrPerm, &ref), noErr);
        ASSERT_EQ(SetFPos(ref, fsFromStart, at), noErr);
        int32_t n = int32_t(std::strlen(text));
        ASSERT_EQ(FSWrite(ref, &n, text), noErr);
        FSClose(ref);
    };
    const struct {
        const char* what;
        std::function<void(const std::string&, const FSSpec&)> change;
    } rows[] = {
        {"newest bars written in place", [&](const std::string& p, const FSSpec&) { writeAt(p, 75, "ZZ"); }},
        {"header written in place", [&](const std::string& p, const FSSpec&) { writeAt(p, 3, "ZZ"); }},
        {"renamed over by a file of the same size",
         [&](const std::string& p, const FSSpec&) { RenameOver(p, contents('r')); }},
        {"cut short", [&](const std::string& p, const FSSpec&) { ASSERT_EQ(::truncate(p.c_str(), 80), 0); }},
        {"rewritten whole, same size", [&](const std::string& p, const FSSpec&) { WriteBytes(p, contents('w')); }},
        {"newest bars written by us", [&](const std::string&, const FSSpec& s) { ourWriteAt(s, 75, "QQ"); }},
        {"header written by us", [&](const std::string&, const FSSpec& s) { ourWriteAt(s, 3, "QQ"); }},
    };
    for (bool trusted : {true, false}) {
        for (bool entry : {true, false}) {
            for (const auto& r : rows) {
                std::optional<Untrusted> untrusted;
                if (!trusted) untrusted.emplace();
                ScratchHome home;
                std::vector<FSSpec> specs(kFiles);
                std::vector<std::string> paths;
                for (int i = 0; i < kFiles; ++i) {
                    paths.push_back(home.Path("Security " + std::to_string(i)));
                    WriteBytes(paths.back(), contents('a'));
                    KWFSSpecFromPath(paths.back(), &specs[size_t(i)]);
                }
                const std::string what = std::string(r.what) + (entry ? ", list entry" : ", data part") +
                                         (trusted ? "" : ", untrusted folder");
                const std::string before = readEnds(specs[0], entry);
                for (int pass = 0; pass < 2; ++pass)
                    for (const FSSpec& s : specs) ASSERT_EQ(readEnds(s, entry), before) << what;
                ASSERT_EQ(DescriptorsOn(paths[0]), 0) << what << ": the first file's descriptor is no longer kept";
                r.change(paths[0], specs[0]);
                // What a fresh process would read.
                const std::vector<uint8_t> now = ReadBytes(paths[0]);
                const std::string bytes(now.begin(), now.end());
                const std::string expected = bytes.substr(0, 26) + "|" + bytes.substr(60, 40) + "|" +
                                             std::to_string(bytes.size()) + (bytes.size() < 100 ? " eof" : "");
                ASSERT_NE(expected, before) << what;
                EXPECT_EQ(readEnds(specs[0], entry), expected) << what;
                EXPECT_EQ(readEnds(specs[0], entry), expected) << what << ", read again";
                EXPECT_EQ(readEnds(specs[1], entry), before) << what << ": the other files are as they were";
                KWDropKeptFiles("");
            }
        }
    }
    // During one open that what the last one read serves, our own write through another refNum
    // reaches the next read of the same bytes.
    ScratchHome home;
    std::vector<FSSpec> specs(kFiles);
    for (int i = 0; i < kFiles; ++i) {
        WriteBytes(home.Path("Security " + std::to_string(i)), contents('a'));
        KWFSSpecFromPath(home.Path("Security " + std::to_string(i)), &specs[size_t(i)]);
    }
    for (int pass = 0; pass < 2; ++pass)
        for (const FSSpec& s : specs) readEnds(s, true);
    int16_t reader;
    ASSERT_EQ(KWOpenEntryDF(&specs[0], &reader), noErr);
    char tail[41] = {}, head[27] = {};
    int32_t t = 40, h = 26;
    ASSERT_EQ(KWReadAt(reader, 60, &t, tail), noErr);
    ASSERT_EQ(KWReadAt(reader, 0, &h, head), noErr);
    ourWriteAt(specs[0], 75, "QQ");
    ourWriteAt(specs[0], 3, "QQ");
    ASSERT_EQ(KWReadAt(reader, 60, &t, tail), noErr);
    ASSERT_EQ(KWReadAt(reader, 0, &h, head), noErr);
    FSClose(reader);
    EXPECT_STREQ(tail, "6aaaaaaaaa7aaaaQQaaa8aaaaaaaaa9aaaaaaaaa");
    EXPECT_STREQ(head, "0aaQQaaaaa1aaaaaaaaa2aaaaa");
    KWDropKeptFiles("");
}

// A list read again answers each entry's header and newest bars from what the read before
// kept, without opening its file; a read those bytes do not hold opens it then and finds the
// file as it stands, and the close gives nothing back that was not taken.
TEST(FolderWatch, AnEntryReadAgainOpensItsFileOnlyForBytesNotKept) {
    constexpr int kFiles = 40;  // more than the descriptors kept
    ScratchHome home;
    std::vector<FSSpec> specs(kFiles);
    std::vector<std::string> paths;
    for (int i = 0; i < kFiles; ++i) {
        paths.push_back(home.Path("Security " + std::to_string(i)));
        std::vector<uint8_t> bytes(100);
        for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = uint8_t('A' + (k + size_t(i)) % 26);
        WriteBytes(paths.back(), bytes);
        KWFSSpecFromPath(paths.back(), &specs[size_t(i)]);
    }
    auto readEnds = [](const FSSpec& spec, int16_t* ref) {
        char head[26], tail[40];
        int32_t h = sizeof head, t = sizeof tail;
        EXPECT_EQ(KWOpenEntryDF(&spec, ref), noErr);
        EXPECT_EQ(KWReadAt(*ref, 0, &h, head), noErr);
        EXPECT_EQ(KWReadAt(*ref, 60, &t, tail), noErr);
        return std::string(head, size_t(h)) + "|" + std::string(tail, size_t(t));
    };
    std::vector<std::string> first;
    for (const FSSpec& s : specs) {
        int16_t ref = 0;
        first.push_back(readEnds(s, &ref));
        EXPECT_EQ(FSClose(ref), noErr);
    }
    // Those whose descriptors the closes kept open through them; the others open nothing.
    int unopened = 0;
    for (int i = 0; i < kFiles; ++i) {
        int16_t ref = 0;
        EXPECT_EQ(readEnds(specs[size_t(i)], &ref), first[size_t(i)]) << i;
        if (DescriptorsOn(paths[size_t(i)]) == 0 && ++unopened == 1) {
            char middle[20];
            int32_t n = sizeof middle;
            ASSERT_EQ(KWReadAt(ref, 30, &n, middle), noErr);
            const std::vector<uint8_t> whole = ReadBytes(paths[size_t(i)]);
            EXPECT_EQ(std::string(middle, size_t(n)), std::string(whole.begin() + 30, whole.begin() + 50));
            EXPECT_EQ(DescriptorsOn(paths[size_t(i)]), 1) << "a read the kept bytes do not hold opens the file";
        }
        EXPECT_EQ(FSClose(ref), noErr) << i;
    }
    EXPECT_GT(unopened, 0) << "every entry read again opened its file";
    KWDropKeptFiles("");
}

// A file removed from outside gives its space back at the next open of any file: no kept
// descriptor holds it.
TEST(FolderWatch, AFileDeletedFromOutsideIsNotHeldOpen) {
    WatchedFile w;
    ASSERT_EQ(DescriptorsOn(w.path), 1);
    ASSERT_EQ(::unlink(w.path.c_str()), 0);
    FSSpec other;
    WriteBytes(w.home.Path("Other"), Bytes("x"));
    KWFSSpecFromPath(w.home.Path("Other"), &other);
    OpenAndRead(other);
    EXPECT_EQ(DescriptorsOn(w.path + " (deleted)"), 0);
}

// The program's own writes, through any refNum or call, are seen by the very next open.
TEST(FolderWatch, OurOwnWritesAreSeenAtOnce) {
    WatchedFile w;
    int16_t ref;
    // During one open of the kept file, a write through another refNum reaches the next read.
    int16_t reader;
    ASSERT_EQ(FSpOpenDF(&w.spec, fsRdPerm, &reader), noErr);
    char head[5] = {};
    int32_t four = 4;
    ASSERT_EQ(KWReadAt(reader, 0, &four, head), noErr);
    EXPECT_STREQ(head, "AAAA");
    ASSERT_EQ(FSpOpenDF(&w.spec, fsRdWrPerm, &ref), noErr);
    int32_t two = 2;
    ASSERT_EQ(FSWrite(ref, &two, "QQ"), noErr);
    FSClose(ref);
    ASSERT_EQ(KWReadAt(reader, 0, &four, head), noErr);
    EXPECT_STREQ(head, "QQAA");
    FSClose(reader);
    ASSERT_EQ(FSpOpenDF(&w.spec, fsRdWrPerm, &ref), noErr);
    int32_t n = 6;
    ASSERT_EQ(FSWrite(ref, &n, "BBBBBB"), noErr);
    FSClose(ref);
    EXPECT_EQ(OpenAndRead(w.spec).data, "BBBBBB");
    ASSERT_EQ(FSpOpenDF(&w.spec, fsRdWrPerm, &ref), noErr);
    ASSERT_EQ(SetEOF(ref, 2), noErr);
    FSClose(ref);
    EXPECT_EQ(OpenAndRead(w.spec).data, "BB");
    ASSERT_EQ(KWWriteResourcePart(&w.spec, BuildFork({{"STR ", 128, nullptr, 0, Bytes("\x03ten")}})), noErr);
    EXPECT_EQ(OpenAndRead(w.spec).title, "ten");
    // Renamed away and another file made under the name.
    Str255 name = "\x04Gone";
    ASSERT_EQ(FSpRename(&w.spec, name), noErr);
    EXPECT_EQ(OpenAndRead(w.spec).err, fnfErr);
    ASSERT_EQ(FSpCreate(&w.spec, FOUR_CC("KSWV"), FOUR_CC("KSW1"), 0), noErr);
    EXPECT_EQ(OpenAndRead(w.spec).data, "");
    // Exchanged with the renamed one, then deleted.
    FSSpec gone;
    KWFSSpecFromPath(w.home.Path("Gone"), &gone);
    ASSERT_EQ(FSpExchangeFiles(&w.spec, &gone), noErr);
    EXPECT_EQ(OpenAndRead(w.spec).data, "BB");
    EXPECT_EQ(OpenAndRead(w.spec).title, "ten");
    ASSERT_EQ(FSpDelete(&w.spec), noErr);
    EXPECT_EQ(OpenAndRead(w.spec).err, fnfErr);
    EXPECT_EQ(DescriptorsOn(w.path), 0);
}

// A descriptor kept from one open serves the next only as that open would have been given:
// permission, mark and refNum are the new open's own.
TEST(FolderWatch, AKeptDescriptorServesAnOpenAsAFreshOneWould) {
    WatchedFile w;
    int16_t ref;
    ASSERT_EQ(FSpOpenDF(&w.spec, fsRdPerm, &ref), noErr);
    int32_t n = 2;
    char two[2];
    KWReadAt(ref, 0, &n, two);
    FSClose(ref);
    const struct {
        int8_t permission;
        bool writable;
    } rows[] = {{fsRdPerm, false}, {fsCurPerm, true}, {fsRdWrPerm, true}, {fsRdPerm, false}, {fsWrPerm, true}};
    for (const auto& r : rows) {
        ASSERT_EQ(FSpOpenDF(&w.spec, r.permission, &ref), noErr) << int(r.permission);
        EXPECT_EQ(KWIsDataRefNumWritable(ref), r.writable) << int(r.permission);
        int32_t mark = -1;
        GetFPos(ref, &mark);
        EXPECT_EQ(mark, 0) << int(r.permission);
        n = 1;
        EXPECT_EQ(FSWrite(ref, &n, "Z"), r.writable ? noErr : wrPermErr) << int(r.permission);
        FSClose(ref);
    }
    EXPECT_EQ(OpenAndRead(w.spec).data, "ZAAA");
    // Two opens of one name at once are two descriptors; their closes keep one.
    int16_t a, b;
    ASSERT_EQ(FSpOpenDF(&w.spec, fsRdPerm, &a), noErr);
    ASSERT_EQ(FSpOpenDF(&w.spec, fsRdPerm, &b), noErr);
    EXPECT_NE(a, b);
    KWOpenedView va{}, vb{};
    KWViewOpenedFile(a, &va);
    KWViewOpenedFile(b, &vb);
    EXPECT_NE(va.serial, vb.serial);
    FSClose(a);
    FSClose(b);
    EXPECT_EQ(DescriptorsOn(w.path), 1);
}

// A folder moved away, or one above it, or deleted while something holds it open (its own
// watch hears nothing until the last hold goes), with another put in its place holding a file
// of the same name: the path names the new file, now and after it changes.
TEST(FolderWatch, AFolderReplacedUnderThePathIsSeen) {
    for (const char* how : {"moved", "one above moved", "deleted while held"}) {
        WatchedFile w("up/sub");
        const std::string sub = w.home.Path("up/sub"), up = w.home.Path("up");
        int held = ::open(sub.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(held, 0);
        if (std::string(how) == "moved") {
            ASSERT_EQ(::rename(sub.c_str(), (sub + " old").c_str()), 0);
        } else if (std::string(how) == "one above moved") {
            ASSERT_EQ(::rename(up.c_str(), (up + " old").c_str()), 0);
        } else {
            ::unlink(w.path.c_str());
            ::unlink(w.sidecar.c_str());
            ASSERT_EQ(::rmdir(sub.c_str()), 0);
        }
        std::filesystem::create_directories(sub);
        WriteBytes(w.path, Bytes("NEW"));
        WriteBytes(w.sidecar, TitleSidecar("new"));
        LetTheStampAge();
        Seen s = OpenAndRead(w.spec);
        EXPECT_EQ(s.data, "NEW") << how;
        EXPECT_EQ(s.title, "new") << how;
        OpenAndRead(w.spec);
        WriteBytes(w.path, Bytes("NEWER"));
        WriteBytes(w.sidecar, TitleSidecar("newer"));
        s = OpenAndRead(w.spec);
        EXPECT_EQ(s.data, "NEWER") << how;
        EXPECT_EQ(s.title, "newer") << how;
        ::close(held);
    }
}

// More events than the queue holds: the ones lost may be about any name, so nothing learnt
// before counts, not even for names whose events were lost.
TEST(FolderWatch, AnOverflowOfTheQueueDropsEverything) {
    WatchedFile w;
    int limit = 16384;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> limit;
    WriteBytes(w.home.Path("a"), {});
    WriteBytes(w.home.Path("b"), {});
    // Alternating names: the kernel merges only identical events in a row.
    for (int i = 0; i <= limit + 16; ++i)
        ASSERT_EQ(::utimensat(AT_FDCWD, w.home.Path(i % 2 ? "a" : "b").c_str(), nullptr, 0), 0);
    WriteBytes(w.path, Bytes("LOSTLOST"));  // their events no longer fit
    WriteBytes(w.sidecar, TitleSidecar("gone"));
    Seen s = OpenAndRead(w.spec);
    EXPECT_EQ(s.data, "LOSTLOST");
    EXPECT_EQ(s.title, "gone");
}

// Where the watch is not trusted the stamp is checked at every open, which also finds a store
// through a shared mapping (no event, but a new modification time).
TEST(FolderWatch, AnUntrustedFolderTakesTheStatChecks) {
    Untrusted untrusted;
    WatchedFile w;
    EXPECT_EQ(KWWatchNow(w.path), 0u);
    EXPECT_EQ(DescriptorsOn(w.path), 0);
    int fd = ::open(w.sidecar.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    struct stat st;
    ASSERT_EQ(::fstat(fd, &st), 0);
    void* map = ::mmap(nullptr, size_t(st.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ASSERT_NE(map, MAP_FAILED);
    std::vector<uint8_t> two = TitleSidecar("two");
    ASSERT_EQ(two.size(), size_t(st.st_size));
    std::memcpy(map, two.data(), two.size());
    ::munmap(map, size_t(st.st_size));
    ::close(fd);
    EXPECT_EQ(OpenAndRead(w.spec).title, "two");
}

// A journal another run left after an open found none: the next open finishes the exchange and
// reads the data part that is now under the name, not the descriptor kept before.
TEST(FolderWatch, AJournalMadeAfterAnOpenIsFinishedByTheNext) {
    static int stopAt;
    for (int step : {2, 3}) {
        WatchedFile w;
        FSSpec copy;
        WriteBytes(w.home.Path("Acme copy"), Bytes("bb"));
        WriteBytes(w.home.Path("._Acme copy"), TitleSidecar("copy"));
        KWFSSpecFromPath(w.home.Path("Acme copy"), &copy);
        stopAt = step;
        pid_t pid = fork();
        if (pid == 0) {
            KWSetExchangeHook([](int s) {
                if (s == stopAt) _exit(0);
            });
            FSpExchangeFiles(&w.spec, &copy);
            _exit(1);
        }
        ASSERT_GT(pid, 0);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_EQ(WEXITSTATUS(status), 0);
        ASSERT_TRUE(std::filesystem::exists(w.home.Path(kKWExchangeJournalName))) << step;
        Seen s = OpenAndRead(w.spec);
        EXPECT_EQ(s.data, "bb") << step;
        EXPECT_EQ(s.title, "copy") << step;
        EXPECT_FALSE(std::filesystem::exists(w.home.Path(kKWExchangeJournalName))) << step;
    }
}

// A child made by fork that opens files of the folder does not take the events its parent is
// owed: the parent still sees a change made before the child ran.
TEST(FolderWatch, AForkedChildLeavesItsParentsEvents) {
    WatchedFile w;
    WriteBytes(w.path, Bytes("BBBBBB"));
    WriteBytes(w.sidecar, TitleSidecar("two"));
    pid_t pid = fork();
    if (pid == 0) {
        OpenAndRead(w.spec);
        _exit(0);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    waitpid(pid, &status, 0);
    Seen s = OpenAndRead(w.spec);
    EXPECT_EQ(s.data, "BBBBBB");
    EXPECT_EQ(s.title, "two");
}

// Another process rewrites the data part in place, same length, between opens, round after
// round: each open reads what the last change left, and an open with no change before it
// still reads the same.
TEST(FolderWatch, EachChangeFromAnotherProcessBetweenOpensIsSeen) {
    WatchedFile w;
    for (int round = 0; round < 12; ++round) {
        const std::string data = {char('a' + round), char('A' + round), 'x', 'y'};
        pid_t pid = fork();
        if (pid == 0) {
            int fd = ::open(w.path.c_str(), O_WRONLY);
            _exit(fd >= 0 && ::pwrite(fd, data.data(), data.size(), 0) == ssize_t(data.size()) ? 0 : 1);
        }
        ASSERT_GT(pid, 0);
        int status = -1;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_EQ(status, 0) << "the child's write";
        EXPECT_EQ(OpenAndRead(w.spec).data, data) << "round " << round;
        EXPECT_EQ(OpenAndRead(w.spec).data, data) << "round " << round << ", no change since";
    }
    EXPECT_EQ(DescriptorsOn(w.path), 1);
}
