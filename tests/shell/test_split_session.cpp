// A split chosen from the Special menu on a copy of the demo list with the feed stopped: the
// minutes the last session stored follow the daily history, since they are charted offline.
#include "tests/shell/demolist_fixture.h"

#include "database/datafile.h"
#include "database/intraday.h"
#include "database/rewrite.h"
#include "foundation/dates.h"
#include "platform/bigendian.h"
#include "platform/pstring.h"
#include "records/menuitems.h"
#include "shell/menus/handlers.h"

namespace {
struct SplitSession : DemoListTest {
    int16_t Row(const std::string& name) {
        for (int16_t r = 1; r <= Main()->listBlock->entryCount; ++r)
            if (listtest::Text(Entry(r).name) == name) return r;
        return 0;
    }
    // Special > Split… on the row's security: 2 for 1 on the date, OK.
    void SplitTwoForOne(int16_t row, const char* date) {
        Main()->listBlock->currentRow = row;
        HandleQueued();
        gSteps.push_back([date](DialogRef d) {
            SetText(d, 5, date);
            SetText(d, 6, "2");
            SetText(d, 7, "1");
            ClickItem(d, 1);
        });
        HandleSpecialMenu(kSpecialSplitItem);
        ResetRewriteProgress();
    }
    static DayNumber Day(const char* text) {
        Str255 t;
        SetPString(t, text);
        return MakeJulian(t);
    }
};
}  // namespace

TEST_F(SplitSession, TwoForOneWhileStoppedHalvesTheStoredMinutesBeforeItsDate) {
    InstallRewriteProgress();  // as start-up installs the maintenance's routines
    ASSERT_FALSE(g.feedConnected);
    const int16_t row = Row("Acme Industries");
    ASSERT_GT(row, 0);
    const int32_t slot = Entry(row).slot;
    ASSERT_GT(slot, 0) << "the demo store holds a week of Acme's minutes";
    const int32_t count = g.slotRecordCount[slot];
    ASSERT_GT(count, 1000);
    const std::vector<uint8_t> before = ReadBytes(Path("Intraday1"));
    const int16_t storeRef = g.intradayFileRef;  // no session holds the store open
    const DayNumber splitDay = Day("12/17/26");
    SplitTwoForOne(row, "12/17/26");
    EXPECT_TRUE(texts.empty()) << texts.front();
    EXPECT_EQ(g.intradayFileRef, storeRef) << "the store is left closed, as the stopped feed keeps it";

    const std::vector<uint8_t> after = ReadBytes(Path("Intraday1"));
    ASSERT_EQ(after.size(), before.size());
    const size_t first = size_t(IntradayRecordOffset(slot, 1)), end = first + size_t(count) * kDataRecordSize;
    // Nothing outside the slot's records changes: the other securities' minutes stay.
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + long(first), after.begin()));
    EXPECT_TRUE(std::equal(before.begin() + long(end), before.end(), after.begin() + long(end)));
    int halved = 0, kept = 0;
    float lastClose = 0;  // of the day before the split, from its minutes
    for (size_t at = first; at < end; at += kDataRecordSize) {
        const uint8_t *was = before.data() + at, *now = after.data() + at;
        SCOPED_TRACE((at - first) / kDataRecordSize + 1);
        // The day and minute of each record stay, and so the records' order.
        ASSERT_EQ(GetI16BE(now + 16), GetI16BE(was + 16));
        ASSERT_EQ(GetI32BE(now + 22), GetI32BE(was + 22));
        if (GetI16BE(was + 16) >= splitDay) {
            ASSERT_TRUE(std::equal(was, was + kDataRecordSize, now)) << "a minute of the split day or after";
            ++kept;
            continue;
        }
        for (int price : {0, 4, 8, 18}) ASSERT_FLOAT_EQ(GetF32BE(now + price), GetF32BE(was + price) / 2);
        ASSERT_FLOAT_EQ(GetF32BE(now + 12), GetF32BE(was + 12) * 2);
        if (GetI16BE(now + 16) == splitDay - 1) lastClose = GetF32BE(now + 8);
        ++halved;
    }
    EXPECT_GT(halved, 0);
    EXPECT_GT(kept, 0);
    // The daily bar of that day was halved alike: the minutes and the day agree again.
    const std::vector<uint8_t> daily = ReadBytes(Path("Acme Industries"));
    const size_t bars = size_t(GetI16BE(daily.data()));
    bool seen = false;
    for (size_t i = 1; i <= bars && (i + 1) * kDataRecordSize <= daily.size(); ++i) {
        const uint8_t* bar = daily.data() + i * kDataRecordSize;
        if (GetI16BE(bar + 16) != splitDay - 1) continue;
        EXPECT_NEAR(lastClose, GetF32BE(bar + 8), GetF32BE(bar + 8) * 0.02f);
        seen = true;
    }
    EXPECT_TRUE(seen) << "the daily file holds the day before the split";
}

// A killed session leaves minutes past the count the slot tables last saved, or tables that call
// the slot unused: a 2 for 1 split with the feed stopped halves every stored minute before its
// date all the same, and nothing past them (the store keeps its length).
TEST_F(SplitSession, TwoForOneWhileStoppedHalvesTheMinutesPastTheSavedCount) {
    InstallRewriteProgress();
    ASSERT_FALSE(g.feedConnected);
    const int16_t row = Row("Acme Industries");
    ASSERT_GT(row, 0);
    const int32_t slot = Entry(row).slot;
    ASSERT_GT(slot, 0);
    const int32_t count = g.slotRecordCount[slot];
    ASSERT_GT(count, 1000);
    // Five minutes of the Monday after the stored week, written past the saved count.
    std::vector<uint8_t> store = ReadBytes(Path("Intraday1"));
    const DayNumber monday = Day("12/21/26");
    for (int k = 0; k < 5; ++k) {
        uint8_t* at = store.data() + IntradayRecordOffset(slot, count + 1 + k);
        for (int price : {0, 4, 8, 18}) PutF32BE(at + price, 120.0f);
        PutF32BE(at + 12, 300.0f);
        PutU16BE(at + 16, uint16_t(monday));
        PutU32BE(at + 22, uint32_t(570 + k));
    }
    WriteBytes(Path("Intraday1"), store);
    struct Case {
        const char* what;
        int32_t first;  // the slot's first record as its tables show it
    } cases[] = {{"minutes past the saved count", 1}, {"tables that show first record 0", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.slotFirstRecord[slot] = c.first;
        const std::vector<uint8_t> before = ReadBytes(Path("Intraday1"));
        SplitTwoForOne(row, "12/22/26");
        EXPECT_TRUE(texts.empty()) << texts.front();
        const std::vector<uint8_t> after = ReadBytes(Path("Intraday1"));
        ASSERT_EQ(after.size(), before.size());
        for (int32_t r = 1; r <= count + 5; ++r) {
            SCOPED_TRACE(r);
            const size_t at = size_t(IntradayRecordOffset(slot, r));
            ASSERT_EQ(GetI32BE(after.data() + at + 22), GetI32BE(before.data() + at + 22));
            for (int price : {0, 4, 8, 18})
                ASSERT_FLOAT_EQ(GetF32BE(after.data() + at + price), GetF32BE(before.data() + at + price) / 2);
            ASSERT_FLOAT_EQ(GetF32BE(after.data() + at + 12), GetF32BE(before.data() + at + 12) * 2);
        }
        const size_t end = size_t(IntradayRecordOffset(slot, count + 6));
        EXPECT_TRUE(std::equal(before.begin() + long(end), before.end(), after.begin() + long(end)))
            << "nothing past the slot's minutes changes";
    }
}
