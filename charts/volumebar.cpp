// The live volume bar: one column drawn into the volume pane under its clip, and the volume
// kept in exactly one of the pane's up and down series.
#include "charts/volumebar.h"

#include <algorithm>
#include <cmath>

#include "charts/chartdefs.h"
#include "platform/quickdraw.h"
#include "records/globals.h"
#include "records/studyrec.h"

void AddToVolume(StudyRec* s, int16_t line, int16_t x, int32_t volume, int16_t index) {
    if (!s || line < 0 || line > 1) return;
    if (s->lineOn[line]) {
        if (float(volume) > s->scaleMax) s->computedFrom = 0;
        if (!g.savedClipRgn) g.savedClipRgn = NewRgn();
        GetClip(g.savedClipRgn);
        int32_t top = s->studyTop + 10;
        double range = double(s->scaleMax) - double(s->scaleMin);
        double scale = range != 0 ? double(s->studyBottom - top) / range : 1.0;
        // In 32 bits and clipped: a volume far above the pane's maximum still ends at its top.
        double y0 = std::trunc(scale * s->scaleMax + top);
        double y1 = std::trunc(y0 - double(volume) * scale);
        PenNormal();
        ClipRect(&s->studyRect);
        SetPen(s->lineColour[line], s->linePattern[line], s->lineHeight[line], s->lineWidth[line]);
        int16_t w = int16_t(std::max(s->studySpacing - 1, 1));
        PenSize(w, 1);
        PenMode(patOr);
        int16_t xs = int16_t(x - w / 2);
        int16_t lo = int16_t(s->studyRect.top - 1), hi = int16_t(s->studyRect.bottom + 1);
        MoveTo(xs, int16_t(std::clamp(y0, double(lo), double(hi))));
        LineTo(xs, int16_t(std::clamp(y1, double(lo), double(hi))));
        SetClip(g.savedClipRgn);
        PenNormal();
    }
    if (index < 1 || index >= kSeriesEntries) return;
    for (int k = 0; k < 2; ++k)
        if (!s->series[k]) s->series[k] = new float[kSeriesEntries]();
    s->series[line][index] = float(volume);
    s->series[1 - line][index] = 0;
}
