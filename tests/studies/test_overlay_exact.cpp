// Exact points of the overlays: over a stretch of unchanged bars, bars without range and locked
// limit days, each overlay shows the value its formula has exactly there, worked here over the
// stored prices (a window of one value averages to that value, a window without range has no
// width), or the value the formula's own steps give from the overlay's previous values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/studies/overlay_chart.h"

namespace {

using OverlayExact = OverlayTest;

std::vector<FixtureBar> Stretches() {
    PriceWalk w(71);
    w.Moves(150), w.Unchanged(60), w.Moves(60), w.Flat(40, 0), w.Moves(40), w.Locked(30, 1), w.Moves(40);
    return w.rows;
}

bool AllEqual(const float* v, int from, int to) {
    for (int j = from + 1; j <= to; ++j)
        if (v[j] != v[from]) return false;
    return true;
}

struct Checks {
    const char* what;
    int checked = 0;
    void Value(float got, int bar, double want) {
        ASSERT_EQ(double(float(want)), want) << what << " bar " << bar << ": the exact value is not a float";
        ++checked;
        EXPECT_EQ(got, float(want)) << what << " bar " << bar << " is " << got << ", exactly " << want;
    }
    ~Checks() { EXPECT_GT(checked, 0) << what << ": nothing to check"; }
};

}  // namespace

TEST_F(OverlayExact, AveragesBandsAndChannelsOverWindowsOfOneValue) {
    const std::vector<FixtureBar> rows = Stretches();
    const int n = int(rows.size());
    std::vector<float> mid(kSeriesEntries), tp(kSeriesEntries), range(kSeriesEntries);
    auto chart = [&] {
        KWWindowRec* c = ChartOf(rows, 1);
        c->firstBar = 40;  // a chart scrolled on: the averages start before the first bar shown
        for (int i = 1; i <= n; ++i) {
            mid[size_t(i)] = float((double(c->bars->high[i]) + c->bars->low[i]) * 0.5);
            tp[size_t(i)] = (c->bars->close[i] + c->bars->high[i] + c->bars->low[i]) / 3.0f;
            range[size_t(i)] = c->bars->high[i] - c->bars->low[i];
        }
        return c;
    };

    // Moving averages: simple, weighted, and exponential from a start that stands still.
    for (int16_t type : {int16_t(1), int16_t(3)}) {
        KWWindowRec* c = chart();
        c->studyParams[70] = 5, c->studyParams[71] = 20, c->studyParams[72] = 0;
        c->studyParams[69] = c->studyParams[66] = c->studyParams[67] = type;
        StudyRec* s = Run(c, overMovingAverages);
        for (int j = 0; j < 2; ++j) {
            Checks k{type == 1 ? "simple moving average" : "weighted moving average"};
            // (The start marker: the simple average's first bar, from which its windows run;
            // the weighted average's first full window.)
            const int p = j == 0 ? 5 : 20, start = int(s->series[j][0]);
            for (int i = std::max<int>(start, c->firstBar); i <= n; ++i) {
                const int from = type == 1 ? std::max(start, i - p + 1) : i - p + 1;
                if (AllEqual(c->bars->close, from, i)) k.Value(s->series[j][i], i, c->bars->close[i]);
            }
        }
    }
    {
        std::vector<FixtureBar> still(50, rows[100]);
        KWWindowRec* c = ChartOf(still, 1);
        c->studyParams[70] = 9, c->studyParams[71] = 0, c->studyParams[72] = 0;
        c->studyParams[69] = c->studyParams[66] = c->studyParams[67] = 2;
        StudyRec* s = Run(c, overMovingAverages);
        Checks k{"exponential moving average"};
        for (int i = 1; i <= 50; ++i) k.Value(s->series[0][i], i, still[0].close);
    }

    // Volatility bands: a window of one midpoint throughout has no width, and over one close
    // the bands meet the average there, the close.
    {
        KWWindowRec* c = chart();
        c->studyParams[70] = 10, c->studyParams[69] = 1, c->studyParams[27] = 200;
        StudyRec* s = Run(c, overVBands);
        Checks k{"volatility bands"};
        for (int i = s->firstIndex; i <= n; ++i) {
            if (!AllEqual(mid.data(), i - 10, i) || !AllEqual(c->bars->close, i - 9, i)) continue;
            k.Value(s->series[0][i], i, c->bars->close[i]);
            k.Value(s->series[1][i], i, c->bars->close[i]);
            k.Value(s->series[2][i], i, c->bars->close[i]);
        }
    }
    // The percentage envelope's average likewise.
    {
        KWWindowRec* c = chart();
        c->studyParams[70] = 10, c->studyParams[69] = 1, c->studyParams[28] = 250;
        StudyRec* s = Run(c, overPBands);
        Checks k{"envelope average"};
        for (int i = s->firstIndex; i <= n; ++i)
            if (AllEqual(c->bars->close, i - 9, i)) k.Value(s->series[0][i], i, c->bars->close[i]);
    }
    // Keltner channel: the average of one typical price is that price, and of no range none,
    // so the three lines meet over locked days.
    {
        KWWindowRec* c = chart();
        c->studyParams[76] = 10, c->studyParams[77] = 1;
        StudyRec* s = Run(c, overKeltner);
        Checks middle{"Keltner middle line"}, width{"Keltner width"}, meet{"Keltner lines over locked days"};
        for (int i = c->firstBar; i <= n; ++i) {
            if (AllEqual(tp.data(), i - 9, i)) middle.Value(s->series[1][i], i, tp[size_t(i)]);
            if (!AllEqual(range.data(), i - 9, i)) continue;
            width.Value(s->series[3][i], i, range[size_t(i)]);
            if (range[size_t(i)] == 0)
                meet.Value(s->series[0][i], i, s->series[1][i]), meet.Value(s->series[2][i], i, s->series[1][i]);
        }
    }
    // Donchian channel over a window of one bar: its high, its low and their middle.
    {
        KWWindowRec* c = chart();
        c->studyParams[78] = 10;
        StudyRec* s = Run(c, overDonchian);
        Checks k{"Donchian channel"};
        for (int i = c->firstBar; i <= n; ++i) {
            if (!AllEqual(c->bars->high, i - 9, i) || !AllEqual(c->bars->low, i - 9, i)) continue;
            k.Value(s->series[0][i], i, c->bars->high[i]);
            k.Value(s->series[1][i], i, c->bars->low[i]);
            const double middle = (double(c->bars->high[i]) + c->bars->low[i]) * 0.5;
            if (double(float(middle)) == middle) k.Value(s->series[2][i], i, middle);
        }
    }
}

TEST_F(OverlayExact, StopCandlesLinesAndFiguresAtRest) {
    // Stop-and-reverse: ten steps of 0.02 from a new high a bar make the cap of 0.2, so from
    // the tenth step (bar 13 of a rise from bar 3) each stop moves 0.2 of the way to the high.
    std::vector<FixtureBar> rise;
    for (int i = 1; i <= 30; ++i) {  // a steep rise, each low 2.00 below its high
        const float h = float(double(137 + 447 * i) / 100.0), low = float(double(137 + 447 * i - 200) / 100.0);
        rise.push_back({h, low, h - 0.25f, 1000, h - 0.3f});
    }
    KWWindowRec* c = ChartOf(rise);
    StudyRec* s = Run(c, overParabolics);
    {
        Checks k{"stop-and-reverse"};
        for (int i = 13; i <= 30; ++i) {
            const float before = s->series[0][i - 1];
            float v = before + 0.2f * (c->bars->high[i] - before);
            v = std::min({v, c->bars->low[i - 1], c->bars->low[i]});
            k.Value(s->series[0][i], i, std::max(v, before));
        }
    }

    // Candles over bars without range after ten of them: a close at its open, no direction.
    std::vector<FixtureBar> rows = Stretches();
    c = ChartOf(rows, 1);
    c->firstBar = 1;
    s = Run(c, overCandlePatterns);
    {
        Checks k{"candle patterns"};
        for (int i = 282; i <= 310; ++i) k.Value(s->series[0][i], i, 21.0);  // bars 271 .. 310 without range
    }

    // Over a chart that holds one bar throughout: the regression line is flat with no width,
    // the automatic lines give no signal, the Fibonacci retracements lie at the anchors' y,
    // the Gann fan takes 256 bars.
    const float at = rows[100].close;
    std::vector<FixtureBar> still(120, FixtureBar{at, at, at, 1000, at});
    c = ChartOf(still);
    g.studyComputeOnly = 3;
    s = Run(c, overRegression);
    {
        Checks k{"regression channel"};
        k.Value(s->levels[0], 0, 0.0);
        k.Value(s->levels[4], 0, 0.0);
    }
    c->studyParams[73] = 10, c->studyParams[74] = 8, c->studyParams[75] = 6;
    s = Run(c, overLines);
    g.studyComputeOnly = 0;
    {
        Checks k{"automatic lines"};
        for (int j = 0; j < 3; ++j) k.Value(s->signals[j], j, 0.0);
    }
    ASSERT_EQ(MakeOverStudy(c, overFibonacci), noErr);
    FibonacciFigure figure{};
    ASSERT_TRUE(MakeFibonacciFigure(c, c->overStudies[overFibonacci], &figure));
    {
        Checks k{"Fibonacci retracements"};
        for (int r = 0; r < 3; ++r) k.Value(float(figure.retraceY[r]), r, figure.highY);
    }
    Checks gann{"Gann units"};
    gann.Value(float(GannUnits(still[0].high, still[0].high)), 0, 256.0);
}
