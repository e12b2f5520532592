// Summaries and the top ten over a list built here: six symbols a line, the entries each table
// may show, the percent of a zero previous close, and the list's order afterwards.
#include "analysis/summaries.h"

#include <algorithm>

#include "tests/analysis/report_fixture.h"

using listtest::SetP;

namespace {
// Runs the summaries and the top ten over a main list held in memory. Each test calls Fill, sets
// the alerts, kinds or prices that matter on single entries, lets DoSummaryS, DoSummary or
// DoTopTen write to a report, and compares the lines read back. Entries count from 1, and Fill
// gives entry i the symbol S followed by i and the list index i, so both the expected text and the
// order of the list can be told from the number.
struct Summaries : ReportTest {
    listtest::MainList main;
    void Fill(int n) {
        main.block->entryCount = int16_t(n);
        for (int i = 1; i <= n; ++i) {
            SecurityRec& e = main.block->entries[i];
            SetP(e.symbol, "S" + std::to_string(i));
            e.kind = 1;
            e.listIndex = int16_t(i);
            e.priceFormat = 2;
        }
    }
    std::string Symbols(int from, int to) {
        std::string s;
        // Eight blanks follow every symbol here. The sixth on a line is written without them, so
        // callers add S6 by hand after Symbols(1, 5).
        for (int i = from; i <= to; ++i) s += "S" + std::to_string(i) + "        ";
        return s;
    }
};
}  // namespace

TEST_F(Summaries, SixSymbolsALineEachFollowedByEightBlanks) {
    Fill(9);
    for (int i = 1; i <= 6; ++i) main.block->entries[i].alertExtras[35] = 1;
    int16_t ref = Report();
    DoSummaryS(ref, main.block.get(), 54, 35, 1);
    EXPECT_EQ(Read(ref), (std::vector<std::string>{"", Item(200, 54), Symbols(1, 5) + "S6"}));
    main.block->entries[7].alertExtras[35] = 3;
    // Entry 7 passes with 3 against a threshold of 1 and starts a second line. Entry 8 would pass
    // too, but its kind keeps it out, and entry 9 still has 0.
    main.block->entries[8].kind = kKindNoBars;
    main.block->entries[8].alertExtras[35] = 1;
    ref = Report("R2");
    DoSummaryS(ref, main.block.get(), 54, 35, 1);
    EXPECT_EQ(Read(ref, "R2"), (std::vector<std::string>{"", Item(200, 54), Symbols(1, 5) + "S6", "S7        "}));
}

TEST_F(Summaries, ThresholdsBelowZeroTestAtOrBelowAndNoneGivesItem48) {
    Fill(3);
    main.block->entries[1].stockAlerts[14] = -85;
    main.block->entries[2].stockAlerts[14] = -84.9f;
    main.block->entries[3].stockAlerts[14] = 90;
    int16_t ref = Report();
    // -85 is listed and -84.9 is not. A test for at least -85 would have let in -84.9 and 90 as
    // well.
    DoSummary(-85.0, ref, main.block.get(), 46, 14);
    // Slot 13 is 0 in all three entries, below 100, so the heading is followed by item 48.
    DoSummary(100.0, ref, main.block.get(), 39, 13);
    EXPECT_EQ(Read(ref), (std::vector<std::string>{"", Item(200, 46), "S1        ", "", Item(200, 39), Item(200, 48)}));
}

TEST_F(Summaries, TopTenTablesTheirEntriesAndTheOrderAfterwards) {
    Fill(25);
    for (int i = 1; i <= 25; ++i) {
        SecurityRec& e = main.block->entries[i];
        e.last = 100;
        e.netChange = float(i - 13);  // S13 unchanged, S14.. up, ..S12 down
        e.volume = 1000 * i;
        e.stockAlerts[16] = 500;
    }
    main.block->entries[25].kind = kKindGeneralMarket;                        // the largest gain, never a gainer
    main.block->entries[1].kind = kKindSpread;                                // the largest loss, never a loser
    main.block->entries[20].last = 7, main.block->entries[20].netChange = 7;  // previous close 0
    main.block->currentRow = 4;
    int16_t ref = Report();
    DoTopTen(ref, main.rec.get());
    std::vector<std::string> lines = Read(ref);
    for (int i = 1; i <= 25; ++i) EXPECT_EQ(main.block->entries[i].listIndex, i) << "order restored";
    EXPECT_EQ(main.block->currentRow, 4);
    EXPECT_EQ(main.block->entries[20].stockAlerts[49], 0.0f);
    // S24 closed at 100 after a gain of 11, so the percent is taken from the previous close of 89,
    // not from 100.
    EXPECT_FLOAT_EQ(main.block->entries[24].stockAlerts[49], 11.0f / 89.0f * 100.0f);
    EXPECT_FLOAT_EQ(main.block->entries[24].stockAlerts[48], 24000.0f / 500.0f * 100.0f);
    auto table = [&](int16_t item) {
        std::vector<std::string> rows;
        size_t at = 0;
        while (at < lines.size() && lines[at] != Item(200, item)) ++at;
        // The rows begin two lines on from the heading, after the column labels, and a blank line
        // ends them. A heading that is missing gives no rows, so the size checks fail.
        for (size_t k = at + 2; k < lines.size() && !lines[k].empty(); ++k) rows.push_back(lines[k].substr(0, 10));
        return rows;
    };
    // Ten places S25, S24 .. S21, S19 .. S15 (S20's 0 % sorts below): S25 is general market.
    std::vector<std::string> gainers = table(49);
    ASSERT_EQ(gainers.size(), 9u);
    EXPECT_EQ(gainers[0], "S24       ");
    std::vector<std::string> losers = table(50);
    ASSERT_EQ(losers.size(), 9u) << "ten places from the bottom, the spread left out";
    EXPECT_EQ(losers[0], "S2        ");
    EXPECT_EQ(losers.back(), "S10       ");
    std::vector<std::string> volume = table(51);
    ASSERT_EQ(volume.size(), 10u);
    EXPECT_EQ(volume[0], "S25       ") << "any kind has a volume row";
    const std::string row = lines[std::find(lines.begin(), lines.end(), Item(200, 51)) - lines.begin() + 2];
    // 12 on a previous close of 88 is 13.6 %, and 25000 against an average volume of 500 is 5000
    // %.
    EXPECT_EQ(row, "S25           100.00     12.00      13.6     25000    5000.0");
}

// A symbol longer than the first column, alone or with a future's month, is written whole; the
// column widens for every row and for the labels, so the figures stay under their labels.
TEST_F(Summaries, LongSymbolsAreWrittenWholeUnderAWiderFirstColumn) {
    Fill(3);
    SetP(main.block->entries[1].symbol, "GC`G27");
    SetP(main.block->entries[1].contractMonth, "02/27");
    SetP(main.block->entries[2].symbol, "Real Looking Glass");
    for (int i = 1; i <= 3; ++i) {
        SecurityRec& e = main.block->entries[i];
        e.last = 100;
        e.netChange = float(i);
        e.volume = 1000 * i;
    }
    int16_t ref = Report();
    DoTopTen(ref, main.rec.get());
    const std::vector<std::string> lines = Read(ref);
    const auto at = std::find(lines.begin(), lines.end(), Item(200, 51));
    ASSERT_NE(at, lines.end());
    ASSERT_GE(lines.end() - at, 5);
    const std::string labels = at[1];
    std::vector<std::string> rows(at + 2, at + 5);
    const std::string wide = "Real Looking Glass ";
    EXPECT_EQ(labels.substr(0, wide.size()), "Symbol" + std::string(wide.size() - 6, ' '));
    // The volume table starts with the largest, so the rows run from entry 3 down to entry 1 and
    // the long symbol is in rows[1].
    EXPECT_EQ(rows[1].substr(0, wide.size()), wide) << "the longest symbol whole, a blank after it";
    EXPECT_EQ(rows[2].substr(0, wide.size()), "GC`G27 02/27" + std::string(wide.size() - 12, ' '));
    // The column just past the word Last; the price is right-aligned, so its final digit stands
    // just before it.
    const size_t last = labels.find("Last") + 4;
    for (const std::string& row : rows) {
        ASSERT_GT(row.size(), last);
        EXPECT_EQ(row.substr(last - 6, 6), "100.00") << "the price ends under its label: " << row;
    }
}
