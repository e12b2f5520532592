// Charts with every overlay drawn in a window as the program draws them (a recorded picture
// and an off-screen world blitted to the window), with thin, wide, tall and patterned pens.
// Each grab is written under grabs/ for a person (or a before-and-after comparison) to look
// at, and the recorded picture, replayed, gives the window's pixels back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "charts/graph.h"
#include "platform/windows.h"
#include "tests/studies/overlay_chart.h"

namespace {

using OverlayGrabs = OverlayTest;

struct GrabCase {
    const char* name;
    int bars;
    int16_t spacing;
    int16_t penWidth, penHeight, pattern;
};

const GrabCase kGrabCases[] = {
    {"overlays_1000_bars_thin", 1000, 1, 1, 1, 0},
    {"overlays_300_bars_thin", 300, 3, 1, 1, 0},
    {"overlays_200_bars_wide_pen", 200, 4, 3, 1, 0},
    {"overlays_200_bars_tall_pen", 200, 4, 1, 3, 0},
    {"overlays_150_bars_square_patterned_pen", 150, 6, 2, 2, 3},
};

TEST_F(OverlayGrabs, EveryOverlayDrawsInAWindowAndItsPictureGivesThePixelsBack) {
    const char* bin = std::getenv("ORRAVEL_BINARY_DIR");
    const std::string dir = std::string(bin ? bin : ".") + "/grabs";
    std::filesystem::create_directories(dir);
    for (const GrabCase& k : kGrabCases) {
        SCOPED_TRACE(k.name);
        for (int e = 2; e < kElementCount; ++e) {
            g.elemPenWidth[e] = k.penWidth;
            g.elemPenHeight[e] = k.penHeight;
            g.elemPattern[e] = k.pattern;
        }
        KWWindowRec* c = Chart(k.bars, k.spacing);
        c->studyParams[70] = 20, c->studyParams[71] = 50, c->studyParams[72] = 100, c->studyParams[69] = 1;
        c->studyParams[66] = 2, c->studyParams[67] = 3, c->studyParams[27] = 200, c->studyParams[11] = 100;
        c->studyParams[73] = 12, c->studyParams[74] = 6, c->studyParams[75] = 3, c->studyParams[78] = 20;
        c->studyParams[29] = 30, c->studyParams[76] = 10, c->studyParams[77] = 1;
        for (int16_t kind = 0; kind < kPaneSlots; ++kind)
            if (OverKind(kind)) ASSERT_EQ(MakeOverStudy(c, kind), noErr) << kind;
        c->firstBar = 0;

        g.printingChart = 0;  // the window's own path: picture, world and blit
        Rect r{40, 40, 640, 960};
        WindowRef w = nullptr;
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &r, &w), noErr);
        SizeWindow(w, 920, 620, false);
        SetWRefCon(w, c);
        Graph(w);
        ASSERT_NE(c->picture, nullptr);
        EXPECT_TRUE(KWGrabWindowToPNG(w, (dir + "/" + k.name + ".png").c_str()));

        // The picture replayed into a world of the content's size is the window's content.
        const Rect content{0, 0, c->contentHeight, c->contentWidth};
        GWorldPtr replay = nullptr;
        ASSERT_EQ(NewGWorld(&replay, 32, &content, nullptr, nullptr, 0), noErr);
        SetGWorld(replay, nullptr);
        DrawPicture(c->picture, &content);
        int differ = 0, dark = 0;
        for (int16_t y = 0; y < content.bottom; ++y)
            for (int16_t x = 0; x < content.right; ++x) {
                RGBColor a, b;
                KWGetPixel(replay, x, y, &a);
                KWGetPixel(GetWindowPort(w), x, y, &b);
                differ += a.red != b.red || a.green != b.green || a.blue != b.blue;
                dark += a.red + a.green + a.blue < 3 * 0x8000;
            }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(dark, 5000) << "the bars and overlays were drawn";
        SetGWorld(world, nullptr);
        DisposeGWorld(replay);
        SetWRefCon(w, nullptr);
        DisposeWindow(w);
        g.printingChart = 1;
    }
}

}  // namespace
