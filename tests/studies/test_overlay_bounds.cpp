// Every overlay at once, drawn by the renderer and run for the reports, over short and long
// charts, flat, negative and very high prices, wild settings and anchors: finite results
// and no read outside the bars; and demo charts grabbed for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "charts/graph.h"
#include "platform/windows.h"
#include "studies/studyprocs.h"
#include "tests/studies/overlay_chart.h"

namespace {

using OverlayBounds = OverlayTest;

// Kind 14 is left out because it draws nothing, so the drawing pass would have no result of its to
// check.
constexpr int16_t kAllKinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 19};

// Scans each allocated series over all kSeriesEntries entries, not just the chart's bars, so a NaN
// or infinity stored past the last bar fails too. Series that are null are skipped.
bool Finite(const StudyRec* s) {
    for (const float* series : s->series)
        if (series)
            for (int i = 0; i < kSeriesEntries; ++i)
                if (!std::isfinite(series[i])) return false;
    for (float v : s->levels)
        if (!std::isfinite(v)) return false;
    for (float v : s->lineSlope)
        if (!std::isfinite(v)) return false;
    return std::isfinite(s->params[0]) && std::isfinite(s->params[1]) && std::isfinite(s->params[2]);
}

// Left unscoped so that std::to_string prints it as a number: "shape 2" in a failure message means
// negative.
enum Shape { wandering, flat, negative, high };

TEST_F(OverlayBounds, EveryOverlayOverAnyBarsPricesSettingsAndAnchors) {
    // The four loops give 6 x 4 x 4 x 4 = 384 charts, each carrying all the kinds at once.
    for (int bars : {0, 1, 2, 3, 10, 2000}) {
        for (Shape shape : {wandering, flat, negative, high}) {
            for (int setting : {-20, 0, 1, 32767}) {
                // Here -1 stands for the middle bar, worked out below: bar 1000 of 2000, and bar 1
                // for an empty chart. 5000 lies past the longest chart and -5 before its first
                // bar.
                for (int anchor : {0, -5, 5000, -1}) {
                    KWWindowRec* c = MakeChart(bars);
                    c->chartStyle = 1;
                    c->barSpacing = 3;
                    BarBlock* b = c->bars;
                    for (int i = 1; i <= bars; ++i) {
                        // All four prices become 10, so no bar has any range and each window holds
                        // one value; the shift below is then 0.
                        if (shape == flat) b->high[i] = b->low[i] = b->close[i] = b->open[i] = 10;
                        const float shift = shape == negative ? -100.0f : shape == high ? 150000.0f : 0.0f;
                        b->high[i] += shift, b->low[i] += shift, b->close[i] += shift, b->open[i] += shift;
                    }
                    for (int16_t& p : c->studyParams) p = int16_t(setting);
                    const int16_t at = int16_t(anchor == -1 ? std::max(1, bars / 2) : anchor);
                    for (int16_t k : kAllKinds) {
                        ASSERT_EQ(MakeOverStudy(c, k), noErr);
                        StudyRec* s = c->overStudies[k];
                        // The same number goes into all four fields, so a kind meets the odd
                        // anchor whichever of them it reads.
                        s->variant = s->maType = s->auxWords[0] = s->auxWords[1] = at;
                        // Only anchor 0 leaves this at 0; -5, 5000 and the middle bar all set it
                        // to 1.
                        s->computedFrom = anchor ? 1 : 0;
                        s->lineOn[1] = s->lineOn[2] = s->lineOn[3] = s->drawn = 1;
                    }
                    const std::string where = std::to_string(bars) + " bars, shape " + std::to_string(shape) +
                                              ", setting " + std::to_string(setting) + ", anchor " +
                                              std::to_string(anchor);
                    g.studyComputeOnly = 0;
                    GraphRecord(c, nullptr);
                    for (int16_t k : kAllKinds)
                        EXPECT_TRUE(Finite(c->overStudies[k])) << where << ", kind " << k << " drawn";
                    // The second pass runs over the records just drawn, so it also covers
                    // computing again on top of earlier results.
                    g.studyComputeOnly = 3;
                    for (int16_t k : kAllKinds) {
                        StudyRec* s = c->overStudies[k];
                        // Kinds without computeOnly are checked by the drawing pass alone.
                        if (!OverKind(k)->computeOnly) continue;
                        RunStudy(c, s);
                        EXPECT_TRUE(Finite(s)) << where << ", kind " << k << " compute-only";
                    }
                    g.studyComputeOnly = 0;
                }
            }
        }
    }
}

// Demo charts for a person to look at, each with a few overlays.
TEST_F(OverlayBounds, DemoChartsGrabbed) {
    struct Demo {
        const char* name;
        // Unused places must be written as -1: left out, they would be zero, and 0 is a real kind.
        int16_t kinds[5];
        bool log;
    } demos[] = {
        {"overlays_averages", {1, 6, 8, 19, -1}, false},      {"overlays_channels", {0, 2, 11, 12, -1}, false},
        {"overlays_fibonacci", {3, -1, -1, -1, -1}, false},   {"overlays_fibonacci_log", {3, 4, -1, -1, -1}, true},
        {"overlays_turns", {5, 10, 13, -1, -1}, false},       {"overlays_speed_envelope", {9, 7, 19, -1, -1}, true},
        {"overlays_bands_alone", {6, 11, -1, -1, -1}, false},
    };
    g.elemColor[2] = 1, g.elemColor[3] = 4, g.elemColor[4] = 3, g.elemColor[55] = 6;
    for (const Demo& d : demos) {
        KWWindowRec* c = MakeChart(300);
        c->chartStyle = 1;
        c->barSpacing = 4;
        // Entries 70 to 72 are average lengths; 69, 66 and 67 are average types, where 1 is
        // simple, 2 exponential and 3 weighted. The volatility bands and the envelope also read 70
        // and 69.
        c->studyParams[70] = 20, c->studyParams[71] = 8, c->studyParams[72] = 50, c->studyParams[69] = 1;
        c->studyParams[66] = 2, c->studyParams[67] = 3;
        c->studyParams[27] = 200, c->studyParams[28] = 300, c->studyParams[11] = 200;
        c->studyParams[73] = 12, c->studyParams[74] = 6, c->studyParams[75] = 3;
        c->studyParams[76] = 20, c->studyParams[78] = 20, c->studyParams[29] = 0;
        // The trailing parentheses zero the table. The test owns it and frees it at the end of the
        // round.
        if (d.log) c->scaleTable = new uint8_t[sizeof(ScaleSegmentTable)]();
        for (int16_t k : d.kinds) {
            if (k < 0) continue;
            ASSERT_EQ(MakeOverStudy(c, k), noErr);
            StudyRec* s = c->overStudies[k];
            s->lineOn[1] = s->lineOn[2] = s->lineOn[3] = s->drawn = 1;  // every part of the figures
        }
        g.printingChart = 0;
        // The window is made and drawn under the saved port; the fixture's own world is set again
        // once the window is gone.
        SetGWorld(savedPort, savedDevice);
        Rect bounds{40, 40, 700, 1000};
        Str255 title;
        // A Str255 keeps its length in byte 0 and needs no terminator: "overlays_averages" stores
        // 17, then its 17 characters.
        title[0] = uint8_t(std::strlen(d.name));
        std::memcpy(title + 1, d.name, title[0]);
        // The chart travels as the window's reference value, since Graph is handed only the
        // window. The -1 puts the window in front of all others.
        WindowRef w = NewCWindow(nullptr, &bounds, title, true, 0, reinterpret_cast<WindowRef>(-1), true,
                                 reinterpret_cast<SRefCon>(c));
        ASSERT_NE(w, nullptr);
        Graph(w);
        for (int16_t k : d.kinds)
            if (k >= 0) EXPECT_TRUE(std::isfinite(c->overStudies[k]->levels[0])) << d.name;
        // ORRAVEL_BINARY_DIR must be set in the environment, as a std::string cannot be built from
        // a null pointer.
        const std::string dir = std::string(std::getenv("ORRAVEL_BINARY_DIR")) + "/grabs";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(KWGrabWindowToPNG(w, (dir + "/" + d.name + ".png").c_str()));
        // Detaches the chart before the window goes, because the test still uses it afterwards.
        SetWRefCon(w, nullptr);
        DisposeWindow(w);
        SetGWorld(world, nullptr);
        g.printingChart = 1;
        // For charts without a log scale the pointer is null and delete[] does nothing. Clearing
        // it keeps the chart from pointing at freed memory.
        delete[] c->scaleTable;
        c->scaleTable = nullptr;
    }
}

// The Analysis menu's overlay items and the Fibonacci and Gann submenus on a chart window:
// each item adds its overlay (drawn onto the chart; kind 14 is stored and draws nothing) and
// a second choice removes it.
TEST_F(OverlayBounds, MenuItemsAddAndRemoveOverlays) {
    KWWindowRec* c = MakeChart(300);
    c->chartStyle = 1;
    g.printingChart = 0;
    SetGWorld(savedPort, savedDevice);
    Rect bounds{40, 40, 700, 1000};
    // A Pascal string literal: the first byte, 4, is the length. The hex escape ends at M, which
    // is no hex digit.
    WindowRef w = NewCWindow(nullptr, &bounds, reinterpret_cast<const uint8_t*>("\x04Menu"), true, 0,
                             reinterpret_cast<WindowRef>(-1), true, reinterpret_cast<SRefCon>(c));
    ASSERT_NE(w, nullptr);
    // The menu handlers take no window argument, so the test first makes sure its own is in front.
    ASSERT_EQ(FrontWindow(), w);
    Graph(w);
    // One code serves as menu item and as studyParams index, and less 25 it is the kind: 25 gives
    // kind 0, 39 gives kind 14.
    for (int16_t code = 25; code <= 39; ++code) {  // items 17 to 31
        const int16_t kind = int16_t(code - 25);
        // A negative setting shows that adding the overlay flips the sign, from -3 to 3.
        c->studyParams[code] = -3;
        HandleAnalysisMenu(102, code);
        ASSERT_NE(c->overStudies[kind], nullptr) << "item for kind " << kind;
        EXPECT_EQ(c->studyParams[code], 3) << "made positive";
        const StudyRec* s = c->overStudies[kind];
        if (kind <= 13) EXPECT_EQ(s->studyRect.right, c->plotRight) << "kind " << kind << " was drawn";
        HandleAnalysisMenu(102, code);
        EXPECT_EQ(c->overStudies[kind], nullptr) << "chosen again: removed";
    }
    HandleFibGann(116, 5);
    StudyRec* f = c->overStudies[overFibonacci];
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->lineOn[1] && f->lineOn[2] && f->lineOn[3] && f->drawn) << "all four parts";
    // The part is already on, so choosing its item again switches off that part alone and the
    // overlay stays.
    HandleFibGann(116, 2);
    EXPECT_EQ(f->lineOn[2], 0);
    // Three parts remain, and these items switch them off one by one. After the last, f must not
    // be read, as the chart has dropped the record.
    for (int16_t item : {1, 3, 4}) HandleFibGann(116, item);
    EXPECT_EQ(c->overStudies[overFibonacci], nullptr) << "the last part off removes it";
    // With no Gann overlay present, this item creates one with just its own part on.
    HandleFibGann(117, 2);
    StudyRec* gann = c->overStudies[overGann];
    ASSERT_NE(gann, nullptr);
    EXPECT_EQ(gann->lineOn[1], 0);
    EXPECT_EQ(gann->lineOn[2], 1) << "only the range lines";
    HandleFibGann(117, 3);
    EXPECT_EQ(c->overStudies[overGann], nullptr) << "the all-lines item removes it";
    // With Control, speed lines wait to be placed and nothing is drawn.
    g.modifierMode = 8;
    HandleAnalysisMenu(102, 25 + overSpeedLines);
    EXPECT_EQ(g.selectedOverlay, overSpeedLines);
    // Variant 0 means no anchor bar has been chosen yet.
    EXPECT_EQ(c->overStudies[overSpeedLines]->variant, 0);
    // These globals outlive the chart, so the held key and the pending placement are cleared
    // before the test ends.
    g.modifierMode = 0;
    g.selectedOverlay = 0;
    SetWRefCon(w, nullptr);
    DisposeWindow(w);
    SetGWorld(world, nullptr);
    g.printingChart = 1;
}

}  // namespace
