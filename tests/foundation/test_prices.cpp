// Price formats and price text: the format rule, decimal and fraction text (with the carry
// and out-of-range cases), reading typed prices back, and the small numeric helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "foundation/numbers.h"
#include "foundation/prices.h"
#include "foundation/strings.h"
#include "platform/geometry.h"
#include "tests/foundation/pstring_fixture.h"

namespace {

// Checks price formatting and parsing, then the rounding, label and point helpers beside them.
// Price, Read and Tick wrap the functions that answer through an out parameter, so the tables can
// compare plain strings and floats. Tables pin single cases, while the sweeps run through cents,
// decimals and sixty-fourths. The round trip writes a price with FloatToString and reads it with
// StringToFloat, so a change to either side's notation shows up there.
std::string Price(float v, int16_t format) {
    Str255 out;
    FloatToString(v, format, out);
    return Text(out);
}

// The start value matches no expected result, so a call that leaves v unwritten fails. Empty text
// therefore has to store 0.
float Read(const std::string& text) {
    PStr s(text);
    float v = -999.0f;
    StringToFloat(s, &v);
    return v;
}

std::string Tick(int16_t k) {
    Str255 t;
    GetTickText(k, t);
    return Text(t);
}

TEST(Prices, DetermineFormatTable) {
    struct Case {
        int16_t stored, kind;
        float tick;
        int16_t want;
    };
    // The tick size drives most rows: 0.125 gives -8, 0.25 gives -16 and 0.001 gives 3. Stored
    // format and kind matter too: a tick of 0.025 gives 10 with kind 2 but 2 with kind 1, and a
    // tick of 0 keeps the stored 2.
    const Case cases[] = {
        {2, 2, 0.025f, 10}, {2, 1, 0.025f, 2},     {1, 1, 0.125f, -8},    {-2, 2, 1.0f / 32, -2}, {1, 2, 0.01f, 0},
        {2, 1, 0.1f, 1},    {1, 1, 0.1f, 1},       {3, 1, 0.001f, 3},     {2, 1, 0.0001f, 4},     {2, 1, 5.0f, 0},
        {1, 1, 5.0f, 0},    {-8, 2, 5.0f, 0},      {1, 1, 1.0f / 64, -1}, {1, 1, 1.0f / 16, -4},  {1, 1, 0.25f, -16},
        {-1, 1, 0.5f, -32}, {1, 1, 1.0f / 128, 0}, {2, 1, 0.0f, 2},       {2, 1, 0.01f, 2},       {2, 1, 0.05f, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetermineFormat(c.stored, c.kind, c.tick), c.want) << c.stored << " " << c.kind << " " << c.tick;
}

TEST(Prices, FloatToStringTable) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float v;
        int16_t format;
        const char* want;
    };
    // Digits are cut, not rounded: -42.75 at one decimal is -42.7. Zero is a bare 0 without
    // decimals, while 0.5 at no decimals is empty because a zero integer part is not written.
    // 2147483520 is the largest float below 2^31 and still prints in full.
    const Case cases[] = {
        {0.0f, 2, "0"},
        {0.0f, 0, "0"},
        {0.0f, 10, "0"},
        {-0.0f, 4, "0"},
        {12.5f, 2, "12.50"},
        {0.5f, 2, ".50"},
        {-0.5f, 2, "-.50"},
        {1.999f, 2, "2.00"},
        {1.05f, 2, "1.05"},
        {0.5f, 0, ""},
        {-0.5f, 0, "-"},
        {1.5f, 7, "1.50"},
        {1.5f, 11, "1.50"},
        {3.0f, 0, "3"},
        {-42.75f, 1, "-42.7"},
        {1.2345678f, 6, "1.234567"},
        {1.03f, 10, "1.025"},
        {1.08f, 10, "1.075"},
        {1.02f, 10, "1.025"},
        {1.05f, 10, "1.050"},
        {1.13f, 10, "1.125"},
        {1.0f, 10, "1.000"},
        {0.55f, 10, ".550"},
        // the carry into the integer part
        {1.99f, 2, "1.99"},
        {0.995f, 3, ".995"},
        {12.995f, 3, "12.995"},
        {0.9951f, 4, ".9951"},
        {1.99f, 1, "2.0"},
        {0.99f, 2, ".99"},
        {-1.999f, 2, "-2.00"},
        {-0.9999f, 2, "-1.00"},
        {0.9999f, 3, "1.000"},
        {0.995f, 0, "1"},
        {-0.995f, 0, "-1"},
        {65536.99f, 2, "65536.99"},
        // prices at .99 whose float lies a little above them are still those prices
        {186.99f, 2, "186.99"},
        {39.99f, 2, "39.99"},
        {-186.99f, 2, "-186.99"},
        {186.999f, 2, "187.00"},
        {186.99f, 0, "187"},
        {12.999f, 3, "12.999"},
        {12.9999f, 3, "13.000"},
        // values no 32-bit integer part can hold print as zero
        {nan, 2, "0"},
        {inf, 2, "0"},
        {-inf, 0, "0"},
        {3.0e9f, 2, "0"},
        {-2147483648.0f, 4, "0"},
        {nan, -8, "0"},
        {inf, -2, "0"},
        {5.0e9f, -1, "0"},
        {2147483520.0f, 2, "2147483520.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(Price(c.v, c.format), c.want) << c.v << " in " << c.format;
}

// Every price in cents shows as itself at two decimals, up to where a float can still tell
// cents apart (below 65,536): up to 5,000, and around the sizes of the indexes.
TEST(Prices, EveryCentPriceShowsAsItself) {
    int wrong = 0;
    std::vector<int> wholes;
    for (int w = 0; w < 5000; ++w) wholes.push_back(w);
    for (int from : {16000, 32000, 43000, 64536})
        for (int w = from; w < from + 1000; ++w) wholes.push_back(w);
    for (int whole : wholes)
        for (int cents = 0; cents < 100; ++cents) {
            char want[32];
            std::snprintf(want, sizeof want, "%d.%02d", whole, cents);
            const float v = std::strtof(want, nullptr);
            std::string shown = Price(v, 2);
            // The formatter writes no 0 before the point, so want + 1 skips it; zero itself is the
            // single exception.
            std::string expect = v == 0 ? "0" : whole == 0 ? std::string(want + 1) : std::string(want);
            if (shown != expect && ++wrong <= 5) ADD_FAILURE() << want << " shows as " << shown;
        }
    EXPECT_EQ(wrong, 0);
}

// At 1..6 decimals the text has exactly that many decimals and is the value truncated
// (within the tolerance the format allows), never an overflowed digit string.
TEST(Prices, DecimalTextNeverOverflowsItsDigits) {
    for (int d = 1; d <= 6; ++d) {
        double unit = std::pow(10.0, -d);
        for (int i = -3000; i <= 3000; ++i) {
            // The four series give ordinary fractions, values at the two-decimal carry limit,
            // values just under the next integer, and sevenths, which no decimal text holds
            // exactly.
            for (float v : {float(i) * 0.0137f, float(i) + 0.99f, float(i) + 0.999999f, float(i) / 7.0f}) {
                std::string t = Price(v, int16_t(d));
                if (v == 0) continue;
                size_t dot = t.find('.');
                ASSERT_NE(dot, std::string::npos) << v << " " << d;
                ASSERT_EQ(t.size() - dot - 1, size_t(d)) << v << " at " << d << " gave " << t;
                std::string num = t;
                // Puts back the 0 that the text leaves out. The sign case comes first and leaves a
                // minus in front, so the second test does not fire as well.
                if (num[0] == '-' && num[1] == '.') num.insert(1, "0");
                if (num[0] == '.') num.insert(0, "0");
                double back = std::strtod(num.c_str(), nullptr);
                // Cutting may lose up to one unit of the last place; the small extras absorb
                // rounding in the arithmetic of the check itself.
                ASSERT_LE(std::fabs(back - double(v)), unit * 1.0001 + 1e-9 * std::fabs(v))
                    << v << " at " << d << " gave " << t;
            }
        }
    }
}

TEST(Prices, FractionTable) {
    struct Case {
        float v;
        int16_t format;
        std::string want;
    };
    // The mark names the denominator: ` is sixteenths, ' is thirty-seconds and ^ is sixty-fourths,
    // with two digits after it. Format -8 takes the coarsest one that is exact: 5.0625 is 5`01,
    // 5.09375 is 5'03 and 5.015625 is 5^01. Format -1 stays with sixty-fourths, so 5.96875 is 5^62
    // there. A whole price has no mark.
    const Case cases[] = {
        {5.5f, -2, "5'16"},     {5.03125f, -2, "5'01"},  {5.25f, -1, "5^16"},       {5.0625f, -8, "5`01"},
        {5.09375f, -8, "5'03"}, {5.015625f, -8, "5^01"}, {5.5f, -8, "5" + Tick(4)}, {0.5f, -2, "'16"},
        {-0.5f, -2, "-'16"},    {-5.5f, -2, "-5'16"},    {5.0f, -2, "5"},           {5.1f, -3, "5.10"},
        {5.0f, -3, "5"},        {0.0f, -2, "0"},         {0.0f, -8, "0"},           {5.5625f, -16, "5`09"},
        {5.6875f, -4, "5`11"},  {5.34375f, -8, "5'11"},  {5.984375f, -8, "5^63"},   {-5.125f, -8, "-5" + Tick(1)},
        {5.96875f, -1, "5^62"}, {5.96875f, -2, "5'31"},
    };
    for (const Case& c : cases) {
        Str255 out;
        FloatToFraction(c.v, c.format, out);
        EXPECT_EQ(Text(out), c.want) << c.v << " in " << c.format;
        EXPECT_EQ(Price(c.v, c.format), c.want) << c.v << " in " << c.format;
    }
}

TEST(Prices, StringToFloatTable) {
    struct Case {
        const char* text;
        float want;
    };
    // The sign covers the fraction too, so -5'16 is -5.5 and not -4.5. One digit after a mark
    // counts as it stands: 5'8 is 5 + 8/32 = 5.25. A zero denominator drops the fraction, and text
    // after the number is ignored.
    const Case cases[] = {
        {"5'16", 5.5f},      {"5^32", 5.5f},     {"5 1/2", 5.5f},   {"5`08", 5.5f},
        {"-5'16", -5.5f},    {"-5 1/2", -5.5f},  {"1/2", 0.5f},     {"-1/2", -0.5f},
        {".5", 0.5f},        {"-.5", -0.5f},     {"5'8", 5.25f},    {"12.1234567", 12.123456f},
        {"  12.25", 12.25f}, {"-'16", -0.5f},    {"42", 42.0f},     {"-42", -42.0f},
        {"5.", 5.0f},        {"5 1/0", 5.0f},    {"1/16", 0.0625f}, {"-5^32", -5.5f},
        {"-5`08", -5.5f},    {"", 0.0f},         {"12.5 ", 12.5f},  {"1/2 x", 0.5f},
        {"-12.25", -12.25f}, {"3.14xyz", 3.14f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Read(c.text), c.want) << c.text;

    // The call edits the caller's string: leading blanks are removed in place, and a text of
    // blanks alone shrinks to one blank and reads as 0.
    PStr s("  12.25");
    float v = 0;
    StringToFloat(s, &v);
    EXPECT_EQ(s.str(), "12.25");
    PStr blanks("   ");
    StringToFloat(blanks, &v);
    EXPECT_EQ(blanks.str(), " ");
    EXPECT_EQ(v, 0.0f);
}

TEST(Prices, TickTextsReadBackAsTheirEighths) {
    for (int16_t k = 1; k <= 7; ++k) {
        EXPECT_FLOAT_EQ(Read(Tick(k)), k / 8.0f) << k;
        // The whole part stands directly before the tick text, so that text itself has to keep the
        // 5 and the fraction apart.
        EXPECT_FLOAT_EQ(Read("5" + Tick(k)), 5 + k / 8.0f) << k;
        EXPECT_FLOAT_EQ(Read("-5" + Tick(k)), -5 - k / 8.0f) << k;
    }
    for (int16_t k = 1; k <= kTickTextCount; ++k) EXPECT_GT(Read(Tick(k)), 0.0f) << k;
    EXPECT_EQ(Tick(0), "");
    EXPECT_EQ(Tick(25), "");
}

// Every sixty-fourth written in a fraction format reads back as the same price.
TEST(Prices, FractionTextRoundTrips) {
    for (int16_t format : {-1, -2, -4, -8, -16}) {
        // Format -2 writes thirty-seconds, so odd sixty-fourths have no exact text there and are
        // skipped.
        int step = format == -2 ? 2 : 1;
        for (int whole : {0, 5, -5, 123}) {
            for (int n = 0; n < 64; n += step) {
                // The fraction must point away from zero: -5 with n = 32 is -5.5, not -4.5.
                float v = whole + (whole < 0 ? -1.0f : 1.0f) * n / 64.0f;
                Str255 out;
                FloatToString(v, format, out);
                std::string text = Text(out);
                EXPECT_FLOAT_EQ(Read(text), v) << v << " in " << format << " as " << text;
            }
        }
    }
}

TEST(Prices, ConvertFracStringToLongAndLabels) {
    float v = 0;
    // The last argument is the 1-based position of the mark and the one before it the denominator:
    // the mark is character 3, and 16/32 gives 0.5.
    PStr frac("5 '16");
    ConvertFrac(frac, &v, 32, 3);
    EXPECT_FLOAT_EQ(v, 5.5f);
    PStr neg("-5'16");
    ConvertFrac(neg, &v, 32, 3);
    EXPECT_FLOAT_EQ(v, -5.5f);
    PStr bad("5'16");
    ConvertFrac(bad, &v, 32, 300);  // a mark position past the text reads nothing past it
    EXPECT_FLOAT_EQ(v, 5.0f);

    // Leading blanks are stripped from the string itself, and reading stops at the first character
    // that is no digit.
    PStr n("  -1234x");
    EXPECT_EQ(StringToLong(n), -1234);
    EXPECT_EQ(n.str(), "-1234x");

    PStr label("High");
    PStr prefix(": ");
    MakeLabel(label, 12.5f, 2, prefix);
    EXPECT_EQ(label.str(), "High: 12.50");
    // 254 characters leave room for one more, so only the colon of the prefix fits and the rest is
    // dropped.
    PStr full(std::string(254, 'a'));
    MakeLabel(full, 12.5f, 2, prefix);
    EXPECT_EQ(full.str(), std::string(254, 'a') + ":");
}

TEST(Prices, FindMultiplierTable) {
    struct Case {
        float v;
        double want;
    };
    // Below 1 the result is the power of ten that makes the value whole, as 0.125 * 1000 = 125.
    // From 1 up it is the next power above the value: 1 gives 10 and 10 gives 100.
    const Case cases[] = {{0.01f, 100}, {0.25f, 100},     {0.001f, 1000}, {0.5f, 10},    {1.0f, 10},
                          {10.0f, 100}, {0.0001f, 10000}, {0.0f, 1},      {0.125f, 1000}};
    for (const Case& c : cases) EXPECT_EQ(FindMultiplier(c.v), c.want) << c.v;
}

TEST(Numbers, RoundToTickTable) {
    struct Case {
        double v, tick, scale;
        float want;
    };
    // The value goes to the nearest tick, halves away from zero: 1.375 / 0.25 = 5.5 becomes 6
    // ticks, or 1.5. The result is then cut at the scale: 1.237 with scale 100 becomes 123 / 100 =
    // 1.23, although the tick is finer.
    const Case cases[] = {
        {1.3125, 0.25, 100, 1.25f},     {1.375, 0.25, 100, 1.5f}, {-1.375, 0.25, 100, -1.5f},
        {1.237, 0.001, 100, 1.23f},     {1.0, 0.25, 100, 1.0f},   {2.99, 0.25, 100, 3.0f},
        {7.0625, 0.125, 10000, 7.125f}, {0.0, 0.01, 100, 0.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(RoundToTick(c.v, c.tick, c.scale), c.want) << c.v;
    EXPECT_TRUE(std::isnan(RoundToTick(std::nan(""), 0.25, 100)));
    EXPECT_FLOAT_EQ(RoundToTick(1.3125, 1e30, 100), 1.0f);  // a tick beyond 32 bits
}

// The squares and swaps, and the alert test that so far passes every security.
TEST(Numbers, SquaresSwapsAndTheAlertTest) {
    EXPECT_EQ(SQR(-1.5), 2.25);
    EXPECT_EQ(SQRT(2.25), 1.5);
    EXPECT_TRUE(std::isnan(SQRT(-1.0)));
    int16_t a = -3, b = 7;
    SSwap(&a, &b);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, -3);
    float f = 0.25f, h = -8.5f;
    FSwap(&f, &h);
    EXPECT_EQ(f, -8.5f);
    EXPECT_EQ(h, 0.25f);
    // 1e300 is beyond the range of float, so a swap that went through a float would not keep it.
    double d = 1e300, e = -0.125;
    DSwap(&d, &e);
    EXPECT_EQ(d, -0.125);
    EXPECT_EQ(e, 1e300);
    FSSpec spec{};
    const int32_t values[4] = {1, 2, 3, 4};
    EXPECT_EQ(TestAlerts(&spec, values), noErr);  // a status the caller goes on after, never a cancel
}

TEST(Numbers, TruncationsAndPoints) {
    // Despite the name these cut toward zero: 1.239 would round to 1.24, and the negative case
    // gives -1.23.
    EXPECT_DOUBLE_EQ(RoundToTwo(1.239), 1.23);
    EXPECT_DOUBLE_EQ(RoundToTwo(-1.239), -1.23);
    EXPECT_DOUBLE_EQ(RoundToThree(2.71828), 2.718);
    EXPECT_EQ(FABS(-2.5f), 2.5f);
    EXPECT_EQ(POWER(2.0, -2), 0.25);
    bool ok = true;
    EXPECT_EQ(TruncToLong(-7.9, &ok), -7);
    EXPECT_TRUE(ok);
    // 2^31 is one past the largest 32-bit value; the result is then 0, and only the flag tells it
    // from a real 0.
    EXPECT_EQ(TruncToLong(2147483648.0, &ok), 0);
    EXPECT_FALSE(ok);

    Rect rects[4];
    SetRect(&rects[0], 0, 0, 100, 100);
    SetRect(&rects[1], 50, 50, 60, 60);
    SetRect(&rects[2], 0, 0, 20, 20);
    SetRect(&rects[3], 5, 5, 30, 30);
    Point inTwoAndThree{10, 10}, onlyInZero{90, 90};
    // The point also lies in rects[0], yet 2 is returned, so entry 0 does not win over a later
    // match. The answer is 0 too for a point that only entry 0 holds, and for a count of zero or
    // less.
    EXPECT_EQ(PointInRects(inTwoAndThree, rects, 3), 2);
    EXPECT_EQ(PointInRects(onlyInZero, rects, 3), 0);
    EXPECT_EQ(PointInRects(inTwoAndThree, rects, 0), 0);
    EXPECT_EQ(PointInRects(inTwoAndThree, rects, -5), 0);
}

}  // namespace
