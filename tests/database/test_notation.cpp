// Symbol notations both ways, with today pinned, including symbols no rule fits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "database/datafile.h"
#include "database/notation.h"
#include "platform/datetime.h"
#include "foundation/dates.h"
#include "records/globals.h"

namespace {
// Builds a Pascal string: the length goes in byte 0, the text follows, and no terminator is
// written. One byte holds the length, so t may have at most 255 characters.
void Set(Str255 s, const std::string& t) {
    s[0] = uint8_t(t.size());
    std::memcpy(s + 1, t.data(), t.size());
}
std::string Text(const Str255 s) { return std::string((const char*)s + 1, s[0]); }

// Turns a calendar date at midnight into the 16-bit day number that g.today holds: whole days from
// the seconds count, shifted by kDay1904.
int16_t DayOf(int year, int month, int day) {
    DateTimeRec d{int16_t(year), int16_t(month), int16_t(day), 0, 0, 0, 0};
    int64_t secs;
    DateToSeconds(&d, &secs);
    return int16_t(secs / 86400 - kDay1904);
}

enum Rule { kIndex, kSignal, kOption, kFuture, kBackOption, kBackIndex };
struct Case {
    Rule rule;
    std::string in, month, want;
};

// Runs one rule on a Pascal copy of the input. The converters rewrite s in place, so an unchanged
// result means that the rule declined the symbol.
std::string Apply(const Case& c) {
    Str255 s, m;
    Set(s, c.in);
    Set(m, c.month);
    switch (c.rule) {
        case kIndex: ConvertVQToAmbrel(s); break;
        case kSignal: ConvertSignalToAmbrel(s); break;
        case kOption: ConvertVQOptionToAmbrel(s); break;
        case kFuture: ConvertVQFToAmbrel(s, m); break;
        case kBackOption: ConvertAmbrelToVQ(s, m, kKindOption); break;
        case kBackIndex: ConvertAmbrelToVQ(s, m, kKindIndex); break;
    }
    return Text(s);
}
}  // namespace

TEST(Notation, StoredToFeedAndBack) {
    // Option symbols going back take their year from g.today, so the expected 26 holds only while
    // today is pinned.
    g.today = DayOf(2026, 1, 15);
    const Case cases[] = {
        {kIndex, "*DWI X", "", "DJI"},
        {kIndex, "*dwi x", "", "DJI"},
        {kIndex, "*UDX", "", "DX`A"},
        {kIndex, "*XYZ", "", "XYZ"},
        {kIndex, "", "", ""},
        {kSignal, "$TICKA", "", "TICKA"},
        {kSignal, "$COMPQ", "", "COMPX"},
        {kSignal, "$XYZ", "", "XYZ"},
        {kOption, "CIBMAE26", "", "IBM AE"},
        {kOption, "CIB AE26", "", "IB AE"},
        {kOption, "CIBMAE", "", "CIBMAE"},  // six characters: unchanged
        {kOption, "CIB=AE26", "", "CIB=AE26"},
        {kFuture, "ES", "03/99", "ES`H99"},
        {kFuture, "ES", "12/07", "ES`Z07"},
        {kFuture, "ES", "15/00", "ES15/00"},
        {kFuture, "ES", "13/99", "ES"},  // no such month: unchanged
        {kFuture, "ES", "3/9", "ES"},    // shorter than mm/yy
        {kFuture, "ES", "ab/99", "ES"},
        {kBackOption, "IBM AE", "", "CIBMAE26"},
        {kBackOption, "ibm ae", "", "CIBMAE26"},
        {kBackOption, "IB", "", "IB"},  // shorter than the rule needs
        {kBackOption, "IBM A=", "", "IBM A="},
        {kBackOption, "IBM 9E", "", "IBM 9E"},  // no month letter
        {kBackIndex, "DJI", "", "*DWI X"},
        {kBackIndex, "ABC", "", "*ABC"},
        {kBackIndex, "ABC.X", "", "ABC.X"},
        {kBackIndex, "*ABC", "", "*ABC"},
        {kBackIndex, "", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Apply(c), c.want) << c.in << " " << c.month;

    // A month letter before the current month means next year: in May 2026, A (January) gives 27,
    // while E (May) still gives 26.
    g.today = DayOf(2026, 5, 4);
    EXPECT_EQ(Apply({kBackOption, "IBM AE", "", ""}), "CIBMAE27");
    EXPECT_EQ(Apply({kBackOption, "IBM EE", "", ""}), "CIBMEE26");  // May itself is not earlier
    // The year is kept to two digits across the century: January after December 1999 is 2000,
    // written 00.
    g.today = DayOf(1999, 12, 1);
    EXPECT_EQ(Apply({kBackOption, "IBM AE", "", ""}), "CIBMAE00");
}

TEST(Notation, LongSymbolsStayInsideTheString) {
    Str255 s, m;
    // The suffix `H99 needs four more bytes, and 253 + 4 = 257 exceeds 255, so the length must
    // stay 253.
    Set(s, std::string(253, 'A'));
    Set(m, "03/99");
    ConvertVQFToAmbrel(s, m);
    EXPECT_EQ(s[0], 253);
    // A full string has no room for the leading asterisk, so the first character must still be B.
    Set(s, std::string(255, 'B'));
    ConvertAmbrelToVQ(s, m, kKindIndex);
    EXPECT_EQ(s[0], 255);
    EXPECT_EQ(s[1], 'B');
}
