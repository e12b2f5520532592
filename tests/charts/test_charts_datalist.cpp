// The data-list view built from a chart: columns by security kind and periodicity, the label
// line, filled holidays, the candle-pattern column, live rows, and the cell editor on it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "charts/datalist.h"
#include "platform/controls.h"
#include "platform/datetime.h"
#include "platform/lists.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "platform/textedit.h"
#include "records/studyrec.h"
#include "ui/celledit.h"
#include "ui/windows.h"
#include "tests/charts/interact_fixture.h"

namespace {
struct ChartDataList : InteractTest {
    static std::string Cell(KWWindowRec* c, int16_t row, int16_t col) {
        uint8_t t[64];
        int16_t n = sizeof t;
        LGetCell(t, &n, ::Cell{row, col}, c->listHandle);
        return std::string(reinterpret_cast<char*>(t), size_t(n));
    }
    static std::string Whole(int32_t v) {
        Str255 t;
        NumToString(v, t);
        return Text(t);
    }
    // The chart as a data-list view, as the list-edit command shows it.
    KWWindowRec* ListOf(WindowRef w) {
        KWWindowRec* c = GetKWWindowPtr(w);
        c->windowKind = kindChartDataList;
        EXPECT_EQ(MakeDataList(w), noErr);
        return c;
    }
};

TEST_F(ChartDataList, ColumnsByKindAndTheLabelLine) {
    WindowRef fw = Open(BarFile("Future", 200, 9000, 2));
    ASSERT_NE(fw, nullptr);
    KWWindowRec* f = ListOf(fw);
    ASSERT_NE(f->listHandle, nullptr);
    ASSERT_NE(f->textEdit, nullptr);
    Rect data;
    GetListDataBounds(f->listHandle, &data);
    EXPECT_EQ(data.right, 8);
    EXPECT_EQ(data.bottom, f->lastBar - std::abs(f->firstBar) + 1);
    EXPECT_EQ(Cell(f, 0, 6), Whole(f->bars->openInterest[f->lastBar])) << "open interest in column 6";
    EXPECT_EQ(Cell(f, 0, 5), Whole(f->bars->volume[f->lastBar]));
    ForceRedraw(fw);
    Grab(fw, "datalist_future.png");
    WindowRef sw = Open(BarFile("Stock", 200));
    KWWindowRec* s = ListOf(sw);
    GetListDataBounds(s->listHandle, &data);
    EXPECT_EQ(data.right, 7);
    EXPECT_EQ(Cell(s, 0, 6), "");
    Str255 date;
    ReDate(s->bars->date[s->lastBar], date);
    EXPECT_EQ(Cell(s, 0, 0), Text(date)) << "newest first";
    ReDate(s->bars->date[s->lastBar - 1], date);
    EXPECT_EQ(Cell(s, 1, 0), Text(date));
    // Labels at characters 2, 10, 21, 31, 41 and 53 of a 75-character line.
    const std::string labels = Text(s->listHeader);
    ASSERT_EQ(labels.size(), 75u);
    struct At {
        size_t at;
        const char* text;
    };
    for (At a : {At{2, "Date"}, At{10, "Close"}, At{21, "High"}, At{31, "Low"}, At{41, "Open"}, At{53, "Volume"}})
        EXPECT_EQ(labels.substr(a.at, std::strlen(a.text)), a.text) << a.at;
    ForceRedraw(sw);
    Grab(sw, "datalist_stock.png");
    // The bar below the list scrolls it by columns; the label line follows the first shown.
    ControlRef across = GetListHorizontalScrollBar(s->listHandle);
    ASSERT_NE(across, nullptr);
    Rect view;
    GetListViewBounds(s->listHandle, &view);
    LSize(2 * 82, int16_t(view.bottom - view.top), s->listHandle);  // two columns wide
    EXPECT_EQ(GetControlMaximum(across), 5);
    LScroll(0, 2, s->listHandle);
    Rect shown;
    GetListVisibleCells(s->listHandle, &shown);
    EXPECT_EQ(shown.left, 2);
    EXPECT_EQ(GetControlValue(across), 2);
}

TEST_F(ChartDataList, HolidaysPatternsAndLiveRows) {
    WindowRef w = Open(BarFile("Candles", 200), 1);
    ASSERT_NE(w, nullptr);
    KWWindowRec* c = GetKWWindowPtr(w);
    c->bars->volume[c->lastBar - 2] = -1;  // a filled holiday
    ASSERT_EQ(MakeOverStudy(c, overCandlePatterns), noErr);
    StudyRec* p = c->overStudies[overCandlePatterns];
    if (!p->series[0]) p->series[0] = new float[kSeriesEntries]();
    p->series[0][c->lastBar] = 3.0f;
    p->series[0][c->lastBar - 1] = 27.0f;  // names no pattern
    c = ListOf(w);
    Str255 holiday, name;
    GetIndString(holiday, kExportLabelsList, 9);
    GetIndString(name, kPatternNamesList, 3);
    EXPECT_EQ(Cell(c, 2, 0), Text(holiday));
    EXPECT_EQ(Cell(c, 2, 1).empty(), false) << "its other cells are filled as usual";
    EXPECT_EQ(Cell(c, 0, 6), Text(name)) << "after a stock's volume column";
    EXPECT_EQ(Cell(c, 1, 6), "-");

    // Live rows: a continued bar rewrites row 0, a new bar inserts one.
    c->periodicity = period5Min;
    const int16_t rows = KWListRows(c->listHandle);
    c->bars->close[c->lastBar] = 77.25f;
    c->bars->openInterest[c->lastBar] = 600;
    AddToDataList(c, false);
    EXPECT_EQ(KWListRows(c->listHandle), rows);
    EXPECT_EQ(Cell(c, 0, 1), "77.25");
    EXPECT_EQ(Cell(c, 0, 0), "10:00");
    AddToDataList(c, true);
    EXPECT_EQ(KWListRows(c->listHandle), rows + 1);
    EXPECT_EQ(Cell(c, 1, 1), "77.25");
}

TEST_F(ChartDataList, CellEditingWorksOnDailyListsOnly) {
    WindowRef w = Open(BarFile("Edit", 100));
    ASSERT_NE(w, nullptr);
    KWWindowRec* c = ListOf(w);
    EventRecord e{mouseDown, 0, TickCount(), Point{0, 0}, 0};
    const Point cell{int16_t(45 + 16 + 8), int16_t(17 + 82 + 20)};  // row 1, column 1
    EXPECT_TRUE(KWCellClick(w, c, cell, &e));
    EXPECT_EQ(std::string(c->textEdit->text.begin(), c->textEdit->text.end()), Cell(c, 1, 1));
    // A weekly list is for reading: clicks change nothing.
    WindowRef ww = Open(BarFile("Weekly", 300), 0, periodWeekly);
    ASSERT_NE(ww, nullptr);
    KWWindowRec* wk = ListOf(ww);
    EXPECT_EQ(wk->noSavePrompt, 1);
    EXPECT_FALSE(KWCellClick(ww, wk, cell, &e));
    EXPECT_EQ(wk->textEdit->teLength, 0);
    // A point-and-figure chart lists its columns instead.
    WindowRef pw = Open(BarFile("Boxes", 300), 3);
    ASSERT_NE(pw, nullptr);
    KWWindowRec* pf = ListOf(pw);
    ASSERT_NE(pf->listHandle, nullptr);
    Rect data;
    GetListDataBounds(pf->listHandle, &data);
    EXPECT_EQ(data.right, 2);
}

// The style pop-up takes the port's text: a trip to the list and back must leave the chart's
// port as the chart had it, so the pop-up reads the same as when the chart first opened.
TEST_F(ChartDataList, TheChartComesBackFromItsListWithItsOwnText) {
    WindowRef w = Open(BarFile("Trip", 200));
    ASSERT_NE(w, nullptr);
    KWWindowRec* c = GetKWWindowPtr(w);
    struct Look {
        int16_t font, size, face;
        std::string ink;  // the dark pixels of the pop-up, row by row
    };
    auto look = [&] {
        RefreshWindow(w);
        Look l{};
        KWGetPortText(GetWindowPort(w), &l.font, &l.size, &l.face);
        Rect b;
        GetControlBounds(c->hScroll, &b);
        for (int16_t v = b.top; v < b.bottom; ++v)
            for (int16_t h = b.left; h < b.right; ++h) {
                RGBColor px;
                KWGetPixel(GetWindowPort(w), h, v, &px);
                l.ink += px.red < 0x8000 ? '#' : '.';
            }
        return l;
    };
    ASSERT_NE(c->hScroll, nullptr);
    const Look first = look();
    for (int trip = 1; trip <= 2; ++trip) {  // a second trip keeps and gives back once more
        HandleListEdit(w);
        ASSERT_NE(c->listHandle, nullptr) << "trip " << trip << " shows the list";
        HandleListEdit(w);
        ASSERT_EQ(c->windowKind, kindChart) << "trip " << trip;
        const Look back = look();
        EXPECT_EQ(back.font, first.font) << "trip " << trip;
        EXPECT_EQ(back.size, first.size) << "trip " << trip;
        EXPECT_EQ(back.face, first.face) << "trip " << trip;
        EXPECT_EQ(back.ink, first.ink) << "trip " << trip << ": the pop-up is drawn as it was before the list";
    }
}
}  // namespace
