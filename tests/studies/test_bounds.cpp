// Every study computation over charts of 0, 1, 2, 3, 20 and 2,000 bars with periods from
// -20 to 999: nothing is read outside the bars (poisoned with NaN) and no value is NaN or inf.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "study_fixture.h"
#include "studies/studykernels.h"

namespace {

// Runs each study kernel over generated charts with ordinary, extreme and senseless periods and
// requires every entry of all four result series to be finite. Wander makes the bars, StudyFixture
// surrounds them with NaN, and the table kCases turns one period into each kernel's arguments.
// Since NaN carries through arithmetic, a price read outside the bars tends to surface in a
// result. The tests clear the series before each run, because kernels may keep state in them. The
// last test covers calls that must stop on a check instead of being clamped.
std::vector<FixtureBar> Wander(int count) {
    std::vector<FixtureBar> rows;
    // A fixed seed makes the walk repeatable, and a shorter chart is the beginning of a longer
    // one: Wander(3) gives the first three bars of Wander(20).
    uint32_t x = 7;
    float close = 40.0f;
    for (int i = 0; i < count; ++i) {
        x = x * 1664525u + 1013904223u;
        // The top byte is made signed before 128 is taken off, or small values would wrap. The
        // step then runs from -128/64 = -2 to 127/64, just under 2, and the close never falls
        // below 1.
        close = std::max(1.0f, close + float(int(x >> 24) - 128) / 64.0f);
        const float high = close + float((x >> 8) % 5) * 0.25f;
        // The floor of 0.5 lies under the lowest possible close of 1, so low never exceeds close.
        const float low = std::max(0.5f, close - float((x >> 4) % 5) * 0.25f);
        const float open = (x & 1) ? high : low;
        // Every few bars a flat bar, a holiday and a zero volume.
        const bool flat = i % 7 == 3;
        // The holiday test comes first, so it wins where both volume rules meet: i = 82 leaves 5
        // over 11 and 4 over 13, and gets -1. A flat bar takes its close for high and low.
        rows.push_back({flat ? close : high, flat ? close : low, close,
                        i % 11 == 5 ? -1 : (i % 13 == 4 ? 0 : int32_t(x % 900000)), open, int32_t(x % 5000)});
    }
    return rows;
}

using Kernel = std::function<void(StudyFixture&, int period)>;

struct Case {
    const char* name;
    // Period is passed as it comes, also negative or zero; the kernel itself has to cope with it.
    Kernel run;
};

// Entries write only to the four series of the fixture, so one loop can check them all. Where a
// kernel has several paths or modes, each has its own entry, and a new one belongs here too.
const Case kCases[] = {
    {"SMA", [](StudyFixture& f, int p) { GetMovingAverage(f.bars->close, f.S(0), int16_t(p), 1, 1, int16_t(f.last)); }},
    {"EMA", [](StudyFixture& f,
               int p) { GetMovingAverage(f.bars->close, f.S(0), int16_t(p), 2, int16_t(p), int16_t(f.last)); }},
    {"WMA", [](StudyFixture& f,
               int p) { GetMovingAverage(f.bars->close, f.S(0), int16_t(p), 3, int16_t(-p), int16_t(f.last)); }},
    {"stochastics simple",
     [](StudyFixture& f, int p) {
         // The first bar is moved by the period to leave the chart on both sides: with 20 bars,
         // period 999 gives -980 and period -20 gives 39.
         ComputeStochastics({.high = f.bars->high,
                             .low = f.bars->low,
                             .close = f.bars->close,
                             .first = f.last - p - 1,
                             .last = f.last,
                             .kPeriod = p,
                             .dPeriod = p,
                             .slowPeriod = p,
                             .variant = 1,
                             .k = f.S(0),
                             .d = f.S(1),
                             .slowD = f.S(2)});
     }},
    {"stochastics smoothed",
     [](StudyFixture& f, int p) {
         // Here first comes to -p, so period 999 asks for bar -999 and period -20 for bar 20,
         // which on a short chart lies past the last bar.
         ComputeStochastics({.high = f.bars->high,
                             .low = f.bars->low,
                             .close = f.bars->close,
                             .first = 1 - p - 1,
                             .last = f.last,
                             .kPeriod = p,
                             .dPeriod = p,
                             .slowPeriod = p,
                             .variant = 0,
                             .k = f.S(0),
                             .d = f.S(1),
                             .slowD = f.S(2)});
     }},
    {"RSI", [](StudyFixture& f, int p) { ComputeRSI(f.bars->close, f.last, p, f.S(0)); }},
    {"KSI", [](StudyFixture& f, int p) { ComputeKSI(f.bars->close, f.last, p, f.S(0)); }},
    {"%R",
     [](StudyFixture& f, int p) { ComputePctR(f.bars->high, f.bars->low, f.bars->close, f.last, f.last, p, f.S(0)); }},
    {"%R from bar 1, four bars at a time",
     [](StudyFixture& f, int p) { PercentRBars(f.bars->high, f.bars->low, f.bars->close, 1, f.last, p, f.S(0), 4); }},
    {"%R from bar 1, one bar at a time",
     [](StudyFixture& f, int p) { PercentRBars(f.bars->high, f.bars->low, f.bars->close, 1, f.last, p, f.S(0), 1); }},
    {"ultimate",
     [](StudyFixture& f, int) {
         // The period is ignored, as this kernel takes none; the period loop merely repeats the
         // same call.
         ComputeUltimate(f.bars->high, f.bars->low, f.bars->close, f.last, f.S(0), f.S(1), f.S(2));
     }},
    {"DMI",
     [](StudyFixture& f, int p) {
         ComputeDMI(f.bars->high, f.bars->low, f.bars->close, f.last, p, f.S(0), f.S(1), f.S(2), f.S(3));
     }},
    {"DMI, four lanes",
     [](StudyFixture& f, int p) {
         // The closing argument is the number of lanes. Both 4 and 1 are run, since a step over
         // several bars meets the chart's ends differently from a single one.
         ComputeDMIBars(f.bars->high, f.bars->low, f.bars->close, f.last, p, f.S(0), f.S(1), f.S(2), f.S(3), 4);
     }},
    {"DMI, one bar at a time",
     [](StudyFixture& f, int p) {
         ComputeDMIBars(f.bars->high, f.bars->low, f.bars->close, f.last, p, f.S(0), f.S(1), f.S(2), f.S(3), 1);
     }},
    {"ROC", [](StudyFixture& f, int p) { ComputeROC(f.bars->close, 1 - p, f.last, p, f.S(0)); }},
    {"MACD", [](StudyFixture& f, int p) { ComputeMACD(f.bars->close, f.last, p, 2 * p, -p, f.S(0), f.S(1), f.S(2)); }},
    {"TRIX", [](StudyFixture& f, int p) { ComputeTRIX(f.bars->close, f.last, p, p, true, f.S(0), f.S(1)); }},
    {"CCI",
     [](StudyFixture& f, int p) {
         ComputeCCI(f.bars->high, f.bars->low, f.bars->close, f.last, p, f.S(0), f.S(1), f.S(2), f.S(3));
     }},
    {"volume",
     [](StudyFixture& f, int p) {
         // On an empty chart this asks for bars 1 to 0, a range with nothing in it.
         ComputeVolume(f.bars->volume, f.bars->openInterest, f.bars->close, 1, f.last, p, f.S(0), f.S(1), f.S(2),
                       f.S(3));
     }},
    {"OBV", [](StudyFixture& f, int) { ComputeOBV(f.bars->close, f.bars->volume, f.last, f.S(0)); }},
    {"force",
     [](StudyFixture& f, int p) { ComputeForce(f.bars->volume, f.bars->close, 1, f.last, p, f.S(0), f.S(1)); }},
    {"Williams AD",
     [](StudyFixture& f, int) { ComputeWilliamsAD(f.bars->high, f.bars->low, f.bars->close, f.last, f.S(0)); }},
    {"Chaiken",
     [](StudyFixture& f, int p) {
         // First and last are the same bar, so the range asked for is one bar long, and on an
         // empty chart it is entry 0.
         ComputeChaiken(f.bars->volume, f.bars->close, f.bars->low, f.bars->high, f.last, f.last, p, f.S(0), f.S(1));
     }},
    {"true range",
     [](StudyFixture& f, int p) {
         ComputeTrueRange(f.bars->high, f.bars->low, f.bars->close, f.last, p, 1, f.S(0), f.S(1));
     }},
    {"ATR", [](StudyFixture& f,
               int p) { ComputeTrueRange(f.bars->high, f.bars->low, f.bars->close, f.last, p, 2, f.S(0), f.S(1)); }},
    {"true range, one bar at a time",
     [](StudyFixture& f, int p) {
         // False selects the path that takes one bar at a time; mode 1 gives the ratio and mode 2,
         // further down, the average.
         TrueRangeBars(f.bars->high, f.bars->low, f.bars->close, f.last, p, 1, f.S(0), f.S(1), false);
     }},
    {"ATR, one bar at a time",
     [](StudyFixture& f, int p) {
         TrueRangeBars(f.bars->high, f.bars->low, f.bars->close, f.last, p, 2, f.S(0), f.S(1), false);
     }},
    {"KMI",
     [](StudyFixture& f, int p) { ComputeKMI(f.bars->high, f.bars->low, f.last, p, f.S(0), f.S(1), f.S(2), f.S(3)); }},
    {"bull",
     [](StudyFixture& f, int p) {
         // With period 999 the first bar is 2 on the long chart but -1978 on the one of 20 bars;
         // with period -20 it is 40 bars past the end.
         ComputePower(f.bars->high, f.bars->low, f.bars->close, f.last - 2 * p, f.last, p, 3, nullptr, 1, f.S(0),
                      f.S(1));
     }},
    {"bear",
     [](StudyFixture& f, int p) {
         // The argument after the period is 3, 2 and 1 in the three power entries, so each value
         // is run once, here without an overlay's average.
         ComputePower(f.bars->high, f.bars->low, f.bars->close, 1, f.last, p, 2, nullptr, 2, f.S(0), f.S(1));
     }},
    {"KRay",
     [](StudyFixture& f, int p) {
         ComputePower(f.bars->high, f.bars->low, f.bars->close, 1, f.last, p, 1, nullptr, 3, f.S(0), f.S(1));
     }},
    {"AD line",
     [](StudyFixture& f, int p) { ComputeADLine(f.bars->open, f.bars->high, f.last, f.last, p, f.S(0), f.S(1)); }},
    {"AD volume",
     [](StudyFixture& f, int p) { ComputeADVol(f.bars->close, f.bars->volume, 1, f.last, p, f.S(0), f.S(1)); }},
    {"TRIN",
     [](StudyFixture& f, int p) {
         ComputeTRIN(f.bars->open, f.bars->high, f.bars->close, f.bars->volume, 1, f.last, p, f.S(0), f.S(1));
     }},
    {"McClellan",
     [](StudyFixture& f, int p) {
         // This argument is the total the summation starts from, not a length, so the periods
         // serve as starting totals from -20 to 999.
         ComputeMcClellan(f.bars->open, f.bars->high, f.bars->volume, f.last, float(p), f.S(0), f.S(1), f.S(2), f.S(3));
     }},
};

}  // namespace

TEST(StudyBounds, EveryStudyEveryLengthEveryPeriod) {
    for (int bars : {0, 1, 2, 3, 20, 2000}) {
        StudyFixture f(Wander(bars));
        // 999 is longer than every chart here but the last, so the warm-up of a long average never
        // completes on the short ones.
        for (int period : {-20, -1, 0, 1, 2, 999}) {
            for (const Case& c : kCases) {
                // The moving averages keep a start marker in entry 0 and return at once if it
                // fits; without clearing, a later kernel would be skipped and stale results
                // checked.
                f.ClearSeries();
                c.run(f, period);
                // The whole of each series is checked, not just the bars up to last, so a bad
                // value written past the chart is caught too.
                for (int s = 0; s < 4; ++s)
                    for (int i = 0; i < kSeriesEntries; ++i)
                        ASSERT_TRUE(std::isfinite(f.s[s][size_t(i)]))
                            << c.name << " bars " << bars << " period " << period << " series " << s << " entry " << i;
            }
        }
    }
}

TEST(StudyBounds, LastBarBeyondTheBlockIsClamped) {
    StudyFixture f(Wander(2000));
    for (const Case& c : kCases) {
        f.ClearSeries();
        // 30000 still fits in int16_t, so the casts in the table pass it on as a large positive
        // number instead of turning it negative.
        f.last = 30000;  // a damaged count must not walk off the arrays
        c.run(f, 14);
        f.last = 2000;
        for (int s = 0; s < 4; ++s)
            for (int i = 0; i < kSeriesEntries; ++i) ASSERT_TRUE(std::isfinite(f.s[s][size_t(i)])) << c.name;
    }
}

#if defined(ORRAVEL_ASSERTS)
// Where the checks are live, a call no clamp can mend (an array missing, a last bar its
// caller was to have clamped, a window that reaches before entry 0) stops on the kernel's
// own check, naming it, before anything is read.
TEST(StudyBoundsDeathTest, ACallOutsideItsSpanStopsOnTheKernelsCheck) {
    StudyFixture f(Wander(40));
    const float* close = f.bars->close;
    float* out = f.S(0);
    // The calls are wrapped in lambdas so that each runs only inside EXPECT_DEATH.
    const std::function<void()> calls[] = {
        [&] { ComputeRSI(close, f.last, 11, nullptr); },
        [&] { ComputeKSI(nullptr, f.last, 11, out); },
        [&] { MacdAverages(close, 30000, 0.2, 0.1, 0.3, out, f.S(1), f.S(2), false); },
        [&] { WeightedAverageBars(close, out, 5, 2, f.last, false); },
        [&] { WeightedAverageBars(close, out, 0, 6, f.last, false); },
        [&] { StochasticsK(f.bars->high, f.bars->low, close, 5, f.last, 5, out, 4); },
        [&] { EqualRun(close, 0, f.last, 3); },
    };
    // Each call dies in a child process, so one cannot disturb the next. The text must match as
    // well: a crash on a bad read, without the check's message, fails the test.
    for (const std::function<void()>& call : calls) EXPECT_DEATH(call(), "invariant failed");
}
#endif
