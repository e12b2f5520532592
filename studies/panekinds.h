// The one table of lower-pane kinds, as the overlays have theirs: for each kind its procedure,
// the chart settings its working parameters come from, the elements of its lines, its legend
// and the first bar it computes from; and the frame every pane procedure runs through it.
#pragma once

#include <cstdint>
#include <span>

#include "records/studyrec.h"
#include "studies/paneframe.h"

// How a working parameter (params[i]) is had.
enum PaneParamRule : int16_t {
    paramLeft,    // not touched: the procedure's record keeps what it holds
    paramZero,    // 0
    paramFixed,   // the value `high`, whatever the chart holds
    paramRaw,     // the chart's setting as it stands
    paramPeriod,  // the setting below `low` becomes `high`, and no more than the bars a chart holds
    paramInside,  // the setting kept inside low .. high
};
// What a compute-only run (the reports) makes of the parameter.
enum PaneReportRule : int16_t {
    reportSame,       // the same as a drawing
    reportZero,       // 0: the reports want no average line
    reportAnyPeriod,  // any period of at least 1 bar
};
struct PaneParam {
    int16_t slot;  // entry of the chart's studyParams (paramRaw, paramPeriod, paramInside)
    PaneParamRule rule;
    int16_t low, high;
    PaneReportRule report;
};

// A number of bars from the working parameters: first x params[0] + second x params[1] + plus.
struct PaneBars {
    int16_t first, second, plus;
};
enum PaneFirstRule : int16_t {
    firstLeft,  // firstIndex as the frame (or the kind's own steps) left it
    firstOne,   // bar 1
    firstBack,  // that many bars before the chart's first bar
    firstSpan,  // compute-only: ComputeOnlyFirst over that many bars
};

// lineOn of the lines that have an element, when the styles are taken.
enum PaneLinesOn : int16_t { linesWhenShown, linesAlways };
// The legend's count of numbers: 0 the name alone; kLabelBySecondLine, 2 with line 1 on, else 1.
constexpr int16_t kLabelBySecondLine = -1;

struct PaneKindInfo {
    int16_t kind;
    StudyProc proc;
    PaneParam params[3];
    int16_t elements[4];  // element of each line, whose style the line takes; 0 none
    int16_t lineSize;     // lineSize of the lines that have an element
    PaneLinesOn linesOn;
    const char* label;  // null: the kind's own steps set the legend
    int16_t labelCount;
    PaneFirstRule drawnFirst;
    PaneBars back;  // firstBack
    PaneFirstRule reportFirst;
    PaneBars span;    // firstSpan
    PaneBars lowest;  // the first bar is raised to at least this, drawing or not, when there are bars
    // The kind's own steps, after the common set-up and before the first bar and the legend;
    // null none.
    void (*own)(KWWindowRec* chart, StudyRec* study, const PaneFrame& frame);
    // The computation and drawing, run when the chart has bars.
    void (*run)(KWWindowRec* chart, StudyRec* study);
};

// The pane kinds with a procedure (1-21), kind k in entry k - 1.
std::span<const PaneKindInfo> PaneKinds();

// The frame of every pane procedure, given its kind's row: BeginPane, the working parameters,
// the styles on a fresh drawing, the kind's own steps, the first bar, the legend, the run over
// the bars, EndPane.
void RunPaneKind(KWWindowRec* chart, StudyRec* study, const PaneKindInfo& kind);
