// The newest bar drawn in place: candle shapes, the line alerts by the close's place in the
// bar, the time labels' spacing, and the point-and-figure column block and boxes.
#include "charts/pointfigure.h"
#include "platform/quickdraw.h"
#include "tests/trading/live_fixture.h"

namespace {
struct NewestBar : LiveTest {
    WindowRef w = nullptr;
    KWWindowRec* c = nullptr;
    void OpenChart(int16_t style) {
        List("NEWEST", 80);
        w = Open(entry->dataFile, style, 1);
        ASSERT_TRUE(w);
        c = Chart(w);
    }
    void SetNewest(float open, float high, float low, float close) {
        int16_t n = c->lastBar;
        c->bars->open[n] = open, c->bars->high[n] = high, c->bars->low[n] = low, c->bars->close[n] = close;
    }
    bool Inked(int16_t x, int16_t y) {
        RGBColor px;
        KWGetPixel(GetWindowPort(w), x, y, &px);
        return !(px.red > 60000 && px.green > 60000 && px.blue > 60000);
    }
    void Draw() {
        SetPortWindowPort(w);
        UpdateMostRecent(entry, c, w);
    }
    // Clears the last alert text so the next alert, if any, shows.
    bool Alerted() {
        bool fired = entry->cells[kLiveAlert][0] > 0;
        entry->cells[kLiveAlert][0] = 0;
        return fired;
    }
};

TEST_F(NewestBar, CandleShapes) {
    OpenChart(1);
    float mid = (c->scaleTop + c->scaleBottom) / 2, step = (c->scaleTop - c->scaleBottom) / 10;
    int16_t x = c->lastBarX;
    SetNewest(mid, mid + step, mid - step, mid);  // open = close: a dash across the wick
    Draw();
    int16_t yC = ChartPriceY(c, mid);
    EXPECT_TRUE(Inked(int16_t(x - 2), yC));
    EXPECT_TRUE(Inked(int16_t(x + 2), yC));
    EXPECT_FALSE(Inked(int16_t(x - 2), int16_t(yC - 4)));
    SetNewest(mid - step / 2, mid + step, mid - step, mid + step / 2);  // rising: hollow
    Draw();
    int16_t yMid = ChartPriceY(c, mid);
    EXPECT_TRUE(Inked(int16_t(x - 2), yMid));
    EXPECT_FALSE(Inked(int16_t(x + 1), yMid));
    SetNewest(mid + step / 2, mid + step, mid - step, mid - step / 2);  // falling: solid
    Draw();
    EXPECT_TRUE(Inked(int16_t(x + 1), yMid));
    EXPECT_TRUE(Inked(int16_t(x - 2), yMid));
}

TEST_F(NewestBar, LineAlertsFollowTheCloseAndFireOncePerSide) {
    OpenChart(0);
    StudyRec lines{};
    c->overStudies[overLines] = &lines;
    ProjectionRec proj{};
    c->projection = reinterpret_cast<Ptr>(&proj);
    float mid = (c->scaleTop + c->scaleBottom) / 2, step = (c->scaleTop - c->scaleBottom) / 10;
    SetNewest(mid, mid + step, mid - step, mid + step);  // close at the high
    int16_t yH = ChartPriceY(c, mid + step), yL = ChartPriceY(c, mid - step);
    for (int j = 0; j < 6; ++j) lines.lineStartX[j] = c->lastBarX;
    lines.lineStartY[1] = int16_t(yH + 3);  // upper line 1 below the high on screen: reached
    lines.lineStartY[3] = int16_t(yL - 3);  // lower line reached as well, but not tested
    lines.lineStartY[0] = lines.lineStartY[2] = -1000;
    lines.lineStartY[4] = lines.lineStartY[5] = 5000;
    Draw();
    EXPECT_TRUE(Alerted());
    EXPECT_FLOAT_EQ(lines.alertFired[0], 1.0f);
    EXPECT_FLOAT_EQ(lines.alertFired[1], 0.0f);
    Draw();
    EXPECT_FALSE(Alerted()) << "once per side";
    SetNewest(mid, mid + step, mid - step, mid);  // between: no line tested
    Draw();
    EXPECT_FALSE(Alerted());
    EXPECT_FLOAT_EQ(lines.alertFired[1], 0.0f);
    SetNewest(mid, mid + step, mid - step, mid - step);  // at the low
    Draw();
    EXPECT_TRUE(Alerted());
    EXPECT_FLOAT_EQ(lines.alertFired[1], 1.0f);
    // A drawn line fires once for its slot.
    proj.lowerSet = 1, proj.lowerX = c->lastBarX, proj.lowerY = int16_t(yL - 2), proj.lowerSlope = 0;
    Draw();
    EXPECT_TRUE(Alerted());
    EXPECT_EQ(proj.lowerSet, 0);
    Draw();
    EXPECT_FALSE(Alerted());
    c->overStudies[overLines] = nullptr;
    c->projection = nullptr;
}

TEST_F(NewestBar, TimeLabelsStandMoreThan35PixelsApart) {
    OpenChart(0);
    c->periodicity = 11;
    c->bars->openInterest[c->lastBar] = 600;
    c->lastTimeLabelX = int16_t(c->lastBarX - 35);
    Draw();
    EXPECT_EQ(c->lastTimeLabelX, c->lastBarX - 35);
    c->lastTimeLabelX = int16_t(c->lastBarX - 36);
    Draw();
    EXPECT_EQ(c->lastTimeLabelX, c->lastBarX);
}

TEST_F(NewestBar, AFullColumnBlockDropsNineColumns) {
    PFColumnBlock p{};
    p.columnCount = 250;
    for (int k = 1; k <= 250; ++k) p.colStart[k] = float(k), p.colBar[k] = int16_t(k);
    ShiftPFData(&p);
    EXPECT_EQ(p.columnCount, 241);
    EXPECT_FLOAT_EQ(p.colStart[1], 10.0f);
    EXPECT_EQ(p.colBar[241], 250);
}

TEST_F(NewestBar, PointAndFigureBoxesOnATickChartForceTheFullRedraw) {
    List("PF", 120);
    w = Open(entry->dataFile, 3, 1);
    ASSERT_TRUE(w);
    c = Chart(w);
    PFColumnBlock* p = PFBlockOf(c);
    ASSERT_GT(p->columnCount, 0);
    ASSERT_GT(p->boxSize, 0);
    // Box size 0: nothing changes.
    float box = p->boxSize;
    int16_t cols = p->columnCount;
    p->boxSize = 0;
    UpdatePF(c, 1);
    EXPECT_EQ(p->columnCount, cols);
    p->boxSize = box;
    c->periodicity = 10;
    c->minutesPerBar = 1;
    float e = p->colEnd[cols];
    float far = p->lastColumnUp ? e + 5 * box : e - 5 * box;
    Trade(far, 10, 600);
    EXPECT_NE(p->colEnd[cols], e);
    EXPECT_EQ(pass, 1000);
}
}  // namespace

namespace {
// A line chart's first live segment of a bar takes nothing else off the window.
TEST_F(NewestBar, ANewLineSegmentErasesNothingElse) {
    OpenChart(2);
    RefreshWindow(w);  // rendered whole, as a new bar that does not fit would be
    int16_t x = c->lastBarX, x0 = int16_t(x - c->barSpacing);
    std::vector<RGBColor> before;
    auto column = [&](std::vector<RGBColor>& out) {
        out.clear();
        for (int16_t px = int16_t(x0 - 3); px <= x + 3; ++px)
            for (int16_t py = 0; py < c->paneTop[0]; ++py) {
                RGBColor v;
                KWGetPixel(GetWindowPort(w), px, py, &v);
                out.push_back(v);
            }
    };
    c->lastCloseY = 0;  // as a record fresh from the opener holds it
    column(before);
    Draw();
    std::vector<RGBColor> after;
    column(after);
    int16_t yP = ChartPriceY(c, c->bars->close[c->lastBar - 1]), yC = ChartPriceY(c, c->bars->close[c->lastBar]);
    int16_t top = std::min(yP, yC) - 3, bottom = std::max(yP, yC) + 3;
    size_t i = 0, changedOutside = 0;
    for (int16_t px = int16_t(x0 - 3); px <= x + 3; ++px)
        for (int16_t py = 0; py < c->paneTop[0]; ++py, ++i) {
            bool same =
                before[i].red == after[i].red && before[i].green == after[i].green && before[i].blue == after[i].blue;
            if (!same && (py < top || py > bottom)) ++changedOutside;
        }
    EXPECT_EQ(changedOutside, 0u);
    EXPECT_EQ(c->lastCloseY, yC);
}
}  // namespace
