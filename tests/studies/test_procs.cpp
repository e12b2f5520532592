// The pane-study procedures on a chart record: the table filled at start-up, every study
// drawn and compute-only over short and long charts and wild periods, stored parameters
// left alone, the pane frame's routines, the power studies' borrowed average, the toggle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "charts/geometry.h"
#include "charts/graph.h"
#include "platform/windows.h"
#include "studies/overframe.h"
#include "studies/panekinds.h"
#include "studies/paneframe.h"
#include "studies/studykernels.h"
#include "tests/studies/study_chart.h"

namespace {

using Procs = StudyChartTest;

// Walks each allocated series over its whole kSeriesEntries length, so the slots outside the
// chart's bars must be finite too. A null series is skipped: a study that computed nothing passes
// on its two scale ends alone.
bool AllFinite(const StudyRec* s) {
    for (const float* series : s->series)
        if (series)
            for (int i = 0; i < kSeriesEntries; ++i)
                if (!std::isfinite(series[i])) return false;
    return std::isfinite(s->scaleMax) && std::isfinite(s->scaleMin);
}

TEST_F(Procs, StartUpFillsThePaneAndOverlayKindsAndLeavesTheRestEmpty) {
    // The index is the kind number. Entry 0 is only a placeholder, since the loop below compares
    // kinds 1 to 21 with this table and expects KWEmptyStudy for 0 and for 22 to 24.
    const StudyProc expected[22] = {nullptr, DoStochastics, DoRSI,      DoKSI,      DoDMI,    DoROC, DoMACD, DoCCI,
                                    DoKMI,   DoWilliamsAD,  DoPercentR, DoUltimate, DoVolume, DoVA,  DoOBV,  DoForce,
                                    DoTRIX,  DoTrueRange,   DoKRAY,     DoBull,     DoBear,   DoATR};
    for (int k = 0; k < 25; ++k) {
        StudyProc p = reinterpret_cast<StudyProc>(g.underStudyProcs[k]);
        if (k >= 1 && k <= 21) EXPECT_EQ(p, expected[k]) << "kind " << k;
        else EXPECT_EQ(p, &KWEmptyStudy) << "kind " << k;
        // OverKind answers null for a number without an overlay. Kinds 0 to 13 and 19 have one; 14
        // to 18 and 20 to 24 must hold KWEmptyStudy in the procedure table, not a null pointer.
        const OverKindInfo* over = OverKind(int16_t(k));
        const bool filled = k <= 13 || k == 19;
        EXPECT_EQ(over != nullptr, filled) << "overlay " << k;
        EXPECT_EQ(reinterpret_cast<StudyProc>(g.overStudyProcs[k]), filled ? over->proc : &KWEmptyStudy)
            << "overlay " << k;
    }
}

// Every pane kind alone on a chart, rendered and then run for the reports, over 0 to 2,000
// bars with every stored parameter set to a wild period: finite results, nothing read
// outside the bars (they are NaN there), the stored parameters untouched.
TEST_F(Procs, EveryStudyDrawnAndComputeOnlyOverAnyBarsAndPeriods) {
    for (int bars : {0, 1, 2, 3, 20, 2000}) {
        for (int period : {-20, -1, 0, 1, 2, 999}) {
            for (int16_t kind = 1; kind <= 21; ++kind) {
                // A fresh chart for each combination, so no series or working parameter carries
                // over from the period or kind before.
                KWWindowRec* c = MakeChart(bars);
                for (int16_t& p : c->studyParams) p = int16_t(period);
                // The copy is taken before the study is made, so a change made by MakeUnderStudy
                // is caught as well as one made while drawing or computing.
                int16_t stored[kStudyParamCount];
                std::memcpy(stored, c->studyParams, sizeof stored);
                ASSERT_EQ(MakeUnderStudy(c, kind), noErr);
                const std::string where = "kind " + std::to_string(kind) + ", " + std::to_string(bars) +
                                          " bars, period " + std::to_string(period);
                g.studyComputeOnly = 0;
                GraphRecord(c, nullptr);
                // All the slots are looked at, not just the one asked for, because making one kind
                // can bring a second pane with it, as bull power does with bear power.
                for (int k = 1; k <= 21; ++k)
                    if (StudyRec* s = c->underStudies[k]) {
                        EXPECT_TRUE(AllFinite(s)) << where << " (drawn, pane " << k << ")";
                        EXPECT_EQ(s->drawn, 1) << where;
                    }
                // Both non-zero modes follow the drawing on the same record. The drawing left
                // drawn at 1, so finding 0 afterwards shows that the compute-only run cleared it.
                for (int16_t mode : {int16_t(1000), int16_t(3)}) {
                    g.studyComputeOnly = mode;
                    for (int k = 1; k <= 21; ++k)
                        if (StudyRec* s = c->underStudies[k]) {
                            RunStudy(c, s);
                            EXPECT_TRUE(AllFinite(s)) << where << " (compute-only " << mode << ")";
                            EXPECT_EQ(s->drawn, 0) << where;
                            // A compute-only run covers the chart up to its last bar, whatever
                            // part of it the drawing showed.
                            EXPECT_EQ(s->lastIndex, c->lastBar) << where;
                        }
                }
                // The mode is a global, so it is put back before the next chart is made and drawn.
                g.studyComputeOnly = 0;
                EXPECT_EQ(std::memcmp(stored, c->studyParams, sizeof stored), 0)
                    << where << ": stored parameters rewritten";
            }
        }
    }
}

// A run takes the first bar its kind's row gave it: called for the reports on a first bar of
// its own, no run moves it; and the frame gives true range and its average the first bar with
// a whole period of ranges before it, whatever first bar a drawing left behind.
TEST_F(Procs, ComputeOnlyRunsKeepTheFirstBarTheirRowGave) {
    for (const PaneKindInfo& k : PaneKinds()) {
        KWWindowRec* c = MakeChart(300);
        ASSERT_EQ(MakeUnderStudy(c, k.kind), noErr);
        StudyRec* s = c->underStudies[k.kind];
        g.studyComputeOnly = 3;
        // This run goes through the frame and prepares the record. Only then is the kind's own run
        // called directly, with nothing in between that could set firstIndex again.
        RunStudy(c, s);
        s->computedFrom = 0;
        // 37 is planted as a marker: a run that works out a first bar of its own would overwrite
        // it.
        s->firstIndex = 37;
        k.run(c, s);
        EXPECT_EQ(s->firstIndex, 37) << "kind " << k.kind;
        g.studyComputeOnly = 0;
    }
    // The periods are the ones these two studies use on a chart whose parameters the test does not
    // set. They put the expected first bars at 10 + 2 = 12 and 14 + 2 = 16.
    for (const auto& [kind, period] : {std::pair{underTrueRange, 10}, std::pair{underATR, 14}}) {
        KWWindowRec* c = MakeChart(300);
        ASSERT_EQ(MakeUnderStudy(c, kind), noErr);
        StudyRec* s = c->underStudies[kind];
        // Showing the chart from bar 250 makes the drawing leave a late first bar in the record.
        // The assertion after the drawing confirms that; without it the compute-only check could
        // pass with nothing to correct.
        c->firstBar = 250;
        GraphRecord(c, nullptr);
        ASSERT_GT(s->firstIndex, period + 2) << "kind " << kind << ": the drawing's first bar";
        for (int16_t mode : {int16_t(1000), int16_t(3)}) {
            g.studyComputeOnly = mode;
            RunStudy(c, s);
            EXPECT_EQ(s->firstIndex, period + 2) << "kind " << kind << ", compute-only " << mode;
        }
        g.studyComputeOnly = 0;
    }
}

TEST_F(Procs, CorrectionsLandInTheWorkingParametersOnly) {
    // One parameter to correct: stored goes into studyParams[index], and working is what params[0]
    // must hold after a drawing. The index equals the kind's number in the table test above except
    // for ATR, kind 21, which reads slot 36.
    struct Row {
        int16_t kind;
        int index, stored;
        float working;
    } rows[] = {
        {underStochastics, 1, 1, 13}, {underRSI, 2, 0, 11},       {underKSI, 3, 2, 11},  {underDMI, 4, 0, 11},
        {underDMI, 4, -5, 11},        {underROC, 5, 1, 10},       {underCCI, 7, 0, 11},  {underPercentR, 10, 2, 13},
        {underForce, 15, -3, 2},      {underTRIX, 16, 1, 9},      {underATR, 36, 1, 14}, {underVA, 13, 1, 10},
        {underKMI, 8, 7, 25},         {underRSI, 2, 30000, 2000},
    };
    // The smallest period accepted differs by kind: a stored 7 is still too small for KMI and
    // becomes 25, while Force turns -3 into 2. The last row tests the other end, where 30000 for
    // RSI comes down to 2000.
    for (const Row& r : rows) {
        KWWindowRec* c = MakeChart(300);
        c->studyParams[r.index] = int16_t(r.stored);
        ASSERT_EQ(MakeUnderStudy(c, r.kind), noErr);
        GraphRecord(c, nullptr);
        EXPECT_EQ(c->underStudies[r.kind]->params[0], r.working) << "kind " << r.kind;
        EXPECT_EQ(c->studyParams[r.index], r.stored) << "kind " << r.kind << " rewrote its stored parameter";
    }
    // A %D period of 0 becomes 3 in the working copy.
    KWWindowRec* c = MakeChart(100);
    // Slot 1 gets a usable period, so only the second parameter, which is read from slot 50 and
    // not set here, needs correcting.
    c->studyParams[1] = 14;
    ASSERT_EQ(MakeUnderStudy(c, underStochastics), noErr);
    GraphRecord(c, nullptr);
    EXPECT_EQ(c->underStudies[underStochastics]->params[1], 3.0f);
    // Slot 50 still holds the 0 it started with, although the working copy says 3.
    EXPECT_EQ(c->studyParams[50], 0);
}

TEST_F(Procs, RsiOfAFlatSeriesIsFiftyAndTheLabelShowsItsPeriods) {
    KWWindowRec* c = MakeChart(60);
    // With no price change there are neither gains nor losses, so the index has no ratio to work
    // from; 50 is the value agreed for that case.
    for (int i = 1; i <= 60; ++i) c->bars->high[i] = c->bars->low[i] = c->bars->close[i] = 20.0f;
    c->studyParams[2] = 14;
    c->studyParams[52] = 9;
    ASSERT_EQ(MakeUnderStudy(c, underRSI), noErr);
    GraphRecord(c, nullptr);
    const StudyRec* s = c->underStudies[underRSI];
    // A 14-bar period needs 14 changes, and bar 1 has no change of its own. The first index value
    // therefore falls on bar 15, and the bars before it stay 0.
    for (int i = 2; i <= 14; ++i) EXPECT_EQ(s->series[0][i], 0.0f) << i;
    for (int i = 15; i <= 60; ++i) EXPECT_EQ(s->series[0][i], 50.0f) << i;
    // Labels are Pascal strings: byte 0 is the length and the text starts at byte 1, with no
    // terminator to rely on.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s->label + 1), s->label[0]), "RSI (14,9)");
    // The number of levels is stored negated, so -3 means three lines. The breadth test below
    // turns its count round in the same way.
    EXPECT_EQ(s->levelCount, -3.0f);
    EXPECT_EQ(s->levels[0], 70.0f);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s->lineLabels[0] + 1), s->lineLabels[0][0]), "RSI");
    // The average line is the simple average of the index (bar 40: all fifties).
    EXPECT_FLOAT_EQ(s->series[1][40], 50.0f);
}

TEST_F(Procs, ComputeOnlyDrawsNothingAndSkipsTheOptionalAverage) {
    KWWindowRec* c = MakeChart(400);
    c->studyParams[2] = 14;
    // The average's period is stored as 9 on purpose: the working copy must still come out as 0,
    // which shows that the mode switched the average off and not a missing setting.
    c->studyParams[52] = 9;
    ASSERT_EQ(MakeUnderStudy(c, underRSI), noErr);
    StudyRec* s = c->underStudies[underRSI];
    g.studyComputeOnly = 3;
    RunStudy(c, s);
    EXPECT_EQ(s->drawn, 0);
    EXPECT_EQ(s->params[1], 0.0f);
    EXPECT_EQ(s->series[1], nullptr) << "no average line computed";
    ASSERT_NE(s->series[0], nullptr);
    // The expected values come from the kernel itself, run straight on the closes with the same
    // period. Both sides do the same arithmetic, so they are compared exactly and not within a
    // tolerance.
    std::vector<float> expected(kSeriesEntries, 0.0f);
    ComputeRSI(c->bars->close, 400, 14, expected.data());
    for (int i = 1; i <= 400; ++i) EXPECT_EQ(s->series[0][i], expected[size_t(i)]) << i;
    EXPECT_EQ(s->label[0], 0) << "no legend text without drawing";
}

TEST_F(Procs, ForceStartsWithoutASpikeAndObvCountsHundreds) {
    KWWindowRec* c = MakeChart(10);
    // Bars count from 1, so entry 0 of both tables is filler and the loop skips it.
    const float closes[] = {0, 100, 101, 100, 100, 102, 103, 101, 101, 104, 105};
    const int32_t volumes[] = {0, 50000, 1000, 250, 99, 500, 150, 2000, 300, 400, 100};
    for (int i = 1; i <= 10; ++i) {
        c->bars->close[i] = closes[i];
        c->bars->volume[i] = volumes[i];
    }
    c->studyParams[15] = 2;
    ASSERT_EQ(MakeUnderStudy(c, underForce), noErr);
    ASSERT_EQ(MakeUnderStudy(c, underOBV), noErr);
    GraphRecord(c, nullptr);
    const StudyRec* f = c->underStudies[underForce];
    EXPECT_EQ(f->series[1][1], 0.0f) << "bar 1 has no previous close";
    // The raw force is the change of close times the volume: (101 - 100) x 1000 = 1000 on bar 2,
    // and (100 - 101) x 250 = -250 on bar 3, which feeds the smoothed value checked below.
    EXPECT_EQ(f->series[1][2], 1000.0f);
    EXPECT_FLOAT_EQ(f->series[0][2], 500.0f);                 // mean of raw 0 and 1000
    EXPECT_FLOAT_EQ(f->series[0][3], (500.0f - 250.0f) / 2);  // ((n-1) x 500 + (-250)) / n
    const StudyRec* o = c->underStudies[underOBV];
    // +10 (1000/100), -2 (250/100), 0 (99 unchanged close), +5, +1, -20, 0, +4, +1
    const float obv[] = {0, 0, 10, 8, 8, 13, 14, -6, -6, -2, -1};
    // The hundreds are whole ones, with the remainder dropped bar by bar: 250 counts as 2 and 150
    // as 1. Bar 3 thus gives 10 - 2 = 8, and bar 6 gives 13 + 1 = 14. An unchanged close adds
    // nothing, whatever its volume.
    for (int i = 2; i <= 10; ++i) EXPECT_EQ(o->series[0][i], obv[i]) << i;
}

TEST_F(Procs, VolumePaneSplitsUpAndDownBarsAndLabelsItsAverage) {
    KWWindowRec* c = MakeChart(30);
    c->studyParams[12] = 5;
    ASSERT_EQ(MakeUnderStudy(c, underVolume), noErr);
    GraphRecord(c, nullptr);
    const StudyRec* s = c->underStudies[underVolume];
    // Starts at bar 2 because direction needs a previous close. An unchanged close counts as an up
    // bar, and each volume goes into one series while the other holds 0 for that bar.
    for (int i = 2; i <= 30; ++i) {
        const bool down = c->bars->close[i] < c->bars->close[i - 1];
        EXPECT_EQ(s->series[0][i], down ? 0.0f : float(c->bars->volume[i])) << i;
        EXPECT_EQ(s->series[1][i], down ? float(c->bars->volume[i]) : 0.0f) << i;
    }
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s->label + 1), s->label[0]), "Volume MA (5)");
    // A period of 0 means no average: the label loses its suffix and the third line goes off. This
    // setting is not corrected upwards as the periods in the table above are.
    c->studyParams[12] = 0;
    // Going back to 0 has the next drawing compute the pane afresh, so the changed parameter takes
    // effect on the record that s already points to.
    c->underStudies[underVolume]->computedFrom = 0;
    GraphRecord(c, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s->label + 1), s->label[0]), "Volume");
    EXPECT_EQ(s->lineOn[2], 0);
}

TEST_F(Procs, PowerStudiesUseTheMovingAverageOverlayWhenItIsOn) {
    KWWindowRec* c = MakeChart(50);
    c->studyParams[70] = 13;
    c->studyParams[69] = 1;
    ASSERT_EQ(MakeUnderStudy(c, underBull), noErr);  // makes bear power with it
    ASSERT_NE(c->underStudies[underBear], nullptr);
    ASSERT_EQ(MakeUnderStudy(c, underKRAY), noErr);
    // A planted overlay: its first series is a flat average of 40.
    ASSERT_EQ(MakeOverStudy(c, overMovingAverages), noErr);
    StudyRec* overlay = c->overStudies[overMovingAverages];
    // The array is handed to the overlay record, and the test does not delete it itself. The
    // values are set after the overlay is made, so the studies can only get 40 by reading this
    // series.
    overlay->series[0] = new float[kSeriesEntries]();
    for (int i = 1; i <= 50; ++i) overlay->series[0][i] = 40.0f;
    GetPTDH(c);
    for (int k : {underKRAY, underBull, underBear}) RunStudy(c, c->underStudies[k]);
    const StudyRec* bull = c->underStudies[underBull];
    const StudyRec* bear = c->underStudies[underBear];
    const StudyRec* kray = c->underStudies[underKRAY];
    for (const StudyRec* s : {bull, bear, kray})
        EXPECT_EQ(s->params[1], 13.0f) << "parameter 70 is the second parameter of the power studies";
    // With a high of 52 and a low of 48, bull power would hold 12 and 8, bear power 8, and KRAY
    // their sum, 20.
    for (int i = 1; i <= 50; ++i) {
        EXPECT_EQ(bull->series[0][i], c->bars->high[i] - 40.0f) << i;
        EXPECT_EQ(bull->series[1][i], c->bars->low[i] - 40.0f) << i;
        EXPECT_EQ(bear->series[0][i], bull->series[1][i]) << i;
        EXPECT_EQ(kray->series[0][i], (c->bars->high[i] - 40.0f) + (c->bars->low[i] - 40.0f)) << i;
    }
    // The two panes must end with the same scale although their first series differ, so that equal
    // values can be compared across the pair.
    EXPECT_EQ(bear->scaleMax, bull->scaleMax);
    EXPECT_EQ(bear->scaleMin, bull->scaleMin);
    // Without the overlay the studies average the closes themselves (13-bar simple).
    FreeOverStudy(c, overMovingAverages);
    // The overlay is gone now, so the same record has to compute its average again and not go on
    // with the 40s. The bull pointer stays good, as its series is read only after the run.
    RunStudy(c, c->underStudies[underBull]);
    std::vector<float> average(kSeriesEntries, 0.0f);
    GetMovingAverage(c->bars->close, average.data(), 13, 1, 1, 50);
    // Bar 30 is well past the 13 closes that the average needs.
    EXPECT_EQ(bull->series[0][30], c->bars->high[30] - average[30]);
}

TEST_F(Procs, MacdHistogramVariantKeepsOnlyTheHistogramOn) {
    KWWindowRec* c = MakeChart(200);
    c->studyParams[6] = 9, c->studyParams[55] = 12, c->studyParams[56] = 26;
    // Option 1 selects the histogram variant; the bare scale test below uses 2 for the two lines.
    g.generalPrefs.studyOptions[0] = 1;
    ASSERT_EQ(MakeUnderStudy(c, underMACD), noErr);
    GraphRecord(c, nullptr);
    const StudyRec* s = c->underStudies[underMACD];
    EXPECT_EQ(s->lineOn[0], 1);
    EXPECT_EQ(s->lineOn[1], 0);
    EXPECT_EQ(s->lineOn[2], 0);
    // The MACD and signal series are still computed when their lines are off, because the
    // histogram is their difference on each bar.
    for (int i = 1; i <= 200; ++i) EXPECT_FLOAT_EQ(s->series[0][i], s->series[1][i] - s->series[2][i]) << i;
}

TEST_F(Procs, FrameRoutines) {
    // A bare record with only the fields these routines need, so the grid is checked without
    // running a study.
    StudyRec s{};
    s.studyTop = 400;
    s.studyBottom = 500;
    s.studyLeft = 0;
    s.studyRight = 600;
    // The MACD grid: top 500, step 186 raised to 200.
    s.scaleMax = 0.57f;
    s.scaleMin = -0.43f;
    // The scale is multiplied by 1000 before round numbers are chosen, then divided again. The
    // levels step down from 500: (500 - 200) / 1000 = 0.3, then 0.1, -0.1 and -0.3. The next would
    // be -0.5, below the scale's end of -0.43.
    DrawHScale(&s, 1000);
    EXPECT_FLOAT_EQ(s.levels[1], 0.3f);
    EXPECT_FLOAT_EQ(s.levels[2], 0.1f);
    EXPECT_FLOAT_EQ(s.levels[3], -0.1f);
    EXPECT_FLOAT_EQ(s.levels[4], -0.3f);
    // A flat scale draws with factor 1 and no division by zero; non-finite values are skipped.
    KWWindowRec* c = MakeChart(20);
    GetPTDH(c);
    float series[kSeriesEntries] = {};
    s.studySpacing = 4;
    s.firstIndex = 1;
    s.lastIndex = 20;
    s.scaleMax = s.scaleMin = 5.0f;
    // The infinity sits on bar 3, inside the range of 1 to 20 that the drawing routines walk.
    series[3] = std::numeric_limits<float>::infinity();
    // Nothing is asserted after these three calls; the test is that they come back from a scale
    // with no height and a value with no position.
    DrawAnalysisLine(series, &s, 0);
    DrawHistogram(series, &s, 0);
    DrawAScale(&s);
    // SetFirstX on a series that is 0 everywhere stops at lastBar.
    c->firstBar = 5;
    // The search starts at firstBar, 5, so the infinity left on bar 3 is behind it and it meets
    // only zeros.
    SetFirstX(c, &s, series + 0);
    EXPECT_EQ(s.firstIndex, 20);
    // The first bar moved from 5 to 20, so the left edge moves by 15 bar widths.
    EXPECT_EQ(s.studyLeft, c->plotLeft + 15 * c->barSpacing);
}

// A scale that shows its data's bare range starts from the data, never from a number of its
// own (100,000, 1,000) that a series lying wholly beyond it would show as one of its ends; a
// least range (72 to 28) stays the least, and a series with no value leaves an empty scale.
TEST_F(Procs, BareScalesHoldAtAnyLevelAndLeastRangesStay) {
    // top and bottom are the ends FindRange starts from; max and min are the ends it must leave in
    // the record.
    struct Case {
        float top, bottom;
        std::vector<float> values;
        float max, min;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In the first three rows the start is inverted, top below bottom, which asks for the data's
    // bare range. A plain running minimum from 100,000 would never rise to 150,000. The last two
    // rows start from a real range: 40 to 60 leaves 72 and 28 alone, while 90 and 10 widen it. A
    // NaN among the values is passed over.
    const Case cases[] = {
        {-100000, 100000, {150000, 250000, 180000}, 250000, 150000},
        {-100000, 100000, {-150000, -250000, nan}, -150000, -250000},
        {-1000, 1000, {4000, 2500, 3000}, 4000, 2500},
        {72, 28, {40, 60, 50}, 72, 28},
        {72, 28, {90, 60, 10}, 90, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.top << " " << c.bottom << " " << c.values[0]);
        std::vector<float> series(kSeriesEntries, nan);
        // The values start at slot 1, where bar 1 lives; the remaining slots keep their NaN.
        std::copy(c.values.begin(), c.values.end(), series.begin() + 1);
        StudyRec st{};
        st.series[0] = series.data();
        st.firstIndex = 1;
        st.lastIndex = int16_t(c.values.size());
        FindRange(&st, c.top, c.bottom);
        EXPECT_EQ(st.scaleMax, c.max);
        EXPECT_EQ(st.scaleMin, c.min);
        // The vector owns this memory, so the record lets go of it before both go out of scope.
        st.series[0] = nullptr;
    }
    StudyRec empty{};
    empty.firstIndex = 1;
    empty.lastIndex = 10;
    // The only series given is null, so no value is ever found. SettleRange has to turn that state
    // into 0 and 0, not leave the starting ends in the scale.
    DataRangeOf(&empty, {nullptr});
    SettleRange(&empty);
    EXPECT_EQ(empty.scaleMax, 0.0f);
    EXPECT_EQ(empty.scaleMin, 0.0f);

    // Drawn panes of a steady climb at a million: the MACD lies above 1,000 wherever it is
    // drawn, and the volume pane's open interest in the hundreds of thousands.
    KWWindowRec* chart = MakeChart(2000);
    // The closes run from 1,005,000 to 11,000,000. These are whole numbers below 2^24, so a float
    // holds them and the highs and lows 100 away exactly.
    for (int i = 1; i <= 2000; ++i) {
        chart->bars->close[i] = chart->bars->open[i] = 1e6f + 5000.0f * float(i);
        chart->bars->high[i] = chart->bars->close[i] + 100.0f;
        chart->bars->low[i] = chart->bars->close[i] - 100.0f;
        // Runs from 400,000 to 400,084, far above the 100,000 that must not appear as an end.
        chart->bars->openInterest[i] = 400000 + 7 * (i % 13);
    }
    chart->studyParams[6] = 9, chart->studyParams[55] = 12, chart->studyParams[56] = 26;
    g.generalPrefs.studyOptions[0] = 2;  // the MACD and its signal as lines
    ASSERT_EQ(MakeUnderStudy(chart, underMACD), noErr);
    ASSERT_EQ(MakeUnderStudy(chart, underVolume), noErr);
    // The open interest line is switched on in the made record before the drawing, so that its
    // values count towards the pane's scale.
    chart->underStudies[underVolume]->lineOn[3] = 1;
    GraphRecord(chart, nullptr);
    // Finds the highest and lowest of one series over the record's own drawn bars, apart from the
    // code under test. With traded set, bars without volume are left out. It starts from the
    // infinities so that no start value can pass for data.
    auto extremes = [](const StudyRec* st, int k, bool traded, const int32_t* volume) {
        float hi = -std::numeric_limits<float>::infinity(), lo = std::numeric_limits<float>::infinity();
        for (int i = std::max<int>(1, st->firstIndex); i <= st->lastIndex; ++i) {
            if (traded && volume[i] <= 0) continue;
            hi = std::max(hi, st->series[k][i]);
            lo = std::min(lo, st->series[k][i]);
        }
        return std::make_pair(hi, lo);
    };
    const StudyRec* macd = chart->underStudies[underMACD];
    ASSERT_TRUE(macd->drawn);
    const auto [macdHigh, macdLow] = extremes(macd, 1, false, nullptr);
    const auto [signalHigh, signalLow] = extremes(macd, 2, false, nullptr);
    ASSERT_GT(std::min(macdLow, signalLow), 1000.0f) << "the drawn bars' lines lie beyond the old start";
    // Series 1 and 2 share the pane, so the top is the higher of their two highs and the bottom
    // the lower of their two lows, with no margin added.
    EXPECT_EQ(macd->scaleMax, std::max(macdHigh, signalHigh));
    EXPECT_EQ(macd->scaleMin, std::min(macdLow, signalLow));
    const StudyRec* volume = chart->underStudies[underVolume];
    const auto [interestHigh, interestLow] = extremes(volume, 3, true, chart->bars->volume);
    ASSERT_GT(interestLow, 100000.0f);
    EXPECT_EQ(volume->scaleMax, interestHigh);
    EXPECT_EQ(volume->scaleMin, interestLow) << "the open interest's own lowest, not 100,000";
}

TEST_F(Procs, TogglingBullPowerMakesAndRemovesThePair) {
    KWWindowRec* c = MakeChart(10);
    // 0 and 25 lie just outside the kinds that can be toggled; both are refused before any pane is
    // made.
    EXPECT_EQ(ToggleUnderStudy(c, 0), errCancelled);
    EXPECT_EQ(ToggleUnderStudy(c, 25), errCancelled);
    ASSERT_EQ(ToggleUnderStudy(c, underBull), noErr);
    EXPECT_NE(c->underStudies[underBull], nullptr);
    EXPECT_NE(c->underStudies[underBear], nullptr);
    // One toggle makes two panes, and the count must follow, since the second toggle has to bring
    // it back to 0.
    EXPECT_EQ(c->paneCount, 2);
    EXPECT_EQ(c->underStudies[underBear]->proc, &DoBear);
    ASSERT_EQ(ToggleUnderStudy(c, underBull), noErr);
    EXPECT_EQ(c->underStudies[underBull], nullptr);
    EXPECT_EQ(c->underStudies[underBear], nullptr);
    EXPECT_EQ(c->paneCount, 0);
    // An empty kind can be made and drawn: it draws nothing.
    ASSERT_EQ(ToggleUnderStudy(c, 23), noErr);
    GraphRecord(c, nullptr);
    EXPECT_EQ(c->underStudies[23]->series[0], nullptr);
}

// The breadth styles called as the renderer calls them: band set, record of overlay slot
// style - 10, over short and long charts, drawn and compute-only.
TEST_F(Procs, BreadthStudiesOverAnyBars) {
    for (int bars : {0, 1, 2, 20, 2000}) {
        for (int16_t style = 10; style <= 13; ++style) {
            KWWindowRec* c = MakeChart(bars);
            c->securityKind = 7;
            c->chartStyle = style;
            // The fourth period, 500, is longer than all the charts here but the one of 2,000
            // bars, so the short ones run with too little data for it.
            g.generalPrefs.breadthPeriods[0] = g.generalPrefs.breadthPeriods[1] = g.generalPrefs.breadthPeriods[2] = 10;
            g.generalPrefs.breadthPeriods[3] = 500;
            ASSERT_EQ(MakeOverStudy(c, int16_t(style - 10)), noErr);
            StudyRec* s = c->overStudies[style - 10];
            GetPTDH(c);
            // The band number is one more than the overlay slot: style 10 uses slot 0 and band 1,
            // style 13 slot 3 and band 4. The band reaches from 14 down to the top of pane 0.
            const int k = style - 9;
            c->paneTop[k] = 14;
            c->paneBottom[k] = c->paneTop[0];
            for (int16_t mode : {int16_t(0), int16_t(1000)}) {
                g.studyComputeOnly = mode;
                // Cleared for each mode, so that the compute-only call does its own computing and
                // does not lean on what the drawn call left.
                s->computedFrom = 0;
                BreadthStudyProc(style)(c, s);
                EXPECT_TRUE(AllFinite(s)) << "style " << style << ", " << bars << " bars";
            }
            g.studyComputeOnly = 0;
            // Checked on the 2,000 bar chart alone, where even the 500-bar period has enough bars
            // behind it.
            if (style == 13 && bars == 2000) {
                EXPECT_EQ(s->series[2], nullptr) << "the averages are released";
                EXPECT_EQ(s->scaleMax, -s->scaleMin) << "the summation's scale is symmetric";
                const int n = int(-s->levelCount);
                EXPECT_GE(n, 1);
                EXPECT_LE(n, 5);
            }
        }
    }
    // A style without a breadth study gives null, so a caller has to test the result before
    // calling through it.
    EXPECT_EQ(BreadthStudyProc(0), nullptr);
}

// The demo chart for a person to look at: RSI, MACD, stochastics and volume under 300 bars.
TEST_F(Procs, DemoChartWithFourPanesGrabbed) {
    KWWindowRec* c = MakeChart(300);
    c->chartStyle = 1;
    c->studyParams[1] = 14, c->studyParams[50] = 3, c->studyParams[51] = 3;
    c->studyParams[2] = 14, c->studyParams[52] = 9;
    c->studyParams[6] = 9, c->studyParams[55] = 12, c->studyParams[56] = 26;
    c->studyParams[12] = 20;
    g.generalPrefs.studyOptions[0] = 1;
    g.elemColor[2] = 1, g.elemColor[3] = 3, g.elemColor[4] = 4;
    g.elemColor[14] = 2, g.elemColor[15] = 3, g.elemColor[16] = 4;
    g.elemColor[17] = 2, g.elemColor[18] = 5;
    g.elemColor[19] = 7, g.elemColor[20] = 2, g.elemColor[21] = 3;
    g.elemColor[7] = 4, g.elemColor[58] = 3, g.elemColor[8] = 2, g.elemColor[9] = 6;
    for (int16_t k : {underStochastics, underRSI, underMACD, underVolume}) ASSERT_EQ(MakeUnderStudy(c, k), noErr);
    // The window is drawn as on screen, outside the fixture's own drawing world. The flag and the
    // world are both put back at the end of the test.
    g.printingChart = 0;
    SetGWorld(savedPort, savedDevice);
    Rect bounds{40, 40, 760, 960};
    // The title is a Pascal string whose first byte, 0x0C, is its length of 12. The chart record
    // travels as the window's reference constant, as Graph below is given nothing but the window.
    WindowRef w = NewCWindow(nullptr, &bounds, reinterpret_cast<const uint8_t*>("\x0CStudies demo"), true, 0,
                             reinterpret_cast<WindowRef>(-1), true, reinterpret_cast<SRefCon>(c));
    ASSERT_NE(w, nullptr);
    Graph(w);
    for (int16_t k : {underStochastics, underRSI, underMACD, underVolume}) {
        const StudyRec* s = c->underStudies[k];
        // Four panes share a window 720 high with the price chart, and each must still get more
        // than 60 of it.
        EXPECT_GT(s->studyBottom - s->studyTop, 60) << "pane " << k;
        EXPECT_TRUE(AllFinite(s));
    }
    EXPECT_EQ(c->underStudies[underRSI]->levels[1], 50.0f);
    // ORRAVEL_BINARY_DIR has to be set in the environment of the test run; the picture goes into
    // its grabs directory, which is made when needed.
    const std::string dir = std::string(std::getenv("ORRAVEL_BINARY_DIR")) + "/grabs";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(KWGrabWindowToPNG(w, (dir + "/studies_demo.png").c_str()));
    // The window's link to the chart record is cut first, so disposing of the window cannot reach
    // the record through it.
    SetWRefCon(w, nullptr);
    DisposeWindow(w);
    SetGWorld(world, nullptr);
    g.printingChart = 1;
}

}  // namespace
