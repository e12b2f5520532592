// The text import's reading side: which files count as price text, the lines the reader
// gives for every kind of line end, the fields a first line splits into, the column map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "database/textimport.h"
#include "foundation/dates.h"
#include "foundation/resfile.h"
#include "foundation/status.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "records/resourceids.h"
#include "tests/database/datafile_fixture.h"
#include "tests/database/list_fixture.h"

namespace {
using listtest::Text;

// Fields sit in slots 1 to count; slot 0 is not a field. A count of 0 gives an empty list.
std::vector<std::string> Samples(const ImportRec& rec, int count) {
    std::vector<std::string> out;
    for (int i = 1; i <= count; ++i) out.push_back(Text(rec.importSamples[i]));
    return out;
}

// One buffer serves each call of P, so a returned pointer holds its line only until the next call.
// The length goes into one byte, which limits a line to 255 characters.
Str255 gLine;
const uint8_t* P(const std::string& s) {
    gLine[0] = uint8_t(s.size());
    std::memcpy(gLine + 1, s.data(), s.size());
    return gLine;
}

struct SplitCase {
    const char* what;
    std::string line;
    int16_t delimiter;
    std::vector<std::string> fields;
};

// Commas are looked for first, then tabs, then runs of at least two blanks, and the first kind
// found splits the whole line. A line with none of them has 0 fields, not 1, and delimiter 0. The
// closing CR belongs to no field.
TEST(ImportSplit, FieldsAndDelimiterOfAFirstLine) {
    const std::string longField(100, '7');
    const SplitCase cases[] = {
        {"six comma fields, CR not in the last",
         "1/5/04,10.5,11,10,10.75,12000\r",
         kImportByCommas,
         {"1/5/04", "10.5", "11", "10", "10.75", "12000"}},
        {"tabs", "1/5/04\t10.5\t11\r", kImportByTabs, {"1/5/04", "10.5", "11"}},
        {"commas win over tabs", "a\tb,c\r", kImportByCommas, {"a\tb", "c"}},
        {"three blanks, fields without them", "1/5/04   10.5   11\r", kImportByBlanks, {"1/5/04", "10.5", "11"}},
        {"one blank stays inside a field", "Jan 5  10.5\r", kImportByBlanks, {"Jan 5", "10.5"}},
        {"empty fields between delimiters", "a,,b,\r", kImportByCommas, {"a", "", "b", ""}},
        {"a last line without CR keeps its last character", "1,2,35", kImportByCommas, {"1", "2", "35"}},
        {"a field is cut to 32 characters", "x," + longField + "\r", kImportByCommas, {"x", longField.substr(0, 32)}},
        {"no delimiter: no field", "12000\r", 0, {}},
        {"an empty line", "\r", 0, {}},
    };
    for (const SplitCase& c : cases) {
        ImportRec rec{};
        int16_t n = KWSplitImportLine(&rec, P(c.line));
        EXPECT_EQ(n, int16_t(c.fields.size())) << c.what;
        EXPECT_EQ(rec.importDelimiter, c.delimiter) << c.what;
        EXPECT_EQ(Samples(rec, n), c.fields) << c.what;
        EXPECT_EQ(rec.importSamples[0][0], 0) << c.what;
    }
}

// Fields past the twelfth are dropped, not joined to the last one kept, and the returned count
// stops at 12 as well.
TEST(ImportSplit, TwentyFieldsKeepTheFirstTwelve) {
    std::string line;
    for (int i = 1; i <= 20; ++i) line += std::to_string(i) + (i < 20 ? "," : "\r");
    ImportRec rec{};
    ASSERT_EQ(KWSplitImportLine(&rec, P(line)), 12);
    EXPECT_EQ(Text(rec.importSamples[12]), "12");
    // A second, shorter line leaves nothing of the first behind.
    ASSERT_EQ(KWSplitImportLine(&rec, P("a,b\r")), 2);
    EXPECT_EQ(Text(rec.importSamples[3]), "");
}

// Lines of every length up to the longest a line holds, delimiters on every position a
// sixteen-byte stretch can put them (its first and last byte, the last ones of a line),
// against a plain field-by-field scan.
TEST(ImportSplit, DelimitersAnywhereInLinesOfAnyLength) {
    // The fixed start value lets a failing round be run again. The low eight bits are shifted out
    // because the low bits of such a generator repeat after short periods.
    uint32_t r = 12345;
    auto next = [&] { return r = r * 1664525u + 1013904223u, r >> 8; };
    // Splits at one given delimiter, cuts each field to 32 characters and keeps twelve at most. A
    // delimiter at the end of the text adds an empty last field, so "a," gives "a" and "".
    auto oracle = [](const std::string& text, char delimiter) {
        std::vector<std::string> fields;
        std::string field;
        for (char c : text) {
            if (c != delimiter) field += c;
            else fields.push_back(field.substr(0, 32)), field.clear();
        }
        // This must come before the last field is added; otherwise a text without the delimiter
        // would count as one field instead of none.
        if (fields.empty()) return fields;
        fields.push_back(field.substr(0, 32));
        if (fields.size() > 12) fields.resize(12);
        return fields;
    };
    for (int round = 0; round < 4000; ++round) {
        // The first 255 rounds take each length from 0 to 254 once; the later ones draw a length
        // from the same range.
        const size_t length = round < 255 ? size_t(round) : next() % 255;
        // The alphabets mix commas with tabs, tabs alone and commas alone. None holds a blank, so
        // the oracle needs no rule for runs of blanks.
        const char* alphabet = round % 3 == 0 ? "0123456789.,\t" : round % 3 == 1 ? "0123456789.\t" : "01234567,";
        const size_t kinds = std::strlen(alphabet);
        std::string text;
        // Three draws in four leave out the last two characters of the alphabet, where the
        // delimiters stand. Delimiters stay rare that way, and fields often grow past the
        // 32-character cut.
        for (size_t i = 0; i < length; ++i) text += alphabet[next() % (next() % 4 == 0 ? kinds : kinds - 2)];
        // A CR is added only while text and CR together stay within 254 characters.
        const bool withCR = length < 254 && next() % 2;
        ImportRec rec{};
        const int16_t n = KWSplitImportLine(&rec, P(text + (withCR ? "\r" : "")));
        const std::string cut = text.substr(0, 254);
        std::vector<std::string> want = oracle(cut, ',');
        int16_t delimiter = want.empty() ? 0 : kImportByCommas;
        // Tabs are tried only when commas gave nothing, the order the splitter keeps. If both
        // fail, want stays empty and the delimiter 0.
        if (want.empty() && !(want = oracle(cut, '\t')).empty()) delimiter = kImportByTabs;
        ASSERT_EQ(n, int16_t(want.size())) << "line \"" << text << "\"";
        ASSERT_EQ(rec.importDelimiter, delimiter) << "line \"" << text << "\"";
        ASSERT_EQ(Samples(rec, n), want) << "line \"" << text << "\"";
    }
}

// A refNum of 0 means that no file is open. A test that closes the file itself must set it back to
// 0, or TearDown would close it a second time. When an ASSERT leaves a test early, TearDown closes
// what is still open.
class ImportFile : public ::testing::Test {
  protected:
    ScratchHome home;
    int16_t refNum = 0;
    // Writes the bytes to the same in.txt each time and opens it for reading, so the file of the
    // previous case has to be closed before the next call.
    OSErr Open(const std::string& bytes) {
        WriteBytes(home.Path("in.txt"), std::vector<uint8_t>(bytes.begin(), bytes.end()));
        FSSpec spec = dftest::Spec(home, "in.txt");
        return FSpOpenDF(&spec, fsRdPerm, &refNum);
    }
    void TearDown() override {
        if (refNum) FSClose(refNum);
    }
    // Every line the reader gives, its closing CR shown as "|".
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        // The limit of 100 lines ends the loop even if the reader should never report the end of
        // the file.
        for (int guard = 0; guard < 100; ++guard) {
            Str255 line;
            OSErr err = LineInput(refNum, line);
            std::string s = Text(line);
            for (char& c : s)
                if (c == '\r') c = '|';
            // The text is kept before the status is looked at, because a last line without a line
            // end arrives together with eofErr. An empty line in the file still has its CR, so
            // length 0 means that nothing was left.
            if (line[0] > 0) out.push_back(s);
            if (err != noErr) {
                EXPECT_EQ(err, eofErr);
                break;
            }
        }
        return out;
    }
};

// The verdict rests on the first 500 bytes: 400 digits there are enough although 900 letters
// follow. A shorter file is judged by its own size, since the two price lines pass with 62 bytes
// in all.
TEST_F(ImportFile, PriceTextCheck) {
    struct {
        const char* what;
        std::string bytes;
        OSErr want;
    } cases[] = {
        {"200 letters and 300 digits (300 < 332)", std::string(200, 'a') + std::string(300, '1'), errNothingToDo},
        {"100 letters and 400 digits", std::string(100, 'a') + std::string(400, '1'), noErr},
        {"only the first 500 bytes count", std::string(100, 'a') + std::string(400, '1') + std::string(900, 'z'),
         noErr},
        {"an empty file", "", errNothingToDo},
        {"a binary file", std::string("\x00\x05\x16\x07\xff\xfe\x80\x81", 8) + std::string(300, '\x01'),
         errNothingToDo},
        {"lines of prices", "1/5/04,10.5,11,10,10.75,12000\r\n1/6/04,10.7,11.2,10.1,11,9000\r\n", noErr},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Open(c.bytes), noErr) << c.what;
        EXPECT_EQ(PreFlightText(refNum), c.want) << c.what;
        // Starting at -1 keeps a GetFPos that sets nothing from passing as a mark of 0.
        int32_t mark = -1;
        GetFPos(refNum, &mark);
        EXPECT_EQ(mark, 0) << c.what;  // the first line is read next
        FSClose(refNum);
        refNum = 0;
    }
}

// A line holds 255 characters including its CR, so one with 255 or more of text comes back without
// a CR. The rest of a long line is skipped up to its end: after 300 y's the next line is "z|", not
// the 45 left over. An LF that falls into the next read must still be taken with its CR, or it
// would show up as an extra "|".
TEST_F(ImportFile, EveryLineEndReadsAsOneCR) {
    struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"CR", "a,1\rb,2\r", {"a,1|", "b,2|"}},
        {"CR LF", "a,1\r\nb,2\r\n", {"a,1|", "b,2|"}},
        {"LF only", "a,1\nb,2\n", {"a,1|", "b,2|"}},
        {"a last line without CR", "a,1\rb,2", {"a,1|", "b,2"}},
        {"an empty line between", "a\r\rb\r", {"a|", "|", "b|"}},
        // The read buffer ends between the CR and its LF.
        {"CR LF across a read", std::string(255, 'x') + "\r\nb\r", {std::string(255, 'x'), "b|"}},
        {"a long line is cut to 255", std::string(300, 'y') + "\rz\r", {std::string(255, 'y'), "z|"}},
        // A UTF-8 byte-order mark opens the file, not its first line; later such bytes stay.
        {"a byte-order mark",
         "\xEF\xBB\xBF"
         "Date,1\r\nb,2\r\n",
         {"Date,1|", "b,2|"}},
        {"the mark's bytes later",
         "a\r\xEF\xBB\xBF"
         "b\r",
         {"a|",
          "\xEF\xBB\xBF"
          "b|"}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Open(c.bytes), noErr) << c.what;
        EXPECT_EQ(Lines(), c.lines) << c.what;
        FSClose(refNum);
        refNum = 0;
    }
}

TEST_F(ImportFile, ColumnMapDefaultsAndStores) {
    FSSpec prefs = dftest::Spec(home, "Prefs");
    FSpCreateResFile(&prefs, FOUR_CC("KSWV"), FOUR_CC("pref"), 0);
    int16_t res = FSpOpenResFile(&prefs, fsRdWrPerm);
    ASSERT_NE(res, -1);
    int16_t map[kImportMapWords];
    // A missing map is reported as resNotFound, yet the array is filled with the defaults, so a
    // caller can go on with it.
    EXPECT_EQ(KWLoadImportMap(res, map), resNotFound);
    const int16_t defaults[kImportMapWords] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 0, 0};
    EXPECT_TRUE(std::equal(map, map + kImportMapWords, defaults));
    // The changed words, the first and last listed among them, differ from the defaults. A load
    // that fell back to the defaults could therefore not pass the comparison below.
    map[0] = 1;
    map[3] = 40;
    map[15] = 1;
    ASSERT_EQ(KWSaveImportMap(res, map), noErr);
    int16_t back[kImportMapWords];
    ASSERT_EQ(KWLoadImportMap(res, back), noErr);
    EXPECT_TRUE(std::equal(map, map + kImportMapWords, back));
    // Reads the stored bytes without KWLoadImportMap. If saving and loading both used the
    // machine's own byte order, they would agree with each other and the round trip alone would
    // not show it.
    uint8_t raw[kImportMapBytes];
    ASSERT_EQ(LoadArray(res, kGNRLType, kImportMapBytes, kImportMapID, raw), noErr);
    EXPECT_EQ(raw[6], 0);  // big-endian, word 3 at offset 6
    EXPECT_EQ(raw[7], 40);
    CloseResFile(res);
}
}  // namespace

// A long file of random lines, line ends and lengths, some of them placed across the reader's
// 256-byte reads and its 64 KB window: each line, the mark after it and the last status as a
// plain reading of the bytes gives them.
namespace {
// Some 200 KB of random lines of digits and separators, ends and lengths; now and then a line
// runs up to a 64 KB boundary, so that its end falls across the reader's window.
std::string RandomLines(uint32_t seed, const char* alphabet) {
    // The multiplication spreads neighbouring seeds far apart, so that their sequences do not
    // start alike.
    uint32_t r = seed * 2654435761u;
    auto next = [&] { return r = r * 1664525u + 1013904223u, r >> 8; };
    const size_t kinds = std::strlen(alphabet);
    std::string bytes;
    while (bytes.size() < 200000) {
        // One line in eight may reach 599 characters, well past the 255 a line holds; the others
        // stay below 60.
        const size_t length = next() % 8 == 0 ? next() % 600 : next() % 60;
        for (size_t i = 0; i < length; ++i) bytes += alphabet[next() % kinds];
        static const char* kEnds[] = {"\r", "\n", "\r\n"};
        bytes += kEnds[next() % 3];
        // The run of 7s brings the size to one byte short of a multiple of 65536. With 100 bytes
        // in the current block it adds 65435, so the CR is the last byte of the block and its LF
        // the first of the next.
        if (next() % 50 == 0)
            bytes += std::string(65536 - bytes.size() % 65536 - 1, '7') + "\r\n";  // a line longer than a read
    }
    // The seed also picks the ending: remainder 2 leaves a last line without a line end, remainder
    // 0 adds an empty line, and remainder 1 stops after an ordinary line end.
    if (seed % 3 == 2) bytes += "12.5,13 without a line end";
    if (seed % 3 == 0) bytes += "\r";
    return bytes;
}
}  // namespace

TEST_F(ImportFile, LongFilesReadLineByLineWithTheirMarks) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        const std::string bytes = RandomLines(seed, "0123456789,.");
        // The oracle: lines as a plain scan finds them, with the offset after each.
        struct Want {
            std::string line;
            // The offset just past the line's end, where the file mark has to stand once the line
            // is read.
            int32_t mark;
        };
        std::vector<Want> want;
        std::string line;
        for (size_t i = 0; i < bytes.size(); ++i) {
            const char c = bytes[i];
            if (c != '\r' && c != '\n') {
                // Characters past the 255th are dropped, but the scan goes on to the line end so
                // that the mark still counts them.
                if (line.size() < 255) line += c;
                continue;
            }
            // The CR needs a place of its own: a line already 255 long is expected without it.
            if (line.size() < 255) line += '\r';
            size_t after = i + 1;
            // CR LF counts as one end. For "12\r\n" at offset 0 the CR is at 2 and the mark is 4;
            // i is then set to 3, and the loop's own step moves it to 4.
            if (c == '\r' && after < bytes.size() && bytes[after] == '\n') ++after;
            want.push_back({line, int32_t(after)});
            line.clear();
            i = after - 1;
        }
        ASSERT_EQ(Open(bytes), noErr);
        ASSERT_EQ(PreFlightText(refNum), noErr);
        size_t k = 0;
        // Each wanted line must come with noErr. The call after them must give eofErr along with
        // whatever followed the last line end, which is empty for seeds 1 and 3.
        for (;; ++k) {
            Str255 got;
            const OSErr err = LineInput(refNum, got);
            if (k < want.size()) {
                ASSERT_EQ(err, noErr) << "seed " << seed << " line " << k;
                ASSERT_EQ(Text(got), want[k].line) << "seed " << seed << " line " << k;
                int32_t mark = -1;
                GetFPos(refNum, &mark);
                ASSERT_EQ(mark, want[k].mark) << "seed " << seed << " line " << k;
                continue;
            }
            EXPECT_EQ(err, eofErr) << "seed " << seed;
            EXPECT_EQ(Text(got), line.substr(0, 255)) << "seed " << seed << ": the last line without its end";
            break;
        }
        FSClose(refNum);
        refNum = 0;
    }
}

// The import's reader gives each line as LineInput does, split as KWSplitImportLine splits
// it, through windows of any size, a byte-order mark and lines longer than a line's read.
TEST_F(ImportFile, ReaderGivesTheLinesAndFieldsOfLineByLineReads) {
    for (uint32_t seed : {4u, 5u, 6u}) {
        // Two blanks in the alphabet make runs of blanks common, so lines without commas or tabs
        // can still split.
        std::string bytes = RandomLines(seed, "0123456789,.\t  ");
        if (seed == 5) bytes = "\xEF\xBB\xBF" + bytes;
        // Separators about the last character a line is split within.
        if (seed == 4)
            for (int at : {252, 253, 254, 255, 256})
                for (const char* sep : {",", "\t"}) bytes = std::string(size_t(at), '1') + sep + "2\r\n" + bytes;
        // Small windows end inside many lines, and some lines are longer than the whole window.
        // 1500 puts the window edges at other offsets than the powers of two do.
        for (int32_t window : {1024, 1500, 64 * 1024}) {
            ASSERT_EQ(Open(bytes), noErr);
            ImportLineReader reader(refNum, 0, window);
            int16_t other = 0;
            FSSpec spec = dftest::Spec(home, "in.txt");
            // LineInput reads through a second open of the same file with a mark of its own, so
            // neither reader moves the other's position.
            ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &other), noErr);
            for (int k = 0;; ++k) {
                const std::string at =
                    "seed " + std::to_string(seed) + " window " + std::to_string(window) + " line " + std::to_string(k);
                Str255 want, got;
                const OSErr wantErr = LineInput(other, want);
                ImportRec wantRec{}, gotRec{};
                // The junk shows any slot the reader leaves unset: all twelve samples are compared
                // below, so those past the last field have to be emptied too.
                std::memset(&gotRec, 0x5A, sizeof gotRec);  // every sample set by the split
                const int16_t wantFields = KWSplitImportLine(&wantRec, want);
                int16_t gotFields = -1;
                const OSErr gotErr = reader.Next(got, &gotRec, &gotFields);
                ASSERT_EQ(gotErr, wantErr) << at;
                ASSERT_EQ(Text(got), Text(want)) << at;
                int32_t mark = -1;
                GetFPos(other, &mark);
                // The position is the offset after the line just given, not the end of what the
                // window has read ahead.
                ASSERT_EQ(reader.Position(), mark) << at;
                ASSERT_EQ(gotFields, wantFields) << at;
                ASSERT_EQ(gotRec.importDelimiter, wantRec.importDelimiter) << at;
                ASSERT_EQ(Samples(gotRec, 12), Samples(wantRec, 12)) << at;
                // Leaves only after the comparisons, so a last line without a line end is checked
                // as well.
                if (gotErr != noErr) break;
            }
            FSClose(other);
            FSClose(refNum);
            refNum = 0;
        }
    }
}

namespace {
// A time after the date is ignored, quotes are taken off, and a two-digit 26 means 2026. Open,
// high, low and volume may be empty or absent, but a field with text that is no plain number
// refuses the line, exponents included.
TEST(ImportLines, DatesAndFieldsReadAsBars) {
    const DayNumber d17 = DayOfCivilDate(2026, 12, 17);
    struct {
        const char* line;
        bool yearFirst;
        bool bar;
        DayNumber date;
        float close;
    } cases[] = {
        {"2026-12-17,1,2,0.5,1.5,100\r", true, true, d17, 1.5f},
        {"2026/12/17,1,2,0.5,1.5,100\r", true, true, d17, 1.5f},
        {"20261217,1,2,0.5,1.5,100\r", true, true, d17, 1.5f},
        {"2026-12-17 16:00:00,1,2,0.5,1.5,100\r", true, true, d17, 1.5f},
        {"2026-12-17T16:00,1,2,0.5,1.5,100\r", true, true, d17, 1.5f},
        {"12/17/2026,1,2,0.5,1.5,100\r", false, true, d17, 1.5f},
        {"12-17-26,1,2,0.5,1.5,100\r", false, true, d17, 1.5f},
        {"\"12/17/2026\",\"1\",\"2\",\"0.5\",\"1.5\",\"100\"\r", false, true, d17, 1.5f},
        {"12/17/2026\t1\t2\t0.5\t1.5\t100\r", false, true, d17, 1.5f},
        {"12/17/2026,,,,1.5\r", false, true, d17, 1.5f},  // a close-only line
        {"12/17/2026,1,2,0.5,-1.25,100\r", false, true, d17, -1.25f},
        {"12/17/2026,1,2,0.5,1.5,100\r", true, false, 0, 0},  // the other date form
        {"2026-12-17,1,2,0.5,1.5,100\r", false, false, 0, 0},
        {"2026-02-30,1,2,0.5,1.5,100\r", true, false, 0, 0},  // no such day
        {"Date,Open,High,Low,Close,Volume\r", true, false, 0, 0},
        {"2026-12-17,1,2,0.5\r", true, false, 0, 0},           // no close
        {"2026-12-17,1,2,0.5,1.5x,100\r", true, false, 0, 0},  // a close that is no number
        {"2026-12-17,1,2,0.5,1e3,100\r", true, false, 0, 0},
        {"2026-12-17,1,two,0.5,1.5,100\r", true, false, 0, 0},
    };
    int16_t map[kImportMapWords];
    KWDefaultImportMap(map);
    // One scratch record serves all the lines, so a short line must not pick up fields left by a
    // longer one.
    ImportRec scratch{};
    for (const auto& c : cases) {
        map[kImportLayoutWord] = c.yearFirst ? 1 : 0;
        ImportedBar bar{};
        // Set to the opposite of what is expected, so the call has to clear it. A refused line is
        // not a blank one: blank tells a line to pass over from one that is wrong.
        bool blank = true;
        EXPECT_EQ(KWReadImportLine(&scratch, P(c.line), map, &bar, &blank), c.bar) << c.line;
        EXPECT_FALSE(blank) << c.line;
        if (!c.bar) continue;
        EXPECT_EQ(bar.date, c.date) << c.line;
        EXPECT_FLOAT_EQ(bar.close, c.close) << c.line;
    }
    ImportedBar bar{};
    bool blank = false;
    EXPECT_FALSE(KWReadImportLine(&scratch, P("  \r"), map, &bar, &blank));
    EXPECT_TRUE(blank) << "a blank line is no bar and no fault";
}
}  // namespace

// The tick a new security takes shows every imported price whole: the fewest decimals that do,
// fractions for thirty-seconds and sixty-fourths, which no decimal tick shows.
TEST(ImportTick, TheCoarsestTickThatShowsEveryPrice) {
    // Cents are the coarsest result, so whole prices get code 9 too. 57.9375 still fits four
    // decimals and takes 18, while 101.03125 needs five and goes to fractions. A price that no
    // fraction shows either, such as 1.234567, falls back to 18.
    struct {
        const char* what;
        std::vector<float> closes;
        int16_t code;
        bool fractions;
    } cases[] = {
        {"cents", {10.3f, 123.45f, 5000.01f}, 9, false},
        {"whole prices", {12.0f, 7.0f}, 9, false},
        {"tenths of a cent", {10.125f, 3.001f}, 23, false},
        {"sixteenths", {57.9375f, 57.5f, 58.0625f}, 18, false},
        {"thirty-seconds", {101.03125f, 101.5f}, 13, true},
        {"sixty-fourths", {99.015625f}, 14, true},
        {"finer than any: the finest decimals", {1.234567f}, 18, false},
    };
    for (const auto& c : cases) {
        std::vector<ImportedBar> bars;
        for (float v : c.closes) bars.push_back({1, 0, v, v, v, 0, 0});
        // Starts as the opposite of the expected value, so the call must write the flag whether
        // the answer is true or false.
        bool fractions = !c.fractions;
        EXPECT_EQ(KWImportTickCode(bars, &fractions), c.code) << c.what;
        EXPECT_EQ(fractions, c.fractions) << c.what;
    }
}
