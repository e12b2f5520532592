// The text exports: bar lines of the list's securities with their columns, holidays, formats,
// chunks, live bar, cancel and quoting; chart rows with study columns; data-list cells.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "database/listwindow.h"
#include "foundation/dates.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/lists.h"
#include "foundation/resfile.h"
#include "ui/dialogkit.h"
#include "platform/navservices.h"
#include "platform/resources.h"
#include "platform/ticks.h"
#include "platform/windows.h"
#include "records/resourceids.h"
#include "records/studyrec.h"
#include "tests/database/list_fixture.h"
#include "tests/support/qt_app.h"
#include "ui/export.h"
#include "ui/windowprocs.h"

// Qt last: its "signals" keyword would clash with the study record's field.
#include "tests/support/dialog_steps.h"

namespace {
using namespace listtest;

// Runs the exports from start to finish and compares the text files they write. The usual path is
// to write a price file, enter it in the main list, fill in settings, export, then read the file
// back as lines. A hook stands in for the save dialog and answers with the fixture's chosen path,
// which is also where the results are read. Chart and data-list exports start instead from records
// filled in by hand. The dialog tests add a preferences file and scripted steps that run while the
// settings dialog is idle.
std::vector<std::string> Lines(const std::string& path) {
    std::vector<uint8_t> bytes = ReadBytes(path);
    std::vector<std::string> lines;
    std::string line;
    for (uint8_t c : bytes) {
        if (c == '\r') ADD_FAILURE() << "carriage return in an export";
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(char(c));
        }
    }
    // Text still held here means that the export did not end its last line with a line feed.
    EXPECT_TRUE(line.empty()) << "text after the last line feed: " << line;
    return lines;
}

// A text with n delimiters gives n + 1 fields, so a row that ends in a tab yields an empty last
// field. Quotes have no special meaning here.
std::vector<std::string> Split(const std::string& s, char d) {
    std::vector<std::string> out;
    std::string f;
    for (char c : s) {
        if (c == d) {
            out.push_back(f);
            f.clear();
        } else {
            f.push_back(c);
        }
    }
    out.push_back(f);
    return out;
}

// Any window: the export asks where to save (null is the automatic export).
const WindowRef kAsk = reinterpret_cast<WindowRef>(&g);

// Sets up a scratch folder, a main list and fixed globals, so that the exported text depends on
// the test's data alone.
class Export : public ::testing::Test {
  protected:
    ScratchHome home;
    MainList main;
    int16_t resFile = -1;
    std::string chosen;
    void SetUp() override {
        KWTestApp();
        PinGlobals();
        // The expected dates are written in this pattern. A test that changes it has to put it
        // back.
        SetShortDateFormat("M/d/yy");
        InitDateCache(&dateCache);
        const char* bin = std::getenv("ORRAVEL_BINARY_DIR");
        resFile = KWOpenResForkFile(std::string(bin ? bin : ".") + "/bin/Orravel.rsrc", 1);
        g.appResFile = resFile;
        g.prefsResFile = -1;
        chosen = home.Path("out.txt");
        // The hook holds a pointer to this fixture and reads chosen when it is called, so TearDown
        // must remove it before the object goes.
        KWSetNavHook([this](const KWNavRequest&, std::string* path) {
            *path = chosen;
            return true;
        });
        SetP(main.rec->title, "Tech");
    }
    void TearDown() override {
        KWSetNavHook(nullptr);
        ResetWindowProcs();
        if (resFile != -1) CloseResFile(resFile);
    }
    void AddEntry(const FSSpec& file, const std::string& name) {
        // Entries count from 1: the count is raised first and then used as the index, so the first
        // security is entries[1].
        int16_t i = ++main.block->entryCount;
        main.block->entries[i].dataFile = file;
        SetP(main.block->entries[i].name, name);
    }
    // Writes a price file of header and bars, with a sidecar whose string resource 103 holds the
    // symbol. The symbol column therefore shows that text and not the file's name.
    FSSpec File(const std::string& name, const std::vector<Bar>& bars, int16_t format = 2,
                const std::string& symbol = "ABC", float tick = 0.01f) {
        auto v = Header(int16_t(bars.size()), 0.01f, tick, format, 1, 1.0f, 0.0f);
        for (const Bar& b : bars) AddBar(v, b);
        WriteBytes(home.Path(name), v);
        WriteSidecar(home, name, {{"STR ", 103, nullptr, 0, Pstr(symbol)}});
        return Spec(home, name);
    }
    // Columns left out stay 0, which stands for none. Delimiter 2 separates with commas and 1 with
    // tabs; header 1 writes the label line. The bar count is a maximum, so the default of 10 is
    // harmless for shorter files.
    static ExportSettings Settings(std::initializer_list<int16_t> columns, int16_t bars = 10) {
        ExportSettings s{};
        s.barsPerSecurity = bars;
        int i = 0;
        for (int16_t c : columns) s.exportColumns[i++] = c;
        s.exportPeriodicity = 1;
        s.exportScope = 1;
        s.exportDelimiter = 2;
        s.exportTarget = 1;
        s.exportHeader = 1;
        return s;
    }
};

TEST_F(Export, ColumnsHeaderHolidayAndOldestFirst) {
    std::vector<Bar> bars = Weekdays(6990, 3);
    // The negative volume is what marks the bar. Its date prints as "Holiday" and its volume as
    // "n/a", but the close is still written.
    bars[2].volume = -1.0f;  // a filled holiday
    bars[2].oi = -1;
    AddEntry(File("Alpha", bars), "Alpha");
    ExportSettings s = Settings({1, 2, 6, 7});
    ASSERT_EQ(ExportTheData(kAsk, &s), noErr);
    std::vector<std::string> lines = Lines(chosen);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Symbol,Date,Close,Volume");
    // The expected dates come from ReDate, so this test checks the order of the bars rather than
    // the date format.
    Str255 d0, d1;
    ReDate(bars[0].date, d0);
    ReDate(bars[1].date, d1);
    EXPECT_EQ(lines[1], "ABC," + Text(d0) + ",10.00,1000");
    EXPECT_EQ(lines[2], "ABC," + Text(d1) + ",11.00,1000");
    EXPECT_EQ(lines[3], "ABC,Holiday,12.00,n/a");
    FInfo info{};
    FSSpec out = Spec(home, "out.txt");
    ASSERT_EQ(FSpGetFInfo(&out, &info), noErr);
    EXPECT_EQ(info.fdType, kTextFileType);
    EXPECT_EQ(info.fdCreator, FOUR_CC("ttxt"));
}

TEST_F(Export, FractionFormatsKeepTheirValue) {
    // Fraction codes come from the tick: -(tick x 64).
    struct Case {
        int16_t stored;
        float tick;
        int16_t kind;
        int16_t decimals;
    };
    // A tick of 1/2, 1/4, 1/8 and so on to 1/64 needs one to six decimals to be written exactly:
    // 1/32 is 0.03125, five places.
    for (Case c : {Case{-1, 1 / 64.0f, 1, 6},
                   {-1, 1 / 32.0f, 1, 5},
                   {-1, 1 / 16.0f, 1, 4},
                   {-1, 1 / 8.0f, 1, 3},
                   {-1, 0.25f, 1, 2},
                   {-1, 0.5f, 1, 1},
                   {-1, 3 / 64.0f, 1, 2},
                   {3, 0.001f, 1, 3},
                   {2, 0.025f, 2, 10}})
        EXPECT_EQ(ExportFormat(c.stored, c.kind, c.tick), c.decimals) << c.tick;
    std::vector<Bar> bars = Weekdays(6990, 2);
    // 5.03125 is 5 and 1/32. With two decimals it would come out as 5.03 and lose its value.
    bars[1].close = 5.03125f;
    AddEntry(File("Bond", bars, -2, "US", 1.0f / 32), "Bond");
    ExportSettings s = Settings({6});
    s.exportHeader = 0;
    ASSERT_EQ(ExportTheData(kAsk, &s), noErr);
    std::vector<std::string> lines = Lines(chosen);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "5.03125");
}

TEST_F(Export, ManyBarsGoInChunksOldestFirst) {
    AddEntry(File("Long", Weekdays(4000, 1500)), "Long");
    ExportSettings s = Settings({6}, 1500);
    s.exportHeader = 0;
    ASSERT_EQ(ExportTheData(kAsk, &s), noErr);
    std::vector<std::string> lines = Lines(chosen);
    ASSERT_EQ(lines.size(), 1500u);
    // Closes rise by 1 from 10, so line i must read 10 + i. A chunk that was dropped, repeated or
    // written backwards would break that at one of the samples or at the last line.
    for (size_t i = 0; i < lines.size(); i += 250) EXPECT_EQ(lines[i], std::to_string(10 + i) + ".00") << i;
    EXPECT_EQ(lines.back(), "1509.00");
}

TEST_F(Export, OneBarWhileLiveIsTheLiveBar) {
    AddEntry(File("Alpha", Weekdays(6990, 5)), "Alpha");
    SecurityRec& e = main.block->entries[1];
    // These live values differ from the file, whose newest close is 14, so the output shows which
    // of the two was used.
    e.high = 30.0f, e.low = 28.0f, e.open = 29.0f, e.last = 29.5f, e.volume = 777;
    g.feedConnected = 1;
    ExportSettings s = Settings({6, 7}, 1);
    s.exportHeader = 0;
    ASSERT_EQ(ExportTheData(kAsk, &s), noErr);
    // Switched off before the result is checked, so that a failure does not leave the feed marked
    // as connected.
    g.feedConnected = 0;
    EXPECT_EQ(Lines(chosen), std::vector<std::string>{"29.50,777"});
}

TEST_F(Export, CancelKeepsTheLinesWritten) {
    AddEntry(File("Alpha", Weekdays(6990, 10)), "Alpha");
    // The hook captures nothing, so its counter is static and has to be reset before each export.
    static int polls;
    polls = 0;
    gWindowProcs.progressEvent = [](uint16_t, WindowRef w) {
        if (++polls == 2) {
            const char* bin = std::getenv("ORRAVEL_BINARY_DIR");
            std::filesystem::create_directories(std::string(bin ? bin : ".") + "/grabs");
            EXPECT_TRUE(KWGrabWindowToPNG(w, (std::string(bin ? bin : ".") + "/grabs/export_progress.png").c_str()));
        }
        // The third poll stops the export after the third bar's line, and the lines already
        // written stay in the file. Stopping still counts as success.
        return int16_t(polls == 3 ? errStopped : 0);
    };
    // The export looks at the events once a tick: here every line is a tick later.
    static uint32_t ticks;
    ticks = 0;
    // Moves on by one at each call, so no two readings are equal and the polling is not held back.
    KWSetTickSource([] { return ++ticks; });
    ExportSettings s = Settings({6});
    EXPECT_EQ(ExportTheData(kAsk, &s), noErr);
    KWSetTickSource(nullptr);
    EXPECT_EQ(Lines(chosen).size(), 4u);  // the header and three bars

    // Within one tick the first line alone polls, so a cancel pressed early still stops it.
    KWSetTickSource([] { return uint32_t(7); });
    polls = 0;
    gWindowProcs.progressEvent = [](uint16_t, WindowRef) { return int16_t(++polls == 1 ? errStopped : 0); };
    EXPECT_EQ(ExportTheData(kAsk, &s), noErr);
    KWSetTickSource(nullptr);
    EXPECT_EQ(polls, 1);
    EXPECT_EQ(Lines(chosen).size(), 2u);
}

TEST_F(Export, FewBarsLeaveTheYearHighAndLowAlone) {
    // 300 weekdays, closes 10 .. 309: the year's range lies in the newest chunk, not in the
    // last bar or two an export asks for.
    std::vector<Bar> bars = Weekdays(6990, 300);
    FSSpec file = File("Year", bars);
    AddEntry(file, "Year");
    // Sets today to the newest bar's date, so that the past year is measured from the data and not
    // from the clock.
    g.today = g.tradingDay = bars.back().date;
    SecurityRec& e = main.block->entries[1];
    ExportSettings s = Settings({6}, 2);
    s.exportHeader = 0;
    ASSERT_EQ(ExportTheData(kAsk, &s), noErr);
    EXPECT_EQ(Lines(chosen), (std::vector<std::string>{"308.00", "309.00"}));
    const float high = e.yearHigh, low = e.yearLow;
    // Each test bar's high lies 1 above its close, so the last close of 309 gives 310. A low taken
    // from the two exported bars alone would be 307 and fail the next check.
    EXPECT_EQ(high, 310.0f);  // the year's highest high, not the last bar's
    EXPECT_LT(low, 200.0f);
    // The second export asks for even fewer bars and must leave the values from the first one as
    // they were.
    s.barsPerSecurity = 1;
    ASSERT_EQ(ExportTheData(kAsk, &s), noErr);
    EXPECT_EQ(Lines(chosen), std::vector<std::string>{"309.00"});
    EXPECT_EQ(e.yearHigh, high);
    EXPECT_EQ(e.yearLow, low);
}

TEST_F(Export, DelimiterInAFieldIsQuotedAndFormulasStayText) {
    AddEntry(File("Odd", Weekdays(6990, 2), 2, "=A,\"B"), "Odd");
    ExportSettings s = Settings({1});
    s.exportHeader = 0;
    s.exportTarget = 3;
    ASSERT_EQ(ExportTheData(kAsk, &s), noErr);
    // The inner quote is doubled, the field is wrapped in quotes because it holds a comma, and an
    // apostrophe goes in front so that the leading equals sign is taken as text.
    EXPECT_EQ(Lines(chosen)[0], "'\"=A,\"\"B\"");
    // A date whose pattern holds the delimiter is quoted too.
    SetShortDateFormat("d,M,yy");
    s = Settings({2});
    s.exportHeader = 0;
    ASSERT_EQ(ExportTheData(kAsk, &s), noErr);
    // Restored before the check, since later tests expect dates in the usual pattern.
    SetShortDateFormat("M/d/yy");
    EXPECT_EQ(Lines(chosen)[0], "\"20,2,04\"");
}

// Every column of every kind of bar, in both delimiters, byte for byte: the bar export's text
// does not move when its formatting does. The long file crosses a chunk and holds prices of
// every size; its bytes are pinned by their FNV-1a hash and length, the short file's in full.
TEST_F(Export, BarTextStaysByteForByte) {
    std::vector<Bar> odd = Weekdays(6990, 8);
    // The values run high, low, close, volume, date, open, open interest. The missing open prints
    // as 10.00, the close before it, and 2.5e9 is held at 2147483647.
    odd[1] = {186.99f, 0.995f, 43285.87f, 2.5e9f, odd[1].date, 0.0f, -7};  // no open: held in range
    odd[2].volume = -1.0f, odd[2].oi = -1;                                 // a filled holiday
    // With no prices at all, the previous close of 12.00 fills the four price columns, and the
    // volume stays 0.
    odd[3] = {0.0f, 0.0f, 0.0f, 0.0f, odd[3].date, 0.0f, 0};               // an empty stock day
    odd[4] = {0.0f, 0.0f, 12.25f, 100.0f, odd[4].date, 12.0f, 5};          // a holiday's close
    odd[5] = {-1.5f, -3.25f, -2.005f, 7.0f, odd[5].date, -2.0f, 1234567};  // a spread below zero
    // Prices below 1 are written without a leading zero, so 0.5 gives ".50" and 0.0001 gives
    // ".00".
    odd[6] = {99999.99f, 0.01f, 1.0e-4f, 1.0f, odd[6].date, 0.5f, 2147483647};
    AddEntry(File("Odd", odd, 2, "=ODD"), "Odd");
    std::vector<Bar> bond = Weekdays(6990, 3);
    // 101.984375 lies half way between two five-place values and is expected as 101.98437, not
    // 101.98438. The comma in this file's symbol also forces quotes on its three lines.
    bond[1].close = 5.03125f, bond[2].close = 101.984375f;
    AddEntry(File("Bond", bond, -2, "US,B", 1.0f / 32), "Bond");
    ExportSettings s = Settings({1, 2, 3, 4, 5, 6, 7, 8}, 10);
    s.exportTarget = 3;
    ASSERT_EQ(ExportTheData(kAsk, &s), noErr);
    std::vector<uint8_t> bytes = ReadBytes(chosen);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "Symbol,Date,Open,High,Low,Close,Volume,Open Int\n"
              "'=ODD,2/20/04,9.50,11.00,9.00,10.00,1000,0\n"
              "'=ODD,Holiday,10.00,186.99,1.00,43285.87,2147483647,n/a\n"
              "'=ODD,Holiday,11.50,13.00,11.00,12.00,n/a,n/a\n"
              "'=ODD,2/25/04,12.00,12.00,12.00,12.00,0,0\n"
              "'=ODD,2/26/04,12.00,12.25,12.25,12.25,100,5\n"
              "'=ODD,2/27/04,-2.00,-1.50,-3.25,-2.00,7,1234567\n"
              "'=ODD,3/1/04,.50,99999.99,.01,.00,1,2147483647\n"
              "\"US,B\",2/20/04,9.50000,11.00000,9.00000,10.00000,1000,0\n"
              "\"US,B\",2/23/04,10.50000,12.00000,10.00000,5.03125,1000,0\n"
              "\"US,B\",2/24/04,11.50000,13.00000,11.00000,101.98437,1000,0\n");

    std::vector<Bar> many;
    for (int i = 0; i < 2600; ++i) {  // prices from cents to tens of thousands, odd volumes
        // The divisor cycles through 100, 10 and 1000, so neighbouring bars differ widely in size.
        // The products stay below the int limit for 2600 bars, and the dates stay within 16 bits,
        // ending at 3391.
        const float c = float((i * 7919) % 4000037) / float(i % 3 == 0 ? 100 : i % 3 == 1 ? 10 : 1000);
        many.push_back({c * 1.01f, c * 0.99f, c, float((i * 104729) % 900000007), int16_t(-20000 + 9 * i), c - 0.5f,
                        (i * 31) % 70001});
    }
    // Empties the list, so the next file takes entry 1 and the two short files are not exported
    // again.
    main.block->entryCount = 0;
    AddEntry(File("Many", many, 3, "MNY", 0.001f), "Many");
    s = Settings({1, 2, 3, 4, 5, 6, 7, 8}, 2600);
    s.exportDelimiter = 1;
    ASSERT_EQ(ExportTheData(kAsk, &s), noErr);
    bytes = ReadBytes(chosen);
    uint64_t hash = 14695981039346656037ull;
    // The multiplication is meant to wrap at 64 bits. A deliberate change to the export's text
    // needs both the new length and the new hash here.
    for (uint8_t c : bytes) hash = (hash ^ c) * 1099511628211ull;
    EXPECT_EQ(bytes.size(), 171780u);
    EXPECT_EQ(hash, 15005647039332280265ull);
}

TEST_F(Export, CancelledDialogWritesNothing) {
    // Returning false is the cancelled save dialog. The export treats it as a normal end, with no
    // error and no file.
    KWSetNavHook([](const KWNavRequest&, std::string*) { return false; });
    AddEntry(File("Alpha", Weekdays(6990, 3)), "Alpha");
    ExportSettings s = Settings({6});
    EXPECT_EQ(ExportTheData(kAsk, &s), noErr);
    EXPECT_FALSE(std::filesystem::exists(chosen));
}

// A planted chart: bars 1..3, an MA overlay with its second line off, one pane line.
struct PlantedChart {
    std::unique_ptr<KWWindowRec> rec{new KWWindowRec{}};
    std::unique_ptr<BarBlock> bars{new BarBlock{}};
    std::unique_ptr<StudyRec> ma{new StudyRec{}};
    std::vector<float> s0 = std::vector<float>(kSeriesEntries, 1.5f), s2 = std::vector<float>(kSeriesEntries, 2.25f);
    PlantedChart(int16_t periodicity) {
        KWWindowRec& c = *rec;
        c.bars = bars.get();
        c.windowKind = kindChart;
        c.periodicity = periodicity;
        c.minutesPerBar = periodicity == 1 ? 1 : 5;
        c.priceFormat = 2;
        // Bars count from 1; index 0 of the arrays is not used.
        c.firstBar = 1;
        c.lastBar = 3;
        for (int i = 1; i <= 3; ++i) {
            bars->close[i] = 12.5f;
            bars->high[i] = 13.0f;
            bars->low[i] = 12.0f;
            bars->open[i] = 12.25f;
            bars->volume[i] = 500;
            // Day 6944 is 5 January 2004, so the three bars fall on the 5th, 6th and 7th.
            bars->date[i] = int16_t(6944 + i - 1);
            // For minute bars this field holds the time in minutes after midnight: 9 * 60 + 30 =
            // 570, then 575 for 9:35.
            bars->openInterest[i] = 570 + 5 * (i - 1);  // 9:30 Eastern
        }
        ma->lineOn[0] = ma->lineOn[2] = 1;
        // The label shows the length without its fraction, so 10.7 appears as MA(10).
        ma->params[0] = 10.7f;
        ma->params[2] = 50.0f;
        ma->series[0] = s0.data();
        ma->series[2] = s2.data();
        ma->lineSize[0] = ma->lineSize[2] = 2;
        c.overStudies[overMovingAverages] = ma.get();
    }
};

TEST_F(Export, ChartRowsCarryTheStudyColumns) {
    // No offset from Eastern time, so the stored minutes print unchanged.
    g.hoursFromEastern = 0;
    PlantedChart daily(1);
    ASSERT_EQ(ExportTheChart(daily.rec.get()), noErr);
    std::vector<std::string> lines = Lines(chosen);
    ASSERT_EQ(lines.size(), 4u);
    std::vector<std::string> head = Split(lines[0], '\t');
    ASSERT_EQ(head.size(), 9u);  // 8 labels, each followed by a tab
    EXPECT_EQ(head[6], " MA(10)");
    EXPECT_EQ(head[7], " MA(50)");
    EXPECT_EQ(head[8], "");
    std::vector<std::string> row = Split(lines[1], '\t');
    ASSERT_EQ(row.size(), 9u);
    EXPECT_EQ(row[0], "01/05/04");
    // Prices and volumes are padded with leading spaces to nine characters, while the study values
    // below are written without padding.
    EXPECT_EQ(row[1], "    12.50");
    EXPECT_EQ(row[5], "      500");
    EXPECT_EQ(row[6], "1.50");
    EXPECT_EQ(row[7], "2.25");

    PlantedChart minutes(5);
    // Without the overlay the row has the six basic columns and a date column, which are seven
    // labels and the empty field after the last tab.
    minutes.rec->overStudies[overMovingAverages] = nullptr;
    ASSERT_EQ(ExportTheChart(minutes.rec.get()), noErr);
    lines = Lines(chosen);
    head = Split(lines[0], '\t');
    ASSERT_EQ(head.size(), 8u);
    EXPECT_NE(head[6].find("Date"), std::string::npos);
    row = Split(lines[1], '\t');
    ASSERT_EQ(row.size(), 8u);
    EXPECT_EQ(row[0], "9:30");
    EXPECT_EQ(Split(lines[2], '\t')[0], "9:35");
    EXPECT_EQ(row[6], "   1/5/04");
}

TEST_F(Export, DataListCellsAndLabels) {
    KWTestApp();
    KWWindowRec view{};
    view.windowKind = kindChartDataList;
    Rect r{0, 0, 100, 300}, bounds{0, 0, 3, 4}, frame{40, 40, 240, 440};
    WindowRef w = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &frame, &w), noErr);
    view.listHandle = LNew(&r, &bounds, Point{0, 0}, 0, w, false, false, false, false);
    ASSERT_NE(view.listHandle, nullptr);
    for (int16_t row = 0; row < 3; ++row)
        for (int16_t col = 0; col < 4; ++col) {
            // Each cell names its own row and column, so a swapped or shifted cell would show in
            // the text.
            std::string t = "r" + std::to_string(row) + "c" + std::to_string(col);
            LSetCell(t.data(), int16_t(t.size()), Cell{row, col}, view.listHandle);
        }
    SetIDListLabels(view.listHeader, 1, 1);
    EXPECT_EQ(view.listHeader[0], 75);
    ASSERT_EQ(ExportTimeSale(&view), noErr);
    LDispose(view.listHandle);
    DisposeWindow(w);
    std::vector<std::string> lines = Lines(chosen);
    // One label line and three rows. The four columns each end in a tab, which makes five fields
    // when split.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(Split(lines[0], '\t').size(), 5u);
    EXPECT_EQ(lines[3], "r2c0\tr2c1\tr2c2\tr2c3\t");
    FInfo info{};
    FSSpec out = Spec(home, "out.txt");
    ASSERT_EQ(FSpGetFInfo(&out, &info), noErr);
    // This export gives its file a different creator from the bar export, whose files carry
    // "ttxt".
    EXPECT_EQ(info.fdCreator, FOUR_CC("BOBO"));
}

TEST(ExportText, StripZeroAndPadding) {
    // Byte 0 is the length, so both strings hold five characters.
    Str255 t = {5, '0', '9', ':', '3', '0'};
    StripZero(t);
    EXPECT_EQ(listtest::Text(t), "9:30");
    Str255 p = {5, '1', '2', '.', '5', '0'};
    // A second argument of 1 leaves the text as it is; 0 pads it on the left to nine characters,
    // here four spaces before "12.50".
    PadWithSpaces(p, 1);
    EXPECT_EQ(listtest::Text(p), "12.50");
    PadWithSpaces(p, 0);
    EXPECT_EQ(listtest::Text(p), "    12.50");
}
}  // namespace

namespace {
using namespace dialogsteps;

// The settings dialog over a scratch preferences file holding a block whose target is 3.
class ExportDialog : public Export {
  protected:
    int16_t prefs = -1;
    void SetUp() override {
        // The base set-up comes first because it sets g.prefsResFile to -1, which would undo the
        // file opened below.
        Export::SetUp();
        WriteBytes(home.Path("Prefs"), BuildFork({}));
        prefs = KWOpenResForkFile(home.Path("Prefs"), fsRdWrPerm);
        g.prefsResFile = prefs;
        ExportSettings s{};
        s.barsPerSecurity = 250;
        s.exportColumns[0] = 1;
        s.exportColumns[1] = 6;
        s.exportPeriodicity = 1;
        s.exportScope = 1;
        s.exportDelimiter = 1;
        s.exportTarget = 3;
        uint8_t bytes[kExportSettingsBytes];
        // Settings are stored as a packed byte block and not as the struct, so reading them back
        // goes through UnpackExportSettings.
        PackExportSettings(s, bytes);
        SaveArray(prefs, kGNRLType, kExportSettingsID, bytes, kExportSettingsBytes);
        // The dialog runs its own modal loop, so the steps in gSteps are carried out from its idle
        // procedure while SetExport waits.
        gWindowProcs.dialogIdle = RunStep;
        KWSetModalIdleLimit(40);
        gSteps.clear();
    }
    void TearDown() override {
        KWSetModalIdleLimit(0);
        KWSetControlTrackHook(nullptr);
        if (prefs != -1) CloseResFile(prefs);
        // Cleared after closing, so that the global does not keep the number of a closed file.
        g.prefsResFile = -1;
        Export::TearDown();
    }
};

TEST_F(ExportDialog, ShowsTheBlockCancelKeepsItOKSavesAndExports) {
    AddEntry(File("Alpha", Weekdays(6990, 3)), "Alpha");
    gSteps = {
        [](DialogRef d) {
            EXPECT_EQ(GetItemState(d, 3), 3);  // the target is shown, so OK keeps it
            EXPECT_EQ(GetItemState(d, 5), 1);
            EXPECT_EQ(GetItemState(d, 6), 6);
            EXPECT_EQ(GetItemState(d, 7), 9);  // code 0 shows "None"
            Str255 t;
            GetEditString(d, 4, t);
            EXPECT_EQ(Text(t), "250");
            const char* bin = std::getenv("ORRAVEL_BINARY_DIR");
            std::filesystem::create_directories(std::string(bin ? bin : ".") + "/grabs");
            EXPECT_TRUE(KWGrabWindowToPNG(d, (std::string(bin ? bin : ".") + "/grabs/export_dialog.png").c_str()));
            // Stands in for the user's pick in the pop-up menu: the click on item 16 then yields
            // choice 3. The next step removes the hook, so later clicks are tracked normally.
            KWSetControlTrackHook([](ControlRef, ControlPartCode) { return int16_t(3); });
            ClickItem(d, 16);
        },
        [](DialogRef d) {
            KWSetControlTrackHook(nullptr);
            EXPECT_EQ(GetItemState(d, 16), 3);
            EXPECT_EQ(GetItemState(d, 15), 2);  // that delimiter exports one security
            ClickItem(d, 2);
        }};
    SetExport(g.mainWindow);
    EXPECT_FALSE(std::filesystem::exists(chosen));
    uint8_t bytes[kExportSettingsBytes];
    ASSERT_EQ(LoadArray(prefs, kGNRLType, kExportSettingsBytes, kExportSettingsID, bytes), noErr);
    ExportSettings kept{};
    UnpackExportSettings(bytes, &kept);
    // Choice 3 was made in the dialog, but Cancel left the stored delimiter at 1.
    EXPECT_EQ(kept.exportDelimiter, 1);

    // The first step changes the fields and the second presses OK in a later idle call.
    gSteps = {[](DialogRef d) {
                  Str255 two = {1, '2'};
                  SetEditString(d, 4, two);
                  ClickItem(d, 17);  // the label line on
              },
              [](DialogRef d) { ClickItem(d, 1); }};
    SetExport(kAsk);
    ASSERT_EQ(LoadArray(prefs, kGNRLType, kExportSettingsBytes, kExportSettingsID, bytes), noErr);
    UnpackExportSettings(bytes, &kept);
    EXPECT_EQ(kept.barsPerSecurity, 2);
    EXPECT_EQ(kept.exportTarget, 3);
    EXPECT_EQ(kept.exportHeader, 1);
    std::vector<std::string> lines = Lines(chosen);
    // The label line and the two newest of the three bars.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Symbol\tClose");
    // The unused column was stored as 0, is shown as menu choice 9 and comes back as 9. Both mean
    // no column, as the two labels above show.
    EXPECT_EQ(kept.exportColumns[2], 9);
}

// A count of bars that is no whole number of 1 or more is refused by name and the dialog stays:
// an export of it would write the label line alone.
TEST_F(ExportDialog, BarsPerSecurityTakesOnlyACountOfOneOrMore) {
    AddEntry(File("Alpha", Weekdays(6990, 3)), "Alpha");
    std::vector<std::string> alerts;
    KWSetMessageBoxHook([&alerts](const std::string& t) {
        alerts.push_back(t);
        return int16_t(1);
    });
    // The cases cover text without digits, zero, a negative count, trailing letters, an empty
    // field and a count too large for a signed 16-bit word.
    for (const char* typed : {"abc", "0", "-3", "2x", "", "40000"}) {
        SCOPED_TRACE(typed);
        alerts.clear();
        // Removes any output from before, so that the check below speaks for this case alone.
        std::filesystem::remove(chosen);
        bool stayed = false;
        gSteps = {[typed](DialogRef d) {
                      PutField(d, 4, typed);
                      ClickItem(d, 1);
                  },
                  [&stayed, typed](DialogRef d) {
                      stayed = FieldText(d, 4) == typed;
                      ClickItem(d, 2);
                  }};
        SetExport(kAsk);
        EXPECT_TRUE(stayed) << "the dialog stays after the refusal";
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_NE(alerts[0].find("Bars per security"), std::string::npos) << alerts[0];
        EXPECT_FALSE(std::filesystem::exists(chosen)) << "nothing exported";
    }
    // The hook refers to the local alerts vector, so it has to go before the test returns.
    KWSetMessageBoxHook(nullptr);
    alerts.clear();
    gSteps = {[](DialogRef d) {
        // Blanks around the number are accepted, although letters after it are not.
        PutField(d, 4, " 2 ");
        ClickItem(d, 1);
    }};
    SetExport(kAsk);
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(Lines(chosen).size(), 2u) << "two bars, no label line";
}
}  // namespace
