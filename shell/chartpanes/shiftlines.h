// The drawn-lines page of the price-pane dialog: steps through a chart's drawn lines and edits
// each one's start and end (dates, or times of day on intraday charts), prices and slope.
#pragma once

#include <cstdint>
#include <vector>

#include "charts/drawnlines.h"
#include "platform/dialogs.h"
#include "platform/types.h"
#include "shell/chartpanes/linestyles.h"

struct KWWindowRec;
struct ManualLineNode;

constexpr int16_t kShiftLinesPage = 3015;

// The page's state, kept in the price-pane dialog's record while the page is shown.
struct ShiftLineState {
    int16_t current;       // 1-based line number in list order; 0 when no line is left
    int16_t lowest;        // 1
    int16_t count;         // lines in the chart's list
    int16_t timeMode;      // 0 dates shown, 1 times of day
    ManualLineNode* node;  // the line shown
    bool placed;           // its start bar is loaded, so x1..y2 hold where it stands
    int16_t x1, y1, x2, y2;
    float screenSlope;              // pixels of rise (upward) per pixel across
    float scale;                    // plot height over plot width; the shown slope is screenSlope / scale
    Str255 texts[5];                // items 6-10 as last shown
    std::vector<ManualLine> saved;  // the lines as the page opened, put back by Cancel
    bool edited;                    // a line was changed, moved or deleted since the page opened
};

// The price-pane dialog's record, hung on the dialog's reference constant. The element boxes
// read their slots from its first bytes, so the style bytes stay first.
struct PricePaneRecord {
    uint8_t styles[kStyleRecordBytes];
    ShiftLineState lines;
};

void InitializeShiftLines(ShiftLineState* block, KWWindowRec* chart);
void SetLineData(ShiftLineState* block, const KWWindowRec* chart, ManualLineNode* node);
void GetShiftChanges(ShiftLineState* block, KWWindowRec* chart, DialogRef dialog);
void RecalcShortLines(ManualLineNode* node, const KWWindowRec* chart, int16_t x1, int16_t x2);
void AdjustLineToSlope(DialogRef dialog, const KWWindowRec* chart);
void ExtendShiftLine(ShiftLineState* block, const KWWindowRec* chart, DialogRef dialog);
void DeleteShiftLine(ShiftLineState* block, KWWindowRec* chart, DialogRef dialog);
void ChangeShiftLines(ShiftLineState* block, const KWWindowRec* chart, DialogRef dialog);
void ToggleDateToTime(ShiftLineState* block, const KWWindowRec* chart, DialogRef dialog);

// The page's items once appended: the line label, the date or time label, the toggle hidden
// on daily, weekly and monthly charts, and the five texts.
void ShowShiftLinePage(const ShiftLineState* block, const KWWindowRec* chart, DialogRef dialog);
// Whether a field's text differs from what it last showed.
bool ShiftFieldsEdited(const ShiftLineState* block, DialogRef dialog);
// Cancel: the chart's lines as the page found them, when they were changed since.
void RestoreShiftLines(ShiftLineState* block, KWWindowRec* chart);
