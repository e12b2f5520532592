// Drawn lines and drop lines of a chart: the node fields, placement by date and price on
// the chart as it is now laid out, the projection to the newest bar, and their storage.
#pragma once

#include "charts/chartdefs.h"

struct ManualLineNode;
struct DropLineNode;

// A drawn line's fields, decoded from (and encoded into) the node's stored bytes.
struct ManualLine {
    int16_t startDate, lengthBars;
    float startPrice, endPrice;
    int16_t startOffset, startMinute;
};
struct DropLine {
    int16_t date;
    float price;
    int16_t offset;
};
ManualLine GetManualLine(const ManualLineNode* node);
void SetManualLine(ManualLineNode* node, const ManualLine& line);
DropLine GetDropLine(const DropLineNode* node);
void SetDropLine(DropLineNode* node, const DropLine& line);
// Appends a node at the tail of the chart's list.
void AppendManualLine(KWWindowRec* chart, const ManualLine& line);
void AppendDropLine(KWWindowRec* chart, const DropLine& line);

// Drawn-line and drop-line resource types of a periodicity; 0 when it stores none.
ResType ManualLineType(int16_t periodicity);
ResType DropLineType(int16_t periodicity);

// Where a mark stands on the chart now; false when its bar is not loaded.
bool PlaceManualLine(const KWWindowRec* chart, const ManualLine& line, int16_t* x1, int16_t* y1, int16_t* x2,
                     int16_t* y2);
bool PlaceDropLine(const KWWindowRec* chart, const DropLine& line, int16_t* x, int16_t* y);
// Slope of a placed line in screen units; 0 for a line shorter than one pixel across.
float LineSlope(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// Renderer steps: draws the drawn lines and rebuilds the projection; draws the drop lines.
void DrawManualLines(KWWindowRec* chart);
void DrawDropLines(KWWindowRec* chart);
ProjectionRec* ProjectionOf(const KWWindowRec* chart);

void StoreManualLines(KWWindowRec* chart, int16_t refNum);
