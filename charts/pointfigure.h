// Point-and-figure charts: the column block built from a chart's bars, the scale fitted to
// whole boxes, the X and O columns, the column legend and the columns as list rows.
#pragma once

#include "charts/chartdefs.h"

constexpr int kPFEntries = 251;  // entry 0 holds a value of its own; columns 1 .. 250
constexpr int kPFMaxColumns = 250;

// Held in a chart's pfBlock (allocated cleared as new uint8_t[sizeof(PFColumnBlock)]).
struct PFColumnBlock {
    int16_t colBar[kPFEntries];     // [0] 1; first bar of the column
    int16_t colDate[kPFEntries];    // [0] columns after the last layout; DayNumber of the last bar
    float colStart[kPFEntries];     // [0] first visible column; price of the first box
    float colEnd[kPFEntries];       // [0] direction rule of the fit (-1, 0 keep bottom, 1 keep top)
    int16_t colMinute[kPFEntries];  // minute of the day of the column's last bar
    int16_t columnCount;
    int16_t firstColumn;  // first visible column
    float boxSize;
    int16_t boxReversal;   // the reversal the columns were built with
    Rect columnRect;       // the plot when the scale was fitted
    uint8_t lastColumnUp;  // 1 when the last column is X's
};

// The chart's block, allocated on first use (direction rule undecided); null only for a
// null chart.
PFColumnBlock* PFBlockOf(KWWindowRec* chart);
void PFPreset(KWWindowRec* chart);
void DrawPF(KWWindowRec* chart);
// The column under mouse x as the legend reports it, always within 1 .. columnCount; 0 when
// the chart has no columns.
int16_t PFColumnAt(const KWWindowRec* chart, int16_t x);
// The legend line of that column: its last bar's date (or time), " P=" and its end price.
void PFLegendText(const KWWindowRec* chart, int16_t column, Str255 out);
// The right-margin click: the fit keeps the top instead of the bottom, or the reverse.
void TogglePFDirectionRule(KWWindowRec* chart);
// Fills the window's data list with the columns, newest first: date (time on intraday
// charts) and end price. 0, or the failure of making the list.
[[nodiscard]] OSErr MakeDataListPF(WindowRef window);
