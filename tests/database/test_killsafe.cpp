// A writer killed at random moments, 200 times each, over the list save, the bar writer and the
// sidecar update: every file is found whole, old or new, and the next write leaves no temporary.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "database/barwrite.h"
#include "database/listfile.h"
#include "platform/appledouble.h"
#include "platform/files.h"
#include "records/barblock.h"
#include "tests/database/list_fixture.h"

using namespace listtest;

namespace {
constexpr int kKills = 200;

// Runs `write(i)` for i = 0, 1, 2... in a child until it is killed after a random pause, then
// checks the files with `whole` and writes once more in this process, after which `clean` must
// hold. The pauses spread over the time one write takes, so kills land in every step of it.
template <typename Write, typename Whole, typename Clean>
void KillWhileWriting(Write write, Whole whole, Clean clean) {
    std::mt19937 rng(1234);
    for (int k = 0; k < kKills; ++k) {
        pid_t pid = fork();
        if (pid == 0) {
            for (int i = 0;; ++i) write(i);
        }
        ASSERT_GT(pid, 0);
        usleep(useconds_t(rng() % 3000));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(whole()) << "kill " << k;
        write(k);
        ASSERT_TRUE(whole()) << "kill " << k;
        ASSERT_TRUE(clean()) << "kill " << k;
    }
}

// No temporary of a safe write, no list-save scratch file.
bool NoLeftovers(const ScratchHome& home) {
    for (const auto& e : std::filesystem::directory_iterator(home.root)) {
        std::string n = e.path().filename().string();
        if (n.find(".tmp") != std::string::npos || n.find("~Orravel") != std::string::npos) return false;
    }
    return true;
}

class KillSafe : public ::testing::Test {
protected:
    ScratchHome home;
    void SetUp() override {
        PinGlobals();
        g.prefsResFile = -1;
        g.listColumnCount = 13;
        g.quietListCopy = 1;
    }
};

TEST_F(KillSafe, ListSave) {
    for (const char* n : {"S1", "S2", "S3"}) MakeDataFile(home, n);
    auto v = ListHeader(3);
    for (const char* n : {"S1", "S2", "S3"}) AddListRecord(v, n);
    FSSpec list = WriteListFile(home, "L", v);
    MainList main;
    ASSERT_EQ(ReadListInto(list, main.rec.get(), nullptr), noErr);
    ASSERT_EQ(main.block->entryCount, 3);
    KillWhileWriting(
        [&](int i) {
            main.block->entryCount = int16_t(2 + i % 2);  // two or three entries, alternately
            SaveListFrom(main.rec.get());
        },
        [&] {
            std::vector<uint8_t> b = ReadBytes(home.Path("L"));
            if (b.size() != 3 * 128 && b.size() != 4 * 128) return false;
            FInfo info;
            return b[1] == b.size() / 128 - 1 && FSpGetFInfo(&list, &info) == noErr && info.fdType == kListFileType;
        },
        [&] { return NoLeftovers(home); });
}

TEST_F(KillSafe, BarWriter) {
    FSSpec spec = MakeDataFile(home, "Bars", 5);
    auto chart = std::make_unique<KWWindowRec>();
    auto bars = std::make_unique<BarBlock>();
    chart->fileSpec = spec;
    chart->bars = bars.get();
    chart->firstRecord = 1;
    chart->endRecord = chart->recordCount = 6;
    chart->securityKind = 1;
    auto fill = [&](float base) {
        for (int k = 1; k <= 5; ++k) {
            bars->high[k] = base + k + 1;
            bars->low[k] = base + k - 1;
            bars->close[k] = base + k;
            bars->open[k] = base + k;
            bars->date[k] = int16_t(7000 + k);
        }
    };
    fill(10);
    ASSERT_EQ(PutDailyData(chart.get()), noErr);
    KillWhileWriting(
        [&](int i) {
            fill(i % 2 ? 100.0f : 10.0f);
            PutDailyData(chart.get());
        },
        [&] {
            std::vector<uint8_t> b = ReadBytes(home.Path("Bars"));
            if (b.size() != 6 * 26) return false;
            float base = -1;
            for (int k = 1; k <= 5; ++k) {
                uint32_t u = uint32_t(b[26 * k + 8]) << 24 | uint32_t(b[26 * k + 9]) << 16 |
                             uint32_t(b[26 * k + 10]) << 8 | b[26 * k + 11];
                float close;
                std::memcpy(&close, &u, 4);
                if (k == 1) base = close - 1;
                if ((base != 10 && base != 100) || close != base + float(k)) return false;
            }
            return true;
        },
        [&] { return NoLeftovers(home); });
}

TEST_F(KillSafe, SidecarUpdate) {
    FSSpec spec = MakeDataFile(home, "Side");
    const std::vector<uint8_t> a(80000, 0xA1), b(60000, 0xB2);  // large enough to take a while
    ASSERT_EQ(KWWriteResourcePart(&spec, a), noErr);
    KillWhileWriting([&](int i) { KWWriteResourcePart(&spec, i % 2 ? b : a); },
                     [&] {
                         std::vector<uint8_t> part;
                         FInfo info;
                         return KWReadResourcePart(&spec, &part) == noErr && (part == a || part == b) &&
                                FSpGetFInfo(&spec, &info) == noErr;
                     },
                     [&] { return NoLeftovers(home); });
}
}  // namespace
