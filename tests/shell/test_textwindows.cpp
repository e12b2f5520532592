// Text windows: the reused information window, journals with their date line, the edit
// commands by window kind, the paste limit, the Size, Font and Style menus and text files.
#include <gtest/gtest.h>

#include <array>

#include "database/dataload.h"
#include "database/textload.h"
#include "platform/datetime.h"
#include "records/studyrec.h"
#include "shell/menus/handlers.h"
#include "shell/menus/menubar.h"
#include "tests/shell/text_fixture.h"
#include "ui/textwindows.h"
#include "ui/viewer.h"
#include "records/menuitems.h"

namespace {
// A Str255 keeps its length in byte 0 and its characters from byte 1 on, with no terminating zero
// to count on. The string is therefore built from t + 1 and the length t[0].
std::string Title(WindowRef w) {
    Str255 t;
    GetWTitle(w, t);
    return std::string(reinterpret_cast<char*>(t + 1), t[0]);
}
std::string ItemText(MenuRef m, int16_t item) {
    Str255 t;
    GetMenuItemText(m, item, t);
    return std::string(reinterpret_cast<char*>(t + 1), t[0]);
}
// GetItemMark gives the character drawn beside the item, 0 for none, so a mark of whatever kind
// counts as checked here.
bool Checked(MenuRef m, int16_t item) {
    int16_t mark = 0;
    GetItemMark(m, item, &mark);
    return mark != 0;
}
// Builds the bytes of a 'styl' resource: a 16-bit count of runs, then 20 bytes for each. A run
// holds a 4-byte start, line height, ascent, font, face with a pad byte, size, and three colour
// words. Two runs thus make 2 + 2 x 20 = 42 bytes. The order and widths must stay as they are,
// since a journal test stores these bytes and later compares them one by one.
std::vector<uint8_t> Styl(std::initializer_list<std::array<int, 4>> runs) {  // start, font, face, size
    std::vector<uint8_t> s;
    // High byte first, the byte order of the resource whatever the machine: 300 goes in as 1, 44.
    auto u16 = [&s](int v) {
        s.push_back(uint8_t(v >> 8));
        s.push_back(uint8_t(v));
    };
    u16(int(runs.size()));
    for (auto r : runs) {
        // The start is a 32-bit number whose upper half is written as 0, so a run can begin no
        // further than character 65535.
        u16(0);
        u16(r[0]);  // first character
        // The line height is put at three points above the size and the ascent equal to the size:
        // a run of size 12 gets height 15 and ascent 12.
        u16(r[3] + 3);
        u16(r[3]);  // line height, ascent
        u16(r[1]);
        s.push_back(uint8_t(r[2]));
        s.push_back(0);
        u16(r[3]);
        // Red, green and blue, all zero for black.
        u16(0);
        u16(0);
        u16(0);
    }
    return s;
}
}  // namespace

// Two messages are shown one after the other, the second over a scrolled first one. The window
// pointer and the menu item number are taken after the first message and must still hold after the
// second. That proves the window was reused and its item in the Windows menu renamed, not that a
// second one was added.
TEST_F(TextWindowTest, InformationTextsShareOneWindowRetitledAndFromTheTop) {
    ASSERT_EQ(HandleOurTextMessage(131), noErr);
    WindowRef w = g.infoTextWindow;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Title(w), "Getting Started");
    const int16_t item = GetMenuItemForWindow(w);
    EXPECT_EQ(ItemText(g.menuWindows, item), "Getting Started");
    KWWindowRec* rec = GetKWWindowPtr(w);
    // Scrolls the first text up by 60 pixels, so that the check of destRect against viewRect below
    // means something: the two tops agree only if the second text was put back to its beginning.
    TEPinScroll(0, -60, rec->textEdit);
    ASSERT_EQ(HandleOurTextMessage(128), noErr);
    EXPECT_EQ(g.infoTextWindow, w);
    EXPECT_EQ(Title(w), "About Orravel");
    EXPECT_EQ(ItemText(g.menuWindows, item), "About Orravel");
    EXPECT_EQ(rec->textEdit->destRect.top, rec->textEdit->viewRect.top);
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // that line, without searching the rest.
    EXPECT_EQ(Text(rec->textEdit).rfind("Orravel\r", 0), 0u);
    // 'styl' 128: the first line bold 12, the rest plain 9.
    TESetSelect(0, 3, rec->textEdit);
    // TEContinuousStyle reads the mode as the attributes to ask about and writes back those that
    // are the same over the whole selection. Characters 0 to 3 lie within the first line, so one
    // face and one size come back.
    int16_t mode = doAll;
    TextStyle s{};
    TEContinuousStyle(&mode, &s, rec->textEdit);
    EXPECT_EQ(s.tsFace, bold);
    EXPECT_EQ(s.tsSize, 12);
    // A number without a text is answered with errNoText; the next message still opens normally
    // after it.
    EXPECT_EQ(HandleOurTextMessage(999), errNoText);
    ASSERT_EQ(HandleOurTextMessage(136), noErr);
    // The window is drawn again before the grab so the picture shows the new text. Only the
    // writing of the picture is checked; it is compared with nothing.
    RefreshWindow(w);
    EXPECT_TRUE(KWGrabWindowToPNG(w, (Grabs() + "/text_startup_136.png").c_str()));
}

TEST_F(TextWindowTest, AnInformationTextTakesCopyAndSelectAllOnly) {
    ASSERT_EQ(HandleOurTextMessage(131), noErr);
    KWWindowRec* rec = GetKWWindowPtr(g.infoTextWindow);
    ASSERT_EQ(FrontWindow(), g.infoTextWindow);
    const std::string before = Text(rec->textEdit);
    // With "zz" on the clipboard and seven characters selected, each of the three commands would
    // have a visible effect if it got through: Cut and Clear would remove the selection and Paste
    // would replace it.
    KWPutClipboard(reinterpret_cast<const uint8_t*>("zz"), 2, {});
    TESetSelect(0, 7, rec->textEdit);
    for (int16_t item : {1, 3, 4}) HandleEditMenu(item);  // Cut, Paste, Clear
    EXPECT_EQ(Text(rec->textEdit), before);
    EXPECT_EQ(rec->modified, 0);
    // Item 2 is Copy. It replaces the "zz" with the selected characters 0 to 7, which also shows
    // that the refused commands left the selection in place.
    HandleEditMenu(2);
    std::vector<uint8_t> clip;
    KWGetClipboard(&clip, nullptr);
    EXPECT_EQ(std::string(clip.begin(), clip.end()), "Getting");
    // Item 5 is Select All, which must reach from 0 to the text's full length.
    HandleEditMenu(5);
    EXPECT_EQ(rec->textEdit->selStart, 0);
    EXPECT_EQ(rec->textEdit->selEnd, rec->textEdit->teLength);
}

TEST_F(TextWindowTest, PasteUpTo32766CharactersAndNoFurther) {
    ASSERT_EQ(HeadlineViewer(), noErr);
    WindowRef w = g.newsWindow;
    SelectWindow(w);
    KWWindowRec* rec = GetKWWindowPtr(w);
    EXPECT_EQ(rec->windowKind, kindText);
    EXPECT_EQ(rec->signature, kProgramSignature);
    const char* headlines = "10:02 ACME raises its dividend\r10:15 Markets open higher\r";
    TESetText(headlines, int32_t(std::strlen(headlines)), rec->textEdit);
    RefreshWindow(w);
    EXPECT_TRUE(KWGrabWindowToPNG(w, (Grabs() + "/text_headline_news.png").c_str()));
    // Six characters short of the limit, so the first paste of six lands exactly on it, 32760 + 6
    // = 32766, and must go in without a beep.
    std::string base(32760, 'a');
    TESetText(base.data(), int32_t(base.size()), rec->textEdit);
    KWPutClipboard(reinterpret_cast<const uint8_t*>("bbbbbb"), 6, {});
    HandleEditMenu(3);
    EXPECT_EQ(rec->textEdit->teLength, 32766);
    EXPECT_TRUE(TestBeeps().empty());
    // One more character would make 32767, so this paste is refused with beep 30 and the length
    // stays. The flag is cleared just before, so the 1 found afterwards can come only from the
    // refused paste.
    KWPutClipboard(reinterpret_cast<const uint8_t*>("c"), 1, {});
    rec->modified = 0;
    HandleEditMenu(3);
    EXPECT_EQ(rec->textEdit->teLength, 32766);
    EXPECT_EQ(TestBeeps(), std::vector<int16_t>{30});
    EXPECT_EQ(rec->modified, 1) << "a refused paste still counts as a change";
    // Replacing a selection of one: the length stays within the limit.
    TESetSelect(0, 1, rec->textEdit);
    // The limit applies to the length after the paste: 32766 - 1 + 1 is still 32766, so the "c"
    // goes in even though the text is full.
    HandleEditMenu(3);
    EXPECT_EQ(rec->textEdit->teLength, 32766);
    EXPECT_EQ(rec->textEdit->text[0], 'c');
}

TEST_F(TextWindowTest, SizeMarksFollowTheSelectionAndCutCopyClearNeedOne) {
    ASSERT_EQ(HeadlineViewer(), noErr);
    WindowRef w = g.newsWindow;
    SelectWindow(w);
    KWWindowRec* rec = GetKWWindowPtr(w);
    // Characters 0 to 8 are "fourteen" and 9 to 17 "thirteen"; the space at 8 lies in neither
    // selection and keeps its old size. Each word is given the size it names, items 6 and 5 of the
    // menu.
    TESetText("fourteen thirteen", 17, rec->textEdit);
    TESetSelect(0, 8, rec->textEdit);
    HandleSizeMenu(6);
    TESetSelect(9, 17, rec->textEdit);
    HandleSizeMenu(5);
    EXPECT_EQ(ItemText(g.menuSize, 6), "14 Point");
    struct Case {
        int32_t from, to;
        int16_t marked;
    };
    for (Case c : {Case{0, 8, 6}, Case{9, 17, 5}}) {
        TESetSelect(c.from, c.to, rec->textEdit);
        AdjustMenusText();
        // Goes over the seven size items, not just the expected one, so a mark left behind by the
        // previous selection fails the test as well.
        for (int16_t i = 1; i <= 7; ++i) EXPECT_EQ(Checked(g.menuSize, i), i == c.marked) << c.from << " item " << i;
        EXPECT_TRUE(IsMenuItemEnabled(g.menuEdit, kEditCutItem) && IsMenuItemEnabled(g.menuEdit, kEditCopyItem) &&
                    IsMenuItemEnabled(g.menuEdit, kEditClearItem));
    }
    // Smaller and Larger step through the table: 14 to 13 and back, 18 stays 18.
    TESetSelect(0, 8, rec->textEdit);
    HandleSizeMenu(8);
    // The mode has to be set before each call, because TEContinuousStyle overwrites it with its
    // answer.
    int16_t mode = doSize;
    TextStyle size{};
    TEContinuousStyle(&mode, &size, rec->textEdit);
    EXPECT_EQ(size.tsSize, 13);
    // Three steps up from 13: first to 14, then to 18, and the third finds the end of the table
    // and changes nothing.
    HandleSizeMenu(9);
    HandleSizeMenu(9);
    HandleSizeMenu(9);
    mode = doSize;
    TEContinuousStyle(&mode, &size, rec->textEdit);
    EXPECT_EQ(size.tsSize, 18);
    // Puts the first word back to 14 so that the two words differ again. Marking "thirteen" first
    // leaves item 5 checked, and the selection from 2 to 12, which covers both sizes, must not
    // disturb that mark.
    HandleSizeMenu(6);
    TESetSelect(9, 17, rec->textEdit);
    AdjustMenusText();
    TESetSelect(2, 12, rec->textEdit);  // both sizes: the marks stay as they were
    AdjustMenusText();
    EXPECT_TRUE(Checked(g.menuSize, 5));
    // A selection that starts and ends at 3 is only a caret: there is nothing to cut, copy or
    // clear, but a place to paste.
    TESetSelect(3, 3, rec->textEdit);
    AdjustMenusText();
    EXPECT_FALSE(IsMenuItemEnabled(g.menuEdit, kEditCutItem));
    EXPECT_FALSE(IsMenuItemEnabled(g.menuEdit, kEditCopyItem));
    EXPECT_FALSE(IsMenuItemEnabled(g.menuEdit, kEditClearItem));
    EXPECT_TRUE(IsMenuItemEnabled(g.menuEdit, kEditPasteItem));
    // Style: bold toggles on and off, item 1 clears every face; the marks show it.
    TESetSelect(0, 8, rec->textEdit);
    // The two faces are added one by one and must both be marked. Choosing item 3 again takes bold
    // away, and item 1 then drops whatever face is left and carries the mark itself.
    HandleStyleMenu(3);
    HandleStyleMenu(4);
    AdjustMenusText();
    EXPECT_TRUE(Checked(g.menuStyle, 3));
    EXPECT_TRUE(Checked(g.menuStyle, 4));
    HandleStyleMenu(3);
    AdjustMenusText();
    EXPECT_FALSE(Checked(g.menuStyle, 3));
    HandleStyleMenu(1);
    AdjustMenusText();
    EXPECT_TRUE(Checked(g.menuStyle, 1));
    // Font: monaco by its item.
    HandleFontsMenu(2);
    AdjustMenusText();
    EXPECT_TRUE(Checked(g.menuFont, 2));
    EXPECT_EQ(GetFontItemNumber(kFontIDMonaco), 2);
    EXPECT_EQ(rec->modified, 1);
}

// The two functions must undo each other for items 1 to 7. The table is not a plain count, since
// it jumps from 14 to 18 at item 7, so neither can be replaced by adding 8.
TEST(SizeTable, ItemsAndPoints) {
    const int16_t points[] = {9, 10, 11, 12, 13, 14, 18};
    for (int16_t i = 1; i <= 7; ++i) {
        EXPECT_EQ(MenuItemToSize(i), points[i - 1]);
        EXPECT_EQ(SizeToMenuItem(points[i - 1]), i);
    }
    EXPECT_EQ(MenuItemToSize(8), 9);  // Smaller, Larger and the separator are no sizes
    // An item outside the table gives 9 points, a size that can be used; in the other direction a
    // size outside the table gives 0, which is no menu item.
    EXPECT_EQ(MenuItemToSize(0), 9);
    EXPECT_EQ(SizeToMenuItem(24), 0);
}

TEST_F(TextWindowTest, AListSizeSetsTheRowAndHeaderMetrics) {
    // The window is built by hand with only the fields the size command looks at, then named as
    // the main window in g, so the choice is taken as one for the list and not for a text.
    auto* rec = new KWWindowRec{};
    rec->windowKind = kindMainList;
    rec->signature = kProgramSignature;
    WindowRef w = CreateWindow(rec);
    ASSERT_NE(w, nullptr);
    ShowWindow(w);
    SelectWindow(w);
    g.mainWindow = w;
    g.listFontItem = 2;
    HandleSizeMenu(6);
    EXPECT_EQ(g.listSizeItem, 6);
    EXPECT_EQ(g.generalPrefs.listSizeChoice, 6);
    EXPECT_TRUE(Checked(g.menuSize, 6));
    // GetFontInfo measures the font of the current port, so the port, font and size must be set
    // before the call or the expected metrics would belong to some other font.
    SetPortWindowPort(w);
    TextFont(kFontIDMonaco);
    TextSize(14);
    FontInfo fi;
    GetFontInfo(&fi);
    // The five metrics follow from the row height. With an ascent of 13 and a descent of 3, for
    // example, the row is 17 and the metrics are 36, 21, 22, 17 and 16. The column headers then
    // begin at 22, the third of them.
    const int16_t row = int16_t(fi.ascent + fi.descent + 1);
    const int16_t want[5] = {int16_t(2 * row + 2), int16_t(row + 4), int16_t(row + 5), row, int16_t(row - 1)};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g.listMetrics[i], want[i]) << i;
    EXPECT_EQ(rec->columnRects[0].top, row + 5);
    // The list steps by menu item: 6 to 7, where Larger stops, and Smaller brings it back to 6.
    HandleSizeMenu(9);  // Larger: one item on
    EXPECT_EQ(g.listSizeItem, 7);
    HandleSizeMenu(9);
    EXPECT_EQ(g.listSizeItem, 7);
    HandleSizeMenu(8);
    EXPECT_EQ(g.listSizeItem, 6);
    // g is shared by the whole program, so the hand-made window is withdrawn as the main window
    // before the test ends.
    g.mainWindow = nullptr;
}

TEST_F(TextWindowTest, ClearOnAChartByModifier) {
    FSSpec spec = DataFile("Acme");
    WindowRef w = OpenChart(spec);
    ASSERT_NE(w, nullptr);
    SelectWindow(w);
    KWWindowRec* rec = GetKWWindowPtr(w);
    // Plants one of each thing Clear may remove. The study below the chart sits in slot 1 and not
    // 0, so a clear that looked at the first slot alone would be caught. The steps below build on
    // each other: what one leaves is what the next starts from.
    auto fill = [rec] {
        rec->overStudies[0] = new StudyRec{};
        rec->underStudies[1] = new StudyRec{};
        rec->paneCount = 1;
        rec->manualLines = new ManualLineNode{};
        rec->dropLines = new DropLineNode{};
    };
    fill();
    g.modifierMode = 1;  // Shift: the hand-drawn lines only
    HandleEditMenu(4);
    EXPECT_EQ(rec->manualLines, nullptr);
    EXPECT_NE(rec->overStudies[0], nullptr);
    EXPECT_NE(rec->dropLines, nullptr);
    g.modifierMode = 0;  // none: every study
    HandleEditMenu(4);
    EXPECT_EQ(rec->overStudies[0], nullptr);
    EXPECT_EQ(rec->underStudies[1], nullptr);
    EXPECT_EQ(rec->paneCount, 0);
    EXPECT_NE(rec->dropLines, nullptr);
    g.modifierMode = 4;  // Option alone: nothing
    // The Shift step has removed the first line, so a new one is needed to show that Option leaves
    // it alone.
    rec->manualLines = new ManualLineNode{};
    HandleEditMenu(4);
    EXPECT_NE(rec->manualLines, nullptr);
    // 4 and 1 together, Option with Shift: both kinds of line go, the drop lines having outlived
    // the three steps before.
    g.modifierMode = 5;
    HandleEditMenu(4);
    EXPECT_EQ(rec->manualLines, nullptr);
    EXPECT_EQ(rec->dropLines, nullptr);
    // The modifier is kept in g, so it is put back to none for whatever runs next.
    g.modifierMode = 0;
}

TEST_F(TextWindowTest, AJournalOpensWithTodaysDateAndClosesWithoutAQuestion) {
    FSSpec spec = DataFile("Acme");
    const std::string stored = "Bought 100";
    int16_t ref = KWOpenResFile(spec);
    ASSERT_EQ(SaveArray(ref, FOUR_CC("text"), 0, stored.data(), int32_t(stored.size())), noErr);
    // The second run begins at 7, the "100" of "Bought 100", so its italic can be looked for at a
    // known place after the journal opens.
    std::vector<uint8_t> styl = Styl({{0, 3, bold, 9}, {7, 4, italic, 12}});
    ASSERT_EQ(SaveArray(ref, FOUR_CC("styl"), 0, styl.data(), int32_t(styl.size())), noErr);
    CloseResFile(ref);
    const char* name = "Acme";
    // The current name is a Pascal string filled in by hand: the length first, then the four
    // characters without a terminator.
    g.curName[0] = 4;
    std::memcpy(g.curName + 1, name, 4);
    DoJournal(spec);
    WindowRef w = FrontWindow();
    KWWindowRec* rec = GetKWWindowPtr(w);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(Title(w), "Acme Journal");
    EXPECT_EQ(rec->periodicity, kJournalPeriodicity);
    EXPECT_EQ(rec->hasFile, 1);
    // The date line has been added, yet the window does not count as changed; that is why closing
    // it below raises no prompt.
    EXPECT_EQ(rec->modified, 0);
    uint32_t now;
    GetDateTime(&now);
    Str255 date;
    DateString(now, shortDate, date);
    EXPECT_EQ(Text(rec->textEdit), stored + "\r" + std::string(reinterpret_cast<char*>(date + 1), date[0]));
    ASSERT_NE(rec->styleScrap, nullptr);
    // The runs are kept as stored: written out again, the scrap gives the same bytes, unaffected
    // by the date added behind the text.
    EXPECT_EQ(KWStyleScrapBytes(*rec->styleScrap), styl);
    TESetSelect(7, 10, rec->textEdit);
    int16_t mode = doAll;
    TextStyle s{};
    TEContinuousStyle(&mode, &s, rec->textEdit);
    EXPECT_EQ(s.tsFace, italic);
    EXPECT_EQ(s.tsFont, kFontIDMonaco);
    RefreshWindow(w);
    EXPECT_TRUE(KWGrabWindowToPNG(w, (Grabs() + "/text_journal.png").c_str()));
    CloseAnyWindow(w);
    EXPECT_EQ(prompts, 0);
}

// The file has three bytes of data and no resources. GetJournalData must report that before it
// makes a text edit record, and DoJournal must leave the front window as it was.
TEST_F(TextWindowTest, AJournalWithoutAResourcePartIsNotOpened) {
    FSSpec spec{};
    KWFSSpecFromPath(home.Path("bare"), &spec);
    WriteBytes(home.Path("bare"), {1, 2, 3});
    KWWindowRec rec{};
    rec.fileSpec = spec;
    EXPECT_EQ(GetJournalData(&rec), resNotFound);
    EXPECT_EQ(rec.textEdit, nullptr);
    WindowRef before = FrontWindow();
    DoJournal(spec);
    EXPECT_EQ(FrontWindow(), before);
}

TEST_F(TextWindowTest, TextFilesOpenInATextWindowLeftAsTheyWere) {
    std::string big(40000, 'q');
    FSSpec bigSpec = File("big.txt", big);
    ASSERT_EQ(HandleTextViewer(bigSpec), noErr);
    KWWindowRec* rec = GetKWWindowPtr(FrontWindow());
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->windowKind, kindText);
    // A longer file is cut at 32767 characters and still opens without an error; this is one more
    // than the limit for pasting.
    EXPECT_EQ(rec->textEdit->teLength, 32767);
    const std::string lf = "first line\nsecond line\nthird line\n";
    FSSpec lfSpec = File("unix.txt", lf);
    ASSERT_EQ(HandleTextViewer(lfSpec), noErr);
    WindowRef w = FrontWindow();
    rec = GetKWWindowPtr(w);
    // Line feeds break lines without being turned into returns: the text equals the file byte for
    // byte, and the last line feed does not count as a fourth line.
    EXPECT_EQ(rec->textEdit->nLines, 3);
    EXPECT_EQ(Text(rec->textEdit), lf);
    RefreshWindow(w);
    EXPECT_TRUE(KWGrabWindowToPNG(w, (Grabs() + "/text_file_lf.png").c_str()));
    CloseAnyWindow(w);
    // Read again after the window is closed, so a change made on opening or on closing would be
    // seen.
    EXPECT_EQ(ReadBytes(home.Path("unix.txt")), std::vector<uint8_t>(lf.begin(), lf.end()));
    EXPECT_FALSE(std::filesystem::exists(home.Path("._unix.txt"))) << "no sidecar made for a file read";
    // A damaged 'styl' 0 beside a text: plain text, no style scrap.
    FSSpec styled = File("styled.txt", "abc", FOUR_CC("ttxt"));
    FSpCreateResFile(&styled, FOUR_CC("ttxt"), FOUR_CC("TEXT"), 0);
    int16_t ref = KWOpenResFile(styled);
    // The count promises five runs, which would need 100 bytes, but only two follow it.
    const uint8_t bad[] = {0, 5, 0, 0};
    SaveArray(ref, FOUR_CC("styl"), 0, bad, 4);
    CloseResFile(ref);
    // No window is made for this record, so the content size is filled in here and the text edit
    // record is disposed of by hand below.
    KWWindowRec plain{};
    plain.fileSpec = styled;
    plain.contentHeight = 200;
    plain.contentWidth = 300;
    ASSERT_EQ(GetTextData(styled, &plain), noErr);
    EXPECT_EQ(plain.styleScrap, nullptr);
    EXPECT_EQ(plain.textEdit->styles.runs.size(), 1u);
    TEDispose(plain.textEdit);
    // An empty file is a valid text and opens; a path with no file behind it gives fnfErr.
    EXPECT_EQ(HandleTextViewer(File("x", "")), noErr);
    FSSpec gone{};
    KWFSSpecFromPath(home.Path("gone"), &gone);
    EXPECT_EQ(HandleTextViewer(gone), fnfErr);
}
