// The text import's reading side: the check that a file holds price text, the line reader,
// the splitting of a first line into sample fields, and the stored column map.
#pragma once

#include <cstdint>

#include "platform/dialogs.h"
#include "platform/types.h"

constexpr int16_t kImportColumns = 12;   // rows of each column of the import dialog
constexpr int16_t kImportMapWords = 16;  // 'GNRL' 5523: sixteen big-endian words
constexpr int32_t kImportMapBytes = 32;
constexpr int16_t kImportTextCount = 26;  // a map value names one of the field names, then the samples
constexpr int32_t kPreFlightBytes = 500;  // how much of a file the price-text check looks at
constexpr int16_t kImportScratchBytes = 256;

// Words of the column map.
enum : int16_t {
    kImportLayoutWord = 0,        // 1 selects radio button 6, any other value 7
    kImportCheck13Word = 13,      // check box 13
    kImportColumnCountWord = 14,  // the main list's column count when the dialog was set up
    kImportCheck15Word = 15,      // check box 15
};

// How the first line was split.
enum : int16_t { kImportByCommas = 1, kImportByTabs = 2, kImportByBlanks = 3 };

// The import dialog's record (its window's reference constant); entry 0 of the name and
// sample arrays is never filled, so that map value 0 and 13 name an empty text.
struct ImportRec {
    Str32 importFieldNames[13];                // 1..12: the bar fields offered (STR# 153)
    Str32 importSamples[13];                   // 1..12: the fields of the file's first line
    int16_t importFieldCount;                  // fields found in the first line, at most 12
    int16_t ImportColumnMap[kImportMapWords];  // copy of 'GNRL' 5523
    int16_t importDelimiter;                   // kImportByCommas, kImportByTabs, kImportByBlanks; 0 none
    Rect importNameRects[13];                  // 0: user item 12 inset by 1; 1..12 its rows
    Rect importFrame;                          // user item 12 outset by 3
    Rect importSampleRects[13];                // 0: user item 11 inset by 1; 1..12 its rows
    int16_t importLineCount;                   // lines imported so far
    int32_t importRecordCount;                 // records written so far
    uint32_t importFirstLineLength;            // bytes of the first line with its line end
};

// The map a preferences file without 'GNRL' 5523 stands for.
void KWDefaultImportMap(int16_t map[kImportMapWords]);
// Reads 'GNRL' 5523 of the resource file into map; the defaults when it is missing or short.
[[nodiscard]] OSErr KWLoadImportMap(int16_t resFile, int16_t map[kImportMapWords]);
[[nodiscard]] OSErr KWSaveImportMap(int16_t resFile, const int16_t map[kImportMapWords]);

// 0 when at least two thirds of the file's first 500 bytes are digits, blanks, tabs, line
// ends, commas or periods; 1007 otherwise (an empty file too); a read failure's status.
// The mark is left at the start of the file.
[[nodiscard]] OSErr PreFlightText(int16_t refNum, char* scratch);
// The next line: CR, LF or CR LF ends it and is kept as one CR; at most 255 characters, the
// rest of a longer line skipped. The status of the last read: eofErr once the file is used up.
[[nodiscard]] OSErr LineInput(int16_t refNum, char* scratch, Str255 line);
// Splits a line into rec's samples by commas, else tabs, else runs of two or more blanks,
// at most 12 fields of at most 32 characters; sets importDelimiter and answers the count
// (0: no delimiter found, so no field).
int16_t KWSplitImportLine(ImportRec* rec, ConstStr255Param line);
// The same for the import dialog d (its record); 0 for a dialog without one.
int16_t PreScanALine(DialogRef d, ConstStr255Param line);
