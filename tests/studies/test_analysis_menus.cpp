// The Analysis menus on a chart window: pane studies counted in and out, the bull study's two
// panes, an overlay drawn onto the picture without a new layout, the Fibonacci and Gann line
// switches, and Control leaving a drawn study to be placed by hand.
#include <gtest/gtest.h>

#include <string>

#include "charts/graph.h"
#include "platform/messagebox.h"
#include "platform/windows.h"
#include "studies/studyprocs.h"
#include "tests/studies/overlay_chart.h"

namespace {
// Runs the menu handlers against a real window holding a 300-bar chart and checks what they leave
// behind: the studies in underStudies and overStudies, the pane count, the render count and the
// picture. The chart hangs on the window's refCon, and SetUp lays it out once with Graph, so each
// test starts from a drawn chart. Choosing a study's item a second time removes it, so several
// tests call a handler in pairs. The tests also share the globals in g, which TearDown sets back,
// and a message box hook that counts alerts.
struct AnalysisMenus : OverlayTest {
    KWWindowRec* c = nullptr;
    WindowRef w = nullptr;
    int alerts = 0;
    void SetUp() override {
        OverlayTest::SetUp();
        KWSetMessageBoxHook([this](const std::string&) {
            ++alerts;
            // Answering at once keeps a message box from holding up the run; the count lets a test
            // demand that none appeared.
            return int16_t(1);
        });
        c = MakeChart(300);
        c->chartStyle = 1;
        g.printingChart = 0;
        // The window is made and drawn with the saved port current; TearDown makes world current
        // again before the base class cleans up.
        SetGWorld(savedPort, savedDevice);
        Rect bounds{40, 40, 700, 1000};
        // A Pascal string: the first byte is the length, 4, and the window reference of -1 asks
        // for a place in front of all other windows.
        w = NewCWindow(nullptr, &bounds, reinterpret_cast<const uint8_t*>("\x04Menu"), true, 0,
                       reinterpret_cast<WindowRef>(-1), true, reinterpret_cast<SRefCon>(c));
        ASSERT_NE(w, nullptr);
        Graph(w);
    }
    void TearDown() override {
        g.modifierMode = 0;
        g.selectedOverlay = 0;
        // The chart is taken off the window before disposal, so nothing that runs while the window
        // closes can reach it through the refCon.
        SetWRefCon(w, nullptr);
        DisposeWindow(w);
        SetGWorld(world, nullptr);
        g.printingChart = 1;
        KWSetMessageBoxHook(nullptr);
        OverlayTest::TearDown();
    }
};

TEST_F(AnalysisMenus, PaneStudiesComeAndGoWithTheirPanes) {
    const int16_t panes = c->paneCount;
    // The two parameters start out unusable, one negative and one zero, to show that switching a
    // study on repairs its parameter first.
    c->studyParams[1] = -14;
    c->studyParams[5] = 0;
    HandleAnalysisMenu(132, 1);
    EXPECT_EQ(c->studyParams[1], 14) << "made positive";
    EXPECT_EQ(c->paneCount, panes + 1);
    HandleAnalysisMenu(132, 1);
    EXPECT_EQ(c->paneCount, panes);
    EXPECT_EQ(c->underStudies[1], nullptr);
    HandleAnalysisMenu(132, 5);
    EXPECT_EQ(c->studyParams[5], 1) << "0 becomes 1";
    // Takes study 5 away again, so that the count is back at panes and the bull check below sees
    // exactly two new ones.
    HandleAnalysisMenu(132, 5);
    // Bull brings bear with it, and takes it along.
    HandleAnalysisMenu(132, underBull);
    EXPECT_NE(c->underStudies[underBull], nullptr);
    EXPECT_NE(c->underStudies[underBear], nullptr);
    EXPECT_EQ(c->paneCount, panes + 2);
    HandleAnalysisMenu(132, underBull);
    EXPECT_EQ(c->underStudies[underBear], nullptr);
    EXPECT_EQ(c->paneCount, panes);
    // No chart, or no pane kind: nothing happens and nothing is said.
    EXPECT_EQ(HandleAnalysisOsc(1, nullptr), noErr);
    // 0 and -3 lie below the pane kinds, and 25 is the base to which the overlay items add their
    // kind.
    for (int16_t kind : {0, 25, -3}) EXPECT_EQ(HandleAnalysisOsc(kind, w), noErr) << kind;
    EXPECT_EQ(c->paneCount, panes);
    EXPECT_EQ(alerts, 0);
}

TEST_F(AnalysisMenus, AnOverlayIsDrawnOntoThePictureAndItsRemovalKeepsTheFirstBar) {
    ASSERT_NE(c->picture, nullptr);
    // The count tells the two ways of updating apart: adding an overlay must leave it alone,
    // removing one must raise it.
    const int32_t renders = KWGraphRenderCount();
    HandleAnalysisMenu(132, 25 + overKeltner);
    ASSERT_NE(c->overStudies[overKeltner], nullptr);
    EXPECT_EQ(KWGraphRenderCount(), renders) << "only the overlay was drawn";
    EXPECT_NE(c->contentHeight, 0);
    // Removal lays the chart out again, and that must not scroll it, so the first visible bar is
    // noted beforehand.
    const int16_t first = c->firstBar;
    HandleAnalysisMenu(132, 25 + overKeltner);
    EXPECT_EQ(c->overStudies[overKeltner], nullptr);
    EXPECT_GT(KWGraphRenderCount(), renders) << "laid out again";
    EXPECT_EQ(c->firstBar, first);
}

TEST_F(AnalysisMenus, FibonacciAndGannSwitchTheirLines) {
    HandleFibGann(116, 5);
    StudyRec* f = c->overStudies[overFibonacci];
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->lineOn[1] && f->lineOn[2] && f->lineOn[3] && f->drawn);
    HandleFibGann(116, 5);
    EXPECT_EQ(c->overStudies[overFibonacci], nullptr) << "item 5 again removes it";
    HandleFibGann(116, 4);  // retracements alone: the fourth switch
    // The record was removed and a new one made, so the pointer has to be fetched again; the old f
    // must not be used.
    f = c->overStudies[overFibonacci];
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->drawn, 1);
    EXPECT_EQ(f->lineOn[1] + f->lineOn[2] + f->lineOn[3], 0);
    HandleFibGann(116, 4);
    EXPECT_EQ(c->overStudies[overFibonacci], nullptr) << "its last line off removes it";
    HandleFibGann(117, 3);
    StudyRec* gann = c->overStudies[overGann];
    ASSERT_NE(gann, nullptr);
    EXPECT_TRUE(gann->lineOn[1] && gann->lineOn[2] && gann->lineOn[3] && gann->drawn) << "all four switches";
    // All four switches are on at this point, yet turning off two is enough: the other two do not
    // keep the study alive.
    HandleFibGann(117, 1);
    HandleFibGann(117, 2);
    EXPECT_EQ(c->overStudies[overGann], nullptr) << "lines 1 and 2 are Gann's: both off removes it";
}

TEST_F(AnalysisMenus, ControlLeavesDrawnStudiesToBePlaced) {
    struct Case {
        const char* name;
        int16_t menu, item, kind;
    };
    const Case cases[] = {{"speed lines", 132, 25 + overSpeedLines, overSpeedLines},
                          {"trident", 132, 25 + overTrident, overTrident},
                          {"Fibonacci", 116, 1, overFibonacci},
                          {"Gann", 117, 1, overGann}};
    for (const Case& k : cases) {
        // Mode 8 stands for Control held down. It is set anew for each case, and selectedOverlay
        // is cleared so that a value left by the case before cannot pass the check.
        g.modifierMode = 8;
        g.selectedOverlay = 0;
        const int32_t renders = KWGraphRenderCount();
        const PicHandle before = c->picture;
        if (k.menu == 132) HandleAnalysisMenu(132, k.item);
        else HandleFibGann(k.menu, k.item);
        ASSERT_NE(c->overStudies[k.kind], nullptr) << k.name;
        EXPECT_EQ(g.selectedOverlay, k.kind) << k.name;
        EXPECT_EQ(c->overStudies[k.kind]->variant, 0) << k.name;
        EXPECT_EQ(c->overStudies[k.kind]->maType, 0) << k.name;
        EXPECT_EQ(KWGraphRenderCount(), renders) << k.name;
        // An unchanged handle together with an unchanged render count shows that neither a new
        // layout nor a new picture was made.
        EXPECT_EQ(c->picture, before) << k.name << ": nothing drawn";
    }
    // Other overlays ignore Control.
    g.selectedOverlay = 0;
    HandleAnalysisMenu(132, 25 + overKeltner);
    EXPECT_EQ(g.selectedOverlay, 0);
}
}  // namespace

// A Donchian channel or a percentage envelope chosen after four overlays and five panes is
// drawn and named in the legend, whose lines all stay in the band above the price plot.
TEST_F(AnalysisMenus, AChannelAfterNineStudiesIsNamedInTheLegend) {
    for (int16_t kind : {underRSI, underDMI, underROC, underMACD, underCCI}) HandleAnalysisMenu(132, kind);
    for (int16_t kind : {overMovingAverages, overVBands, overParabolics, overKeltner})
        HandleAnalysisMenu(132, int16_t(kFirstOverlayCode + kind));
    Graph(w);
    struct Case {
        const char* name;
        int16_t kind, element;
    } cases[] = {{"Donchian", overDonchian, 67}, {"envelope", overPBands, 34}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const int16_t saved = g.elemColor[k.element];
        g.elemColor[k.element] = 3;  // a colour no other legend item has
        auto named = [&] {
            int n = 0;
            // plotTop is read at each call, so the scanned band follows the plot if a longer
            // legend pushes it down.
            for (int v = 0; v < c->plotTop; ++v)
                for (int h = 0; h < c->plotRight; ++h) {
                    RGBColor px;
                    KWGetPixel(GetWindowPort(w), int16_t(h), int16_t(v), &px);
                    // Components run to 65535, so this counts only strongly red pixels, which is
                    // how colour 3 shows.
                    n += px.red > 40000 && px.green < 8000 && px.blue < 8000;
                }
            return n;
        };
        Graph(w);
        // With the study absent no such pixel may exist in the band; later counts then come from
        // its legend entry alone.
        ASSERT_EQ(named(), 0);
        HandleAnalysisMenu(132, int16_t(kFirstOverlayCode + k.kind));
        ASSERT_NE(c->overStudies[k.kind], nullptr);
        EXPECT_GT(named(), 20) << "the channel's lines named in their colour";
        EXPECT_LE(g.legendRect.bottom, c->plotTop) << "the legend's last line above the plot";
        Graph(w);
        EXPECT_GT(named(), 20) << "and again when the chart is drawn whole";
        // Removes the channel so that the next case also starts from nine studies, and the colour
        // is put back because g outlives the test.
        HandleAnalysisMenu(132, int16_t(kFirstOverlayCode + k.kind));
        ASSERT_EQ(c->overStudies[k.kind], nullptr);
        g.elemColor[k.element] = saved;
    }
    EXPECT_EQ(alerts, 0);
}
