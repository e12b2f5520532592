// AppleDouble sidecars: hand-built sidecars parse, ours follow the layout, damage is a status.
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <sys/stat.h>

#include "platform/appledouble.h"
#include "platform/exchange.h"
#include "platform/files.h"
#include "tests/support/forkbytes.h"

// Feeds hand-made sidecar bytes to the AppleDouble reader and writer, then checks that replacing a
// file on disk leaves either the old state or the complete new one. The replacement tests work in
// a scratch folder and compare the names left in it, so a stray temporary shows up as an extra
// file. Interrupted writes are played out with fork: a child holds a lock or exits partway, and
// the parent then runs the same write and inspects the result. The step hook and the counters
// behind it belong to the process, so they must be set before the fork or cleared after use.
TEST(AppleDouble, ParsesAHandBuiltSidecarAndWritesTheLayout) {
    std::vector<uint8_t> finfo(32, 0);
    finfo[0] = 'K';
    finfo[1] = 'S';
    finfo[2] = 'W';
    finfo[3] = '1';
    std::vector<uint8_t> bytes = BuildAppleDouble({{9, finfo}, {2, {1, 2, 3}}, {8, std::vector<uint8_t>(16, 9)}});
    AppleDouble ad;
    ASSERT_EQ(ADParse(bytes.data(), bytes.size(), &ad), noErr);
    ASSERT_EQ(ad.entries.size(), 3u);
    EXPECT_EQ(ADFind(ad, 9)->bytes, finfo);
    EXPECT_EQ(ADFind(ad, 2)->bytes, (std::vector<uint8_t>{1, 2, 3}));
    // Byte equality also demands that entries go back out in the order they were read, here 9, 2,
    // 8 and not sorted by id.
    EXPECT_EQ(ADSerialise(ad), bytes);  // same layout as the hand-built one
}

TEST(AppleDouble, DamagedSidecarsGiveAStatus) {
    // The cases below spoil this one-entry sidecar in one place each, or build a small one of
    // their own. The header takes 26 bytes and an entry descriptor 12, so cutting at 30 leaves the
    // descriptor 4 bytes long.
    std::vector<uint8_t> good = BuildAppleDouble({{2, {1, 2, 3, 4}}});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // Bytes that run out give eofErr; bytes that are present but contradict the format give
        // mapReadErr.
        OSErr want;
    } cases[] = {
        {"empty", {}, eofErr},
        {"header only, entry missing", std::vector<uint8_t>(good.begin(), good.begin() + 30), eofErr},
        {"data cut short", std::vector<uint8_t>(good.begin(), good.end() - 1), eofErr},
        {"wrong magic",
         [&] {
             auto b = good;
             // Byte 3 is the last of the big-endian magic number 0x00051607, which becomes
             // 0x00051608.
             b[3] = 8;
             return b;
         }(),
         mapReadErr},
        {"wrong version",
         [&] {
             auto b = good;
             // The version follows the magic as 0x00020000, so byte 5 holds its 2 and this makes
             // it version 1.
             b[5] = 1;
             return b;
         }(),
         mapReadErr},
        {"entry twice", BuildAppleDouble({{2, {1}}, {2, {2}}}), mapReadErr},
    };
    for (const Case& c : cases) {
        AppleDouble ad;
        EXPECT_EQ(ADParse(c.bytes.data(), c.bytes.size(), &ad), c.want) << c.what;
    }
}

TEST(AppleDouble, SafeWriteReplacesWholeAndLeavesNoTemporary) {
    ScratchHome home;
    std::string path = home.Path("file");
    ASSERT_EQ(KWWriteFileSafely(path, reinterpret_cast<const uint8_t*>("old"), 3), noErr);
    // Static because the hook is a lambda without captures, which can reach a static local but not
    // an ordinary one.
    static int steps;
    steps = 0;
    // Installed after the first write, so only the replacement of an existing file is recorded.
    KWSetSafeWriteHook([](int step) { steps |= 1 << step; });
    ASSERT_EQ(KWWriteFileSafely(path, reinterpret_cast<const uint8_t*>("newer"), 5), noErr);
    KWSetSafeWriteHook(nullptr);
    // Bits 1, 2 and 3 are set: those steps were reported and no others. The mask does not show
    // their order or how often they came.
    EXPECT_EQ(steps, 0b1110);
    EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{'n', 'e', 'w', 'e', 'r'}));
    EXPECT_NE(KWWriteFileSafely(home.Path("no/such/folder/file"), nullptr, 0), noErr);
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(home.root)) files += e.is_regular_file();
    // Only the target itself is left, which also covers the failed write just above.
    EXPECT_EQ(files, 1);
}

// Two copies of the program writing one file: the temporary another process is still writing
// (it holds it locked) survives this one's clean-up; once that process is gone it is removed.
TEST(AppleDouble, SafeWriteLeavesAnotherProcesssTemporaryWhileItIsWritten) {
    ScratchHome home;
    std::string path = home.Path("file");
    std::string theirs = path + ".tmpAbC123";
    // The first pipe tells the parent that the lock is held, the second tells the child to finish.
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    pid_t pid = fork();
    if (pid == 0) {
        int fd = ::open(theirs.c_str(), O_CREAT | O_RDWR, 0644);
        ::flock(fd, LOCK_EX);
        char c = 1;
        (void)!::write(ready[1], &c, 1);
        (void)!::read(go[0], &c, 1);
        // Ends the child without unwinding, so its copy of ScratchHome is not destroyed and the
        // test does not run on twice. The exit also closes the descriptor, which drops the lock.
        _exit(0);
    }
    char c;
    // Blocks until the child has its lock; a write started earlier could find the temporary
    // unlocked or not yet there.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(KWWriteFileSafely(path, reinterpret_cast<const uint8_t*>("ours"), 4), noErr);
    EXPECT_TRUE(std::filesystem::exists(theirs));
    (void)!::write(go[1], &c, 1);
    int status = 0;
    // The lock is surely gone only once the child has ended, so the second write must wait for
    // this.
    waitpid(pid, &status, 0);
    ASSERT_EQ(KWWriteFileSafely(path, reinterpret_cast<const uint8_t*>("again"), 5), noErr);
    EXPECT_FALSE(std::filesystem::exists(theirs));
    for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
}

namespace {
int gHits, gStopAt;
// Exits at the chosen occurrence of step 2, with no clean-up, as a kill would. Status 0 tells the
// parent that the stop was reached.
void StopAtFlush(int step) {
    if (step == 2 && ++gHits == gStopAt) _exit(0);
}
std::set<std::string> Names(const ScratchHome& home) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(home.root))
        if (e.is_regular_file()) names.insert(e.path().filename().string());
    return names;
}
}  // namespace

// Each kind of replacement killed once its scratch is on the disk (and the one written over time
// also while its scratch's resource part is): the next replacement of the same file removes
// what the killed one left, and the file, and the backup kept of it, keep its permissions.
TEST(SafeReplace, WhatAKilledReplacementLeftGoesWithTheNextAndPermissionsStay) {
    const std::vector<uint8_t> data{'n', 'e', 'w'}, part{7, 7};
    // kWhole writes plain bytes with no resource part; the other three carry one, and so have a
    // "._" sidecar beside the file.
    enum Kind { kWhole, kOverTime, kFromMemory, kBuiltBeside };
    struct Row {
        const char* what;
        Kind kind;
        int stopAt;  // which flush of the scratch's parts the kill follows
    } rows[] = {
        {"whole bytes", kWhole, 1},
        {"written over time, in its resource part", kOverTime, 1},
        {"written over time, at the put", kOverTime, 2},
        {"from memory, keeping the old", kFromMemory, 1},
        {"built beside, in its resource part", kBuiltBeside, 1},
        {"built beside, at the put", kBuiltBeside, 2},
    };
    for (const Row& r : rows) {
        ScratchHome home;
        const std::string path = home.Path("File");
        FSSpec file{}, scratch{}, backup{};
        KWFSSpecFromPath(path, &file);
        KWFSSpecFromPath(home.Path("Scratch"), &scratch);
        KWFSSpecFromPath(home.Path("File Bak"), &backup);
        if (r.kind != kWhole) ASSERT_EQ(FSpCreate(&file, FOUR_CC("KSWV"), FOUR_CC("TEXT"), 0), noErr);
        WriteBytes(path, {'o', 'l', 'd'});
        ::chmod(path.c_str(), 0600);
        // Fills both parts of a scratch file, keeping the first error. The file is closed even
        // after a failed write, and the resource part is written only if the data went in.
        auto write = [&](const FSSpec& to) {
            int16_t ref = 0;
            OSErr err = FSpOpenDF(&to, fsRdWrPerm, &ref);
            int32_t n = int32_t(data.size());
            if (!err) err = FSWrite(ref, &n, data.data());
            if (ref) FSClose(ref);
            return err ? err : KWWriteResourcePart(&to, part);
        };
        // One body serves both runs: the child is stopped inside it, then the parent carries it
        // through.
        std::function<OSErr()> replace = [&] {
            switch (r.kind) {
                case kWhole: return KWWriteFileSafely(path, data.data(), data.size());
                case kFromMemory:
                    return KWReplaceKeepingOld(&file, &scratch, &backup, data, part, FOUR_CC("TEXT"), FOUR_CC("KSWV"));
                case kBuiltBeside: {
                    Str255 name;
                    // Copies the length byte and the characters, 8 bytes for "Scratch", so that
                    // the name passed in does not lie inside the spec the call is given to fill.
                    std::memcpy(name, scratch.name, size_t(scratch.name[0]) + 1);
                    OSErr err = KWMakeScratchBeside(&file, name, FOUR_CC("KSWV"), FOUR_CC("TEXT"), &scratch);
                    if (!err) err = write(scratch);
                    return err ? err : KWPutCopyInPlace(&file, &scratch, &backup);
                }
                case kOverTime: break;
            }
            KWReplacement f;
            OSErr err = KWBeginReplace(&file, FOUR_CC("KSWV"), FOUR_CC("TEXT"), &f);
            if (err) return err;
            int32_t n = int32_t(data.size());
            err = FSWrite(f.refNum, &n, data.data());
            if (!err) err = KWWriteResourcePart(&f.temp, part);
            // Called after a failed write too, with the error so far, so the replacement is always
            // ended.
            return KWEndReplace(&f, err);
        };
        // Set before the fork because the child works on its own copy; the parent's count stays at
        // 0.
        gHits = 0;
        gStopAt = r.stopAt;
        pid_t pid = fork();
        if (pid == 0) {
            KWSetSafeWriteHook(StopAtFlush);
            replace();
            // Reached only if the replacement ran to its end without the stop, which the status
            // check then reports for that row.
            _exit(1);
        }
        ASSERT_GT(pid, 0);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_EQ(WEXITSTATUS(status), 0) << r.what;
        using Set = std::set<std::string>;
        const Set before = r.kind == kWhole ? Set{"File"} : Set{"File", "._File"};
        // Without a leftover at this point, the clean-up check below would prove nothing.
        ASSERT_NE(Names(home), before) << r.what << ": the kill left its scratch";
        ASSERT_EQ(replace(), noErr) << r.what;
        // Writing over time keeps no backup, while the last two kinds also leave the old file and
        // its sidecar under the backup name.
        const Set after = r.kind == kWhole      ? before
                          : r.kind == kOverTime ? Set{"File", "._File"}
                                                : Set{"File", "._File", "File Bak", "._File Bak"};
        EXPECT_EQ(Names(home), after) << r.what;
        EXPECT_EQ(ReadBytes(path), data) << r.what;
        if (r.kind != kWhole) {
            std::vector<uint8_t> got;
            EXPECT_EQ(KWReadResourcePart(&file, &got), noErr);
            EXPECT_EQ(got, part) << r.what;
        }
        for (const char* name : {"File", "File Bak"}) {
            struct stat st;
            // The kinds that keep no backup have no "File Bak", so a failed stat is passed over.
            if (::stat(home.Path(name).c_str(), &st) == 0) EXPECT_EQ(st.st_mode & 0777, 0600u) << r.what << " " << name;
        }
    }
}
