// Trading-test sections on blocks written here: the position line's columns, order and exit
// lines, the money of futures-like kinds, the trade-management lines and their scores.
#include "analysis/tradetests.h"
#include "foundation/moneytext.h"
#include "charts/drawnlines.h"
#include "tests/analysis/report_fixture.h"

using listtest::SetP;

namespace {
// Exercises the trading-test reports on blocks filled slot by slot. SetUp and Position put sizes,
// days and prices into block; PTTReportOpen, PTTMA and ETMReport then turn them into text at a
// last price of 25, and the first and last of these also leave alerts in entry. The expected money
// text comes from FloatToDollars by way of Money, so the tests check amounts and columns, not the
// money format. The last two tests leave reports aside: one loads slices from a file, the other
// compares drawn lines with the close.
struct TradeTest : ReportTest {
    TradeTestBlock block{};
    SecurityRec entry{};
    void SetUp() override {
        ReportTest::SetUp();
        SetP(block.dataFile.name, "Acme Corp");
        SetP(entry.symbol, "ACME");
        entry.priceFormat = 2;
        entry.last = 25;
        entry.pointValue = 1;
        block.securityKind = 1;
        // This differs from the entry's 1, so a result shows which of the two point values was
        // used.
        block.pointValue = 50;
    }
    void Position(int16_t type, int16_t qty, float entryPrice) {
        SetTTO(&block, 0, qty);
        SetTTO(&block, 1, type);
        SetTTO(&block, 2, 6990);
        // Slot 3 is the day of the exit; with 0 the position is still open.
        SetTTO(&block, 3, 0);
        SetTTP(&block, 0, entryPrice);
    }
    static std::string Money(double v) {
        Str255 s;
        FloatToDollars(float(v), s);
        return listtest::Text(s);
    }
    static std::string Right(const std::string& s, size_t n) {
        return s.size() >= n ? s : std::string(n - s.size(), ' ') + s;
    }
};
}  // namespace

TEST_F(TradeTest, PositionLinesLongShortAndFuturesLike) {
    // The quantity stands in the first ten columns when long and in the next ten when short. Kind
    // 1 has a market value, 200 * 25 = 5000. Kinds 2, 3 and 9 show 0 for it, and their profit is
    // multiplied by the block's point value: 200 * 5 * 50 = 50000.
    struct Row {
        int16_t type, kind;
        std::string qtyColumns;
        double value, profit;
    } rows[] = {
        {1, 1, "200                 ", 200 * 25.0, 200 * 5.0}, {2, 1, "          200       ", 200 * 25.0, -200 * 5.0},
        {1, 2, "200                 ", 0, 200 * 5.0 * 50},     {1, 3, "200                 ", 0, 200 * 5.0 * 50},
        {1, 9, "200                 ", 0, 200 * 5.0 * 50},
    };
    for (const Row& r : rows) {
        // The call writes profit and market values into the block, so each row starts from a blank
        // one and has to repeat what SetUp put there.
        block = TradeTestBlock{};
        SetP(block.dataFile.name, "Acme Corp");
        block.pointValue = 50;
        block.securityKind = r.kind;
        Position(r.type, 200, 20);
        // Profit already realized, which joins the open profit in alert 38: 7 + 1000 = 1007 in the
        // first row.
        SetTTP(&block, 3, 7);
        int16_t ref = Report();
        PTTReportOpen(&block, &entry, ref, 0, 0);
        std::vector<std::string> lines = Read(ref);
        ASSERT_EQ(lines.size(), 1u);
        const std::string want = r.qtyColumns + "Acme Corp" + std::string(11, ' ') + Date(6990) +
                                 std::string(10 - Date(6990).size(), ' ') + "20.00    25.00    " +
                                 Right(Money(r.value), 15) + Right(Money(r.profit), 15);
        EXPECT_EQ(lines[0], want) << "type " << r.type << " kind " << r.kind;
        EXPECT_DOUBLE_EQ(block.openProfit, r.profit);
        EXPECT_DOUBLE_EQ(r.type == 2 ? block.shortMarketValue : block.longMarketValue, r.value);
        EXPECT_FLOAT_EQ(entry.stockAlerts[39], float(r.profit));
        EXPECT_FLOAT_EQ(entry.stockAlerts[38], float(7 + r.profit));
    }
}

TEST_F(TradeTest, OrdersDueUpToTodayAreListedAndExitsByTheirOrder) {
    g.today = 7000;
    // orderDate goes to slot 9, and today is 7000, so 7000 and 6999 are due and 7001 is not. The
    // same price of 19.50 is stored for every row, yet type 7 prints Market on Open and stop kind
    // 5 prints On Stop in its place.
    struct Row {
        int16_t orderDate, type, stopKind;
        std::string line;
    } rows[] = {
        {7000, 1, 0, "\tAcme Corp\tACME\tBuy\t300\t19.50\tStop\t18.00"},
        {6999, 7, 0, "\tAcme Corp\tACME\tSell\t300\tMarket on Open\tStop\t18.00"},
        {6999, 4, 5, "\tAcme Corp\tACME\tBuy\t300\tOn Stop\tStop\t18.00"},
        {7001, 1, 0, ""},  // after today: not listed
    };
    for (const Row& r : rows) {
        block = TradeTestBlock{};
        SetP(block.dataFile.name, "Acme Corp");
        SetTTO(&block, 0, 300);
        SetTTO(&block, 1, r.type);
        SetTTO(&block, 5, r.stopKind);
        SetTTO(&block, 9, r.orderDate);
        // Exit day 5 differs from day 4 in slot 19, so no exit line is due, and a day in slot 3
        // also keeps the position out of the report.
        SetTTO(&block, 3, 5);  // an older exit, not on its exit order
        SetTTO(&block, 19, 4);
        SetTTP(&block, 4, 19.5f);
        SetTTP(&block, 6, 18);
        int16_t report = Report(), orders = Report("Orders"), exits = Report("Exits");
        PTTReportOpen(&block, &entry, report, orders, exits);
        EXPECT_TRUE(Read(report).empty());
        std::vector<std::string> o = Read(orders, "Orders");
        if (r.line.empty()) EXPECT_TRUE(o.empty());
        else EXPECT_EQ(o, std::vector<std::string>{Date(r.orderDate) + r.line});
        EXPECT_TRUE(Read(exits, "Exits").empty());
    }
    block = TradeTestBlock{};
    SetP(block.dataFile.name, "Acme Corp");
    SetTTO(&block, 1, 2);
    SetTTO(&block, 3, 6995);
    SetTTO(&block, 19, 6995);
    SetTTP(&block, 1, 21.25f);
    int16_t report = Report(), orders = Report("Orders"), exits = Report("Exits");
    PTTReportOpen(&block, &entry, report, orders, exits);
    Read(report);
    Read(orders, "Orders");
    EXPECT_EQ(Read(exits, "Exits"), std::vector<std::string>{"Acme Corp\tACME\tCovered Short\t21.25"});
}

TEST_F(TradeTest, OneLineSummaryAndTotals) {
    int16_t ref = Report();
    Str255 line;
    PTTMA(&block, 25, line);
    EXPECT_EQ(listtest::Text(line), Item(200, 66));
    // Short 100 from 30 with the price at 25 is 500 of profit and 2500 of market value. Kind 9
    // below multiplies the 500 by 50 and shows no value.
    Position(2, 100, 30);
    PTTMA(&block, 25, line);
    EXPECT_EQ(listtest::Text(line),
              Item(200, 67) + Item(200, 34) + " 100" + Item(200, 68) + Money(500) + Item(200, 70) + Money(2500));
    block.securityKind = 9;
    PTTMA(&block, 25, line);
    EXPECT_EQ(listtest::Text(line), Item(200, 67) + Item(200, 34) + " 100" + Item(200, 69) + Money(25000));
    PTTSummary(1000, 250, -75, ref);
    std::vector<std::string> lines = Read(ref);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], Item(200, 72) + Right(Money(1000), 58));
    EXPECT_EQ(lines[3], Item(200, 74) + Right(Money(-75), 64));
    EXPECT_EQ(lines[4], "");
}

TEST_F(TradeTest, TradeManagementLinesScoresAndMarks) {
    // Slots 9 and 14 below repeat this day, which is what makes position 1 entered and position 3
    // exited today. The fields lie in runs of three, one slot for each position, so level 1 of
    // positions 1, 2 and 3 is in TTF2 slots 9, 10 and 11.
    SetTTG1(&block, 45, 7000);
    SetTTF2(&block, 49, 2.0f);  // the average change
    // Position 1: long, method 1, levels 20 (30 above, 10 below), entered today; a one-digit setting.
    SetTTG1(&block, 72, 5);
    SetTTG1(&block, 6, 1);
    SetTTG1(&block, 9, 7000);
    SetTTG1(&block, 15, 1);
    SetTTF2(&block, 0, 22);
    SetTTF2(&block, 6, 3);
    SetTTF2(&block, 9, 20), SetTTF2(&block, 12, 30), SetTTF2(&block, 15, 10);
    // Position 2: short, method 2, price on level 1 with level 1 above level 2: -100.
    SetTTG1(&block, 73, 12);
    SetTTG1(&block, 7, 2);
    SetTTG1(&block, 16, 2);
    SetTTF2(&block, 1, 27);
    SetTTF2(&block, 10, 25), SetTTF2(&block, 13, 20), SetTTF2(&block, 16, 30);
    // Position 3: method 4, levels out of order, level 2 within the average change; exits today.
    SetTTF2(&block, 2, 24.5f);
    SetTTG1(&block, 8, 1);
    SetTTG1(&block, 14, 7000);
    SetTTG1(&block, 17, 4);
    SetTTF2(&block, 11, 10), SetTTF2(&block, 14, 24), SetTTF2(&block, 17, 30);
    int16_t ref = Report();
    StudyRec empty{};
    EXPECT_EQ(ETMReport(&block, &entry, empty, ref), noErr);
    std::vector<std::string> lines = Read(ref);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], Item(199, 6));
    auto pad = [](std::string s) {
        s.resize(10, ' ');
        return s;
    };
    const std::string sep = Item(199, 7);
    EXPECT_EQ(lines[1], " 5" + sep + pad(Item(199, 11) + "*") + pad(Item(199, 14)) + pad("20.00") + pad("30.00") +
                            pad("10.00") + "36");
    EXPECT_EQ(lines[2], "12" + sep + pad(Item(199, 12)) + pad(Item(199, 15)) + pad("25.00") + pad("20.00") +
                            pad("30.00") + "-100");
    EXPECT_EQ(lines[3], " 0" + sep + pad(Item(199, 11) + "*") + pad(Item(199, 17)) + pad(Item(199, 8)) + pad("24.00") +
                            pad("30.00") + "0");
    EXPECT_EQ(entry.alertExtras[31], -100) << "the largest magnitude";
    EXPECT_EQ(entry.alertExtras[35], 1);
    EXPECT_EQ(entry.alertExtras[36], 0);
    EXPECT_EQ(entry.alertExtras[37], 1);
    // Level 2 is 30, 20 and 24 in turn, so just position 3 is within 2 of the price.
    EXPECT_EQ(entry.alertExtras[34], 1) << "|25 - 24| <= 2";
    // Position 2, short from 27, would add 2 at a price of 25; neither this sum nor the next
    // includes it.
    EXPECT_FLOAT_EQ(entry.stockAlerts[33], 3.0f) << "long from 22 at 25";
    EXPECT_FLOAT_EQ(entry.stockAlerts[32], 6.0f) << "3 realized + 3 open";
}

TEST_F(TradeTest, SlicesReadFromAFileShortOrGarbageWithoutRunningPast) {
    FSSpec spec = listtest::MakeDataFile(home, "Blocks", 5);
    for (size_t n : {size_t(0), size_t(1), size_t(7), size_t(500)}) {
        std::vector<uint8_t> junk(n, 0x7F);
        dftest::WriteSidecar(home, "Blocks",
                             {{"GNRL", 1, nullptr, 0, junk},
                              {"GNRL", 2, nullptr, 0, junk},
                              {"GNRL", 103, nullptr, 0, junk},
                              {"GNRL", 104, nullptr, 0, junk}});
        TradeTestBlock b{};
        int16_t res = KWOpenResFile(spec);
        ASSERT_NE(res, -1);
        LoadTradeTestSlices(&b, res);
        CloseResFile(res);
        // Slot 19 lies in bytes 38 and 39, so at least 40 bytes must have been read. Both bytes
        // are 0x7F, which makes the value the same in either byte order.
        EXPECT_EQ(TTO(&b, 19), n >= 40 ? 0x7F7F : 0) << n;
        EXPECT_EQ(TTG1(&b, 100), 0) << "outside the slice";
        EXPECT_EQ(TTP(&b, 20), 0.0f);
    }
}

TEST_F(TradeTest, DrawnLinesAgainstTheLastClose) {
    rec->periodicity = 1;
    rec->lastBar = rec->loadedBars = 20;
    for (int i = 1; i <= 20; ++i) {
        rec->bars->date[i] = int16_t(7000 + i);
        rec->bars->close[i] = rec->bars->high[i] = rec->bars->low[i] = 50;
    }
    rec->barSpacing = 5, rec->firstBar = 1, rec->plotLeft = 0, rec->plotTop = 0;
    rec->scaleTop = 100, rec->scaleBottom = 0, rec->pixelsPerUnit = 4;
    rec->lastBarX = int16_t(100);
    // The bars are flat at 50 and the lines horizontal, with start and end price the same. Two
    // lines below the close give 1, two above it -1, and one on each side 0. With a single line
    // the slot keeps the 9 put there before the call.
    struct Row {
        std::vector<float> starts;
        int16_t want;
    } rows[] = {
        {{}, 0}, {{40}, 9}, {{40, 45}, 1}, {{60, 70}, -1}, {{40, 60}, 0},
    };
    for (const Row& r : rows) {
        DisposeDrawnLines(rec.get());
        for (float p : r.starts) AppendManualLine(rec.get(), ManualLine{7005, 10, p, p, 0, 0});
        entry.alertExtras[44] = 9;
        TestDrawnLines(rec.get(), &entry);
        EXPECT_EQ(entry.alertExtras[44], r.want) << r.starts.size() << " lines";
    }
    DisposeDrawnLines(rec.get());
}
