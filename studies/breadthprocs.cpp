// Procedures of the market-breadth chart styles: advance-decline line, up minus down volume,
// TRIN and the McClellan oscillator with its summation, each over the whole plot band.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "records/barblock.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "studies/paneframe.h"
#include "studies/studykernels.h"
#include "studies/studyprocs.h"

namespace {
constexpr int16_t kBreadthNames = 1999;

// Builds a length-prefixed label from the indexed string and an optional suffix, cut at 32
// characters in all. The length byte is written last, once the suffix has been added.
void LineName(StudyRec* s, int line, int16_t item, const char* suffix = "") {
    Str255 t;
    GetIndString(t, kBreadthNames, item);
    char tail[16];
    std::snprintf(tail, sizeof tail, "%s", suffix);
    int n = std::min<int>(t[0], 32);
    std::memcpy(s->lineLabels[line] + 1, t + 1, size_t(n));
    for (const char* p = tail; *p && n < 32; ++p) s->lineLabels[line][++n] = uint8_t(*p);
    s->lineLabels[line][0] = uint8_t(n);
}

// The common set-up of every call; false when the series cannot be had or there are no bars.
bool SetUpBreadth(KWWindowRec* c, StudyRec* s, int k, const int16_t* elements, int lines, bool& compute) {
    // The plot geometry and styles are filled in before the tests that can fail, so they are set
    // even when the answer is false. An element of -1 leaves that line's style alone.
    s->studyTop = int16_t(c->paneTop[k] + 3);
    s->studyBottom = c->paneBottom[k];
    s->studyLeft = c->plotLeft;
    s->studyRight = c->plotRight;
    s->firstIndex = std::max<int16_t>(1, c->firstBar);
    s->lastIndex = int16_t(StudyLast(c));
    s->studySpacing = c->barSpacing;
    s->studyRect = Rect{0, c->plotLeft, s->studyBottom, c->plotRight};
    for (int i = 0; i < lines; ++i)
        if (elements[i] >= 0) TakeLineStyle(s, i, elements[i]);
    // Stored series are reused while the view starts at or after the bar they were computed from:
    // computed from 40, a view from 60 reuses them and one from 30 computes again.
    compute = s->computedFrom < 1 || s->firstIndex < s->computedFrom;
    if (!c->bars) return false;
    // Clears both series for a new computation, but only checks that they exist when the old
    // values are to be shown.
    for (int i = 0; i < 2; ++i)
        if (!(compute ? ClearStudySeries(s, i) : StudySeries(s, i) != nullptr)) return false;
    return true;
}
void BreadthLabel(KWWindowRec* c, StudyRec* s, int k) {
    // The chart's own text size wins; 0 or less falls back to the program-wide one.
    const int16_t size = c->textSize > 0 ? c->textSize : g.chartTextSize;
    s->labelRect = Rect{c->paneTop[k], 2, int16_t(s->studyTop + size), int16_t(StringWidth(s->label) + 2)};
}
void DataRange(StudyRec* s, const float* series) {
    DataRangeOf(s, {series});
    SettleRange(s);
}
// The scale made symmetric about 0.
void Symmetric(StudyRec* s) {
    // The larger distance from 0 sets both ends: -30 to 80 becomes -80 to 80, and -50 to -10
    // becomes -50 to 50.
    if (s->scaleMin >= 0) s->scaleMin = -s->scaleMax;
    else if (s->scaleMax <= 0) s->scaleMax = -s->scaleMin;
    else if (s->scaleMax > -s->scaleMin) s->scaleMin = -s->scaleMax;
    else s->scaleMax = -s->scaleMin;
}
// Rounds down to a whole hundred, so 1234 gives 1200 and 80 gives 0; the cap keeps huge values
// bounded.
double LowerHundred(float v) { return std::floor(std::trunc(std::min(double(v), 1e12)) / 100.0) * 100.0; }
}  // namespace

// The pattern of the breadth procedures: set up, compute if needed and mark the first bar, stop
// there in compute-only mode, then label, scale, clip and draw. Only series 1, the averaged line,
// is shown, so the raw series takes no style.
void DoADLine(KWWindowRec* c, StudyRec* s) {
    if (!c || !s) return;
    const int16_t e[2] = {-1, 85};
    bool compute = false;
    const int n = std::min<int>(g.generalPrefs.breadthPeriods[0], kMaxChartBars);
    if (!SetUpBreadth(c, s, 1, e, 2, compute)) return;
    if (compute) {
        ComputeADLine(c->bars->open, c->bars->high, s->firstIndex, s->lastIndex, n, s->series[0], s->series[1]);
        // Marked only after the series are filled, as SetUpBreadth trusts this bar to decide on
        // reuse.
        s->computedFrom = s->firstIndex;
    }
    if (g.studyComputeOnly) return;
    SetStudyLabel(s, "Adv-Dec (", 1, n);
    LineName(s, 0, 1);
    LineName(s, 1, 2);
    BreadthLabel(c, s, 1);
    // The range must be known before the scale is drawn, and the line is placed by that same
    // range.
    DataRange(s, s->series[1]);
    DrawAScale(s);
    ClipToStudy(s);
    DrawAnalysisLine(s->series[1], s, 1);
}

// Follows DoADLine, but draws a histogram on a scale with whole-number ends.
void DoADVol(KWWindowRec* c, StudyRec* s) {
    if (!c || !s) return;
    const int16_t e[2] = {-1, 86};
    bool compute = false;
    const int n = std::min<int>(g.generalPrefs.breadthPeriods[1], kMaxChartBars);
    if (!SetUpBreadth(c, s, 2, e, 2, compute)) return;
    if (compute) {
        ComputeADVol(c->bars->close, c->bars->volume, s->firstIndex, s->lastIndex, n, s->series[0], s->series[1]);
        s->computedFrom = s->firstIndex;
    }
    if (g.studyComputeOnly) return;
    SetStudyLabelText(s, "AVol-DVol ");
    char tail[16];
    // The period and a closing parenthesis go onto the line's name, so 10 adds "10)".
    std::snprintf(tail, sizeof tail, "%d)", n);
    LineName(s, 0, 3, tail);
    BreadthLabel(c, s, 2);
    DataRange(s, s->series[1]);
    // Cuts toward 0 at both ends: 812.7 becomes 812 and -40.6 becomes -40.
    s->scaleMax = std::trunc(s->scaleMax);
    s->scaleMin = std::trunc(s->scaleMin);
    DrawHScale(s, 1);
    ClipToStudy(s);
    DrawHistogram(s->series[1], s, 1);
}

void DoTRIN(KWWindowRec* c, StudyRec* s) {
    if (!c || !s) return;
    const int16_t e[2] = {-1, 87};
    bool compute = false;
    const int n = std::min<int>(g.generalPrefs.breadthPeriods[2], kMaxChartBars);
    if (!SetUpBreadth(c, s, 3, e, 2, compute)) return;
    // Comes after SetUpBreadth, which would otherwise replace the size with the one from the
    // style.
    s->lineSize[0] = s->lineSize[1] = 2;
    if (compute) {
        ComputeTRIN(c->bars->open, c->bars->high, c->bars->close, c->bars->volume, s->firstIndex, s->lastIndex, n,
                    s->series[0], s->series[1]);
        s->computedFrom = s->firstIndex;
    }
    if (g.studyComputeOnly) return;
    SetStudyLabel(s, "TRIN (", 1, n);
    LineName(s, 0, 4);
    LineName(s, 1, 5);
    BreadthLabel(c, s, 3);
    DataRange(s, s->series[1]);
    DrawAScale(s);
    ClipToStudy(s);
    DrawAnalysisLine(s->series[1], s, 1);
}

// Draws two curves over one band: the oscillator as a histogram with the printed scale, then the
// summation as a line on a range of its own.
void DoMcClellan(KWWindowRec* c, StudyRec* s) {
    if (!c || !s) return;
    const int16_t e[2] = {88, 89};
    bool compute = false;
    if (!SetUpBreadth(c, s, 4, e, 2, compute)) return;
    if (compute) {
        // Series 2 and 3 hold the slow and fast averages only while the kernel runs.
        if (!ClearStudySeries(s, 2) || !ClearStudySeries(s, 3)) return;
        // The fourth preference is not a period here but the value the summation starts from.
        ComputeMcClellan(c->bars->open, c->bars->high, c->bars->volume, s->lastIndex,
                         float(g.generalPrefs.breadthPeriods[3]), s->series[0], s->series[1], s->series[2],
                         s->series[3]);
        for (int i = 2; i < 4; ++i) {  // the two averages are made again at the next computation
            delete[] s->series[i];
            s->series[i] = nullptr;
        }
        s->computedFrom = s->firstIndex;
    }
    if (g.studyComputeOnly) return;
    SetStudyLabelText(s, "McClellan");
    LineName(s, 0, 6);
    LineName(s, 1, 7);
    BreadthLabel(c, s, 4);
    DataRange(s, s->series[0]);
    Symmetric(s);
    // At most five levels: two above 0, 0 itself and two below.
    float levels[5];
    int count = 0;
    if (s->scaleMax > 0) {
        // A top of 1234 gives levels at 1200 and 600; the lower side mirrors them.
        const double t = LowerHundred(s->scaleMax);
        levels[count++] = float(t);
        levels[count++] = float(std::trunc(t / 2));
    }
    levels[count++] = 0.0f;
    if (s->scaleMin < 0) {
        const double b = LowerHundred(-s->scaleMin);
        levels[count++] = float(-std::trunc(b / 2));
        levels[count++] = float(-b);
    }
    for (int k = 0; k < count; ++k) s->levels[k] = levels[k];
    // The count is stored negated, so five levels give -5. It must be set before DrawAScale runs.
    s->levelCount = float(-count);
    DrawAScale(s);
    ClipToStudy(s);
    DrawHistogram(s->series[0], s, 0);
    // The range is replaced only once the histogram is drawn; doing it earlier would place the
    // oscillator on the summation's scale.
    DataRange(s, s->series[1]);
    Symmetric(s);
    DrawAnalysisLine(s->series[1], s, 1);
}

// Styles 10 to 13 have a procedure; others give null, which the caller must test before calling.
StudyProc BreadthStudyProc(int16_t style) {
    switch (style) {
        case 10: return DoADLine;
        case 11: return DoADVol;
        case 12: return DoTRIN;
        case 13: return DoMcClellan;
        default: return nullptr;
    }
}
