// The data-list cell editor on a planted data-list view: a click copies the cell into the
// editor, Return stores it and moves down, Tab moves along and past the last cell ends,
// a read-only view ignores clicks.
#include <gtest/gtest.h>

#include "platform/lists.h"
#include "shell/mainlist/mainlist.h"
#include "shell/start/clicks.h"
#include "tests/shell/text_fixture.h"
#include "ui/celledit.h"

namespace {
// The cell is addressed row first although the parameters come column first. `n` goes in as the
// buffer's capacity and comes back as the cell's length, so the text needs no terminator.
std::string CellText(ListHandle l, int16_t col, int16_t row) {
    uint8_t b[32];
    int16_t n = 32;
    LGetCell(b, &n, ::Cell{row, col}, l);
    return std::string(reinterpret_cast<char*>(b), size_t(n));
}

struct CellTest : TextWindowTest {
    WindowRef w = nullptr;
    KWWindowRec* rec = nullptr;
    void SetUp() override {
        TextWindowTest::SetUp();
        rec = new KWWindowRec{};
        rec->windowKind = kindChartDataList;
        rec->signature = kProgramSignature;
        w = CreateWindow(rec);
        ShowWindow(w);
        SelectWindow(w);
        SetPortWindowPort(w);
        TextFont(kFontIDMonaco);
        TextSize(9);
        // Rects run top, left, bottom, right: the view is 300 wide and holds the three columns of
        // 100, and `data` spans two rows by three columns. Click() repeats the origin 60, 17 and
        // the 20 by 100 cell size, so change them together.
        Rect view{60, 17, 160, 317}, data{0, 0, 2, 3};
        rec->listHandle = LNew(&view, &data, Point{20, 100}, 0, w, true, false, false, true);
        const char* texts[2][3] = {{"10.5", "11.0", "9.75"}, {"10.0", "12.25", "8.5"}};
        for (int16_t r = 0; r < 2; ++r)
            for (int16_t c = 0; c < 3; ++c)
                LSetCell(texts[r][c], int16_t(std::strlen(texts[r][c])), ::Cell{r, c}, rec->listHandle);
        Rect editor{5, 70, 20, 200};
        rec->textEdit = TEStyleNew(&editor, &editor);
        // A Pascal string: the length byte 0x1E (30), then three headings padded to 10 characters
        // each. Copying 31 bytes leaves out the literal's terminator.
        std::memcpy(rec->listHeader,
                    "\x1E"
                    "High      Low       Close     ",
                    31);
    }
    void Click(int16_t col, int16_t row) {
        EventRecord e{};
        e.what = mouseDown;
        e.when = TickCount() + 1000u * uint32_t(row + col + 1);  // never a double click
        // Halfway down the row and 10 pixels into the column: column 1, row 0 gives v 70, h 127.
        // LocalToGlobal converts through the current port, hence the port is set first.
        Point p{int16_t(60 + 20 * row + 10), int16_t(17 + 100 * col + 10)};
        SetPortWindowPort(w);
        LocalToGlobal(&p);
        e.where = p;
        ContentClick(w, &e);
    }
};
}  // namespace

TEST_F(CellTest, ReturnStoresTheCellAndMovesDownTabMovesAlong) {
    Click(1, 0);
    EXPECT_EQ(Text(rec->textEdit), "11.0");
    // All four characters of "11.0" are selected, so the first key typed replaces them.
    EXPECT_EQ(rec->textEdit->selEnd - rec->textEdit->selStart, 4);
    for (uint8_t ch : {'1', '2', '.', '5'}) KWCellKey(w, rec, ch);
    EXPECT_EQ(rec->modified, 1);
    RefreshWindow(w);
    EXPECT_TRUE(KWGrabWindowToPNG(w, (Grabs() + "/cell_being_edited.png").c_str()));
    KWCellKey(w, rec, '\r');
    EXPECT_EQ(CellText(rec->listHandle, 1, 0), "12.5");
    EXPECT_EQ(Text(rec->textEdit), "12.25") << "down the column";
    KWCellKey(w, rec, '\t');
    EXPECT_EQ(CellText(rec->listHandle, 1, 1), "12.25") << "unchanged text stays";
    EXPECT_EQ(Text(rec->textEdit), "8.5") << "along the row";
    // The caret goes behind the last character of "8.5", so the backspace leaves "8.".
    TESetSelect(3, 3, rec->textEdit);
    KWCellKey(w, rec, 0x08);
    KWCellKey(w, rec, '\t');  // the last cell of the last row
    EXPECT_EQ(CellText(rec->listHandle, 2, 1), "8.");
    EXPECT_EQ(rec->textEdit->teLength, 0);
    EXPECT_FALSE(rec->textEdit->active);
    ::Cell any{0, 0};
    // The search starts at cell 0, 0 and moves on from there, so false means that no cell in the
    // list is selected.
    EXPECT_FALSE(LGetSelect(true, &any, rec->listHandle));
    KWCellKey(w, rec, 'x');  // no cell selected: nothing
    EXPECT_EQ(rec->textEdit->teLength, 0);
}

TEST_F(CellTest, AReadOnlyViewIgnoresClicksAndNoPromptWithoutText) {
    rec->noSavePrompt = 1;
    Click(0, 0);
    EXPECT_EQ(rec->textEdit->teLength, 0);
    ::Cell any{0, 0};
    EXPECT_FALSE(LGetSelect(true, &any, rec->listHandle));
}
