// File > Import on a copy of the demo list, driven through its dialogs as a user goes: a file
// of bars becomes a new security of the list, or goes into the selected one, where a day it
// already holds is replaced only after the question; lines that are no bars are named.
#include "tests/shell/demolist_fixture.h"

#include "database/datafile.h"
#include "database/textimport.h"
#include "foundation/dates.h"
#include "platform/bigendian.h"
#include "platform/datetime.h"
#include "platform/navservices.h"
#include "platform/pstring.h"
#include "records/menuitems.h"
#include "shell/menus/handlers.h"
#include "shell/menus/menubar.h"

namespace {
struct ImportSession : DemoListTest {
    std::string picked;  // the file the open dialog answers with
    void SetUp() override {
        DemoListTest::SetUp();
        KWSetNavHook([this](const KWNavRequest&, std::string* path) {
            *path = picked;
            return true;
        });
        KWSetModalIdleLimit(80);
    }
    void TearDown() override {
        KWSetNavHook(nullptr);
        DemoListTest::TearDown();
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        WriteBytes(home.Path(name), std::vector<uint8_t>(bytes.begin(), bytes.end()));
        return home.Path(name);
    }
    int16_t Row(const std::string& name) {
        for (int16_t r = 1; r <= Main()->listBlock->entryCount; ++r)
            if (listtest::Text(Entry(r).name) == name) return r;
        return 0;
    }
    static DayNumber Day(int y, int m, int d) { return DayOfCivilDate(y, m, d); }
    // The stored bars of a data file, record 1 on.
    std::vector<BarRecord> Bars(const std::string& path) {
        const std::vector<uint8_t> b = ReadBytes(path);
        std::vector<BarRecord> out(b.size() >= 26 ? size_t(GetI16BE(b.data())) : 0);
        for (size_t i = 0; i < out.size(); ++i) UnpackBar(b.data() + (i + 1) * kDataRecordSize, &out[i]);
        return out;
    }
    // The import dialog's choices: the date form (6 year first, 7 month first) and whether the
    // first line holds labels; then OK.
    void ImportDialogSteps(int16_t dateRadio, bool labels, std::string* firstSample) {
        gSteps.push_back([=](DialogRef d) {
            const ImportRec* rec = static_cast<const ImportRec*>(GetWRefCon(d));
            ASSERT_NE(rec, nullptr);
            *firstSample = listtest::Text(rec->importSamples[1]);
            ClickItem(d, dateRadio);
        });
        if (labels) gSteps.push_back([](DialogRef d) { ClickItem(d, 15); });
        gSteps.push_back([](DialogRef d) { ClickItem(d, 1); });
    }
};
}  // namespace

TEST_F(ImportSession, AFileWithItsMarkLabelsAndISODatesBecomesANewSecurity) {
    picked = Write("bom-iso.csv",
                   "\xEF\xBB\xBF"
                   "Date,Open,High,Low,Close,Volume\r\n"
                   "2026-12-16,10.0,10.5,9.5,10.2,1000\r\n"
                   "2026-12-14,9.0,9.5,8.5,9.2,1200\r\n"
                   "2026-13-01,1,1,1,1,1\r\n"
                   "\r\n"
                   "2026-12-15,9.5,10.0,9.0,9.8,1100\r\n"
                   "2026-12-16,10.1,10.6,9.6,10.3,1300\r\n");
    const int16_t count = Main()->listBlock->entryCount;
    std::string firstSample;
    ImportDialogSteps(6, true, &firstSample);
    std::string offered;
    gSteps.push_back([&offered](DialogRef d) {
        offered = dialogsteps::FieldText(d, 5);
        SetText(d, 5, "Imported Co");
        ClickItem(d, 1);
    });
    HandleFileMenu(kFileImportItem);
    EXPECT_TRUE(gSteps.empty()) << gSteps.size() << " steps left";
    EXPECT_EQ(firstSample, "Date") << "the byte-order mark is no part of the first field";
    EXPECT_EQ(offered, "bom-iso");
    ASSERT_EQ(Main()->listBlock->entryCount, count + 1) << "the new security joins the list";
    const int16_t row = Row("Imported Co");
    ASSERT_GT(row, 0);
    const std::vector<BarRecord> bars = Bars(Path("Imported Co"));
    ASSERT_EQ(bars.size(), 3u) << "each date once";
    const DayNumber days[3] = {Day(2026, 12, 14), Day(2026, 12, 15), Day(2026, 12, 16)};
    const float closes[3] = {9.2f, 9.8f, 10.3f};  // the oldest bar comes first: of 12/16 the later line
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bars[size_t(i)].date, days[i]) << i;
        EXPECT_FLOAT_EQ(bars[size_t(i)].close, closes[i]) << i;
    }
    EXPECT_FLOAT_EQ(bars[0].open, 9.0f);
    EXPECT_FLOAT_EQ(bars[0].high, 9.5f);
    EXPECT_FLOAT_EQ(bars[0].low, 8.5f);
    EXPECT_FLOAT_EQ(bars[0].volume, 1200.0f);
    EXPECT_FLOAT_EQ(Entry(row).last, 10.3f) << "the row shows the newest bar";
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("3 bars imported into Imported Co."), std::string::npos) << texts[0];
    EXPECT_EQ(texts[0],
              "3 bars imported into Imported Co. 1 line could not be read as a bar and was left out: line 4. 1 line "
              "repeats the date of another line and was left out: line 2.");
}

TEST_F(ImportSession, IntoTheSelectedFutureAStoredDayIsReplacedOnlyAfterTheQuestion) {
    picked = Write("crude.txt",
                   "12/17/2026,317.00,326.00,314.00,325.00,300000,395000\r\n"
                   "12/18/2026,326.00,330.00,324.00,329.00,262000,395100\r\n"
                   "5/31/2022,72.00,72.50,70.00,71.00,200000,449000\r\n"
                   "not a bar at all\r\n");
    const int16_t row = Row("Crude Oil");
    ASSERT_GT(row, 0);
    Main()->listBlock->currentRow = row;
    const std::vector<uint8_t> before = ReadBytes(Path("Crude Oil"));
    const std::vector<BarRecord> stored = Bars(Path("Crude Oil"));
    ASSERT_GT(stored.size(), 10u);
    ASSERT_EQ(stored.back().date, Day(2026, 12, 18));
    for (int16_t replace : {2, 1}) {
        SCOPED_TRACE(replace == 1 ? "Replace" : "Cancel");
        texts.clear();
        answer = replace;
        std::string firstSample;
        ImportDialogSteps(7, false, &firstSample);
        gSteps.push_back([](DialogRef d) { ClickItem(d, 6); });  // the selected security
        gSteps.push_back([](DialogRef d) { ClickItem(d, 1); });
        HandleFileMenu(kFileImportItem);
        EXPECT_TRUE(gSteps.empty()) << gSteps.size() << " steps left";
        ASSERT_GE(texts.size(), 1u);
        EXPECT_EQ(texts[0],
                  "2 bars of the file fall on days Crude Oil already holds. Replace the stored bars of "
                  "those days?");
        if (replace != 1) {
            EXPECT_EQ(texts.size(), 1u);
            EXPECT_EQ(ReadBytes(Path("Crude Oil")), before) << "cancelled: the file stays as it was";
            continue;
        }
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[1],
                  "3 bars imported into Crude Oil. 1 line could not be read as a bar and was left out: line 4.");
    }
    const std::vector<uint8_t> after = ReadBytes(Path("Crude Oil"));
    const std::vector<BarRecord> bars = Bars(Path("Crude Oil"));
    ASSERT_EQ(bars.size(), stored.size() + 1);
    EXPECT_EQ(bars.front().date, Day(2022, 5, 31)) << "the older day goes in before the stored ones";
    // The stored days the file does not give keep their records byte for byte.
    const size_t n = stored.size();
    EXPECT_TRUE(std::equal(before.begin() + kDataRecordSize, before.begin() + long(n - 1) * kDataRecordSize,
                           after.begin() + 2 * kDataRecordSize));
    // A future's bar is stored as the bar writers store it: open interest in the f32 field,
    // volume in the i32 one.
    const BarRecord& last = bars.back();
    EXPECT_EQ(last.date, Day(2026, 12, 18));
    EXPECT_FLOAT_EQ(last.close, 329.0f);
    EXPECT_FLOAT_EQ(last.volume, 395100.0f);
    EXPECT_EQ(last.openInterest, 262000);
    EXPECT_FLOAT_EQ(bars[n - 1].close, 325.0f);
    EXPECT_FLOAT_EQ(Entry(row).last, 329.0f);
}

// A file whose lines run past today and back before 1970, priced in sixteenths: what the note
// says was left out is left out of the file, no opener finds a bar to pass over afterwards,
// and the new security shows the prices as the file gave them, with a stock's point value.
TEST_F(ImportSession, LinesDatedAfterTodayOrLongAgoAreLeftOutAndSixteenthsShowWhole) {
    auto line = [](DayNumber day, const char* prices) {
        DateTimeRec t{};
        SecondsToDate(DaySeconds(day), &t);
        return std::to_string(t.month) + "/" + std::to_string(t.day) + "/" + std::to_string(t.year) + "," + prices +
               "\r\n";
    };
    const DayNumber today = g.today;
    picked =
        Write("sixteenths.txt", line(DayNumber(today - 3), "57.5,58.0625,57.25,57.8125,1000") +
                                    line(DayNumber(today + 1), "58,58,58,58,1") +
                                    line(DayNumber(today - 2), "57.8125,58.125,57.5,57.9375,1200") +
                                    line(Day(1960, 3, 1), "1,1,1,1,1") + line(DayNumber(today + 30), "59,59,59,59,1"));
    std::string firstSample;
    ImportDialogSteps(7, false, &firstSample);
    gSteps.push_back([](DialogRef d) {
        SetText(d, 5, "Sixteenths Co");
        ClickItem(d, 1);
    });
    HandleFileMenu(kFileImportItem);
    EXPECT_TRUE(gSteps.empty()) << gSteps.size() << " steps left";
    ASSERT_EQ(texts.size(), 1u) << "the importer's note alone: " << texts.back();
    EXPECT_EQ(texts[0],
              "2 bars imported into Sixteenths Co. 3 lines are dated after today or long ago and were left out: "
              "lines 2, 4 and 5.");
    const std::vector<BarRecord> bars = Bars(Path("Sixteenths Co"));
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].date, today - 3);
    EXPECT_EQ(bars[1].date, today - 2);
    const int16_t row = Row("Sixteenths Co");
    ASSERT_GT(row, 0);
    const SecurityRec& e = Entry(row);
    EXPECT_EQ(e.lastDate, today - 2) << "the row shows the newest bar of the file, not a later one";
    EXPECT_FLOAT_EQ(e.last, 57.9375f);
    EXPECT_EQ(listtest::Text(e.cells[kCellLast]), "57.9375");
    // The header as an independent reader sees it: the tick the prices need, 4 decimals, and
    // the point value of the demo's stocks.
    const std::vector<uint8_t> file = ReadBytes(Path("Sixteenths Co"));
    ASSERT_GE(file.size(), size_t(kDataRecordSize));
    DataFileHeader h{};
    UnpackHeader(file.data(), &h);
    EXPECT_EQ(h.kind, kKindStock);
    EXPECT_EQ(h.priceFormat, 4);
    EXPECT_FLOAT_EQ(h.tick, 0.0001f);
    EXPECT_FLOAT_EQ(h.pointValue, 1.0f);
    EXPECT_FLOAT_EQ(e.pointValue, 1.0f);
}

// Every line dated past today: nothing is written and the note says why.
TEST_F(ImportSession, AFileOfFutureLinesOnlyImportsNothing) {
    const DayNumber today = g.today;
    DateTimeRec t{};
    SecondsToDate(DaySeconds(DayNumber(today + 5)), &t);
    picked = Write("later.txt", std::to_string(t.year) + "-" + std::to_string(t.month) + "-" + std::to_string(t.day) +
                                    ",10,11,9,10.5,100\r\n");
    const int16_t count = Main()->listBlock->entryCount;
    std::string firstSample;
    ImportDialogSteps(6, false, &firstSample);
    HandleFileMenu(kFileImportItem);
    EXPECT_TRUE(gSteps.empty()) << gSteps.size() << " steps left";
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0],
              "No line of later.txt gave a bar to import. 1 line is dated after today or long ago and was left out: "
              "line 1.");
    EXPECT_EQ(Main()->listBlock->entryCount, count);
}
