// A laid-out chart for the overlay tests: the program's ratio table, bars given as rows,
// an overlay made and run, and the dark pixels of an area of the port drawn into.
#pragma once

#include <cstring>
#include <vector>

#include "charts/geometry.h"
#include "platform/quickdraw.h"
#include "studies/overframe.h"
#include "studies/overlays.h"
#include "tests/studies/study_chart.h"
#include "tests/studies/study_fixture.h"

// The test fixtures bring in Qt, whose "signals" keyword would hide the study field.
#ifdef signals
#undef signals
#endif

struct OverlayTest : StudyChartTest {
    void SetUp() override {
        StudyChartTest::SetUp();
        const float ratios[12] = {0.125f, 0.25f, 0.333f, 0.375f, 0.5f, 0.625f,
                                  0.667f, 0.75f, 0.875f, 0.618f, 0.5f, 0.382f};
        std::memcpy(g.ratioTable, ratios, sizeof ratios);
        g.modifierMode = 0;
    }
    // n synthetic bars, laid out at the given spacing (every bar shown when it fits).
    KWWindowRec* Chart(int n, int16_t spacing = 3) {
        KWWindowRec* c = MakeChart(n);
        c->chartStyle = 1;
        c->barSpacing = spacing;
        GetPTDH(c);
        return c;
    }
    // Bars from rows, then laid out again.
    KWWindowRec* ChartOf(const std::vector<FixtureBar>& rows, int16_t spacing = 3) {
        KWWindowRec* c = Chart(int(rows.size()), spacing);
        for (size_t k = 0; k < rows.size(); ++k) {
            const int i = int(k) + 1;
            c->bars->high[i] = rows[k].high;
            c->bars->low[i] = rows[k].low;
            c->bars->close[i] = rows[k].close;
            c->bars->open[i] = rows[k].open;
            c->bars->volume[i] = rows[k].volume;
        }
        GetPTDH(c);
        return c;
    }
    StudyRec* Run(KWWindowRec* c, int16_t kind) {
        if (!c->overStudies[kind]) EXPECT_EQ(MakeOverStudy(c, kind), noErr);
        StudyRec* s = c->overStudies[kind];
        RunStudy(c, s);
        return s;
    }
    void Erase() {
        Rect all{0, 0, 700, 900};
        KWPmBackColor(0);
        EraseRect(&all);
        ClipRect(&all);
    }
    int Dark(const Rect& r) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += GetPixel(int16_t(x), int16_t(y)) ? 1 : 0;
        return n;
    }
};
