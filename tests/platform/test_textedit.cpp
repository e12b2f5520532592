// Styled text records: the 'styl' scrap read and written byte for byte, damaged scraps
// refused, line ends, the length limit, styles over a selection and the clipboard.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/quickdraw.h"
#include "platform/textedit.h"
#include "platform/windows.h"
#include "tests/support/qt_app.h"

namespace {
// One run as the scrap stores it, written out by hand.
void Run(std::vector<uint8_t>& out, uint32_t start, uint16_t height, uint16_t ascent, uint16_t font, uint8_t face,
         uint16_t size, uint16_t r, uint16_t g, uint16_t b) {
    // High byte first, so 0x8000 goes out as 0x80, 0x00 whatever the byte order of the machine
    // running the test.
    auto u16 = [&out](uint16_t v) {
        out.push_back(uint8_t(v >> 8));
        out.push_back(uint8_t(v));
    };
    // The start takes four bytes where the other numbers take two. A run is 20 bytes in all: 4 + 2
    // + 2 + 2 for start, height, ascent and font, 1 + 1 for the face and its filler, 2 for the
    // size and 6 for the colour. The damage test below finds its bytes by this size.
    out.push_back(uint8_t(start >> 24));
    out.push_back(uint8_t(start >> 16));
    out.push_back(uint8_t(start >> 8));
    out.push_back(uint8_t(start));
    u16(height);
    u16(ascent);
    u16(font);
    out.push_back(face);
    // A filler byte after the one-byte face keeps the size at an even offset, 12 from the run's
    // start.
    out.push_back(0);
    u16(size);
    u16(r);
    u16(g);
    u16(b);
}

std::vector<uint8_t> TwoRuns() {
    // The count of runs comes first in two bytes, so the whole scrap is 2 + 2 * 20 = 42 bytes.
    std::vector<uint8_t> s{0, 2};
    Run(s, 0, 12, 9, 3, 1, 9, 0, 0, 0);              // geneva 9 bold
    Run(s, 6, 15, 12, 4, 2, 12, 0xFFFF, 0, 0x8000);  // monaco 12 italic, coloured
    return s;
}

struct TextEditTest : ::testing::Test {
    WindowRef w = nullptr;
    TEHandle te = nullptr;
    void SetUp() override {
        KWTestApp();
        Rect r{100, 100, 400, 500};
        w = NewCWindow(nullptr, &r, nullptr, true, 0, nullptr, false, 0);
        SetPortWindowPort(w);
        // Set before the record is made, as its text starts in the port's font and size; the style
        // tests count on unstyled text being 9 points.
        TextFont(kFontIDGeneva);
        TextSize(9);
        // Top, left, bottom, right: 385 wide and 285 high. The same rectangle serves as
        // destination and view, so the text starts unscrolled, and the last test goes back to the
        // 385.
        Rect view{5, 5, 290, 390};
        te = TEStyleNew(&view, &view);
    }
    void TearDown() override {
        TEDispose(te);
        DisposeWindow(w);
    }
    void Set(const std::string& s) { TESetText(s.data(), int32_t(s.size()), te); }
    std::string Text() const { return std::string(te->text.begin(), te->text.end()); }
};
}  // namespace

TEST(StyleScrap, BuiltByteByByteLoadsItsFacesAndSavesBackEqual) {
    std::vector<uint8_t> bytes = TwoRuns();
    StScrpHandle s = KWParseStyleScrap(bytes.data(), bytes.size());
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->runs.size(), 2u);
    EXPECT_EQ(s->runs[0].scrpFont, 3);
    EXPECT_EQ(s->runs[0].scrpFace, bold);
    EXPECT_EQ(s->runs[0].scrpSize, 9);
    EXPECT_EQ(s->runs[1].scrpStartChar, 6);
    EXPECT_EQ(s->runs[1].scrpFont, 4);
    EXPECT_EQ(s->runs[1].scrpFace, italic);
    EXPECT_EQ(s->runs[1].scrpSize, 12);
    EXPECT_EQ(s->runs[1].scrpColor.blue, 0x8000);
    // Comparing all the bytes also covers what is not checked one by one above, such as heights,
    // ascents and the filler.
    EXPECT_EQ(KWStyleScrapBytes(*s), bytes);
    DisposeStyleScrap(s);
}

TEST(StyleScrap, DamagedScrapsAreRefused) {
    std::vector<uint8_t> good = TwoRuns();
    std::vector<uint8_t> countPast = good;
    countPast[1] = 3;  // three runs announced, two there
    std::vector<uint8_t> falling = good;
    // Byte 25 is the low byte of the second run's start and byte 5 that of the first, so the
    // starts read 9, then 0 instead of 0, then 6.
    falling[2 + 20 + 3] = 0;
    falling[2 + 3] = 9;  // the first run starts after the second
    std::vector<uint8_t> negative = good;
    // The count becomes 0xFF02, which is -254 as a signed 16-bit number.
    negative[0] = 0xFF;
    std::vector<uint8_t> cut(good.begin(), good.end() - 1);
    for (const auto* bad : {&countPast, &falling, &negative, &cut})
        EXPECT_EQ(KWParseStyleScrap(bad->data(), bad->size()), nullptr);
    EXPECT_EQ(KWParseStyleScrap(nullptr, 0), nullptr);
}

TEST_F(TextEditTest, ReturnLineFeedAndBothEndALineAndTheBytesStay) {
    struct Case {
        const char* text;
        int16_t lines;
    };
    // A CR LF pair ends one line, not two: "a\r\n\r\nb" is a, an empty line and b. A line end at
    // the very end of the text adds nothing to nLines, and empty text has no lines.
    for (Case c : {Case{"one", 1}, Case{"one\rtwo", 2}, Case{"one\ntwo\n", 2}, Case{"a\r\nb\r\nc", 3},
                   Case{"a\r\n\r\nb", 3}, Case{"", 0}}) {
        Set(c.text);
        TECalText(te);
        EXPECT_EQ(te->nLines, c.lines) << c.text;
        EXPECT_EQ(Text(), c.text);
    }
    // The caret never sits between CR and LF.
    Set("a\r\nb");
    // The caret stands between the a and the CR; the right arrow has to pass both bytes of the
    // pair, from 1 to 3.
    TESetSelect(1, 1, te);
    TEKey(0x1D, te);
    EXPECT_EQ(te->selStart, 3);
    // Backspace takes the pair out as one, too; removing the LF alone would leave "a\rb".
    TEKey(0x08, te);
    EXPECT_EQ(Text(), "ab");
}

TEST_F(TextEditTest, TheTextHoldsAtMost32767Characters) {
    std::string big(40000, 'x');
    Set(big);
    EXPECT_EQ(te->teLength, 32767);
    TESetSelect(0, 0, te);
    TEKey('y', te);
    EXPECT_EQ(te->teLength, 32767);
    EXPECT_EQ(te->text[0], 'x') << "a key over the limit types nothing";
    TEKey(0x08, te);  // nothing before the caret
    // A selection makes room first, so the key is taken even in a full text: 32767 - 2 + 1 =
    // 32766.
    TESetSelect(10, 12, te);
    TEKey('y', te);  // replaces two with one
    EXPECT_EQ(te->teLength, 32766);
}

TEST_F(TextEditTest, StylesOverASelectionAndWhatIsContinuous) {
    Set("Hello world");
    TESetSelect(0, 5, te);
    TextStyle s{kFontIDMonaco, 0, 14, {0, 0, 0}};
    // The mode picks which fields of the style are applied: only the 14 points here, not the
    // Monaco also named in it.
    TESetStyle(doSize, &s, false, te);
    s.tsFace = bold;
    TESetStyle(int16_t(doFace | doToggle), &s, false, te);
    int16_t mode = doAll;
    TextStyle got{};
    TESetSelect(1, 4, te);
    EXPECT_TRUE(TEContinuousStyle(&mode, &got, te) || (mode & doSize));
    EXPECT_EQ(got.tsSize, 14);
    EXPECT_EQ(got.tsFace, bold);
    // The selection crosses the style boundary at 5. The mode goes in as the question and comes
    // back without the bit of an attribute that varies.
    TESetSelect(3, 8, te);  // 14 and 9 points
    mode = doSize;
    EXPECT_FALSE(TEContinuousStyle(&mode, &got, te));
    EXPECT_EQ(mode & doSize, 0);
    // Toggling bold again over all-bold text clears it.
    TESetSelect(0, 5, te);
    TESetStyle(int16_t(doFace | doToggle), &s, false, te);
    mode = doFace;
    TEContinuousStyle(&mode, &got, te);
    EXPECT_EQ(got.tsFace, 0);
}

TEST_F(TextEditTest, CopyAndStylePasteCarryTheRunsThroughTheClipboard) {
    Set("plain BOLD");
    TESetSelect(6, 10, te);
    // The zero font and size are never applied, as the mode below is doFace alone.
    TextStyle s{0, bold, 0, {0, 0, 0}};
    TESetStyle(doFace, &s, false, te);
    TECopy(te);
    EXPECT_EQ(TEGetScrapLength(), 4);
    Set("xy");
    TESetSelect(1, 1, te);
    TEStylePaste(te);
    EXPECT_EQ(Text(), "xBOLDy");
    // The caret ends after the pasted text: 1 + 4 = 5.
    EXPECT_EQ(te->selStart, 5);
    StScrpHandle runs = TEGetStyleScrapHandle(te);
    DisposeStyleScrap(runs);
    TESetSelect(1, 5, te);
    int16_t mode = doFace;
    TextStyle got{};
    TEContinuousStyle(&mode, &got, te);
    EXPECT_EQ(got.tsFace, bold);
    // The y after the pasted word must not have picked up its bold.
    TESetSelect(5, 6, te);
    mode = doFace;
    TEContinuousStyle(&mode, &got, te);
    EXPECT_EQ(got.tsFace, 0);
    // Plain paste: the text only.
    TESetSelect(0, 0, te);
    TEPaste(te);
    TESetSelect(0, 4, te);
    mode = doFace;
    TEContinuousStyle(&mode, &got, te);
    EXPECT_EQ(got.tsFace, 0);
    // A damaged scrap on the clipboard: the text comes, plain.
    std::vector<uint8_t> bad{0, 9};
    KWPutClipboard(reinterpret_cast<const uint8_t*>("abc"), 3, bad);
    Set("");
    TEStylePaste(te);
    EXPECT_EQ(Text(), "abc");
}

TEST_F(TextEditTest, ClicksAndArrowsPlaceTheCaretAndScrollingIsPinned) {
    std::string lines;
    // Each of the 60 lines ends in a CR, so an empty 61st line follows the last one; the scrolling
    // check at the end counts it.
    for (int i = 0; i < 60; ++i) lines += "line " + std::to_string(i) + "\r";
    Set(lines);
    TECalText(te);
    const int16_t lh = int16_t(TEGetHeight(1, 1, te));
    ASSERT_GT(lh, 0);
    Point p = TEGetPoint(int16_t(lines.find("line 3")), te);
    EXPECT_EQ(TEGetOffset(Point{int16_t(p.v - 1), int16_t(p.h + 1)}, te), int16_t(lines.find("line 3")));
    TEClick(Point{int16_t(p.v - 1), int16_t(p.h + 1)}, false, te);
    EXPECT_EQ(te->selStart, int32_t(lines.find("line 3")));
    TEKey(0x1F, te);
    EXPECT_EQ(te->selStart, int32_t(lines.find("line 4")));
    TEPinScroll(0, 50, te);  // above the top: nothing
    EXPECT_EQ(te->destRect.top, te->viewRect.top);
    TEPinScroll(0, -30000, te);                                                 // never past the text's end
    EXPECT_EQ(te->destRect.top + TEGetHeight(61, 1, te), te->viewRect.bottom);  // the empty last line too
}

// Home and End put the caret at the start and end of its line; typing goes in there.
TEST_F(TextEditTest, HomeAndEndMoveTheCaretAlongItsLine) {
    Set("14:15\r00:00");
    TECalText(te);
    struct Case {
        int32_t from;
        uint8_t key;
        int32_t to;
    };
    // The CR is at 5, so the second line runs from 6 to 11. End (0x04) on the first line stops at
    // 5, before the CR, and a caret already at its line's edge stays there.
    const Case cases[] = {{8, 0x04, 11}, {8, 0x01, 6}, {2, 0x04, 5}, {2, 0x01, 0}, {11, 0x04, 11}, {6, 0x01, 6}};
    for (const Case& c : cases) {
        TESetSelect(c.from, c.from, te);
        TEKey(c.key, te);
        EXPECT_EQ(te->selStart, c.to) << c.from << " key " << int(c.key);
        EXPECT_EQ(te->selEnd, c.to);
    }
    TESetSelect(8, 8, te);
    TEKey(0x04, te);
    TEKey('5', te);
    EXPECT_EQ(te->teLength, 12);
    EXPECT_EQ(te->text.back(), '5');
}

// TECalText lays the text out again for what a layout reads: the width of destRect, the text
// and its styles; the lines follow each change, and a width set back gives the lines back.
TEST_F(TextEditTest, RecalculatedLinesFollowTheWidthTheTextAndItsStyles) {
    Set("one two three four five six seven eight nine ten eleven twelve thirteen fourteen");
    TECalText(te);
    const int16_t wide = te->nLines;
    const std::vector<int32_t> wideStarts = te->lineStarts;
    te->destRect.right = int16_t(te->destRect.left + 60);
    TECalText(te);
    const int16_t narrow = te->nLines;
    EXPECT_GT(narrow, wide);
    // A second call with the same width, text and styles must give the same lines.
    TECalText(te);
    EXPECT_EQ(te->nLines, narrow) << "nothing changed";
    TESetSelect(0, te->teLength, te);
    TextStyle big{kFontIDGeneva, normal, 18, RGBColor{0, 0, 0}};
    TESetStyle(doSize, &big, false, te);
    TECalText(te);
    EXPECT_GT(te->nLines, narrow) << "a larger size in the same width";
    EXPECT_GT(te->lineHeight, 18);
    TextStyle small{kFontIDGeneva, normal, 9, RGBColor{0, 0, 0}};
    TESetStyle(doSize, &small, false, te);
    te->destRect.right = int16_t(te->destRect.left + 385);
    TECalText(te);
    EXPECT_EQ(te->nLines, wide);
    // The starts are compared as well as the count, since the same number of lines could still
    // break at other words.
    EXPECT_EQ(te->lineStarts, wideStarts);
    TESetSelect(0, 0, te);
    const std::string more = "alpha beta gamma delta epsilon zeta eta theta ";
    TEInsert(more.data(), int32_t(more.size()), te);
    TECalText(te);
    EXPECT_GT(te->nLines, wide) << "more text in the same width";
}
