// Row cells, the rank cell's one-decimal texts, the header line and the name toggle.
#include <gtest/gtest.h>

#include "database/datafile.h"
#include "database/listrows.h"
#include "tests/database/list_fixture.h"

using namespace listtest;

class RowsTest : public ::testing::Test {
  protected:
    MainList main;
    void SetUp() override {
        PinGlobals();
        g.quoteMonitorOn = 0;
        g.listColumnCount = 13;
    }
};

TEST(OneDecimal, TruncatesAndInsertsThePoint) {
    struct Case {
        double v;
        const char* text;
    } cases[] = {{123, "12.3"}, {5, ".5"}, {-5, "-.5"}, {0, ".0"}, {99.9, "9.9"}, {-123.7, "-12.3"}};
    for (const Case& c : cases) {
        Str255 out;
        OneDecimalText(c.v, out);
        EXPECT_EQ(Text(out), c.text) << c.v;
    }
}

// A change too small to show a digit in the row's format reads as a change of 0 and draws in
// the rising colour; one that shows a digit keeps its sign, in cents, tenths of cents and whole
// units (prices are cut, not rounded, to their format).
TEST(NetChange, AChangeThatShowsAsZeroIsNoChange) {
    struct Case {
        float change, tick;
        int16_t format;  // as stored; RowRises works it out again
        const char* text;
        bool rises;
    } cases[] = {
        {-0.004f, 0.01f, 2, "0", true},
        {-0.00001f, 0.01f, 2, "0", true},
        {0, 0.01f, 2, "0", true},
        {0.004f, 0.01f, 2, "0", true},
        {-0.009f, 0.01f, 2, "0", true},
        {-0.01f, 0.01f, 2, "-.01", false},
        {-1.5f, 0.01f, 2, "-1.50", false},
        {-0.6f, 1, 0, "0", true},
        {-1.5f, 1, 0, "-1", false},
        {-0.0004f, 0.001f, 3, "0", true},
        {-0.0015f, 0.001f, 3, "-.001", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Str255 out;
        ChangeText(c.change, c.format, out);
        EXPECT_EQ(Text(out), c.text);
        SecurityRec rec{};
        rec.kind = kKindStock;
        rec.tick = c.tick;
        rec.priceFormat = c.format;
        rec.netChange = c.change;
        EXPECT_EQ(RowRises(rec), c.rises);
    }
}

// The per cent beside a change that reads as no change reads as none too, on a cheap security
// where a fraction of a cent is a visible per cent; beside a change that shows, it keeps its
// sign and its cut digits, in the row's cells and its one-line text alike.
TEST_F(RowsTest, PercentAgreesWithTheChangeShown) {
    struct Case {
        float last, change, tick;
        int16_t format;
        const char* change_text;
        const char* percent_text;
    } cases[] = {
        {0.30f, -0.004f, 0.01f, 2, "0", "0"},       {0.30f, 0.004f, 0.01f, 2, "0", "0"},
        {0.30f, -0.01f, 0.01f, 2, "-.01", "-3.22"}, {40.0f, -0.6f, 1, 0, "0", "0"},
        {40.0f, -1.5f, 1, 0, "-1", "-3.61"},        {1000.0f, -0.01f, 0.01f, 2, "-.01", "-.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        SecurityRec rec{};
        rec.kind = kKindStock;
        rec.tick = c.tick;
        rec.priceFormat = c.format;
        rec.last = c.last;
        rec.netChange = c.change;
        rec.percentChange = c.change / (c.last - c.change) * 100.0f;
        NewSetList(&rec, main.block->columnWidths, rec.cells);
        EXPECT_EQ(Text(rec.cells[kCellNetChange]), c.change_text);
        EXPECT_EQ(Text(rec.cells[kCellPercent]), c.percent_text);
        const int16_t* w = main.block->columnWidths;
        Str255 line;
        SetList(&rec, main.block->columnWidths, line);
        std::string column = Text(line).substr(size_t(1 + w[0] + w[1] + w[2]), size_t(w[3]));
        column.erase(0, column.find_first_not_of(' '));
        EXPECT_EQ(column, c.percent_text);
    }
}

TEST_F(RowsTest, RankCodes) {
    SecurityRec rec{};
    rec.last = 110;
    rec.netChange = 10;
    UpdateRank(&rec, 202);
    EXPECT_EQ(Text(rec.cells[kCellRank]), "10.0");
    rec.netChange = 0;
    UpdateRank(&rec, 202);
    EXPECT_EQ(Text(rec.cells[kCellRank]), ".0");
    rec.eps = 0;
    UpdateRank(&rec, 412);
    EXPECT_EQ(rec.cells[kCellRank][0], 0);
    rec.yearHigh = 0;
    UpdateRank(&rec, 203);
    EXPECT_EQ(Text(rec.cells[kCellRank]), ".0");
}

TEST_F(RowsTest, OfflineCellsAndLongName) {
    SecurityRec rec{};
    rec.kind = kKindStock;
    rec.tick = 0.01f;
    rec.priceFormat = 2;
    rec.last = 12.5f;
    rec.volume = 1200;
    rec.openInterest = 7;
    SetP(rec.symbol, "XYZ");
    SetP(rec.name, "A security name of 32 characters");  // the longest the field holds
    NewSetList(&rec, main.block->columnWidths, rec.cells);
    EXPECT_EQ(Text(rec.cells[kCellSymbol]), "XYZ");
    EXPECT_EQ(Text(rec.cells[kCellLast]), "12.50");
    EXPECT_EQ(Text(rec.cells[kCellVolume]), "1200");
    EXPECT_EQ(Text(rec.cells[kCellOpenInterest]), "7");
    EXPECT_EQ(Text(rec.cells[kCellName]), "  " + Text(rec.name).substr(0, 28));
    EXPECT_EQ(rec.cells[kCellRank][0], 0);
}

TEST_F(RowsTest, SecurityWithoutBarsShowsDashes) {
    SecurityRec rec{};
    rec.kind = kKindNoBars;
    NewSetList(&rec, main.block->columnWidths, rec.cells);
    for (int k = 1; k <= 12; ++k) {
        if (k == 11) continue;  // offline, cell 11 is the name
        std::string t = Text(rec.cells[k]);
        EXPECT_EQ(t.substr(t.size() - 3), "---") << k;
    }
    EXPECT_EQ(Text(rec.cells[kCellLast]).size(), 7u);  // right-aligned in width 10 - 3
}

TEST_F(RowsTest, HeaderLineAndRowLine) {
    int16_t* w = main.block->columnWidths;
    Str255 header;
    SetMainLables(w, header);
    EXPECT_EQ(Text(header).substr(1, 6), "Symbol");
    EXPECT_GT(w[21], 100);
    EXPECT_LE(w[21], header[0]);
    SecurityRec rec{};
    rec.kind = kKindStock;
    rec.tick = 0.01f;
    rec.last = 3.25f;
    SetP(rec.symbol, "ABC");
    SetP(rec.name, "Abc Corp");
    Str255 line;
    SetList(&rec, w, line);
    EXPECT_EQ(Text(line).substr(1, 3), "ABC");
    EXPECT_EQ(Text(line).substr(12 + 10 - 5, 4), "3.25");  // column 1 ends at position 2 + 10 + 10 - 1
}

TEST_F(RowsTest, ToggleSymbolsTwiceRestores) {
    ListBlock& b = *main.block;
    b.entryCount = 1;
    SetP(b.entries[1].symbol, "ABC");
    SetP(b.entries[1].name, "Abc Corp");
    g.listShowsNames = 1;
    g.listMetrics[3] = 12;
    MainColumnRects(main.rec.get())[2] = Rect{1, 10, 16, 130};
    ToggleSymbols(main.rec.get());
    EXPECT_EQ(Text(b.entries[1].cells[kLiveSymbol]), "ABC");
    ToggleSymbols(main.rec.get());
    EXPECT_EQ(Text(b.entries[1].cells[kLiveSymbol]), "Abc Corp");
    EXPECT_EQ(g.listShowsNames, 1);
}

// A future's symbol follows the connection: its entries are read again and the window redrawn;
// other kinds keep what they show, and a list without futures is not redrawn.
TEST_F(RowsTest, FuturesSymbolsAreReadAgainForTheConnectionState) {
    static int redraws;
    redraws = 0;
    ScratchHome home;
    ResetListServices();
    gListServices.forceRedraw = [](WindowRef) { ++redraws; };
    g.listShowsNames = 0;
    ListBlock& b = *main.block;
    b.entryCount = 2;
    b.entries[1].dataFile = MakeDataFile(home, "Stock", 5, kKindStock, "STK");
    b.entries[1].kind = kKindStock;
    SetP(b.entries[1].symbol, "OLD");
    g.mainWindow = nullptr;
    ToggleMerrowbySymbols(g.mainWindow);
    EXPECT_EQ(redraws, 0);
    EXPECT_EQ(Text(b.entries[1].symbol), "OLD");
    b.entries[2].dataFile = MakeDataFile(home, "Future", 5, kKindFuture, "ESZ6");
    b.entries[2].kind = kKindFuture;
    for (uint8_t connected : {0, 1}) {
        const std::string want = connected ? "ESZ" : "ESZ6";  // the server's short form while connected
        g.feedConnected = connected;
        SetP(b.entries[2].symbol, "OLD");
        ToggleMerrowbySymbols(g.mainWindow);
        EXPECT_EQ(Text(b.entries[2].symbol), want);
        const std::string cell = Text(b.entries[2].cells[kCellSymbol]);
        EXPECT_NE(cell.find(want), std::string::npos) << cell;
        EXPECT_EQ(cell.find("OLD"), std::string::npos) << cell;
    }
    EXPECT_EQ(redraws, 2);
    EXPECT_EQ(Text(b.entries[1].symbol), "OLD");
    g.feedConnected = 0;
    ResetListServices();
}
