// AppleDouble sidecars: hand-built sidecars parse, ours follow the layout, damage is a status.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/appledouble.h"
#include "tests/support/forkbytes.h"

TEST(AppleDouble, ParsesAHandBuiltSidecarAndWritesTheLayout) {
    std::vector<uint8_t> finfo(32, 0);
    finfo[0] = 'K'; finfo[1] = 'S'; finfo[2] = 'W'; finfo[3] = '1';
    std::vector<uint8_t> bytes = BuildAppleDouble({{9, finfo}, {2, {1, 2, 3}}, {8, std::vector<uint8_t>(16, 9)}});
    AppleDouble ad;
    ASSERT_EQ(ADParse(bytes.data(), bytes.size(), &ad), noErr);
    ASSERT_EQ(ad.entries.size(), 3u);
    EXPECT_EQ(ADFind(ad, 9)->bytes, finfo);
    EXPECT_EQ(ADFind(ad, 2)->bytes, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(ADSerialise(ad), bytes);  // same layout as the hand-built one
}

TEST(AppleDouble, DamagedSidecarsGiveAStatus) {
    std::vector<uint8_t> good = BuildAppleDouble({{2, {1, 2, 3, 4}}});
    struct Case { const char* what; std::vector<uint8_t> bytes; OSErr want; } cases[] = {
        {"empty", {}, eofErr},
        {"header only, entry missing", std::vector<uint8_t>(good.begin(), good.begin() + 30), eofErr},
        {"data cut short", std::vector<uint8_t>(good.begin(), good.end() - 1), eofErr},
        {"wrong magic", [&] { auto b = good; b[3] = 8; return b; }(), mapReadErr},
        {"wrong version", [&] { auto b = good; b[5] = 1; return b; }(), mapReadErr},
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
    static int steps;
    steps = 0;
    KWSetSafeWriteHook([](int step) { steps |= 1 << step; });
    ASSERT_EQ(KWWriteFileSafely(path, reinterpret_cast<const uint8_t*>("newer"), 5), noErr);
    KWSetSafeWriteHook(nullptr);
    EXPECT_EQ(steps, 0b1110);
    EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{'n', 'e', 'w', 'e', 'r'}));
    EXPECT_NE(KWWriteFileSafely(home.Path("no/such/folder/file"), nullptr, 0), noErr);
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(home.root)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

// Two copies of the program writing one file: the temporary another process is still writing
// (it holds it locked) survives this one's clean-up; once that process is gone it is removed.
TEST(AppleDouble, SafeWriteLeavesAnotherProcesssTemporaryWhileItIsWritten) {
    ScratchHome home;
    std::string path = home.Path("file");
    std::string theirs = path + ".tmpAbC123";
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
        _exit(0);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(KWWriteFileSafely(path, reinterpret_cast<const uint8_t*>("ours"), 4), noErr);
    EXPECT_TRUE(std::filesystem::exists(theirs));
    (void)!::write(go[1], &c, 1);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_EQ(KWWriteFileSafely(path, reinterpret_cast<const uint8_t*>("again"), 5), noErr);
    EXPECT_FALSE(std::filesystem::exists(theirs));
    for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
}
