// A writer killed at random moments, 200 times each, over the list save, the bar writer, the
// sidecar update, the contract roll and the recovery: every file is found whole, old or new and
// with its own sidecar once it is next opened, and the next write leaves no temporary.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "database/barwrite.h"
#include "database/listfile.h"
#include "database/repair.h"
#include "database/split.h"
#include "foundation/resfile.h"
#include "platform/appledouble.h"
#include "platform/exchange.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "records/barblock.h"
#include "records/resourceids.h"
#include "tests/database/kill_fixture.h"
#include "tests/database/list_fixture.h"

using namespace listtest;

namespace {
using killtest::KillWhileWriting;

// No temporary of a safe write, no list-save scratch file.
bool NoLeftovers(const ScratchHome& home) {
    for (const auto& e : std::filesystem::directory_iterator(home.root)) {
        std::string n = e.path().filename().string();
        if (n.find(".tmp") != std::string::npos || n.find("~Orravel") != std::string::npos ||
            n.find("Orravel Temporary") != std::string::npos || n == kKWExchangeJournalName)
            return false;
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
        g.appResFile = -1;
    }
    // The file's resource part as read by the program, which first finishes an exchange a
    // killed rewrite left half done; false when it does not read.
    bool Resources(const FSSpec& spec, KWResFork* fork) {
        std::vector<uint8_t> part;
        return KWReadResourcePart(&spec, &part) == noErr && KWParseResFork(part.data(), part.size(), fork) == noErr;
    }
    static const KWResItem* Find(const KWResFork& fork, ResType type, int16_t id) {
        for (const KWResItem& r : fork.items)
            if (r.type == type && r.id == id) return &r;
        return nullptr;
    }
    static float FloatAt(const std::vector<uint8_t>& b, size_t at) {
        uint32_t u = uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
        float x;
        std::memcpy(&x, &u, 4);
        return x;
    }
    static float HighOf(const std::vector<uint8_t>& b, int record) { return FloatAt(b, 26 * size_t(record)); }
    static float CloseOf(const std::vector<uint8_t>& b, int record) { return FloatAt(b, 26 * size_t(record) + 8); }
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

// A 1,000-bar rewrite spans several pages of the file: a kill midway may leave no page new
// while another is old, nor a record half of each.
TEST_F(KillSafe, BarWriter) {
    constexpr int kBars = 1000;
    FSSpec spec = MakeDataFile(home, "Bars", kBars);
    auto chart = std::make_unique<KWWindowRec>();
    auto bars = std::make_unique<BarBlock>();
    chart->fileSpec = spec;
    chart->bars = bars.get();
    chart->firstRecord = 1;
    chart->endRecord = chart->recordCount = kBars + 1;
    chart->securityKind = 1;
    auto fill = [&](float base) {
        for (int k = 1; k <= kBars; ++k) {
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
            int16_t ref = 0;  // the program's open, which finishes what a killed write began
            if (FSpOpenDF(&spec, fsRdPerm, &ref) != noErr) return false;
            FSClose(ref);
            std::vector<uint8_t> b = ReadBytes(home.Path("Bars"));
            if (b.size() != size_t(kBars + 1) * 26) return false;
            const float base = CloseOf(b, 1) - 1;
            if (base != 10 && base != 100) return false;
            for (int k = 1; k <= kBars; ++k)
                if (CloseOf(b, k) != base + float(k) || HighOf(b, k) != base + float(k + 1)) return false;
            return true;
        },
        [&] { return NoLeftovers(home); }, 20000);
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
// Settings stored over and over (SaveArray) and the storing process killed: the store after a
// kill, of exactly the bytes the file holds already, removes the killed store's temporary too.
TEST_F(KillSafe, SettingsStoredAsTheyAre) {
    FSSpec spec = MakeDataFile(home, "Settings");
    const std::vector<uint8_t> a(60000, 0xA1), b(40000, 0xB2);  // large enough to take a while
    auto store = [&](const std::vector<uint8_t>& bytes) {
        const int16_t ref = KWOpenResFile(spec);
        if (ref == kNoResFile) return;
        (void)SaveArray(ref, kGNRLType, 3000, bytes.data(), int32_t(bytes.size()));
        CloseResFile(ref);
    };
    auto stored = [&] {
        KWResFork fork;
        const KWResItem* r = Resources(spec, &fork) ? Find(fork, kGNRLType, 3000) : nullptr;
        return r ? r->data : std::vector<uint8_t>{};
    };
    store(a);
    const pid_t self = getpid();
    KillWhileWriting(
        [&](int i) {
            if (getpid() == self) store(stored());  // this process: the bytes as they are
            else store(i % 2 ? b : a);
        },
        [&] {
            const std::vector<uint8_t> now = stored();
            return now == a || now == b;
        },
        [&] { return NoLeftovers(home); });
}

// A roll of +1.5 with one contract month, then -1.5 with another, and so on: the prices and
// the month stored in the sidecar always change together.
TEST_F(KillSafe, ContractRoll) {
    FSSpec spec = MakeDataFile(home, "Roll", 5);
    WriteSidecar(home, "Roll", {{"STR ", 103, nullptr, 0, Pstr("ABC")}, {"STR ", 104, nullptr, 0, Pstr("09/27")}});
    auto shifted = [&] { return CloseOf(ReadBytes(home.Path("Roll")), 1) != 10.0f; };
    auto roll = [&](int) {
        bool up = !shifted();
        Str255 month;
        SetP(month, up ? "06/27" : "09/27");
        SplitFile(spec, up ? 1.5f : -1.5f, 6996, month, 0);
    };
    KillWhileWriting(
        roll,
        [&] {
            KWResFork fork;
            if (!Resources(spec, &fork)) return false;
            const KWResItem* month = Find(fork, FOUR_CC("STR "), 104);
            std::vector<uint8_t> b = ReadBytes(home.Path("Roll"));
            if (!month || b.size() != 6 * 26) return false;
            float base = CloseOf(b, 1) == 10.0f ? 10.0f : 11.5f;
            for (int k = 1; k <= 5; ++k)
                if (CloseOf(b, k) != base + float(k - 1)) return false;
            return month->data == Pstr(base == 10.0f ? "09/27" : "06/27");
        },
        [&] { return NoLeftovers(home); }, 20000);
}

// Each round damages the file (a weekend bar in the data part, then an oversized settings
// block in the resource part), then recovers it: a recovered history never sits with the
// damaged resource part.
TEST_F(KillSafe, Recovery) {
    std::vector<uint8_t> damaged = Header(6, 0.01f, 0.01f, 2, 1, 1.0f, 0.0f);
    std::vector<Bar> bars = Weekdays(6990, 5);
    bars.insert(bars.begin() + 1, Bar{12, 10, 11, 500, 6991, 11, 0});  // a Saturday
    for (const Bar& b : bars) AddBar(damaged, b);
    WriteBytes(home.Path("Rec"), damaged);
    WriteSidecar(home, "Rec", {});
    FSSpec spec = Spec(home, "Rec");
    const std::vector<uint8_t> oversized =
        BuildFork({{"STR ", 103, nullptr, 0, Pstr("ABC")}, {"GNRL", 3, nullptr, 0, std::vector<uint8_t>(100, 7)}});
    auto damage = [&] {
        KWWriteFileSafely(home.Path("Rec"), damaged.data(), damaged.size());
        KWWriteResourcePart(&spec, oversized);
    };
    auto recover = [&](int) {
        damage();
        RecoverFile(nullptr, spec, kRecoverFromFirst, 32767, 0, 0);
    };
    recover(0);
    const std::vector<uint8_t> recovered = ReadBytes(home.Path("Rec"));
    ASSERT_EQ(recovered.size(), 6u * 26);
    KillWhileWriting(
        recover,
        [&] {
            KWResFork fork;
            if (!Resources(spec, &fork) || !Find(fork, FOUR_CC("STR "), 103)) return false;
            const KWResItem* block = Find(fork, FOUR_CC("GNRL"), 3);
            bool damagedPart = block && block->data.size() > 38;
            std::vector<uint8_t> b = ReadBytes(home.Path("Rec"));
            if (b == damaged) return true;  // the damage is made data part first
            return b == recovered && !damagedPart;
        },
        [&] { return NoLeftovers(home); }, 20000);
}
}  // namespace
