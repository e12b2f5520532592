// Delimited text exports: the newest bars of the list's securities, a chart's visible bars
// with its study values, and the cells of a chart's data list; and the data list's labels.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct KWWindowRec;

// 'GNRL' 2500 in the preferences file: fifteen big-endian words.
struct ExportSettings {
    int16_t barsPerSecurity;
    int16_t exportColumns[8];   // 0 none, 1 symbol, 2 date, 3-6 open high low close, 7 volume, 8 OI
    int16_t field9;             // kept for the settings dialog
    int16_t exportPeriodicity;  // 1 daily, 2 weekly, 3 monthly
    int16_t exportScope;        // 1 every security of the list, else one chosen
    int16_t exportDelimiter;    // 2 comma, else tab
    int16_t exportTarget;       // 1 text editor, 2 word processor, 3 spreadsheet
    int16_t exportHeader;       // nonzero: a line of column labels first
};
constexpr int kExportSettingsBytes = 30;

void UnpackExportSettings(const uint8_t in[kExportSettingsBytes], ExportSettings* s);
void PackExportSettings(const ExportSettings& s, uint8_t out[kExportSettingsBytes]);
// The block from the preferences file; -192 when it is missing.
[[nodiscard]] OSErr LoadExportSettings(ExportSettings* s);

// w null: the automatic export to "export" without a dialog. 0 also when cancelled.
[[nodiscard]] OSErr ExportTheData(WindowRef w, const ExportSettings* settings);
[[nodiscard]] OSErr AutoExport();  // one bar of every security; -192 without the block
[[nodiscard]] OSErr ExportTheChart(KWWindowRec* chart);
[[nodiscard]] OSErr ExportTimeSale(KWWindowRec* view);

void StripZero(Str255 time);                   // "09:30" -> "9:30"
void PadWithSpaces(Str255 s, int16_t target);  // target 0: blanks in front up to 9 characters
// The 75-character label line of a chart's data list (STR# 136 item 1, STR# 202 labels).
void SetIDListLabels(Str255 header, int16_t periodicity, int16_t minutesPerBar);

// The number of decimals a bar export writes prices of a security with.
int16_t ExportFormat(int16_t storedFormat, int16_t kind, float tick);

// The export settings dialog (295) for the main list window; OK saves the settings and exports.
void SetExport(WindowRef window);
// The settings the dialog starts from when the block is missing.
void DefaultExportSettings(ExportSettings* s);
