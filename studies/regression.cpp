// The regression channel: a least-squares line through the bars' pixel midpoints with two
// parallels at a number of deviations; for the reports its slope and right-edge prices.
#include <algorithm>
#include <cmath>

#include "charts/geometry.h"
#include "records/barblock.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "studies/overframe.h"
#include "studies/overlays.h"
#include "studies/paneframe.h"

namespace {
// Fits a straight line to the high-low midpoints in pixels, summing over the bars in one pass, and
// sets a parallel on each side of it. Drawing mode takes its frame and colours from the overlay
// set-up and strokes the three lines; compute-only mode fills the frame from the chart and leaves
// its results in the record's levels. Both modes share the same sums and rounding, so reported
// prices come from the pixels that would be drawn.
constexpr int kReportBars = 130;
}  // namespace

void DoFindSquares(KWWindowRec* c, StudyRec* s) {
    if (!c || !s) return;
    const bool drawing = g.studyComputeOnly == 0;
    RGBColor fore{};
    if (drawing) {
        fore = SetUpOver(c, s);
        if (s->computedFrom == 0) {
            TakeOverStyles(c, s, overRegression);
            s->lineOn[0] = 1;
            s->drawn = 1;
        }
    } else {
        s->scaleMax = c->scaleTop;
        s->scaleMin = c->scaleBottom;
        s->studyTop = c->plotTop;
        s->studyBottom = c->paneTop[0];
        s->studyLeft = c->plotLeft;
        s->studyRight = c->plotRight;
        s->studySpacing = c->barSpacing;
        // The start counts back from the last bar and both ends are included: with 200 as the last
        // bar, bars 70 to 200 are used, 131 in all.
        s->firstIndex = int16_t(std::max(1, OverLast(c) - kReportBars));
        s->lastIndex = c->lastBar;
        s->drawn = 0;
    }
    s->params[0] = float(OverParam(c, overRegression, 0)) / 100.0f;
    // The parameter is held in hundredths, so 200 gives 2 deviations; anything under 30, zero
    // included, falls back to 1.5.
    const double k = s->params[0] < 0.3f ? 1.5 : s->params[0];

    double n = 0, sx = 0, sxx = 0, sy = 0, syy = 0, sxy = 0, mean = 0;
    const BarBlock* b = c->bars;
    if (b) {
        double x = s->studyLeft;
        for (int i = std::max<int>(1, s->firstIndex); i <= std::min<int>(s->lastIndex, OverLast(c)); ++i) {
            n += 1;
            // x advances before it is used, so the first bar lies one spacing right of the left
            // edge.
            x += s->studySpacing;
            sx += x;
            sxx += x * x;
            const int y = (int(OverY(c, b->high[i])) + int(OverY(c, b->low[i]))) >> 1;
            sy += y;
            syy += double(y) * y;
            sxy += x * y;
            // Running mean of the price midpoints: 10 then 20 gives 10, then 10 / 2 * 1 + 20 / 2 =
            // 15.
            mean = mean / n * (n - 1) + ((double(b->high[i]) + b->low[i]) * 0.5) / n;
        }
    }
    const double denominator = n * sxx - sx * sx;
    // Fewer than two bars fit no line: nothing drawn, the report's values left as they were.
    if (n >= 2 && denominator != 0 && std::isfinite(denominator)) {
        const double a = (sy * sxx - sx * sxy) / denominator;
        const double slope = (n * sxy - sx * sy) / denominator;
        const int x0 = s->studyLeft, x1 = c->plotRight;
        const int y0 = Pix(std::trunc(slope * x0 + a)), y1 = Pix(std::trunc(slope * x1 + a));
        // The slope is taken again from the rounded end points, so the parallels follow the line
        // as drawn.
        const float line = x1 != x0 ? float(y1 - y0) / float(x1 - x0) : 0.0f;
        // The spread is measured about the mean height, not about the fitted line, so a steep
        // trend widens the channel. Rounding can push a flat run slightly below zero, hence the
        // test before the root.
        const double variance = syy / n - (sy / n) * (sy / n);
        const double sd = variance > 0 ? std::sqrt(variance) : 0.0;
        const double d = k * sd;
        const int yLow0 = Pix(std::trunc(y0 + d)), yHigh0 = Pix(std::trunc(y0 - d));
        const int yLow1 = Pix(std::trunc(yLow0 + double(line) * (x1 - x0)));
        const int yHigh1 = Pix(std::trunc(yHigh0 + double(line) * (x1 - x0)));
        if (drawing) {
            s->studyRect = Rect{10, c->plotLeft, c->paneTop[0], c->plotRight};
            ClipToStudy(s);
            OverLinePen(s, 0);
            OverLine(x0, y0, x1, y1);
            OverLine(x0, yLow0, x1, yLow1);
            OverLine(x0, yHigh0, x1, yHigh1);
        } else {
            s->levels[0] = line;
            s->levels[1] = ChartYPrice(c, int16_t(yHigh1));
            s->levels[2] = ChartYPrice(c, int16_t(y1));
            s->levels[3] = ChartYPrice(c, int16_t(yLow1));
            s->levels[4] = mean != 0 ? float(sd / mean * 100.0) : 0.0f;
        }
    }
    // Reached even when no line was fitted, so the colour saved by the set-up is put back.
    if (drawing) RestoreOsc(fore);
}
