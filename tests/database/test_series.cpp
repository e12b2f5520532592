// Option series, futures contracts and the futures symbol parser with today pinned in May
// 2026, the 'futi' defaults, and the names a data file may be created under.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "database/series.h"
#include "platform/datetime.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "tests/database/datafile_fixture.h"

using namespace dftest;

namespace {
std::string T(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }
// Stores a length byte and the characters, with no terminator, so the target needs size + 1 bytes
// and the text at most 255 characters.
void SetP(uint8_t* s, const std::string& t) {
    s[0] = uint8_t(t.size());
    std::memcpy(s + 1, t.data(), t.size());
}
// Integer division drops the time of day, and subtracting 29585 brings the count onto the int16_t
// day scale that g.today is set with.
int16_t DayOf(int16_t y, int16_t m, int16_t d) {
    DateTimeRec r{y, m, d, 0, 0, 0, 0};
    int64_t secs = 0;
    DateToSeconds(&r, &secs);
    return int16_t(secs / 86400 - 29585);
}

// The expected years depend on today's month, so the day is pinned before each test. The record
// starts zeroed but is reused between calls within a test.
struct SeriesTest : ::testing::Test {
    std::unique_ptr<SecurityRec> rec = std::make_unique<SecurityRec>();
    void SetUp() override { g.today = DayOf(2026, 5, 15); }
};

// The month and strike arguments count from 0 and are added to letters: 'M' with 5 gives R, strike
// 19 gives T. The root is padded to three characters, hence the two blanks in "CF  EC27". Strike 2
// is named 15, that is 5 * (2 + 1).
TEST_F(SeriesTest, OptionSymbolsAndNames) {
    const uint8_t ibm[] = {3, 'I', 'B', 'M'};
    MakeOptions(rec.get(), ibm, 'A', 0, 0);
    EXPECT_EQ(T(rec->symbol), "CIBMAA27");
    EXPECT_EQ(T(rec->name), "IBM-Jan5C");
    EXPECT_EQ(rec->kind, 6);
    EXPECT_FLOAT_EQ(rec->pointValue, 100.0f);
    MakeOptions(rec.get(), ibm, 'M', 5, 19);  // a June put, strike 19
    EXPECT_EQ(T(rec->symbol), "CIBMRT26");
    EXPECT_EQ(T(rec->name), "IBM-JunVP");
    const uint8_t f[] = {1, 'F'};
    MakeOptions(rec.get(), f, 'A', 4, 2);  // May is the current month: next year
    EXPECT_EQ(T(rec->symbol), "CF  EC27");
    EXPECT_EQ(T(rec->name), "F-May15C");
}

// Months count from 0 here too: 2 is March, already past in May 2026, so it becomes 03/27, while 5
// is June and stays in 2026.
TEST_F(SeriesTest, ContractsTakeTheYearOfTheirMonth) {
    const uint8_t name[] = {6, 'S', '&', 'P', ' ', 'E', 'M'};
    MakeContract(rec.get(), name, 2);
    EXPECT_EQ(T(rec->contractMonth), "03/27");
    EXPECT_EQ(T(rec->name), "S&P EM Mar 27");
    MakeContract(rec.get(), name, 5);
    EXPECT_EQ(T(rec->contractMonth), "06/26");
    EXPECT_EQ(rec->kind, 2);
}

// After a backquote, a two-digit year is taken as typed (H99 gives 03/99). With one digit or none
// the year comes from today, so H5, H9 and a bare H all give 03/27. Symbols that do not split,
// such as GOLD, stay whole and take the current month, 05/26.
TEST_F(SeriesTest, FuturesSymbolsSplitIntoRootAndMonth) {
    struct Row {
        const char* typed;
        const char* root;
        const char* month;
    };
    const Row rows[] = {
        {"ES`H99", "ES", "03/99"}, {"ABC`H05", "ABC", "03/05"}, {"C`H5", "C", "03/27"},    {"C`H05", "C", "03/05"},
        {"SZ07", "SZ07", "05/26"}, {"ESU07", "E", "09/07"},     {"ES.U07", "ES", "09/07"}, {"es`z26", "ES", "12/26"},
        {"GOLD", "GOLD", "05/26"}, {"ES`H9", "ES", "03/27"},    {"ABC`H", "ABC", "03/27"},
    };
    for (const Row& r : rows) {
        Str255 s;
        SetP(s, r.typed);
        ParseFuturesSymbol(s, rec.get());
        EXPECT_EQ(T(rec->symbol), r.root) << r.typed;
        EXPECT_EQ(T(rec->contractMonth), r.month) << r.typed;
    }
}

namespace {
struct Row2 {
    const char* in;
    const char* out;
};
}  // namespace

// Just a leading '!' is dropped: "A!" keeps its own, and "!" alone leaves an empty symbol.
TEST_F(SeriesTest, TransferDropsTheRefusedMarkOnly) {
    auto copy = std::make_unique<SecurityRec>();
    const Row2 rows[] = {{"!IBM", "IBM"}, {"IBM", "IBM"}, {"!", ""}, {"", ""}, {"A!", "A!"}};
    for (const Row2& r : rows) {
        SetP(rec->symbol, r.in);
        SetP(rec->name, "Intl Business");
        rec->kind = 1;
        rec->tick = 0.01f;
        XferDitlInfo(rec.get(), copy.get());
        EXPECT_EQ(T(copy->symbol), r.out) << r.in;
        EXPECT_EQ(T(copy->name), "Intl Business");
        EXPECT_EQ(copy->kind, 1);
        EXPECT_FLOAT_EQ(copy->tick, 0.01f);
        EXPECT_EQ(T(rec->symbol), r.in) << "the source keeps its mark";
    }
    // Source and destination may be the same record; the mark is then removed in place.
    SetP(rec->symbol, "!ES");
    XferDitlInfo(rec.get(), rec.get());
    EXPECT_EQ(T(rec->symbol), "ES");
}

TEST_F(SeriesTest, FutiDefaultsAndTheirAbsence) {
    ScratchHome home;
    std::vector<uint8_t> futi = Pstr("Natural Gas");
    // The name field takes 16 bytes, zero padded; the tick code, price format and point value
    // follow it.
    futi.resize(16, 0);
    U16(futi, 23);
    U16(futi, 3);
    F32(futi, 10000.0f);
    WriteBytes(home.Path("App.rsrc"), BuildFork({{"futi", 200, "NG", 0, futi}}));
    g.appResFile = KWOpenResForkFile(home.Path("App.rsrc"), 1);
    const uint8_t ng[] = {2, 'N', 'G'}, zz[] = {2, 'Z', 'Z'};
    EXPECT_EQ(LoadFInfo(rec.get(), ng), 23);
    EXPECT_EQ(T(rec->name), "Natural Gas");
    EXPECT_EQ(rec->priceFormat, 3);
    EXPECT_FLOAT_EQ(rec->pointValue, 10000.0f);
    // No resource is named ZZ, so the symbol serves as the name, and the values loaded for NG must
    // be replaced in the same record.
    EXPECT_EQ(LoadFInfo(rec.get(), zz), 9);
    EXPECT_EQ(T(rec->name), "ZZ");
    EXPECT_FLOAT_EQ(rec->pointValue, 100.0f);
    CloseResFile(g.appResFile);
    // Later tests must not look resources up through the closed file.
    g.appResFile = -1;
}

// Leading dots and control characters vanish, while '/' and ':' turn into '-'. The result can be
// empty, as for "..", and is cut at 31 characters even where that leaves a blank at the end.
TEST(SafeFileName, FeedNamesBecomeHarmlessFileNames) {
    struct Row {
        const char* in;
        const char* out;
    };
    const Row rows[] = {{"../etc/passwd", "-etc-passwd"},
                        {"A:B/C", "A-B-C"},
                        {"..", ""},
                        {"Tab\there\x01", "Tabhere"},
                        {"Normal Name", "Normal Name"},
                        {"A very long security name that goes on", "A very long security name that "}};
    for (const Row& r : rows) {
        Str255 in, out;
        SetP(in, r.in);
        SafeFileName(in, out);
        EXPECT_EQ(T(out), r.out) << r.in;
    }
}
}  // namespace
