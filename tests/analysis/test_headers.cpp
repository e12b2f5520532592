// Report headers: the quote lines of a security and the breadth lines of a market entry.
#include "analysis/headers.h"
#include "tests/analysis/report_fixture.h"

using listtest::SetP;

// All three headers go into one report, two lines each, with the record changed between calls.
TEST_F(ReportTest, SecurityHeaderLinesWithAndWithoutVolumeAndMonth) {
    SecurityRec e{};
    SetP(e.name, "Crude");
    SetP(e.symbol, "CL");
    SetP(e.contractMonth, "03/27");
    e.priceFormat = 2;
    // The change is printed with its sign after DOWN and without a leading zero, so -0.25 reads
    // -.25.
    e.last = 61.5f, e.high = 62, e.low = 60, e.open = 60.5f, e.netChange = -0.25f, e.lastDate = 7003;
    e.volume = 1200, e.openInterest = 0;
    int16_t ref = Report();
    WriteHeaderInfo(e, ref);
    // A zero length byte makes the month an empty Pascal string, and the symbol then stands alone
    // in the brackets. A zero volume or open interest drops its V/ or I/ part instead of printing
    // 0.
    e.contractMonth[0] = 0, e.netChange = 0, e.volume = 0, e.openInterest = 55;
    WriteHeaderInfo(e, ref);
    e.netChange = 1, e.openInterest = 0;
    WriteHeaderInfo(e, ref);
    const std::string d = Date(7003);
    // Read closes the file before reading it back, so it must come after the last write.
    EXPECT_EQ(Read(ref), (std::vector<std::string>{
                             "Crude(CL 03/27) Last 61.50 DOWN -.25", d + " C/61.50 H/62.00 L/60.00 O/60.50 V/1200",
                             "Crude(CL) Last 61.50 Unch", d + " C/61.50 H/62.00 L/60.00 O/60.50 I/55",
                             "Crude(CL) Last 61.50 UP 1.00", d + " C/61.50 H/62.00 L/60.00 O/60.50"}));
}

// The rows try the spellings of a symbol, with and without a leading sign and in either case, and
// then each divisor of the index at zero.
TEST_F(ReportTest, MarketHeaderExchangesAndTheTradersIndex) {
    struct Row {
        const char* symbol;
        float declines, upVolume;
        int32_t downVolume;
        const char* exchange;
        bool index;
    } rows[] = {
        {"am", 500, 300, 100, "  American Stock Exchange ", true},
        {"*AADV", 500, 300, 100, "  American Stock Exchange ", true},
        {"ot", 500, 300, 100, "  NASDAQ OTC Exchange ", true},
        {"ADVQ", 500, 300, 100, "  NASDAQ OTC Exchange ", true},  // the "$" series, as the list shows it
        {"$advq", 500, 300, 100, "  NASDAQ OTC Exchange ", true},
        {"$ADVA", 500, 300, 100, "  American Stock Exchange ", true},
        {"ADV", 500, 300, 100, "  New York Stock Exchange ", true},
        {"NY", 0, 300, 100, "  New York Stock Exchange ", false},
        {"NY", 500, 300, 0, "  New York Stock Exchange ", false},
    };
    for (const Row& r : rows) {
        SecurityRec e{};
        SetP(e.name, "Breadth");
        SetP(e.symbol, r.symbol);
        // A market entry keeps its breadth figures in the price fields: advances in open, declines
        // in high, up volume in last and down volume in volume.
        e.lastDate = 7003, e.open = 1000, e.high = r.declines, e.last = r.upVolume, e.volume = r.downVolume;
        // Report deletes the old file and makes a new one, so the lines read back belong to this
        // row alone.
        int16_t ref = Report();
        WriteGMHeaderInfo(e, ref);
        std::vector<std::string> lines = Read(ref);
        // The index divides by the declines and, through the volume ratio, by the down volume.
        // With either at zero its line is left out and four lines remain.
        ASSERT_EQ(lines.size(), r.index ? 5u : 4u) << r.symbol;
        EXPECT_EQ(lines[0], "Breadth" + std::string(r.exchange) + Date(7003));
        EXPECT_EQ(lines[1], "   Advances 1000   Declines " + std::to_string(int(r.declines)));
        EXPECT_EQ(lines[2], "   Up Volume 300   Dn Volume " + std::to_string(r.downVolume));
        if (r.index) EXPECT_EQ(lines[3], "   Trader's Index 0.67") << "(1000 / 500) / (300 / 100)";
        // Lines drops an empty remainder at the end of a file, so an empty last entry is a blank
        // line that was really written to close the header.
        EXPECT_EQ(lines.back(), "");
    }
}
