// The chart's bar editor (dialog 400) on a loaded daily chart, driven by steps on the dialog's
// idle events: an edited bar reaches its record and the studies recompute; a refused or
// cancelled edit, and a weekly chart's, write nothing; the live bar is counted in the header.
#include "records/studyrec.h"  // before Qt, whose "signals" macro would rename a field
#include "tests/shell/test_window_fixture.h"
#include "tests/shell/dialog_steps.h"

#include "database/dataload.h"
#include "database/datafile.h"
#include "platform/bigendian.h"
#include "platform/dialogs.h"
#include "records/barblock.h"
#include "tests/database/list_fixture.h"
#include "ui/dialogkit.h"
#include "ui/editdata.h"
#include "ui/windowprocs.h"

namespace {
// Types a bar into items 6 to 11 and presses `button`.
void TypeBar(const char* close, const char* high, const char* low, int16_t button) {
    gSteps.push_back([=](DialogRef d) {
        SetText(d, 6, close);
        SetText(d, 7, high);
        SetText(d, 8, low);
        SetText(d, 9, "20");
        SetText(d, 10, "4321");
        SetText(d, 11, "77");
        ClickItem(d, button);
    });
}
}  // namespace

struct EditChartTest : WindowTest {
    KWWindowRec* chart = nullptr;
    std::unique_ptr<BarBlock> bars = std::make_unique<BarBlock>();
    StudyRec study{};
    std::vector<std::string> texts;
    void SetUp() override {
        WindowTest::SetUp();
        g.barsToLoad = 1000;
        g.today = g.tradingDay = 7100;  // after the fixture's bars
        gSteps.clear();
        gWindowProcs.dialogIdle = RunStep;
        KWSetModalIdleLimit(60);
        KWSetMessageBoxHook([this](const std::string& t) {
            texts.push_back(t);
            ++prompts;
            return 1;
        });
    }
    void TearDown() override {
        KWSetModalIdleLimit(0);
        ResetWindowProcs();
        delete chart;
        WindowTest::TearDown();
    }
    // A daily chart of five weekday bars, loaded the way the chart opener loads it.
    void Load(int16_t periodicity = 1) {
        FSSpec spec = listtest::MakeDataFile(home, "Acme", 5);
        chart = ChartRecord(spec);
        chart->bars = bars.get();
        chart->securityKind = 1;
        chart->priceFormat = 2;
        ASSERT_EQ(OpnDF(spec, chart), noErr);
        ASSERT_EQ(GetDailyData(chart), noErr);
        chart->periodicity = periodicity;
        chart->underStudies[1] = &study;
        study.computedFrom = 40;
    }
    std::vector<uint8_t> File() { return ReadBytes(home.Path("Acme")); }
    static float Close(const std::vector<uint8_t>& b, int record) { return GetF32BE(b.data() + 26 * record + 8); }
};

TEST_F(EditChartTest, AnEditedBarReachesItsRecord) {
    Load();
    std::vector<uint8_t> before = File();
    gSteps.push_back([](DialogRef d) {
        EXPECT_EQ(Text(d, 4), "Edit Data For Acme");
        EXPECT_FALSE(Text(d, 6).empty());
        ClickItem(d, 7);  // a typed high below the low is refused below
    });
    TypeBar("21.5", "20", "23", 2);
    TypeBar("21.5", "23", "19.5", 2);
    EXPECT_EQ(EditChart(chart, 3), 1);
    ASSERT_EQ(texts.size(), 1u) << "the refusal only: " << texts.back();
    std::vector<uint8_t> after = File();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_FLOAT_EQ(Close(after, 3), 21.5f);
    EXPECT_FLOAT_EQ(GetF32BE(after.data() + 26 * 3), 23.0f);
    EXPECT_FLOAT_EQ(GetF32BE(after.data() + 26 * 3 + 4), 19.5f);
    EXPECT_EQ(int32_t(GetF32BE(after.data() + 26 * 3 + 12)), 4321);
    EXPECT_EQ(int32_t(GetU32BE(after.data() + 26 * 3 + 22)), 77);
    for (int r : {0, 1, 2, 4, 5})
        EXPECT_TRUE(std::equal(after.begin() + 26 * r, after.begin() + 26 * r + 26, before.begin() + 26 * r)) << r;
    EXPECT_EQ(study.computedFrom, 0);
    EXPECT_FLOAT_EQ(bars->close[3], 21.5f);
}

TEST_F(EditChartTest, CancelAndAWeeklyChartWriteNothing) {
    Load();
    std::vector<uint8_t> before = File();
    TypeBar("99", "100", "98", 3);
    EXPECT_EQ(EditChart(chart, 2), 0);
    EXPECT_EQ(study.computedFrom, 40);
    chart->periodicity = 2;  // weekly: the chart's bars only
    TypeBar("99", "100", "98", 2);
    EXPECT_EQ(EditChart(chart, 2), 1);
    EXPECT_EQ(File(), before);
    EXPECT_FLOAT_EQ(bars->close[2], 99.0f);
    EXPECT_EQ(prompts, 0);
}

// The live bar after the window: appended, counted in the header, seen by the next opening.
TEST_F(EditChartTest, EditingTheLiveBarUpdatesTheHeader) {
    Load();
    const int16_t live = int16_t(chart->recordCount - chart->firstRecord + 1);
    bars->date[live] = int16_t(bars->date[live - 1] + 1);
    TypeBar("30", "31", "29", 2);
    EXPECT_EQ(EditChart(chart, live), 1);
    std::vector<uint8_t> after = File();
    ASSERT_EQ(after.size(), 7u * 26);
    EXPECT_EQ(GetI16BE(after.data()), 6) << "the header counts the new bar";
    EXPECT_FLOAT_EQ(Close(after, 6), 30.0f);
    auto again = std::make_unique<KWWindowRec>();
    auto more = std::make_unique<BarBlock>();
    again->bars = more.get();
    ASSERT_EQ(OpnDF(chart->fileSpec, again.get()), noErr);
    EXPECT_EQ(again->recordCount, 7);
    if (again->dataRefNum > 0) FSClose(again->dataRefNum);
    EXPECT_EQ(chart->recordCount, 7);
    EXPECT_EQ(prompts, 0) << (texts.empty() ? "" : texts[0]);
}
