// The market pulse's fraction tokens written out in place, against lines worked by hand, and
// the page table's defaults (built in and in the application's resources) against the table
// of page numbers.
#include <cstring>
#include <string>

#include "feed/pulse.h"
#include "foundation/resfile.h"
#include "platform/bigendian.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "tests/feed/feed_fixture.h"

namespace {
std::string Converted(std::string line) {
    line.resize(80, ' ');
    ConvertTokens(line.data());
    return line;
}
std::string Pair(int k) { return std::string{char(0xE0 + 2 * (k - 1)), char(0xE1 + 2 * (k - 1))}; }

TEST(PulseTokens, FractionsAreWrittenAfterTheWholeNumber) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"     12" + Pair(12), "    12.75"},  // the space leaves, the number closes up
        {"X 7" + Pair(1), "X7`01"},           // sixteenths in the backquote notation
        {"ITEM03    27" + Pair(3), "ITEM03   27`03"},
        {"A 10" + Pair(8), "A10.5 "},                          // a half: ".5" and a space
        {"1234" + Pair(4), "123.25"},                          // no space: the last digit becomes the point
        {" 56" + Pair(14), " 5.88"},                           // a space at position 0 is never found
        {Pair(2) + "rest", "1" + Pair(2).substr(1) + "rest"},  // no room before the pair: not written out
        {"9 " + std::string(1, char(0xE2)) + "x", "9 1x"},     // a first byte alone shows a numerator of 1
        // Another byte between the two of a pair forgets the first.
        {"9 1" + Pair(2).substr(0, 1) + "\x07" + Pair(2).substr(1), "9 11\x07" + Pair(2).substr(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        std::string got = Converted(c.in);
        EXPECT_EQ(got.size(), 80u);
        EXPECT_EQ(got.substr(0, c.out.size()), c.out);
        EXPECT_EQ(got.find_first_not_of(' ', c.out.size()), std::string::npos);
    }
}

TEST(PulseTable, TheDefaultsMatchThePagesAndTheApplicationsCopy) {
    int16_t t[kPulseEntries];
    DefaultPulseTable(t);
    const std::pair<int, int16_t> expected[] = {{0, 0},    {1, -102}, {3, 104},  {20, 0},    {21, -202}, {24, 205},
                                                {40, 100}, {60, 200}, {61, 401}, {74, -604}, {82, -750}, {83, 0},
                                                {91, 801}, {94, 903}, {95, 0},   {99, 0}};
    for (auto [k, v] : expected) EXPECT_EQ(t[k], v) << "entry " << k;
    feedtest::AppResources res;
    ASSERT_GT(g.appResFile, 0);
    uint8_t raw[200];
    ASSERT_EQ(LoadArray(g.appResFile, kGNRLType, 200, kPulseTableID, raw), noErr);
    for (int i = 0; i < kPulseEntries; ++i) EXPECT_EQ(GetI16BE(raw + 2 * i), t[i]) << "entry " << i;
    // Without a preferences copy the window and the dialog read the application's.
    const int16_t prefs = g.prefsResFile;
    g.prefsResFile = -1;
    int16_t loaded[kPulseEntries];
    LoadPulseTable(loaded);
    g.prefsResFile = prefs;
    EXPECT_EQ(std::memcmp(loaded, t, sizeof t), 0);
}
}  // namespace
