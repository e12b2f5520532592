// The journalled exchange of two files with their sidecars, and the replacement of a file from
// memory, ended by a child's exit after each of their steps: the next open in that folder
// leaves each data part with its own sidecar.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/exchange.h"
#include "platform/files.h"
#include "tests/support/forkbytes.h"

namespace {
int gStopAt = 0;
void StopAt(int step) {
    if (step == gStopAt) _exit(0);
}

struct Pair {
    ScratchHome home;
    FSSpec a{}, b{};
    Pair() {
        KWFSSpecFromPath(home.Path("Acme"), &a);
        KWFSSpecFromPath(home.Path("Acme copy"), &b);
        FSpCreate(&a, FOUR_CC("KSWV"), FOUR_CC("AAAA"), 0);
        FSpCreate(&b, FOUR_CC("KSWV"), FOUR_CC("BBBB"), 0);
        WriteBytes(home.Path("Acme"), {'a'});
        WriteBytes(home.Path("Acme copy"), {'b', 'b'});
    }
    // The type in a's sidecar, after an open of a data part in the folder.
    OSType TypeOfA() {
        int16_t ref = 0;
        if (FSpOpenDF(&a, fsRdPerm, &ref) == noErr) FSClose(ref);
        FInfo info{};
        FSpGetFInfo(&a, &info);
        return info.fdType;
    }
    bool Journal() { return std::filesystem::exists(home.Path(kKWExchangeJournalName)); }
};
}  // namespace

TEST(Exchange, AKillAtEachStepLeavesEachFileWithItsSidecar) {
    // Step 1: nothing exchanged yet; 2: the data parts only; 3: both, journal still there.
    const struct {
        int step;
        size_t sizeOfA;
        OSType typeOfA;
    } rows[] = {{1, 1, FOUR_CC("AAAA")}, {2, 2, FOUR_CC("BBBB")}, {3, 2, FOUR_CC("BBBB")}};
    for (const auto& r : rows) {
        Pair p;
        gStopAt = r.step;
        pid_t pid = fork();
        if (pid == 0) {
            KWSetExchangeHook(StopAt);
            FSpExchangeFiles(&p.a, &p.b);
            _exit(1);
        }
        ASSERT_GT(pid, 0);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_EQ(WEXITSTATUS(status), 0) << "the child stopped at step " << r.step;
        EXPECT_TRUE(p.Journal()) << r.step;
        EXPECT_EQ(p.TypeOfA(), r.typeOfA) << r.step;
        EXPECT_EQ(ReadBytes(p.home.Path("Acme")).size(), r.sizeOfA) << r.step;
        EXPECT_FALSE(p.Journal()) << r.step;
        FInfo info{};
        FSpGetFInfo(&p.b, &info);
        EXPECT_NE(info.fdType, r.typeOfA) << "the other file has the other sidecar: " << r.step;
    }
}

TEST(Exchange, ADamagedJournalIsDroppedAndAWholeExchangeLeavesNone) {
    Pair p;
    WriteBytes(p.home.Path(kKWExchangeJournalName), {1, 2, 3});
    std::vector<KWFolderItem> items;
    ASSERT_EQ(KWListFolder(p.a.vRefNum, p.a.parID, &items), noErr);
    EXPECT_EQ(p.TypeOfA(), FOUR_CC("AAAA"));
    EXPECT_FALSE(p.Journal());
    ASSERT_EQ(FSpExchangeFiles(&p.a, &p.b), noErr);
    EXPECT_FALSE(p.Journal());
    EXPECT_EQ(p.TypeOfA(), FOUR_CC("BBBB"));
    for (const KWFolderItem& item : items)
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(item.spec.name + 1), item.spec.name[0]).find("exchange"),
                  std::string::npos)
            << "the journal is never listed";
}

namespace {
// A file with its own sidecar (Finder flags, dates, a resource part), to be replaced from memory.
struct Replacing {
    ScratchHome home;
    FSSpec file{}, scratch{}, backup{};
    const std::vector<uint8_t> oldData{'o', 'l', 'd'}, newData{'n', 'e', 'w', '!'};
    const std::vector<uint8_t> oldPart{1, 2, 3}, newPart{9, 8, 7, 6};
    Replacing() {
        WriteBytes(home.Path("Acme"), oldData);
        KWFSSpecFromPath(home.Path("Acme"), &file);
        KWFSSpecFromPath(home.Path("Scratch"), &scratch);
        KWFSSpecFromPath(home.Path("Acme Bak"), &backup);
        std::vector<uint8_t> finfo(32, 0);
        std::memcpy(finfo.data(), "TEXTttxt\x01\x40", 10);
        std::vector<uint8_t> dates = {0, 0, 0, 100, 0, 0, 0, 100, 0x80, 0, 0, 0, 0, 0, 0, 100};
        WriteBytes(home.Path("._Acme"), BuildAppleDouble({{9, finfo}, {8, dates}, {2, oldPart}}));
    }
    OSErr Replace() {
        return KWReplaceKeepingOld(&file, &scratch, &backup, newData, newPart, FOUR_CC("KSW1"), FOUR_CC("KSWV"));
    }
    std::vector<uint8_t> Part(const FSSpec& spec) {
        std::vector<uint8_t> part;
        EXPECT_EQ(KWReadResourcePart(&spec, &part), noErr);
        return part;
    }
    bool Journal() { return std::filesystem::exists(home.Path(kKWExchangeJournalName)); }
};
}  // namespace

TEST(Exchange, AReplacementFromMemoryKeepsTheOldPairAsTheBackup) {
    Replacing r;
    WriteBytes(r.home.Path("Scratch"), {'x'});  // what a killed run left
    ASSERT_EQ(r.Replace(), noErr);
    EXPECT_EQ(ReadBytes(r.home.Path("Acme")), r.newData);
    EXPECT_EQ(r.Part(r.file), r.newPart);
    FInfo info{};
    ASSERT_EQ(FSpGetFInfo(&r.file, &info), noErr);
    EXPECT_EQ(info.fdType, FOUR_CC("KSW1"));
    EXPECT_EQ(info.fdCreator, FOUR_CC("KSWV"));
    EXPECT_EQ(info.fdFlags, 0x0140) << "the file's own Finder flags stay";
    KWCatInfo cat{};
    ASSERT_EQ(FSpGetCatInfo(&r.file, &cat), noErr);
    EXPECT_GT(cat.modifyDate, cat.createDate) << "created long ago, modified now";
    EXPECT_EQ(ReadBytes(r.home.Path("Acme Bak")), r.oldData);
    EXPECT_EQ(r.Part(r.backup), r.oldPart);
    EXPECT_FALSE(std::filesystem::exists(r.home.Path("Scratch")));
    EXPECT_FALSE(std::filesystem::exists(r.home.Path("._Scratch")));
    EXPECT_FALSE(r.Journal());

    // Again, over the backup just made, and for a file that has no sidecar.
    ASSERT_EQ(r.Replace(), noErr);
    EXPECT_EQ(ReadBytes(r.home.Path("Acme Bak")), r.newData);
    std::filesystem::remove(r.home.Path("._Acme"));
    ASSERT_EQ(r.Replace(), noErr);
    EXPECT_EQ(r.Part(r.file), r.newPart);
    ASSERT_EQ(FSpGetFInfo(&r.file, &info), noErr);
    EXPECT_EQ(info.fdType, FOUR_CC("KSW1"));
    EXPECT_FALSE(std::filesystem::exists(r.home.Path("._Acme Bak"))) << "no older sidecar beside the backup";
}

TEST(Exchange, AReplacementThatCannotWriteItsScratchLeavesTheFileAsItWas) {
    Replacing r;
    std::filesystem::create_directory(r.home.Path("Scratch"));
    std::vector<uint8_t> sidecar = ReadBytes(r.home.Path("._Acme"));
    EXPECT_NE(r.Replace(), noErr);
    EXPECT_EQ(ReadBytes(r.home.Path("Acme")), r.oldData);
    EXPECT_EQ(ReadBytes(r.home.Path("._Acme")), sidecar);
    EXPECT_FALSE(std::filesystem::exists(r.home.Path("._Scratch")));
    EXPECT_FALSE(std::filesystem::exists(r.home.Path("Acme Bak")));
    EXPECT_FALSE(r.Journal());
    FSSpec elsewhere{};
    std::filesystem::create_directory(r.home.Path("sub"));
    KWFSSpecFromPath(r.home.Path("sub/Scratch"), &elsewhere);
    EXPECT_EQ(KWReplaceKeepingOld(&r.file, &elsewhere, &r.backup, r.newData, r.newPart, 0, 0), paramErr);
}

TEST(Exchange, AKillAtEachStepOfAReplacementLeavesTheFileWithItsOwnSidecar) {
    // Step 1: scratch and journal durable, nothing exchanged; 2: data parts only; 3: both.
    for (int step : {1, 2, 3}) {
        Replacing r;
        gStopAt = step;
        pid_t pid = fork();
        if (pid == 0) {
            KWSetExchangeHook(StopAt);
            r.Replace();
            _exit(1);
        }
        ASSERT_GT(pid, 0);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_EQ(WEXITSTATUS(status), 0) << "the child stopped at step " << step;
        EXPECT_TRUE(r.Journal()) << step;
        bool replaced = step > 1;
        EXPECT_EQ(r.Part(r.file), replaced ? r.newPart : r.oldPart) << step;
        EXPECT_EQ(ReadBytes(r.home.Path("Acme")), replaced ? r.newData : r.oldData) << step;
        EXPECT_FALSE(r.Journal()) << step;
        ASSERT_EQ(r.Replace(), noErr) << "the next replacement goes through: " << step;
        EXPECT_EQ(ReadBytes(r.home.Path("Acme")), r.newData) << step;
        EXPECT_FALSE(std::filesystem::exists(r.home.Path("Scratch"))) << step;
    }
}

// A write in place that the system cut at a page (as a kill can) after its redo journal was
// written: the next open in the folder puts the whole write in. A journal torn itself is
// dropped, and the file keeps its old bytes. For a durable write, for one through the journal
// the folder keeps between writes, there after a longer write's entry, and for one through the
// journal this process kept and the writer took over from it.
// A journal is made new for each writer, so that it is the user's own to finish: another
// user's file at its name beforehand (which only root can plant here) is not written into.
TEST(Exchange, AWriteCutMidwayIsFinishedFromItsJournalAndATornJournalIsDropped) {
    const std::vector<uint8_t> before(3 * 4096, 0x11), after(3 * 4096 - 100, 0x22);
    enum Journal { kDurable, kKept, kTakenOver };
    for (Journal kind : {kDurable, kKept, kTakenOver})
        for (int variant : {0, 1, 2}) {  // whole, torn, whole over another user's planted file
            const bool tornJournal = variant == 1, planted = variant == 2;
            if (planted && (kind == kTakenOver || ::geteuid() != 0)) continue;
            SCOPED_TRACE(testing::Message() << "journal " << kind << ", variant " << variant);
            ScratchHome home;
            FSSpec spec;
            KWFSSpecFromPath(home.Path("Bars"), &spec);
            ASSERT_EQ(FSpCreate(&spec, FOUR_CC("KSWV"), FOUR_CC("KSW1"), 0), noErr);
            WriteBytes(home.Path("Bars"), before);
            const std::string path = home.Path("Bars"), journal = home.Path(kKWExchangeJournalName);
            if (planted) {
                WriteBytes(journal, {'j', 'u', 'n', 'k'});
                ASSERT_EQ(::chmod(journal.c_str(), 0666), 0);
                ASSERT_EQ(::chown(journal.c_str(), 65534, 65534), 0);
            }
            int16_t kept = 0;
            if (kind == kTakenOver) {
                ASSERT_EQ(FSpOpenDF(&spec, fsRdWrPerm, &kept), noErr);
                ASSERT_EQ(KWWriteWhole(kept, 0, int32_t(before.size()), before.data(), false), noErr);
            }
            pid_t pid = fork();
            if (pid == 0) {
                static std::string sPath, sJournal;
                static bool sTorn;
                static int sWrites;
                sPath = path, sJournal = journal, sTorn = tornJournal, sWrites = kind == kKept ? 0 : 1;
                KWSetExchangeHook([](int step) {
                    if (step != 4 || ++sWrites < 2) return;
                    if (sTorn) {
                        std::filesystem::resize_file(sJournal, std::filesystem::file_size(sJournal) / 2);
                    } else {
                        std::vector<uint8_t> b = ReadBytes(sPath);  // new bytes up to a page, old after
                        std::fill(b.begin() + 50, b.begin() + 4096, 0x22);
                        WriteBytes(sPath, b);
                    }
                    _exit(0);
                });
                int16_t ref = kept;
                if (kept || FSpOpenDF(&spec, fsRdWrPerm, &ref) == noErr) {
                    if (kind == kKept) KWWriteWhole(ref, 0, int32_t(before.size()), before.data(), false);
                    KWWriteWhole(ref, 50, int32_t(after.size()), after.data(), kind == kDurable);
                }
                _exit(1);
            }
            ASSERT_GT(pid, 0);
            int status = 0;
            waitpid(pid, &status, 0);
            ASSERT_EQ(WEXITSTATUS(status), 0);
            ASSERT_TRUE(std::filesystem::exists(journal));
            int16_t ref = 0;
            ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &ref), noErr);
            FSClose(ref);
            std::vector<uint8_t> want = before;
            if (!tornJournal) std::copy(after.begin(), after.end(), want.begin() + 50);
            EXPECT_EQ(ReadBytes(path), want);
            EXPECT_FALSE(std::filesystem::exists(journal));
            if (kept) FSClose(kept);
        }
}

// A redo journal an earlier release left when it was killed mid-write (one file a write, an
// FNV-1a checksum at its end) is finished at the next open as a journal of today's; a torn one
// is dropped and the file keeps its bytes.
// A journal that is not the user's own (planted by another user in a folder others may write
// to) is neither finished nor removed: its bytes never reach the user's file.
TEST(Exchange, AJournalAnEarlierReleaseLeftIsFinishedAtTheNextOpen) {
    for (int variant : {0, 1, 2}) {  // whole, torn, whole and another user's
        const bool torn = variant == 1, foreign = variant == 2;
        if (foreign && ::geteuid() != 0) continue;  // only root can give a file to another user
        SCOPED_TRACE(variant);
        ScratchHome home;
        FSSpec spec;
        KWFSSpecFromPath(home.Path("Bars"), &spec);
        ASSERT_EQ(FSpCreate(&spec, FOUR_CC("KSWV"), FOUR_CC("KSW1"), 0), noErr);
        const std::vector<uint8_t> before(8192, 0x11), written(5000, 0x22);
        WriteBytes(home.Path("Bars"), before);
        struct stat st {};
        ASSERT_EQ(::stat(home.Path("Bars").c_str(), &st), 0);
        std::vector<uint8_t> j;
        auto u32 = [&](uint32_t x) {
            for (int s = 24; s >= 0; s -= 8) j.push_back(uint8_t(x >> s));
        };
        auto u64 = [&](uint64_t x) {
            for (int s = 56; s >= 0; s -= 8) j.push_back(uint8_t(x >> s));
        };
        u32(0x4B575731);
        u32(4);
        for (char c : std::string("Bars")) j.push_back(uint8_t(c));
        u64(uint64_t(st.st_ino));
        u64(100);
        u32(uint32_t(written.size()));
        j.insert(j.end(), written.begin(), written.end());
        uint32_t h = 2166136261u;
        for (uint8_t b : j) h = (h ^ b) * 16777619u;
        u32(torn ? h ^ 1 : h);
        const std::string journal = home.Path(kKWExchangeJournalName);
        WriteBytes(journal, j);
        if (foreign) ASSERT_EQ(::chown(journal.c_str(), 65534, 65534), 0);
        int16_t ref = 0;
        ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &ref), noErr);
        FSClose(ref);
        std::vector<uint8_t> want = before;
        if (!torn && !foreign) std::copy(written.begin(), written.end(), want.begin() + 100);
        EXPECT_EQ(ReadBytes(home.Path("Bars")), want);
        EXPECT_EQ(std::filesystem::exists(journal), foreign) << "another user's file stays theirs";
    }
}

// Writes through the journal the folder keeps, a write straight into a page the first of them
// covered, and the writer killed with the journal still there: the next open puts nothing of
// the earlier writes back over the later one, and removes the journal. One closed leaves none.
TEST(Exchange, AKeptJournalNeverPutsAnEarlierWriteBackOverALaterOne) {
    ScratchHome home;
    FSSpec spec;
    KWFSSpecFromPath(home.Path("Bars"), &spec);
    ASSERT_EQ(FSpCreate(&spec, FOUR_CC("KSWV"), FOUR_CC("KSW1"), 0), noErr);
    const std::vector<uint8_t> before(4 * 4096, 0x11), across(2 * 4096, 0x22), inPage(8, 0x33), last(5000, 0x44);
    WriteBytes(home.Path("Bars"), before);
    const std::string journal = home.Path(kKWExchangeJournalName);
    pid_t pid = fork();
    if (pid == 0) {
        int16_t ref = 0;
        if (FSpOpenDF(&spec, fsRdWrPerm, &ref) != noErr ||
            KWWriteWhole(ref, 100, int32_t(across.size()), across.data(), false) != noErr ||
            KWWriteWhole(ref, 200, int32_t(inPage.size()), inPage.data(), false) != noErr ||
            KWWriteWhole(ref, 10000, int32_t(last.size()), last.data(), false) != noErr)
            _exit(1);
        _exit(std::filesystem::exists(journal) ? 0 : 2);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the child wrote, its journal kept";
    int16_t ref = 0;
    ASSERT_EQ(FSpOpenDF(&spec, fsRdWrPerm, &ref), noErr);
    std::vector<uint8_t> want = before;
    std::copy(across.begin(), across.end(), want.begin() + 100);
    std::copy(inPage.begin(), inPage.end(), want.begin() + 200);
    std::copy(last.begin(), last.end(), want.begin() + 10000);
    EXPECT_EQ(ReadBytes(home.Path("Bars")), want);
    EXPECT_FALSE(std::filesystem::exists(journal));
    ASSERT_EQ(KWWriteWhole(ref, 100, int32_t(across.size()), across.data(), false), noErr);
    EXPECT_TRUE(std::filesystem::exists(journal));
    FSClose(ref);
    EXPECT_FALSE(std::filesystem::exists(journal)) << "the file closed, its journal goes";
}
