// The report viewer: the line index in the temporary folder, line drawing cut at 255
// characters, the arrows and pages at both ends, temporary reports, and the shown file left
// as it was.
#include <gtest/gtest.h>

#include "platform/bigendian.h"
#include "records/globals.h"
#include "tests/shell/text_fixture.h"
#include "ui/textwindows.h"
#include "ui/viewer.h"
#include "platform/windowwidget.h"

namespace {
// Each numbered line ends with CR; last follows without one, for a text whose final line is
// unended.
std::string Lines(int n, const char* last = "") {
    std::string s;
    for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + "\r";
    return s + last;
}
std::string TempPath(const FSSpec& spec) {
    std::string p;
    KWPathFromFSSpec(&spec, &p);
    return p;
}
}  // namespace

TEST_F(TextWindowTest, TheIndexHoldsEachReturnAndTheLengthAndGoesWithTheWindow) {
    std::filesystem::create_directories(home.Path("a"));
    std::filesystem::create_directories(home.Path("b"));
    // Ten bytes with CR at 2, 5 and 6. The index below is then the start 0, the bytes after each
    // CR (3, 6 and 7) and the length 10. The two adjacent CRs make the third line empty.
    const std::string text = "ab\rcd\r\refg";
    // The same name in two folders: the number added to each index's name keeps the two apart in
    // the temporary folder.
    FSSpec one = File("a/Report", text, kProgramSignature), two = File("b/Report", text, kProgramSignature);
    const std::vector<uint8_t> file = ReadBytes(home.Path("a/Report")), side = ReadBytes(home.Path("a/._Report"));
    ASSERT_EQ(HandleTextViewer(one), noErr);
    WindowRef w1 = FrontWindow();
    ASSERT_EQ(HandleTextViewer(two), noErr);
    WindowRef w2 = FrontWindow();
    KWWindowRec* r1 = GetKWWindowPtr(w1);
    KWWindowRec* r2 = GetKWWindowPtr(w2);
    ASSERT_EQ(r1->windowKind, kindReportViewer);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(r1->lineIndexSpec.name + 1), r1->lineIndexSpec.name[0]), "Report0");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(r2->lineIndexSpec.name + 1), r2->lineIndexSpec.name[0]), "Report1");
    const std::string p1 = TempPath(r1->lineIndexSpec), p2 = TempPath(r2->lineIndexSpec);
    std::vector<uint8_t> index = ReadBytes(p1);
    std::vector<uint32_t> entries;
    // Entries are four bytes, high byte first; the bound i + 4 keeps the read inside an index of
    // odd size.
    for (size_t i = 0; i + 4 <= index.size(); i += 4) entries.push_back(GetU32BE(index.data() + i));
    EXPECT_EQ(entries, (std::vector<uint32_t>{0, 3, 6, 7, 10}));  // a byte at p lies at offset p + 1
    EXPECT_EQ(ViewerLineCount(r1), 4) << "the last line has no return and still counts";
    EXPECT_EQ(HandleBytes(r1->charsText)[0], 0);
    EXPECT_EQ(GetHandleSize(r1->charsText), 288);  // 10 + 255 rounded up to 32
    EXPECT_EQ(r1->periodicity, kViewerPeriodicity);
    EXPECT_EQ(r1->modified, 0);
    CloseAnyWindow(w2);
    CloseAnyWindow(w1);
    EXPECT_FALSE(std::filesystem::exists(p1));
    EXPECT_FALSE(std::filesystem::exists(p2));
    EXPECT_EQ(ReadBytes(home.Path("a/Report")), file);
    EXPECT_EQ(ReadBytes(home.Path("a/._Report")), side) << "no frame is written into the shown file";
    EXPECT_EQ(prompts, 0);
}

TEST_F(TextWindowTest, ArrowsAndPagesStopAtBothEnds) {
    FSSpec spec = File("Long", Lines(100), kProgramSignature);
    ASSERT_EQ(HandleTextViewer(spec), noErr);
    WindowRef w = FrontWindow();
    KWWindowRec* rec = GetKWWindowPtr(w);
    RefreshWindow(w);
    // Copied now, because the key checks below overwrite the record's own count.
    const int32_t shown = ViewerLinesShown(rec);
    ASSERT_GT(shown, 5);
    ControlRef bar = rec->vScroll;
    ASSERT_NE(bar, nullptr);
    CharsScrollAction(bar, kControlUpButtonPart);
    EXPECT_EQ(ViewerFirstLine(rec), 1);
    EXPECT_EQ(GetControlValue(bar), 1);
    CharsScrollAction(bar, kControlDownButtonPart);
    EXPECT_EQ(ViewerFirstLine(rec), 2);
    EXPECT_EQ(GetControlValue(bar), 2);
    for (int i = 0; i < 10; ++i) CharsScrollAction(bar, kControlPageDownPart);
    EXPECT_EQ(ViewerFirstLine(rec), 100 - shown + 1);
    EXPECT_EQ(GetControlValue(bar), 100 - shown + 1) << "the last page ends with the last line";
    const int32_t last = ViewerFirstLine(rec);
    CharsScrollAction(bar, kControlDownButtonPart);
    EXPECT_EQ(ViewerFirstLine(rec), last);
    // Keys, with 30 lines shown: Shift-down from 40 goes to 70; from 65 to 71, where lines
    // 71 to 100 show (the last line included).
    struct Key {
        int32_t from;
        int32_t to;
    };
    for (Key k : {Key{40, 70}, Key{65, 71}, Key{71, 71}}) {
        // Both values are set afresh each round, as the key moves the first line; a page of 30
        // frees the expected numbers from the window's real height.
        ViewerFirstLine(rec) = k.from;
        ViewerLinesShown(rec) = 30;
        // 0x1F and 0x1E are the character codes of the down and up arrows; the last argument
        // stands for Shift, which makes the step a page.
        KWViewerKey(w, rec, 0x1F, true);
        EXPECT_EQ(ViewerFirstLine(rec), k.to) << k.from;
    }
    ViewerFirstLine(rec) = 1;
    KWViewerKey(w, rec, 0x1E, false);
    EXPECT_EQ(ViewerFirstLine(rec), 1);
    KWViewerKey(w, rec, 0x1E, true);
    EXPECT_EQ(ViewerFirstLine(rec), 1);
    ViewerFirstLine(rec) = 40;
    RefreshWindow(w);
    EXPECT_TRUE(KWGrabWindowToPNG(w, (Grabs() + "/viewer_long_report.png").c_str()));
}

TEST_F(TextWindowTest, ALongLineShowsItsFirst255Characters) {
    // A Rect lists top, left, bottom, right: this screen is 800 high and 2600 wide, room for the
    // 2400-pixel window below.
    Rect screen{0, 0, 800, 2600};
    KWSetTestScreens(&screen, 1);
    std::string line(300, 'M');
    FSSpec spec = File("Wide", line + "\rshort\r", kProgramSignature);
    ASSERT_EQ(HandleTextViewer(spec), noErr);
    WindowRef w = FrontWindow();
    KWWindowRec* rec = GetKWWindowPtr(w);
    SizeWindow(w, 2400, 200, true);
    RefreshWindow(w);
    // CharWidth measures in the current port's font, so port and font are set first.
    SetPortWindowPort(w);
    TextFont(kFontIDMonaco);
    TextSize(12);
    const int16_t cw = CharWidth('M');
    int rightmost = -1;
    // Columns go left to right, so the last dark pixel found marks the right edge of the ink. A
    // blank band leaves -1, which fails the lower bound.
    for (int16_t h = 0; h < 2380; ++h)
        for (int16_t v = 14; v < 27; ++v) {
            RGBColor c;
            KWGetPixel(GetWindowPort(w), h, v, &c);
            if (c.red < 0x8000) rightmost = h;
        }
    // Taking the text to start 5 pixels in, character 255 covers 5 + 254 * cw to 5 + 255 * cw.
    // With cw at 7 the ink must end between 1783 and 1792; a 256th M would reach about 1797.
    EXPECT_GT(rightmost, 5 + 254 * cw);
    EXPECT_LT(rightmost, 5 + 255 * cw + 2);
    // Only the drawing is cut: the 300 characters count as one line, and the final CR starts no
    // third.
    EXPECT_EQ(ViewerLineCount(rec), 2);
}

TEST_F(TextWindowTest, ATemporaryReportAsksOnCloseAndGoesWhenNotSaved) {
    FSSpec spec = File("Stats Report", Lines(3), kProgramSignature);
    // The flag is up only while the file opens; that is enough to mark the record as changed,
    // which brings the prompt on close.
    g.studyComputeOnly = 1;
    ASSERT_EQ(HandleTextViewer(spec), noErr);
    g.studyComputeOnly = 0;
    WindowRef w = FrontWindow();
    KWWindowRec* rec = GetKWWindowPtr(w);
    EXPECT_EQ(rec->modified, 1);
    EXPECT_EQ(rec->hasVolume, 1);
    const std::string index = TempPath(rec->lineIndexSpec);
    answer = 2;  // don't save
    CloseAnyWindow(w);
    EXPECT_EQ(prompts, 1);
    EXPECT_FALSE(std::filesystem::exists(home.Path("Stats Report")));
    EXPECT_FALSE(std::filesystem::exists(index));
}

// Reports written here end their lines with LF; files from elsewhere may use CR or CR LF.
// Whatever the line ends, the viewer counts the same lines and draws the same window as for
// the CR file, and a plain text window lays the text out in as many lines.
TEST_F(TextWindowTest, CrLfAndCrLfLineEndsReadAsTheSameLines) {
    struct Case {
        const char* name;
        std::string text;
    };
    const std::string words[] = {"Alpha one", "", "Beta two", "Gamma"};
    // Three ends for four words leave Gamma unended. The empty second word sets two ends side by
    // side, and the CRLF text holds six end characters: counted singly they would make seven lines
    // instead of four.
    auto joined = [&](const std::vector<const char*>& ends) {
        std::string s;
        for (size_t i = 0; i < 4; ++i) s += words[i] + (i < ends.size() ? ends[i] : "");
        return s;
    };
    const Case cases[] = {
        {"CR", joined({"\r", "\r", "\r"})},
        {"LF", joined({"\n", "\n", "\n"})},
        {"CRLF", joined({"\r\n", "\r\n", "\r\n"})},
        {"mixed", joined({"\r\n", "\n", "\r"})},
    };
    // The first case, CR, fills both references and the later ones are held to it, so it has to
    // stay first.
    QImage reference;
    int32_t referenceLines = 0;
    for (const Case& c : cases) {
        FSSpec report = File(std::string("Report ") + c.name, c.text, kProgramSignature);
        ASSERT_EQ(HandleTextViewer(report), noErr) << c.name;
        WindowRef w = FrontWindow();
        KWWindowRec* rec = GetKWWindowPtr(w);
        EXPECT_EQ(ViewerLineCount(rec), 4) << c.name;
        RefreshWindow(w);
        const QImage shown = w->port.image.copy();
        if (reference.isNull()) reference = shown;
        else EXPECT_TRUE(shown == reference) << c.name << ": drawn as the CR file";
        CloseAnyWindow(w);

        // Without the program's signature the same call opens a plain text window instead of the
        // viewer.
        FSSpec plain = File(std::string("Plain ") + c.name, c.text);
        ASSERT_EQ(HandleTextViewer(plain), noErr) << c.name;
        w = FrontWindow();
        rec = GetKWWindowPtr(w);
        ASSERT_EQ(rec->windowKind, kindText);
        if (!referenceLines) referenceLines = rec->textEdit->nLines;
        EXPECT_EQ(rec->textEdit->nLines, referenceLines) << c.name;
        CloseAnyWindow(w);
    }
    // Agreement alone would pass if all four cases were wrong alike; this pins the count.
    EXPECT_EQ(referenceLines, 4);
}
