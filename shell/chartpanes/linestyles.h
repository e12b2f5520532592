// What the chart settings pages share: the line-style boxes of a page (pattern, pen and colour
// of each line from item 9, in the dialog record) and the writes of the tables and blocks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/dialogs.h"
#include "platform/types.h"

struct KWWindowRec;

// The dialog record the element boxes read: 16 bytes of dates, then 8 bytes an item from 9.
constexpr size_t kStyleRecordBytes = 16 + 8 * 32;
constexpr int16_t kFirstStyleItem = 9;

void KWFillLineStyles(void* record, const int16_t* elements, int count);
void KWTakeLineStyles(const void* record, const int16_t* elements, int count);
// The three boxes of each of count lines become drawn user items.
void KWInstallStyleBoxes(DialogRef dialog, int count);
// The element tables to the preferences file ('GNRL' 2021, 2018, 2019, 2020).
[[nodiscard]] OSErr KWSaveElementTables();
// The chart's study block to its security's file; a file that cannot take it is reported.
void KWSaveChartStudyBlock(const KWWindowRec* chart);
// The chart's display block to its security's file, likewise.
void KWSaveChartDisplayBlock(const KWWindowRec* chart, const float values[6]);
