// The list block's stored layout, pivot levels, and entries filled from hand-built data files.
#include <gtest/gtest.h>

#include <limits>

#include "database/datafile.h"
#include "database/listblock.h"
#include "tests/database/list_fixture.h"

using namespace listtest;

TEST(ListBlockStored, SizeEntryOffsetsAndColumnWidths) {
    auto block = std::make_unique<ListBlock>();
    block->entryCount = 3;
    SetP(block->entries[1].name, "Alpha");
    SetP(block->entries[1501].name, "Last");
    block->entries[2].slot = 77;
    block->entries[2].chartWindowChain = reinterpret_cast<ChartWindowNode*>(0x1234);
    block->columnWidths[0] = 9;
    block->columnWidths[21] = 120;
    block->lastQuotedRow = 5;
    std::vector<uint8_t> bytes;
    PackListBlock(*block, &bytes);
    ASSERT_EQ(bytes.size(), 18102184u);
    EXPECT_EQ(bytes[1], 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&bytes[8 + 1 * 12052 + 1]), 5), "Alpha");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&bytes[8 + 1501 * 12052 + 1]), 4), "Last");
    EXPECT_EQ(GetI32BE(&bytes[8 + 2 * 12052 + 0x2efe]), 77);
    EXPECT_EQ(GetI32BE(&bytes[8 + 2 * 12052 + 0x2f0c]), 0);  // pointers are never stored
    EXPECT_EQ(GetI16BE(&bytes[18102112]), 9);
    EXPECT_EQ(GetI16BE(&bytes[18102112 + 42]), 120);
    EXPECT_EQ(GetI16BE(&bytes[18102182]), 5);
    auto back = std::make_unique<ListBlock>();
    ASSERT_EQ(UnpackListBlock(bytes.data(), bytes.size(), back.get()), noErr);
    EXPECT_EQ(Text(back->entries[1].name), "Alpha");
    EXPECT_EQ(back->entries[2].slot, 77);
    EXPECT_EQ(back->entries[2].chartWindowChain, nullptr);
    EXPECT_EQ(UnpackListBlock(bytes.data(), bytes.size() - 1, back.get()), paramErr);
}

TEST(Pivots, OnAndOff) {
    float levels[5];
    g.generalPrefs.pivotAlertsOn = 1;
    SetPivotAlerts(levels, 12, 8, 10);
    const float on[5] = {10, 12, 8, 14, 6};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(levels[i], on[i]) << i;
    g.generalPrefs.pivotAlertsOn = 0;
    SetPivotAlerts(levels, 12, 8, 10);
    const float off[5] = {10, -12, -8, -14, -6};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(levels[i], off[i]) << i;
}

TEST(AllowNegativeRule, Symbols) {
    struct Case {
        const char* symbol;
        uint8_t expected;
    } cases[] = {{"N.ABC", 1}, {"n.X", 1}, {"NXABC", 0}, {"ABCD.E", 1}, {"ABC.DE", 0}, {"", 0}};
    for (const Case& c : cases) {
        SecurityRec rec{};
        SetP(rec.symbol, c.symbol);
        AllowNegative(&rec);
        EXPECT_EQ(rec.allowNegative, c.expected) << c.symbol;
    }
}

class GetSymbolTest : public ::testing::Test {
  protected:
    ScratchHome home;
    void SetUp() override {
        PinGlobals();
        g.generalPrefs.pivotAlertsOn = 1;
    }
};

TEST_F(GetSymbolTest, NewestAndPreviousBarChangeAndPivots) {
    // Newest bar dated after today is skipped; a holiday fill is skipped for the previous bar.
    auto v = Header(4, 0.01f, 0.0f, 4, 1, 0.0f, 0.0f);
    AddBar(v, {11, 9, 10, 1000, 6996, 9.5f, 0});
    AddBar(v, {13, 9, 12, 2000, 6997, 0, 0});   // open 0 becomes last, held in [low, high]
    AddBar(v, {13, 9, 12, -1, 6998, 12, -1});   // holiday fill
    AddBar(v, {20, 15, 18, 500, 7001, 16, 0});  // after today (7000)
    WriteBytes(home.Path("Acme"), v);
    WriteSidecar(home, "Acme", {{"STR ", 103, nullptr, 0, Pstr("ACME")}, {"STR ", 100, nullptr, 0, Pstr("25.5")}});
    SecurityRec rec{};
    ASSERT_EQ(GetSymbol(Spec(home, "Acme"), &rec), noErr);
    EXPECT_EQ(Text(rec.name), "Acme");
    EXPECT_EQ(Text(rec.symbol), "ACME");
    EXPECT_EQ(rec.barCount, 3);
    EXPECT_EQ(rec.lastDate, 6998);
    EXPECT_FLOAT_EQ(rec.tick, 0.01f);  // tick 0 is corrected, and the format with it
    EXPECT_EQ(rec.priceFormat, 2);
    EXPECT_EQ(rec.volume, -1);
    EXPECT_FLOAT_EQ(rec.prevClose, 12);
    EXPECT_FLOAT_EQ(rec.netChange, 0);
    EXPECT_FLOAT_EQ(rec.yearHigh, 25.5f);
    EXPECT_FLOAT_EQ(rec.pointValue, 1.0f);
    EXPECT_FLOAT_EQ(rec.pivots[0], (13 + 9 + 12) / 3.0f);
}

TEST_F(GetSymbolTest, FuturesWithoutFiguresAndKindWithoutBars) {
    auto v = Header(2, 0.01f, 0.25f, 2, 2, 50.0f, 0.0f);
    AddBar(v, {11, 9, 10, 3000, 6998, 10, 700});
    AddBar(v, {12, 10, 11, 643530.0f, 6999, 10.5f, 128150});
    WriteBytes(home.Path("ES"), v);
    WriteSidecar(home, "ES", {{"STR ", 103, nullptr, 0, Pstr("ES")}, {"STR ", 104, nullptr, 0, Pstr("03/99")}});
    SecurityRec fut{};
    ASSERT_EQ(GetSymbol(Spec(home, "ES"), &fut), noErr);
    EXPECT_EQ(Text(fut.symbol), "ES`H99");
    EXPECT_EQ(fut.volume, 0);
    EXPECT_EQ(fut.openInterest, 0);
    EXPECT_EQ(Text(fut.contractMonth), "03/99");

    FSSpec none = MakeDataFile(home, "Plain", 3, 8);
    SecurityRec rec{};
    rec.stockAlerts[3] = 5;
    ASSERT_EQ(GetSymbol(none, &rec), noErr);
    EXPECT_EQ(rec.last, 0);
    EXPECT_EQ(rec.lastDate, 0);
    EXPECT_EQ(rec.stockAlerts[3], 0);
}

// A file that stores its 52-week figures as 0 shows its newest year's range
// from the list's opening, as an export of it finds it; stored figures stand as they are.
TEST_F(GetSymbolTest, AFileWithoutYearFiguresShowsItsYearsRange) {
    struct Case {
        const char* what;
        const char* high;  // the stored texts
        const char* low;
        int16_t kind;
        float wantHigh, wantLow;
    } cases[] = {
        {"a breadth file's texts of 0", "0", "0", kKindGeneralMarket, 1995, 734},
        {"a breadth file's stored figures", "25.5", "7.25", kKindGeneralMarket, 25.5f, 7.25f},
        // A stock's first load stores its figures, comparing them with the row's: the row keeps 0.
        {"a stock's texts of 0", "0", "0", kKindStock, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Bars over more than a year: the oldest, a year and more before the newest, hold
        // the widest range and are not in it.
        std::vector<Bar> bars;
        for (int16_t d = 6500; d <= 7000; d += 2)
            bars.push_back(Bar{d < 6634 ? 5000.0f : 1000 + float(d % 50), d < 6634 ? 1.0f : 800 + float(d % 30), 900,
                               100, d, 900, 0});
        bars[bars.size() / 2].high = 1995;
        bars[bars.size() - 3].low = 734;
        auto v = Header(int16_t(bars.size()), 0.01f, 1, 0, c.kind, 0.0f, 0.0f);
        for (const Bar& b : bars) AddBar(v, b);
        WriteBytes(home.Path("Breadth"), v);
        std::vector<FixtureRes> res = {{"STR ", 103, nullptr, 0, Pstr("NADV")}};
        if (c.high) res.push_back({"STR ", 100, nullptr, 0, Pstr(c.high)});
        if (c.low) res.push_back({"STR ", 101, nullptr, 0, Pstr(c.low)});
        WriteSidecar(home, "Breadth", res);
        SecurityRec rec{};
        ASSERT_EQ(GetSymbol(Spec(home, "Breadth"), &rec), noErr);
        EXPECT_FLOAT_EQ(rec.yearHigh, c.wantHigh);
        EXPECT_FLOAT_EQ(rec.yearLow, c.wantLow);
    }
}

// The list and the chart read one header alike: each unusable tick becomes cents in format 2.
TEST_F(GetSymbolTest, HeaderCorrectedAsTheChartCorrectsIt) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        float tick;
        int16_t format, kind;
        float wantTick;
        int16_t wantFormat, wantKind;
    };
    for (Row r : {Row{nan, 4, 1, 0.01f, 2, 1}, Row{-1, 4, 2, 0.01f, 2, 2}, Row{0.125f, 3, 1, 0.01f, 2, 1},
                  Row{0.125f, 3, 2, 0.125f, 3, 2}, Row{0.05f, 4, 12, 0.05f, 4, 1}}) {
        auto v = Header(1, 0.01f, r.tick, r.format, r.kind, 0.0f, 0.0f);
        AddBar(v, {11, 9, 10, 1000, 6996, 9.5f, 0});
        WriteBytes(home.Path("T"), v);
        SecurityRec rec{};
        ASSERT_EQ(GetSymbol(Spec(home, "T"), &rec), noErr);
        DataFileHeader h{};
        UnpackHeader(v.data(), &h);
        CorrectHeader(&h);
        EXPECT_FLOAT_EQ(rec.tick, r.wantTick) << r.tick;
        EXPECT_EQ(rec.priceFormat, r.wantFormat) << r.tick;
        EXPECT_EQ(rec.kind, r.wantKind) << r.kind;
        EXPECT_EQ(h.tick, rec.tick);
        EXPECT_EQ(h.kind, rec.kind);
    }
}

TEST_F(GetSymbolTest, MissingFileKeepsName) {
    SecurityRec rec{};
    SetP(rec.name, "Before");
    FSSpec gone = Spec(home, "Gone");
    EXPECT_NE(GetSymbol(gone, &rec), noErr);
    EXPECT_EQ(Text(rec.name), "Before");
    EXPECT_EQ(Text(rec.symbol), "Gone");  // no resource part: the symbol is the file name
}
