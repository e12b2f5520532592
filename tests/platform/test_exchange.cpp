// The journalled exchange of two files with their sidecars, ended by a child's exit after each
// of its steps: the next open in that folder leaves each data part with its own sidecar.
#include <gtest/gtest.h>

#include <filesystem>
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
    const struct { int step; size_t sizeOfA; OSType typeOfA; } rows[] = {
        {1, 1, FOUR_CC("AAAA")}, {2, 2, FOUR_CC("BBBB")}, {3, 2, FOUR_CC("BBBB")}};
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
                  std::string::npos) << "the journal is never listed";
}
