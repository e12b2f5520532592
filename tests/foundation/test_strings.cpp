// Length-prefixed string routines: the documented cases, the Mac Roman comparison modes and
// a sweep over every length, position and count with exact-size heap buffers.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/strings.h"
#include "tests/foundation/pstring_fixture.h"

namespace {

// The longest text a length-prefixed string can hold, since the length is a single byte.
const std::string k255(255, 'x');

// The letters differ from one position to the next and repeat after 26, so a copy shifted by a few
// places does not compare equal as a run of one letter would.
std::string Letters(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(char('A' + i % 26));
    return s;
}

TEST(Strings, CopyAndJoinStopAt255) {
    PStr a(k255), b;
    CopyPStrings(a, b);
    EXPECT_EQ(b.str(), k255);
    // The old text in the target shows that copying an empty string does clear it.
    PStr empty, dst("junk");
    CopyPStrings(empty, dst);
    EXPECT_EQ(dst.str(), "");

    // 200 characters leave room for 55, so the first 55 of the 100 letters are added and the rest
    // dropped.
    PStr d200(std::string(200, 'a')), add(Letters(100));
    CatenatePStrings(d200, add);
    EXPECT_EQ(d200.str(), std::string(200, 'a') + Letters(55));

    // The delimiter takes the last free place and nothing of the field follows. At 255 characters
    // even the delimiter is left out.
    PStr d254(std::string(254, 'a')), field("field");
    CatDelimitPStrings(d254, field, ',');
    EXPECT_EQ(d254.str(), std::string(254, 'a') + ",");
    PStr full(k255);
    CatDelimitPStrings(full, field, ',');
    EXPECT_EQ(full.str(), k255);
    PStr line("a");
    CatDelimitPStrings(line, field, '\t');
    EXPECT_EQ(line.str(), "a\tfield");

    // Insertion is at the front: 10 new characters push the 250 old ones back, and the last 5 fall
    // off at 255.
    PStr s(std::string(250, 's')), prefix("0123456789");
    InsertInString(prefix, s);
    EXPECT_EQ(s.str(), "0123456789" + std::string(245, 's'));
    // Source and target are the same buffer here and in the join below. A routine that reads the
    // length again after changing it, or overwrites text it has yet to copy, gives a wrong result.
    PStr self("ab");
    InsertInString(self, self);
    EXPECT_EQ(self.str(), "abab");
    PStr twice("abc");
    CatenatePStrings(twice, twice);
    EXPECT_EQ(twice.str(), "abcabc");
}

struct PadCase {
    const char* name;
    std::string in;
    // A plain function pointer, so the lambdas in the table cannot capture and carry their widths
    // as constants.
    void (*op)(StringPtr);
    std::string want;
};

TEST(Strings, PaddingTable) {
    // A negative count makes AddSpaces set the length: -5 pads "abc" to 5 and -3 cuts "abcdef" to
    // 3. The negative of -32768 does not fit in 16 bits, and the result must still be a full 255.
    // PadLeft leaves a longer text whole, while PadRight cuts it to the width.
    const PadCase cases[] = {
        {"AddSpaces -5 pads", "abc", [](StringPtr s) { AddSpaces(s, -5); }, "abc  "},
        {"AddSpaces -3 cuts", "abcdef", [](StringPtr s) { AddSpaces(s, -3); }, "abc"},
        {"AddSpaces stops at 255", std::string(250, 'a'), [](StringPtr s) { AddSpaces(s, 10); },
         std::string(250, 'a') + "     "},
        {"AddSpaces -32768", "ab", [](StringPtr s) { AddSpaces(s, -32768); }, "ab" + std::string(253, ' ')},
        {"Spaces 3", "zz", [](StringPtr s) { Spaces(s, 3); }, "   "},
        {"Spaces negative", "zz", [](StringPtr s) { Spaces(s, -4); }, ""},
        {"PadLeft 12 to 5", "12", [](StringPtr s) { PadLeft(s, 5); }, "   12"},
        {"PadLeft longer unchanged", "123456", [](StringPtr s) { PadLeft(s, 5); }, "123456"},
        {"PadRight fill", "ab", [](StringPtr s) { PadRight(s, 4, '*'); }, "ab**"},
        {"PadRight cuts", "abcdef", [](StringPtr s) { PadRight(s, 3, '*'); }, "abc"},
        {"PadRight negative width", "abc", [](StringPtr s) { PadRight(s, -3, '*'); }, ""},
        {"QVPadRight blanks", "ab", [](StringPtr s) { QVPadRight(s, 4); }, "ab  "},
    };
    for (const PadCase& c : cases) {
        PStr s(c.in);
        c.op(s);
        EXPECT_EQ(s.str(), c.want) << c.name;
    }
}

struct CutCase {
    const char* routine;
    // Rightstr and Leftstr take no position, so pos is ignored in their rows.
    int pos, n;
    std::string want;
};

TEST(Strings, CuttingTable) {
    // Positions count from 1, so 3 and 2 give "CD". For Midstr and Extractstr a count of 0 means
    // the rest of the text, while Leftstr gives nothing for it. A position below 1 or past the end
    // gives an empty result.
    const CutCase cases[] = {
        {"Midstr", 3, 2, "CD"},        {"Midstr", 3, 0, "CDEF"},   {"Midstr", 3, 9, "CDEF"},
        {"Midstr", 7, 2, ""},          {"Midstr", 0, 2, ""},       {"Midstr", -4, 2, ""},
        {"Midstr", 1, -1, "ABCDEF"},   {"Rightstr", 0, 2, "EF"},   {"Rightstr", 0, 9, "ABCDEF"},
        {"Rightstr", 0, -1, ""},       {"Leftstr", 0, 0, ""},      {"Leftstr", 0, 2, "AB"},
        {"Leftstr", 0, 300, "ABCDEF"}, {"Extractstr", 3, 2, "CD"}, {"Extractstr", 2, 0, "BCDEF"},
        {"Extractstr", 0, 3, ""},
    };
    for (const CutCase& c : cases) {
        // The junk in dst makes an empty result prove that the routine wrote to it.
        PStr src("ABCDEF"), dst("junk");
        std::string r = c.routine;
        if (r == "Midstr") Midstr(src, dst, int16_t(c.pos), int16_t(c.n));
        else if (r == "Rightstr") Rightstr(src, dst, int16_t(c.n));
        else if (r == "Leftstr") Leftstr(src, dst, int16_t(c.n));
        else {
            // Extractstr cuts its argument in place, so the outcome is moved to dst for the common
            // check.
            Extractstr(src, int16_t(c.pos), int16_t(c.n));
            dst.Set(src.str());
        }
        EXPECT_EQ(dst.str(), c.want) << c.routine << " pos " << c.pos << " n " << c.n;
    }
    PStr ab("AB"), out;
    Rightstr(ab, out, 5);
    EXPECT_EQ(out.str(), "AB");
}

TEST(Strings, MidstrROverwritesWithoutTouchingLength) {
    PStr src("XY"), dst("abcdef");
    // The count of 5 is held to the 2 characters the source has, so positions 3 and 4 change and
    // the other four stay.
    MidstrR(src, dst, 3, 5);
    EXPECT_EQ(dst.str(), "abXYef");
    PStr one("XY"), d2("abcdef");
    MidstrR(one, d2, 6, 1);
    EXPECT_EQ(d2.str(), "abcdeX");
    MidstrR(one, d2, 0, 2);  // no position: nothing written
    EXPECT_EQ(d2.str(), "abcdeX");
}

TEST(Strings, InstrTable) {
    // Both start and want count from 1, and want is 0 when nothing is found.
    struct Case {
        std::string s, pat;
        int start;
        bool cs;
        int want;
    };
    // A start below 1 searches from the beginning. A match may begin at the start itself, as with
    // 5, but from 6 one character is left, too few for "BC".
    const Case cases[] = {
        {"ABCABC", "BC", 3, false, 5},
        {"ABCABC", "BC", 0, false, 2},
        {"ABCABC", "BC", 1, false, 2},
        {"ABCABC", "BC", -300, true, 2},
        {"xABCx", "abc", 1, false, 2},
        {"xABCx", "abc", 1, true, 0},
        {"ABC", "", 1, false, 0},
        {"", "A", 1, false, 0},
        {"AB", "ABC", 1, false, 0},
        {"ABCABC", "BC", 6, false, 0},
        {"ABCABC", "BC", 5, false, 5},
        // marks always count: e never matches \x8E (e acute), but case of it is ignored
        {"caf\x8E", "CAFE", 1, false, 0},
        {"caf\x8E", "CAF\x83", 1, false, 1},
    };
    for (const Case& c : cases) {
        PStr s(c.s), p(c.pat);
        EXPECT_EQ(Instr(s, p, int16_t(c.start), c.cs), c.want) << c.s << " / " << c.pat << " @" << c.start;
    }
}

TEST(Strings, EqualStringModes) {
    // The expected results in the order of the three calls below: case and marks both count, marks
    // alone count, neither counts.
    struct Case {
        std::string a, b;
        bool exact, noCase, neither;
    };
    // The modes loosen from left to right, so a pair equal in one column is equal in those after
    // it. Different lengths are unequal in each mode.
    const Case cases[] = {
        {"Zurich", "Zurich", true, true, true},
        {"zurich", "ZURICH", false, true, true},
        {"Z\x9F"
         "rich",
         "Zurich", false, false, true},  // u-umlaut vs u
        {"Z\x9F"
         "rich",
         "Z\x86"
         "RICH",
         false, true, true},  // u-umlaut vs U-umlaut
        {"\x8E"
         "T\x8E",
         "ETE", false, false, true},          // e acute folds to E
        {"\xCF", "\xCE", false, true, true},  // oe ligature vs OE
        {"\xD8", "\xD9", false, true, true},  // y-diaeresis vs Y-diaeresis
        {"abc", "abd", false, false, false},
        {"abc", "abcd", false, false, false},
        {"\xA7", "ss", false, false, false},  // sharp s is not "ss"
    };
    for (const Case& c : cases) {
        PStr a(c.a), b(c.b);
        EXPECT_EQ(EqualString(a, b, true, true), c.exact) << c.a << " " << c.b;
        EXPECT_EQ(EqualString(a, b, false, true), c.noCase) << c.a << " " << c.b;
        EXPECT_EQ(EqualString(a, b, false, false), c.neither) << c.a << " " << c.b;
    }
}

TEST(Strings, CStringConversions) {
    PStr s("AB");
    // Converts in place: the text moves down over the length byte and a zero ends it, which needs
    // no extra room.
    p2c(s);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s.s)), "AB");

    // Two returns and a zero after 255 characters need 258 bytes, hence the larger type.
    Str258 b{};
    b[0] = 2;
    b[1] = 'A';
    b[2] = 'B';
    p2cAddCR(b, true);
    const uint8_t want[] = {'A', 'B', 13, 13, 0};
    EXPECT_EQ(0, memcmp(b, want, 5));
    // The conversion has overwritten the length and moved the text, so the input is set up again.
    b[0] = 2;
    b[1] = 'A';
    b[2] = 'B';
    p2cAddDelimeter(b, '\t');
    const uint8_t want2[] = {'A', 'B', 9, 0};
    EXPECT_EQ(0, memcmp(b, want2, 4));

    char c[256];
    memset(c, 'q', 200);
    c[200] = 0;
    EXPECT_EQ(clen(c), 200);
    c2p(c);
    // The cast is needed where char is signed: a length of 200 would read as -56.
    EXPECT_EQ(uint8_t(c[0]), 200);
    EXPECT_EQ(c[1], 'q');

    PStr src("hello");
    // Five characters and the zero fit exactly. Unlike p2c, this form writes elsewhere and leaves
    // its source as it was.
    char out[6];
    SpecialP2C(src, out);
    EXPECT_STREQ(out, "hello");
    EXPECT_EQ(src.str(), "hello");
}

// Each routine against a full 255-character string, every buffer an exact-size heap block
// (256 bytes, 258 for the delimiter forms), over positions and counts of every kind.
TEST(Strings, SanitizerSweepOfEveryRoutine) {
    // The values sit around the points where a 16-bit count, a signed byte or the 255 limit could
    // go wrong.
    const std::vector<int> values = {-32768, -300, -2,  -1,  0,   1,   2,   3,   127,
                                     128,    200,  253, 254, 255, 256, 257, 300, 32767};
    const std::vector<std::string> texts = {"", "a", k255, Letters(255), std::string(128, 'm')};
    auto buf = [](const std::string& t) { return ExactBuffer(256, t); };
    for (const std::string& t : texts) {
        for (const std::string& u : texts) {
            auto a = buf(t), b = buf(u);
            CopyPStrings(a.get(), b.get());
            ASSERT_EQ(Text(b.get()), t.substr(0, 255));
            // The target is built anew before the next routine, since the one before has changed
            // it. Calls without a check after them are run for their memory accesses.
            b = buf(u);
            CatenatePStrings(b.get(), a.get());
            ASSERT_LE(b[0], 255);
            b = buf(u);
            CatDelimitPStrings(b.get(), a.get(), ',');
            b = buf(u);
            InsertInString(a.get(), b.get());
            // With two texts of 128 the sum is 256, which must stop at 255; kept in one byte it
            // would wrap to 0.
            ASSERT_EQ(int(b[0]), std::min<int>(255, int(t.size() + u.size())));
            b = buf(u);
            (void)EqualString(a.get(), b.get(), false, false);
            // Odd starts search with case counting and even ones without, so both ways are covered
            // in one loop.
            for (int start : values) (void)Instr(a.get(), b.get(), int16_t(start), start & 1);
        }
        for (int n : values) {
            auto s = buf(t);
            AddSpaces(s.get(), int16_t(n));
            s = buf(t);
            Spaces(s.get(), int16_t(n));
            s = buf(t);
            PadLeft(s.get(), int16_t(n));
            s = buf(t);
            PadRight(s.get(), int16_t(n), '*');
            s = buf(t);
            QVPadRight(s.get(), int16_t(n));
            auto src = buf(t), dst = buf(k255);
            Leftstr(src.get(), dst.get(), int16_t(n));
            Rightstr(src.get(), dst.get(), int16_t(n));
            for (int pos : values) {
                Midstr(src.get(), dst.get(), int16_t(pos), int16_t(n));
                s = buf(t);
                Extractstr(s.get(), int16_t(pos), int16_t(n));
                // The target is full before the overwrite, so its length must still be 255 for any
                // position and count.
                dst = buf(k255);
                MidstrR(src.get(), dst.get(), int16_t(pos), int16_t(n));
                ASSERT_EQ(dst[0], 255);
            }
        }
        auto s = buf(t);
        p2c(s.get());
        auto cstr = std::unique_ptr<char[]>(new char[t.size() + 1]);
        auto src = buf(t);
        SpecialP2C(src.get(), cstr.get());
        ASSERT_EQ(clen(cstr.get()), int(t.size()));
        // Converts the C string back in the same block. The round trip must give the starting
        // text, also for the empty one and for 255 characters.
        c2p(cstr.get());
        ASSERT_EQ(Text(reinterpret_cast<uint8_t*>(cstr.get())), t);
        for (bool two : {false, true}) {
            std::unique_ptr<Str258[]> d(new Str258[1]);
            d[0][0] = uint8_t(t.size());
            memcpy(d[0] + 1, t.data(), t.size());
            if (two) p2cAddCR(d[0], true);
            else p2cAddDelimeter(d[0], ',');
            // The zero follows two returns or one delimiter. For 255 characters and two returns
            // that is index 257, the last byte of the block.
            ASSERT_EQ(0, d[0][t.size() + (two ? 2 : 1)]);
        }
    }
    // A C string longer than 255 characters keeps its first 255 and reads no further.
    std::unique_ptr<char[]> longC(new char[400]);
    memset(longC.get(), 'z', 399);
    longC[399] = 0;
    c2p(longC.get());
    // The length must be capped and not just narrowed: 399 cut down to one byte would read 143.
    EXPECT_EQ(uint8_t(longC[0]), 255);
}

}  // namespace
