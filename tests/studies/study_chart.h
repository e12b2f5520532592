// A chart record with synthetic bars and the drawing state the pane studies need: the
// application's resources, a palette, element colours, and an off-screen port to draw into.
#pragma once

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "charts/studytables.h"
#include "records/barblock.h"
#include "platform/quickdraw.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "studies/studyprocs.h"
#include "tests/shell/test_window_fixture.h"

struct StudyChartTest : WindowTest {
    PaletteHandle palette = nullptr;
    GWorldPtr world = nullptr;
    CGrafPtr savedPort = nullptr;
    GDHandle savedDevice = nullptr;
    std::unique_ptr<KWWindowRec> chart;

    void SetUp() override {
        WindowTest::SetUp();
        g.chartTextSize = 9;
        g.genevaFont = kFontIDGeneva;
        g.generalPrefs.rightMarginBars = 3;
        g.printingChart = 1;  // the renderer draws into the current port
        InstallStudyProcs();
        // white, black, blue, red, green, orange, purple, grey
        const RGBColor colours[] = {{65535, 65535, 65535}, {0, 0, 0},         {0, 0, 48000},     {52000, 0, 0},
                                    {0, 40000, 0},         {60000, 32000, 0}, {40000, 0, 40000}, {36000, 36000, 36000}};
        palette = NewPalette(8, colours);
        g.palette = palette;
        for (int e = 1; e < kElementCount; ++e) {
            g.elemColor[e] = int16_t(1 + e % 7);
            g.elemPenHeight[e] = g.elemPenWidth[e] = 1;
        }
        g.elemColor[0] = 0;
        g.elemColor[1] = 1;
        Rect r{0, 0, 700, 900};
        ASSERT_EQ(NewGWorld(&world, 32, &r, nullptr, nullptr, 0), 0);
        GetGWorld(&savedPort, &savedDevice);
        SetGWorld(world, nullptr);
    }
    void TearDown() override {
        FreeChart();
        SetGWorld(savedPort, savedDevice);
        DisposeGWorld(world);
        DisposePalette(palette);
        g.palette = nullptr;
        g.studyComputeOnly = 0;
        g.printingChart = 0;
        WindowTest::TearDown();
    }
    // Bars 1..n of a deterministic wandering price; every entry outside them NaN (and volume
    // -1), so a study that reads past its bars shows it in its results.
    KWWindowRec* MakeChart(int n) {
        FreeChart();
        chart.reset(new KWWindowRec{});
        KWWindowRec* c = chart.get();
        c->windowKind = kindChart;
        c->periodicity = 1;
        c->contentWidth = 900;
        c->contentHeight = 700;
        c->tick = 0.01f;
        c->priceFormat = 2;
        c->bars = new BarBlock{};
        const float nan = std::numeric_limits<float>::quiet_NaN();
        BarBlock* b = c->bars;
        for (int i = 0; i < kBarBlockEntries; ++i) {
            b->high[i] = b->low[i] = b->close[i] = b->open[i] = nan;
            b->volume[i] = b->openInterest[i] = -1;
        }
        uint32_t seed = 12345;
        float price = 50.0f;
        for (int i = 1; i <= n; ++i) {
            seed = seed * 1103515245u + 12345u;
            const float step = float(int((seed >> 16) % 200) - 98) / 100.0f;
            const float open = price;
            price = std::max(5.0f, price + step);
            const float range = 0.2f + float((seed >> 8) % 100) / 100.0f;
            b->open[i] = open;
            b->close[i] = price;
            b->high[i] = std::max(open, price) + range;
            b->low[i] = std::min(open, price) - range;
            b->volume[i] = int32_t(20000 + (seed >> 12) % 30000);
            b->openInterest[i] = int32_t(5000 + i * 3);
            b->date[i] = int16_t(i);
        }
        c->lastBar = c->loadedBars = int16_t(n);
        return c;
    }
    void FreeChart() {
        if (!chart) return;
        for (int k = 1; k < kPaneSlots; ++k) FreeUnderStudy(chart.get(), int16_t(k));
        for (int k = 0; k < kPaneSlots; ++k) FreeOverStudy(chart.get(), int16_t(k));
        if (chart->picture) KillPicture(chart->picture);
        delete chart->bars;
        chart.reset();
    }
};
