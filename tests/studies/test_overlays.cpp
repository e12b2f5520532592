// The overlay studies on laid-out charts: the frame's line drawer and settings table, the
// averages, bands and channels against sums made here, the automatic lines and regression,
// the stop-and-reverse with its kept block, the figures' geometry, cycles, keys, trident.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "charts/graph.h"
#include "charts/scales.h"
#include "foundation/resfile.h"
#include "platform/bigendian.h"
#include "platform/resources.h"
#include "platform/sound.h"
#include "studies/overlays.h"
#include "tests/studies/overlay_chart.h"

namespace {

using Overlays = OverlayTest;

// The mean of bars from .. to of one array, summed here in double.
double Mean(const float* v, int from, int to) {
    // Both ends count, so from 41 to 60 is 20 bars and the divisor is to - from + 1. The caller
    // must keep to at or above from, since an empty range would divide by zero. Summing in double
    // keeps the reference's own rounding far below the 1e-3 the tests allow.
    double sum = 0;
    for (int i = from; i <= to; ++i) sum += v[i];
    return sum / (to - from + 1);
}

// The expected rows rest on 400 usable pixels, the 410 between studyTop and studyBottom less 10. A
// span of 20 gives 400 / 20 = 20 pixels a unit, a span of 10 gives 40, and the top of the scale
// falls at y 40.
TEST_F(Overlays, LineOverThePricesUsesTheLinearFormulaBelowZeroAndAFlatScale) {
    Erase();
    StudyRec s{};
    s.studyTop = 30, s.studyBottom = 440, s.studyLeft = 0, s.studySpacing = 5;
    s.firstIndex = 1, s.lastIndex = 10;
    s.lineColour[0] = 1;
    std::vector<float> series(kSeriesEntries, 5.0f);
    struct Row {
        float top, bottom;
        int y;
    } rows[] = {
        {10, -10, 140},  // factor 20: y0 = 240, y = 240 - 100
        {10, 0, 240},    // factor 40 through the price transform: (10 - 5) x 40 + 40
        {5, 5, 40},      // a flat scale: factor 1, no division
    };
    for (const Row& r : rows) {
        Erase();
        s.scaleMax = r.top, s.scaleMin = r.bottom;
        DrawAnalysisLineOver(nullptr, series.data(), &s, 0);
        // Bars are 5 pixels apart, so x 2 and x 48 test the two ends of the ten-bar line. The look
        // two pixels lower shows that the line is thin and not a filled block.
        EXPECT_TRUE(GetPixel(2, int16_t(r.y))) << "the flat first segment at " << r.y;
        EXPECT_TRUE(GetPixel(48, int16_t(r.y)));
        EXPECT_FALSE(GetPixel(48, int16_t(r.y + 2)));
    }
    // Nothing but a pen move when the range is empty; values that are not finite break it.
    Erase();
    // A last index below the first is the empty range.
    s.firstIndex = 5, s.lastIndex = 4;
    DrawAnalysisLineOver(nullptr, series.data(), &s, 0);
    EXPECT_EQ(Dark(Rect{0, 0, 450, 100}), 0);
    s.firstIndex = 1, s.lastIndex = 10, s.scaleMax = 10, s.scaleMin = -10;
    // The NaN spoils both segments that touch bar 4, which is where x 17 lies. By x 35 the line
    // must have resumed at its old height, 140, because the scale is back to 10 and -10.
    series[4] = NAN;
    DrawAnalysisLineOver(nullptr, series.data(), &s, 0);
    EXPECT_FALSE(GetPixel(17, 140)) << "no line into or out of the missing value";
    EXPECT_TRUE(GetPixel(35, 140));
}

// In each row, want is the value the study uses and after is what stays in the chart's settings.
// The two differ where a correction is not stored: a Keltner [77] of 0 is used as 1 but stays 0,
// and a Donchian period of 1 is used as 20 but stays 1.
TEST_F(Overlays, SettingsAreCorrectedAndWrittenBackWhereTheTableSays) {
    KWWindowRec* c = Chart(50);
    struct Row {
        int16_t kind;
        int p, index, stored, want, after;
    } rows[] = {
        {overVBands, 0, 70, 0, 20, 20},          {overVBands, 0, 70, -3, 20, 20}, {overVBands, 0, 70, 7, 7, 7},
        {overPBands, 0, 70, 0, 20, 20},          {overKeltner, 0, 76, 0, 10, 10}, {overKeltner, 0, 76, -4, -4, -4},
        {overKeltner, 1, 77, 0, 1, 0},           {overDonchian, 0, 78, 1, 20, 1}, {overDonchian, 0, 78, 30, 30, 30},
        {overMovingAverages, 0, 70, -5, -5, -5},
    };
    for (const Row& r : rows) {
        // Set afresh for each row, because the call before may have written its correction into
        // this same slot.
        c->studyParams[r.index] = int16_t(r.stored);
        EXPECT_EQ(OverParam(c, r.kind, r.p), r.want) << "kind " << r.kind << " [" << r.index << "] = " << r.stored;
        EXPECT_EQ(c->studyParams[r.index], r.after) << "kind " << r.kind << " [" << r.index << "]";
    }
    // These numbers have no table entry, so code that walks the kinds must test the pointer before
    // it uses it.
    for (int16_t k : {14, 15, 18, 20, 24}) EXPECT_EQ(OverKind(k), nullptr);
    for (int16_t k : {overLines, overMovingAverages, overRegression, overParabolics, overCandlePatterns})
        EXPECT_TRUE(OverKind(k)->computeOnly) << k;
}

TEST_F(Overlays, MovingAveragesLinesTypesAndTheReportPair) {
    KWWindowRec* c = Chart(120);
    StudyRec* s = Run(c, overMovingAverages);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(s->lineOn[j], 0) << "periods 0: no line";

    // The old record is freed before the settings change, so that the next run starts from a new
    // record and not from the lineOn and params of the last one.
    FreeOverStudy(c, overMovingAverages);
    c->studyParams[70] = 10, c->studyParams[66] = 5, c->studyParams[69] = 2;
    s = Run(c, overMovingAverages);
    // With [69] at 2, the 5 stored in [66] is replaced by 2, and [67] ends at 2 as well. The
    // corrected values are written back to the chart.
    EXPECT_EQ(c->studyParams[66], 2);
    EXPECT_EQ(c->studyParams[67], 2);
    EXPECT_EQ(s->lineOn[0], 1);
    EXPECT_EQ(s->lineOn[1], 0);
    EXPECT_EQ(s->lineSize[0], c->priceFormat);

    FreeOverStudy(c, overMovingAverages);
    c->studyParams[70] = 3, c->studyParams[71] = 0;
    c->studyParams[69] = c->studyParams[66] = c->studyParams[67] = 1;
    // In this mode the chart's periods 3 and 0 are passed over: the record works with 20 and 5,
    // and the series are checked against means of those lengths.
    g.studyComputeOnly = 3;
    s = Run(c, overMovingAverages);
    EXPECT_EQ(s->params[0], 20);
    EXPECT_EQ(s->params[1], 5);
    for (int i = 60; i <= 120; i += 15) {
        EXPECT_NEAR(s->series[0][i], Mean(c->bars->close, i - 19, i), 1e-3) << i;
        EXPECT_NEAR(s->series[1][i], Mean(c->bars->close, i - 4, i), 1e-3) << i;
    }
}

// The width is stored in hundredths, so 150 means 1.5 deviations and 250 means 2.5. Values out of
// range, such as 40 and 600, fall back to 2.0 instead of being clamped to the nearest limit.
TEST_F(Overlays, VolatilityBandsWidthAndEnvelopePercent) {
    struct Row {
        int16_t width;
        double k;
    } rows[] = {{40, 2.0}, {600, 2.0}, {150, 1.5}, {250, 2.5}};
    for (const Row& r : rows) {
        KWWindowRec* c = Chart(200);
        c->studyParams[70] = 10, c->studyParams[69] = 1, c->studyParams[27] = r.width;
        StudyRec* s = Run(c, overVBands);
        for (int i = 100; i <= 200; i += 20) {
            // Population deviation of the midpoints of the last p + 1 bars, made here.
            double m[11], mean = 0;
            // Each pass stores a midpoint and adds it to the sum. With a period of 10, k runs from
            // 0 to 10, so the deviation covers 11 bars, while the average line checked below
            // covers only 10 closes.
            for (int k = 0; k <= 10; ++k) mean += m[k] = (double(c->bars->high[i - k]) + c->bars->low[i - k]) / 2;
            mean /= 11;
            double var = 0;
            for (double v : m) var += (v - mean) * (v - mean);
            EXPECT_NEAR(s->series[1][i] - s->series[0][i], r.k * std::sqrt(var / 11), 1e-3) << r.width << " bar " << i;
            EXPECT_NEAR(s->series[0][i], Mean(c->bars->close, i - 9, i), 1e-3);
        }
    }
    KWWindowRec* c = Chart(200);
    c->studyParams[70] = 10, c->studyParams[28] = 250;
    StudyRec* s = Run(c, overPBands);
    // The setting is in hundredths of a percent: 250 is 2.5 percent, hence the factor 1.025.
    for (int i = 100; i <= 200; i += 25) EXPECT_NEAR(s->series[1][i], s->series[0][i] * 1.025, 1e-3);
    EXPECT_EQ(s->lineOn[0], 1) << "alone it draws its average";
    // Beside the moving averages only the bands are drawn.
    for (int16_t kind : {overVBands, overPBands}) {
        c = Chart(200);
        c->studyParams[70] = 10;
        // The averages' record has to be on the chart before the bands run, because its presence
        // is what makes them leave out their own average.
        ASSERT_EQ(MakeOverStudy(c, overMovingAverages), noErr);
        EXPECT_EQ(Run(c, kind)->lineOn[0], 0) << kind;
    }
}

TEST_F(Overlays, KeltnerAndDonchianChannels) {
    KWWindowRec* c = Chart(150);
    // Zeros ask for the defaults. The period becomes 10 and is written back, and the multiplier
    // counts as 1, so the outer lines stand one average bar range from the middle.
    c->studyParams[76] = 0, c->studyParams[77] = 0;
    StudyRec* s = Run(c, overKeltner);
    EXPECT_EQ(c->studyParams[76], 10);
    const BarBlock* b = c->bars;
    for (int i = 50; i <= 150; i += 25) {
        // Both sums run over the same ten bars. Dividing tp + range by 10 is the same as adding
        // the mean range to the mean typical price. The series are in the order upper, middle,
        // lower.
        double tp = 0, range = 0;
        for (int k = i - 9; k <= i; ++k)
            tp += (b->close[k] + b->high[k] + b->low[k]) / 3.0, range += b->high[k] - b->low[k];
        EXPECT_NEAR(s->series[1][i], tp / 10, 1e-3);
        EXPECT_NEAR(s->series[0][i], (tp + range) / 10, 1e-3);
        EXPECT_NEAR(s->series[2][i], (tp - range) / 10, 1e-3) << "the lower line";
    }
    EXPECT_EQ(s->overlayState, 0);

    // Period 1 means 20; near the first bar the window starts at bar 1; any price level.
    for (float base : {250000.0f, -500.0f}) {
        // One base lies far above zero and the other wholly below it, so a search for the extremes
        // that began from 0 or from a modest fixed price would fail on one of them.
        std::vector<FixtureBar> rows;
        for (int i = 1; i <= 60; ++i) rows.push_back({base + float(i % 7), base - float(i % 5), base, 1000, base});
        c = ChartOf(rows);
        c->studyParams[78] = 1;
        s = Run(c, overDonchian);
        // Comparison starts at the first shown bar, and never at index 0, because bars count from
        // 1 while rows counts from 0.
        for (int i = std::max<int>(c->firstBar, 1); i <= 60; ++i) {
            float hi = -1e30f, lo = 1e30f;
            for (int k = std::max(1, i - 19); k <= i; ++k)
                hi = std::max(hi, rows[k - 1].high), lo = std::min(lo, rows[k - 1].low);
            // Exact equality is right here: a channel value is a copy of some bar's price, with no
            // arithmetic to round it.
            EXPECT_EQ(s->series[0][i], hi) << base << " bar " << i;
            EXPECT_EQ(s->series[1][i], lo) << base << " bar " << i;
        }
        EXPECT_EQ(c->studyParams[78], 1) << "not written back";
    }
}

// A flat zigzag of highs near 10 and lows near 9 over 80 bars with a last bar given.
std::vector<FixtureBar> Zigzag(float lastHigh, float lastClose) {
    std::vector<FixtureBar> rows;
    for (int i = 1; i <= 80; ++i) {
        // Every sixth bar peaks at 10.1 and every eighth dips to 8.9. The small steps of 0.01 keep
        // neighbouring bars from being equal.
        const float h = 10.0f + (i % 6 == 0 ? 0.1f : 0.0f) + float(i % 3) * 0.01f;
        const float l = 9.0f - (i % 8 == 0 ? 0.1f : 0.0f) - float(i % 4) * 0.01f;
        rows.push_back({h, l, 9.5f, 1000, 9.5f});
    }
    // Bar 80 would have been one of the 8.9 lows. Its low of 9.2 takes it out of the running for
    // the lower line, so only its high and close can affect the result.
    rows.back() = {lastHigh, 9.2f, lastClose, 1000, 9.4f};
    return rows;
}

// Bar 80's high of 12 is far above all the others, so an unrestricted search would anchor there.
// The variant field shows which bar was taken.
TEST_F(Overlays, AutomaticLinesShrinkFromTheLastBarUnlessShiftAndSignal) {
    for (int16_t modifier : {int16_t(0), int16_t(1)}) {
        g.modifierMode = modifier;
        KWWindowRec* c = ChartOf(Zigzag(12.0f, 11.5f));
        c->studyParams[73] = 10, c->studyParams[74] = 8, c->studyParams[75] = 6;
        StudyRec* s = Run(c, overLines);
        // Pairs 1 and 2 are switched off and the study run again, so that variant is left holding
        // pair 0's anchor.
        s->lineOn[1] = s->lineOn[2] = 0;
        RunStudy(c, s);
        if (modifier == 0) EXPECT_LT(s->variant, 80) << "the highest high on the last bar is no anchor";
        else EXPECT_EQ(s->variant, 80) << "with Shift it is";
    }
    g.modifierMode = 0;
    KWWindowRec* c = ChartOf(Zigzag(12.0f, 11.5f));
    c->studyParams[73] = 10, c->studyParams[74] = 8, c->studyParams[75] = 6;
    Erase();
    // Highs before the last bar stay within 10.1, so a close of 11.5 is clearly above the upper
    // line and must raise the signal even though nothing is drawn.
    g.studyComputeOnly = 3;
    StudyRec* s = Run(c, overLines);
    EXPECT_EQ(s->drawn, 0);
    EXPECT_EQ(s->signals[0], 1) << "the last close above pair 0's upper line";
    EXPECT_EQ(Dark(Rect{0, 0, 700, 900}), 0) << "compute-only draws nothing";
    g.studyComputeOnly = 0;
    // A pair whose second points find no bar (a look-back of one bar) keeps its stored line.
    c->studyParams[73] = 0;
    FreeOverStudy(c, overLines);
    ASSERT_EQ(MakeOverStudy(c, overLines), noErr);
    s = c->overStudies[overLines];
    s->computedFrom = 0;
    g.studyComputeOnly = 3;
    // A planted value. The run must clear it to 0 when no second point is found, or a signal from
    // an earlier run would be reported again.
    s->signals[0] = 5;
    RunStudy(c, s);
    g.studyComputeOnly = 0;
    EXPECT_EQ(s->signals[0], 0);
}

// The second point of each automatic line is the bar of least slope from its anchor, however
// steep the least slope is: prices in the millions give slopes beyond any fixed start.
TEST(AutomaticLines, TheLeastSlopeIsFoundAtAnySteepness) {
    // KWFind takes its anchors from the record (variant and levels[0] above, auxWords[0] and
    // levels[2] below) and puts the second points in maType, levels[1], auxWords[1] and levels[3].
    // No chart is needed.
    std::vector<float> highs(kSeriesEntries, 0.0f), lows(kSeriesEntries, 0.0f);
    StudyRec s{};
    s.firstIndex = 1;
    s.lastIndex = 40;
    s.computedFrom = 5;
    s.variant = 20;      // the upper line's anchor
    s.auxWords[0] = 20;  // the lower line's
    s.levels[0] = 9e8f;
    s.levels[2] = 1e8f;
    for (int i = 1; i <= 40; ++i) {
        // Bar 1 is 19 bars from the anchor at about a million a bar, so it lies some 19 million
        // away. Highs fall and lows rise by the same amount, which makes both lines choose the
        // same bar.
        const float away = float(std::abs(i - 20)) * (1e6f + float(i));  // bar 1 the least steep
        highs[size_t(i)] = 9e8f - away;
        lows[size_t(i)] = 1e8f + away;
    }
    KWFind(&s, highs.data(), lows.data());
    EXPECT_EQ(s.maType, 1);
    EXPECT_EQ(s.levels[1], highs[1]);
    EXPECT_EQ(s.auxWords[1], 1);
    EXPECT_EQ(s.levels[3], lows[1]);
}

TEST_F(Overlays, RegressionWidthFlatBarsAndShortFits) {
    // Returns the distance between the outer lines. The tests use ratios of two such distances, so
    // the deviation of the bars cancels out and only the width setting remains; this needs
    // Chart(300) to give the same bars each time.
    auto spread = [&](int16_t width) {
        KWWindowRec* c = Chart(300);
        c->studyParams[11] = width;
        g.studyComputeOnly = 3;
        StudyRec* s = Run(c, overRegression);
        g.studyComputeOnly = 0;
        EXPECT_GT(s->levels[1], s->levels[2]);
        EXPECT_GT(s->levels[2], s->levels[3]);
        return double(s->levels[1] - s->levels[3]);
    };
    EXPECT_NEAR(spread(200) / spread(20), 2.0 / 1.5, 0.03) << "20 is below 0.3: 1.5 deviations";
    // The settings 10 and 150 must give the same width: a value that is too small is replaced by
    // 1.5 deviations.
    EXPECT_NEAR(spread(10) / spread(150), 1.0, 0.03);

    std::vector<FixtureBar> flat(60, FixtureBar{11, 9, 10, 1000, 10});
    KWWindowRec* c = ChartOf(flat);
    g.studyComputeOnly = 3;
    StudyRec* s = Run(c, overRegression);
    EXPECT_EQ(s->levels[0], 0.0f);
    EXPECT_EQ(s->levels[1], s->levels[2]) << "one line";
    EXPECT_EQ(s->levels[3], s->levels[2]);
    EXPECT_EQ(s->levels[4], 0.0f);
    c = Chart(1);
    s = Run(c, overRegression);
    // A planted value: with a single bar the run must return without touching the levels.
    s->levels[1] = 7;
    RunStudy(c, s);
    EXPECT_EQ(s->levels[1], 7.0f) << "one bar fits no line";
    g.studyComputeOnly = 0;
}

// Rising bars: high 10 + i, low 0.5 below, so bar 3's high is the highest of the first three.
std::vector<FixtureBar> Rising(int n) {
    std::vector<FixtureBar> rows;
    // Each low lies 0.5 above the high of the bar before (bar 2's low is 11.5, bar 1's high 11),
    // so a rising stop is never reached and no reversal occurs.
    for (int i = 1; i <= n; ++i) rows.push_back({10.0f + i, 9.5f + i, 9.75f + i, 1000, 9.6f + i});
    return rows;
}

// Bars 1 to 3 hold the low of bar 1, 10.5. At bar 4 the stop moves 0.02 of the way to the high:
// 10.5 + 0.02 x 3.5 = 10.57. Each new high adds 0.02, so bar 13 reaches 0.02 x 10 = 0.2, the
// limit.
TEST_F(Overlays, ParabolicStartAndAcceleration) {
    KWWindowRec* c = ChartOf(Rising(40));
    StudyRec* s = Run(c, overParabolics);
    const float* stop = s->series[0];
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(stop[i], 10.5f) << "low 1";
    EXPECT_FLOAT_EQ(stop[4], 10.5f + 0.02f * (14.0f - 10.5f));
    EXPECT_FLOAT_EQ(stop[5], stop[4] + 0.04f * (15.0f - stop[4]));
    // From bar 13 on the acceleration stays at 0.2.
    for (int i = 14; i <= 18; ++i) EXPECT_FLOAT_EQ(stop[i], stop[i - 1] + 0.2f * (c->bars->high[i] - stop[i - 1])) << i;
    EXPECT_EQ(s->overlayState, 1);
}

// Rising then falling, so the stop reverses at bar 25 (after bar 9).
std::vector<FixtureBar> UpThenDown() {
    std::vector<FixtureBar> rows = Rising(24);
    for (int i = 25; i <= 60; ++i) {
        // Bar 24 is the peak, with a high of 34. Each later bar falls by 0.8, so bar 25 tops out
        // at 33.2.
        const float h = 34.0f - 0.8f * float(i - 24);
        rows.push_back({h, h - 0.5f, h - 0.25f, 1000, h - 0.1f});
    }
    return rows;
}

struct Block {
    // In order: the direction (2 is falling), a value that is 0 here, the extreme price of the
    // finished run, the stop on the bar before the reversal, the stop on the reversal bar, and
    // that bar's date. In the file they are big-endian.
    float f[6];
};
Block ReadBlock(const FSSpec& spec, bool* found) {
    Block b{};
    const int16_t ref = KWOpenResFile(spec);
    uint8_t raw[24];
    *found = LoadArray(ref, FOUR_CC("GNRL"), 24, 404, raw) == noErr;
    CloseResFile(ref);
    // When nothing was loaded the loop does not start, so the unset raw bytes are never read and
    // the block returned is all zeros.
    for (int k = 0; k < 6 && *found; ++k) b.f[k] = GetF32BE(raw + 4 * k);
    return b;
}
void WriteBlock(const FSSpec& spec, const uint8_t* raw, int n) {
    // The length is the caller's choice, so that a block shorter than 24 bytes can be stored too.
    const int16_t ref = KWOpenResFile(spec);
    EXPECT_EQ(SaveArray(ref, FOUR_CC("GNRL"), 404, raw, n), noErr);
    CloseResFile(ref);
}

TEST_F(Overlays, ParabolicKeptReversalIsWrittenOnlyByTheReports) {
    const FSSpec spec = DataFile("sar");
    KWWindowRec* c = ChartOf(UpThenDown());
    c->fileSpec = spec;
    StudyRec* s = Run(c, overParabolics);
    bool found = true;
    ReadBlock(spec, &found);
    EXPECT_FALSE(found) << "drawing never writes the block";

    // The reversal bar is worked out from the finished series, as the first bar after 9 whose low
    // reaches the previous bar's stop. If there is none it stays 0 and the assertion below stops
    // the test.
    int reversal = 0;
    for (int i = 10; i <= 60 && !reversal; ++i)
        if (c->bars->low[i] <= s->series[0][i - 1]) reversal = i;
    ASSERT_GT(reversal, 9);
    // The same record is run again in the reports' mode, so any block now in the file comes from
    // this run and not from the drawing before it.
    g.studyComputeOnly = 3;
    RunStudy(c, s);
    g.studyComputeOnly = 0;
    const Block b = ReadBlock(spec, &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(b.f[0], 2.0f) << "turned to falling";
    EXPECT_EQ(b.f[1], 0.0f);
    EXPECT_EQ(b.f[2], c->bars->high[24]) << "the run's highest high";
    EXPECT_EQ(b.f[3], s->series[0][reversal - 1]);
    EXPECT_EQ(b.f[4], s->series[0][reversal]);
    EXPECT_EQ(b.f[5], float(c->bars->date[reversal]));

    // A run with no reversal after bar 9 leaves the file alone.
    const FSSpec quiet = DataFile("quiet");
    c = ChartOf(Rising(40));
    c->fileSpec = quiet;
    g.studyComputeOnly = 3;
    Run(c, overParabolics);
    g.studyComputeOnly = 0;
    ReadBlock(quiet, &found);
    EXPECT_FALSE(found);
}

TEST_F(Overlays, ParabolicRestartsOnlyFromAValidBlockBetweenTheLoadedAndShownBars) {
    const FSSpec spec = DataFile("sar2");
    KWWindowRec* fresh = ChartOf(UpThenDown(), 40);  // wide bars: only the later bars shown
    ASSERT_GT(fresh->firstBar, 20);
    const float* freshSeries = Run(fresh, overParabolics)->series[0];
    // Copied out, 61 entries for indexes 0 to 60, because the pointer leads into a study record
    // and more charts are laid out below.
    const std::vector<float> freshStops(freshSeries, freshSeries + 61);
    // The block must be in the file before the study runs, since the run is what reads it.
    auto withBlock = [&](const uint8_t* raw, int n) {
        WriteBlock(spec, raw, n);
        KWWindowRec* c = ChartOf(UpThenDown(), 40);
        c->fileSpec = spec;
        StudyRec* s = Run(c, overParabolics);
        return std::vector<float>(s->series[0], s->series[0] + 61);
    };
    uint8_t raw[24];
    auto put = [&](float dir, float date) {
        // Prices 50 and 55 lie well above the highest bar, 34, so they can appear among the stops
        // only if the block was used.
        const float f[6] = {dir, 0.0f, 99.0f, 50.0f, 55.0f, date};
        for (int k = 0; k < 6; ++k) PutF32BE(raw + 4 * k, f[k]);
    };
    // The fixture's dates match its bar numbers here, so date 15 names bar 15. The block's fifth
    // value becomes that bar's stop and the fourth the stop of bar 14.
    put(1.0f, 15.0f);  // between bar 1 and the first shown bar: restarts at bar 15
    std::vector<float> stops = withBlock(raw, 24);
    EXPECT_EQ(stops[15], 55.0f);
    EXPECT_EQ(stops[14], 50.0f);
    struct Row {
        float dir, date;
        int bytes;
        const char* why;
    } ignored[] = {
        {1.0f, 0.0f, 24, "dated before bar 1"},
        {1.0f, 59.0f, 24, "after the first shown bar"},
        {7.0f, 15.0f, 24, "direction 7"},
        {1.0f, 32000.0f, 24, "date 32,000"},
        {NAN, 15.0f, 24, "a NaN"},
        {1.0f, 15.0f, 10, "10 bytes"},
    };
    for (const Row& r : ignored) {
        put(r.dir, r.date);
        stops = withBlock(raw, r.bytes);
        // A refused block must leave no trace, so every stop has to equal the run made without a
        // block.
        for (int i = 1; i <= 60; ++i) ASSERT_EQ(stops[i], freshStops[i]) << r.why << ", bar " << i;
    }
}

// The span is doubled or halved until it fits: 0.5 doubled nine times is 256, and 1000 halved
// twice is 250. The order of the prices does not matter, and equal prices still give 256, though
// doubling 0 would never end. A row with n at 0 checks only the range.
TEST_F(Overlays, GannUnitsEndBetween180And360) {
    struct Row {
        float high, low;
        int n;
    } rows[] = {
        {10.5f, 10.0f, 256}, {1000, 0, 250}, {0, 1000, 250}, {10, 10, 256}, {200, 0, 200}, {1e30f, 0, 0},
    };
    for (const Row& r : rows) {
        const int n = GannUnits(r.high, r.low);
        if (r.n) EXPECT_EQ(n, r.n) << r.high << " - " << r.low;
        EXPECT_GE(n, 180);
        EXPECT_LE(n, 360);
    }
}

TEST_F(Overlays, FibonacciFigureZonesArcsAndRetracements) {
    KWWindowRec* c = Chart(200);
    ASSERT_EQ(MakeOverStudy(c, overFibonacci), noErr);
    StudyRec* s = c->overStudies[overFibonacci];
    // Placed anchors: high at bar 150, a later low at bar 180.
    s->computedFrom = 1;
    // The high's bar and price go in variant and levels[0], the low's in auxWords[0] and
    // levels[2]. Setting them by hand makes the geometry independent of the search.
    s->variant = 150, s->levels[0] = 60;
    s->auxWords[0] = 180, s->levels[2] = 40;
    FibonacciFigure f;
    ASSERT_TRUE(MakeFibonacciFigure(c, s, &f));
    EXPECT_EQ(f.arcStart, 270) << "a later low anchor: the upper arcs";
    EXPECT_EQ(f.laterX, ChartBarX(c, 180));
    // Screen y grows downwards, so the low's y is the larger and dy is positive. The arcs are
    // centred on the later anchor and reach the ratio times dx and dy to each side, cut towards
    // zero.
    const int dx = f.laterX - f.earlierX, dy = f.lowY - f.highY;
    const Rect& half = f.arcs[1];  // ratio 0.5
    EXPECT_EQ(half.left, int(std::trunc(f.laterX - dx * 0.5)));
    EXPECT_EQ(half.right, int(std::trunc(f.laterX + dx * 0.5)));
    EXPECT_EQ(half.top, int(std::trunc(f.laterY - dy * 0.5)));
    EXPECT_EQ(half.bottom, int(std::trunc(f.laterY + dy * 0.5)));
    const int zones[] = {5, 8, 13, 21, 34, 55, 89, 144, 233, 377, 610, 987, 1597, 2584, 4181, 6765};
    ASSERT_GE(f.zoneCount, 1);
    // Time zones are counted in bars from the earlier anchor and turned into pixels by the bar
    // spacing.
    for (int k = 0; k < f.zoneCount; ++k) EXPECT_EQ(f.zoneX[k], f.earlierX + zones[k] * c->barSpacing);
    EXPECT_EQ(f.retraceY[1], int(std::trunc(f.earlierY - (f.earlierY - f.laterY) * 0.5)));

    // The anchors change places, so the high is now the later one and the arcs must open the other
    // way.
    s->variant = 180, s->auxWords[0] = 150;
    ASSERT_TRUE(MakeFibonacciFigure(c, s, &f));
    EXPECT_EQ(f.arcStart, 90);
    // Anchors outside the shown bars, or none placed, are searched.
    s->variant = 5000;
    ASSERT_TRUE(MakeFibonacciFigure(c, s, &f));
    EXPECT_GE(s->variant, c->firstBar);
    EXPECT_LE(s->variant, c->lastBar);

    // Only the retracements: two circles, three lines and the box.
    s->lineOn[1] = s->lineOn[2] = s->lineOn[3] = 0;
    s->drawn = 1;
    g.elemColor[49] = 1;
    Erase();
    RunStudy(c, s);
    // Made again from the record as the run left it, so the pixels are compared with the anchors
    // that were really drawn.
    ASSERT_TRUE(MakeFibonacciFigure(c, s, &f));
    EXPECT_EQ(f.box.left, 2);
    EXPECT_EQ(f.box.top, c->plotTop / 2);
    EXPECT_EQ(f.box.bottom, c->plotTop);
    // The label is a Pascal string: its first byte is the length, and the text begins one byte
    // later.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.label + 1), 7), "Ratios ");
    for (int y : f.retraceY) EXPECT_TRUE(GetPixel(int16_t(c->plotLeft + 3), int16_t(y))) << y;
    EXPECT_GT(Dark(Rect{f.box.top, 2, f.box.bottom, 60}), 0) << "the box's text";
    for (int k = 0; k < f.zoneCount; ++k)
        EXPECT_FALSE(GetPixel(int16_t(f.zoneX[k]), int16_t(c->paneTop[0] - 3))) << "no time zones";
}

TEST_F(Overlays, CyclesFromASettingAndFoundFromTheExtremes) {
    KWWindowRec* c = Chart(200);
    ASSERT_EQ(c->firstBar, 1);
    Rect arcs[64];
    // The pair of bars 30 and 50 sets a length of 20, repeated both ways: back to 10 and 30, and
    // forward to 50 and 70.
    const int n = CycleArcs(c, 30, 50, 20, arcs, 64);
    ASSERT_GE(n, 3);
    EXPECT_EQ(arcs[0].left, ChartBarX(c, 30));
    EXPECT_EQ(arcs[0].right, ChartBarX(c, 50));
    EXPECT_EQ(arcs[1].left, ChartBarX(c, 10));
    EXPECT_EQ(arcs[0].bottom - arcs[0].top, 40);
    bool forward = false;
    // The forward arc is looked for anywhere in the list, because its place depends on how many
    // backward arcs come first.
    for (int k = 0; k < n; ++k) forward |= arcs[k].left == ChartBarX(c, 50) && arcs[k].right == ChartBarX(c, 70);
    EXPECT_TRUE(forward);
    c->studyParams[29] = 20;
    StudyRec* s = Run(c, overCycles);
    EXPECT_EQ(s->auxWords[0], s->maType + 20);

    // Lowest low at bar 100, highest high at 160; the flattest low decides the length.
    for (int flat : {113, 125}) {
        std::vector<FixtureBar> rows;
        for (int i = 1; i <= 200; ++i) {
            float low = 50.0f + 0.5f * float(std::abs(i - 100));
            if (i == 100) low = 40.0f;
            // Only 0.1 above the lowest low, this bar gives a slope under 0.01 a bar, while every
            // other bar's is at least 0.6. It stands 13 or 25 bars away, yet the lengths found are
            // 15 and 20, both of which divide the 60 bars from the low to the high.
            if (i == flat) low = 40.1f;
            rows.push_back({i == 160 ? 200.0f : low + 1.0f, low, low + 0.5f, 1000, low + 0.5f});
        }
        c = ChartOf(rows);
        c->studyParams[29] = 0;
        s = Run(c, overCycles);
        EXPECT_EQ(c->studyParams[29], flat == 113 ? 15 : 20) << "flattest at " << flat;
        EXPECT_EQ(s->maType, 100);
    }
    // Highest high and lowest low on one bar: one beep and the setting 0.
    std::vector<FixtureBar> rows(60, FixtureBar{11, 9, 10, 1000, 10});
    // Index 29 is bar 30, which holds both the highest high and the lowest low and so leaves no
    // distance to measure.
    rows[29] = {30, 1, 10, 1000, 10};
    c = ChartOf(rows);
    c->studyParams[29] = 0;
    // The counter keeps running through the tests, so only its change is checked.
    const int32_t beeps = KWBeepCount();
    s = Run(c, overCycles);
    EXPECT_EQ(KWBeepCount(), beeps + 1);
    EXPECT_EQ(c->studyParams[29], 0);
}

TEST_F(Overlays, KeyReversalsAlternate) {
    std::vector<FixtureBar> rows;
    // Marks are bar numbers, positive for a swing high and negative for a swing low. Of seven bars
    // only bar 4 has three on each side. Its low of 6 is the highest of the lows, so it is marked
    // as a high only.
    const float lows[7] = {5, 4, 3, 6, 3, 4, 5};
    for (float l : lows) rows.push_back({10, l, 7, 1000, 7});
    KWWindowRec* c = ChartOf(rows);
    int marks[16];
    ASSERT_EQ(KeyReversalMarks(c, c->bars->high, c->bars->low, c->bars->volume, marks, 16), 1);
    EXPECT_EQ(marks[0], 4) << "seven equal highs: the middle bar";
    // A bar both swing high and low is marked twice, the low last.
    std::vector<FixtureBar> same(7, FixtureBar{10, 5, 7, 1000, 7});
    c = ChartOf(same);
    ASSERT_EQ(KeyReversalMarks(c, c->bars->high, c->bars->low, c->bars->volume, marks, 16), 2);
    EXPECT_EQ(marks[1], -4);
    c = ChartOf(std::vector<FixtureBar>(6, FixtureBar{10, 5, 7, 1000, 7}));
    EXPECT_EQ(KeyReversalMarks(c, c->bars->high, c->bars->low, c->bars->volume, marks, 16), 0) << "under seven bars";
}

TEST_F(Overlays, TridentLeastDistanceAndDelayedTines) {
    for (int bars : {201, 31}) {
        KWWindowRec* c = Chart(bars);
        ASSERT_EQ(c->firstBar, 1);
        ASSERT_EQ(MakeOverStudy(c, overTrident), noErr);
        StudyRec* s = Run(c, overTrident);
        // The least distance between pivots depends on the length of the chart: 15 bars for 201
        // and 5 for 31.
        EXPECT_EQ(s->computedFrom, bars == 201 ? 15 : 5);
    }
    KWWindowRec* c = Chart(200);
    StudyRec* s = Run(c, overTrident);
    s->variant = 10, s->auxWords[0] = 50, s->maType = 60;
    // The pivots were moved by hand, so the third one's price has to be set to match its new bar,
    // 60.
    s->levels[1] = c->bars->high[60];
    s->firstIndex = c->firstBar, s->lastIndex = c->lastBar;
    TridentFigure f;
    MakeTrident(c, s, c->bars->high, c->bars->low, 1, &f);
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.ax, ChartBarX(c, 10));
    EXPECT_EQ(f.earlierTineX, ChartBarX(c, 25)) << "15 bars after the first pivot";
    // The second tine follows the first by the gap between the later pivots, 60 - 50 = 10 bars, in
    // pixels.
    EXPECT_EQ(f.laterTineX, ChartBarX(c, 25) + 10 * c->barSpacing);
}

}  // namespace
