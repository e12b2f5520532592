// Row text of the main list: the cells of a row, the row as one fixed-width line, the rank
// cell, the header labels with their widths and rectangles, and the name/symbol switch.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "records/resourceids.h"

struct KWWindowRec;
struct ListBlock;
struct SecurityRec;

constexpr int16_t kOfflineColumns = 13, kLiveColumns = 15;
constexpr int kNameCellLength = 28;

void NewSetList(SecurityRec* rec, int16_t columnWidths[], Str255 cells[]);
// The face (bold or normal) a row's cell is drawn in, the same whichever drawing draws the row.
// Offline, the high, low and open stand bold when the last price equals them; on the quote
// monitor the high, low, bid and ask do, the open never, and the alert text when the rank
// column is the alert's own (rankUpperAlert with the high at or over the upper alert,
// rankLowerAlert with the low at or under the lower). An empty cell is plain.
int16_t GetCellFace(const SecurityRec& rec, int cell, bool monitorOn, int16_t rankCode);
// Whether GetCellFace can ever give the cell bold in the set: such a column is fitted to its
// texts in bold too.
bool CellMayBeBold(int cell, bool monitorOn);
// The name cell of the normal set: the name cut to kNameCellLength, after two blanks.
void SetNameCell(const SecurityRec& rec, Str255 cell);
void SetList(SecurityRec* rec, int16_t columnWidths[], Str255 line);
// The net change's text in a price format: a change too small to show a digit in it (a fall
// of a fraction of a cent) is no change to the reader, and reads as a change of 0 does.
void ChangeText(float change, int16_t format, Str255 out);
// Whether a row is drawn in the rising colour: a net change of 0 or above, or one that shows
// as 0 in the row's price format.
bool RowRises(const SecurityRec& rec);
// The per cent change's text (two decimals) beside a net change in a price format: where the
// change reads as no change, so does the per cent, with no sign of a fall.
void PercentText(float change, float percent, int16_t format, Str255 out);
// The band inverted over the current row whose text box ends at bottom, the same whichever
// drawing draws the row: the text box's height, from the list's left edge (16) to the end of
// the selection (controlRect right), never past the rows' right edge in a port of that right
// edge (16 pixels in, where the full redraw stops), so that every drawing of the rows covers
// all of it again and no earlier band is left half inverted.
Rect KWSelectionBand(const KWWindowRec* main, int16_t bottom, int16_t portRight);
void UpdateRank(SecurityRec* rec, int16_t rankCode);
// value truncated to a whole number with "." before its last digit: 123 "12.3", -5 "-.5".
void OneDecimalText(double value, Str255 out);
void NewSetMainLables(ListBlock* block, Rect rects[]);
void SetMainLables(int16_t columnWidths[], Str255 header);
void SetMainLableRects(Rect rects[], int16_t columnWidths[], Str255 header);
void ResetMainDefaultRects(KWWindowRec* main);
void ToggleSymbols(KWWindowRec* main);
void ToggleMerrowbySymbols(WindowRef main);
// Label k (1-based) of a column set, from the resources or built in.
void GetColumnLabel(bool live, int16_t k, Str255 out);
// The blank template line of rows and header (STR# 136 item 1, or 255 blanks).
void GetTemplateLine(Str255 out);
