// The text import: the check that a file holds price text, the line reader, the splitting of
// a line into fields, the stored column map, and the file's bars read and written.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dialogs.h"
#include "platform/types.h"

constexpr int16_t kImportColumns = 12;   // rows of each column of the import dialog
constexpr int16_t kImportMapWords = 16;  // 'GNRL' 5523: sixteen big-endian words
constexpr int32_t kImportMapBytes = 32;
constexpr int16_t kImportTextCount = 26;   // a map value names one of the field names, then the samples
constexpr int32_t kPreFlightBytes = 500;   // how much of a file the price-text check looks at
constexpr int16_t kImportLineBytes = 256;  // the most a line is looked at in one go: 255 and its end

// Words of the column map.
enum : int16_t {
    kImportLayoutWord = 0,        // the dates' form: kImportYearFirst or (any other value) month first
    kImportOldestFirstWord = 13,  // check box 13: the file's oldest bar comes first
    kImportColumnCountWord = 14,  // the main list's column count when the dialog was set up
    kImportLabelsWord = 15,       // check box 15: the file's first line holds labels
};

// The layout word: year first selects radio button 6, month first radio button 7.
enum : int16_t { kImportMonthFirst = 0, kImportYearFirst = 1 };
// The two check box words hold the box's state.
enum : int16_t { kImportBoxOff = 0, kImportBoxOn = 1 };

// The bar field a column is read as: map entries 1..12 hold one of these; any other value
// (the dialog's "Skip", "Time") leaves the column unread.
enum : int16_t {
    kImportNoField = 0,
    kImportDateField = 1,
    kImportOpenField = 2,
    kImportHighField = 3,
    kImportLowField = 4,
    kImportCloseField = 5,
    kImportVolumeField = 6,
    kImportOpenIntField = 7,
    kImportTimeField = 8,
    kImportSkipField = 9,  // and every value up to kImportColumns: the dialog's "Skip"
    // A value from here on shows sample value - kImportSampleValue of the first line (the
    // first of them sample 0, always empty) and reads no field.
    kImportSampleValue = 13,
};

// How the first line was split.
enum : int16_t { kImportNoDelimiter = 0, kImportByCommas = 1, kImportByTabs = 2, kImportByBlanks = 3 };

// The import dialog's record (its window's reference constant); entry 0 of the name and
// sample arrays is never filled, so that map value 0 and 13 name an empty text.
struct ImportRec {
    Str32 importFieldNames[13];                // 1..12: the bar fields offered (STR# 153)
    Str32 importSamples[13];                   // 1..12: the fields of the file's first line
    int16_t importFieldCount;                  // fields found in the first line, at most 12
    int16_t ImportColumnMap[kImportMapWords];  // copy of 'GNRL' 5523
    int16_t importDelimiter;                   // how the first line was split (kImportBy..., kImportNoDelimiter)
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
[[nodiscard]] OSErr PreFlightText(int16_t refNum);
// The next line: CR, LF or CR LF ends it and is kept as one CR; at most 255 characters, the
// rest of a longer line skipped. The status of the last read: eofErr once the file is used up.
[[nodiscard]] OSErr LineInput(int16_t refNum, Str255 line);
// Lines of an open file one after another, from the mark it had when the reader was made: each
// line as LineInput gives it and, at the same time, split as KWSplitImportLine splits it. The
// reader keeps its own window of the file (`window` bytes, at least 1 KB), so a line costs one
// pass over its bytes and no lookup of the file; the file's mark is left wherever the last read
// of the window put it.
class ImportLineReader {
  public:
    ImportLineReader(int16_t refNum, int64_t from, int32_t window = 64 * 1024);
    // LineInput's line and status; with rec, its samples and delimiter set and *fields given
    // as KWSplitImportLine would set and answer them for the line.
    [[nodiscard]] OSErr Next(Str255 line, ImportRec* rec = nullptr, int16_t* fields = nullptr);
    int64_t Position() const { return at_ + cur_; }  // just past the last line given

  private:
    bool Ensure(int32_t count);  // count bytes from the cursor on, unless the file ends first
    bool CrLf();                 // after a CR: passes over an LF that follows it

    int16_t ref_;
    std::vector<uint8_t> buf_;
    int64_t at_;       // the file offset of buf_[0]
    int32_t len_ = 0;  // bytes held
    int32_t cur_ = 0;  // the next line's first byte
    bool ended_ = false;
    OSErr err_ = noErr;  // a read's failure, other than the file's end
};
// Splits a line into rec's samples by commas, else tabs, else runs of two or more blanks,
// at most 12 fields of at most 32 characters; sets importDelimiter and answers the count
// (0: no delimiter found, so no field).
int16_t KWSplitImportLine(ImportRec* rec, ConstStr255Param line);
// The same for the import dialog d (its record); 0 for a dialog without one.
int16_t PreScanALine(DialogRef d, ConstStr255Param line);

// A line of the file read as a bar: a date and a close at least; a price the file does not
// give stays 0, as a close-only bar is stored.
struct ImportedBar {
    int16_t date;  // DayNumber
    float open, high, low, close;
    int32_t volume, openInterest;
};
// What a whole file gave under a column map: its bars in date order, each date once (the
// line nearest the file's newest end wins: its last line when the oldest bar comes first, else
// its first), and the lines that gave no bar to store, by number from 1.
struct ImportedFile {
    std::vector<ImportedBar> bars;
    int32_t lines = 0;                // lines read, the labels line and blank ones included
    std::vector<int32_t> unreadable;  // lines with no date or close that reads, or a field that does not
    std::vector<int32_t> repeated;    // lines whose date an earlier line already gave
    std::vector<int32_t> outOfRange;  // lines dated after today or long ago (BarDateOutOfRange)
};
// Reads a date field: a layout word of kImportYearFirst reads it year first (2026-12-17,
// 2026/12/17, 20261217), otherwise month first (12/17/2026, 12-17-26); a time after a blank or
// a "T" is passed over.
int16_t KWReadImportDate(const uint8_t* text, int n, bool yearFirst);
// Reads the line under the map into bar: false when it is no bar (a blank line is none either;
// *blank tells which).
bool KWReadImportLine(ImportRec* scratch, ConstStr255Param line, const int16_t map[kImportMapWords], ImportedBar* bar,
                      bool* blank);
// Reads every line of the file (the first one passed over when the map's labels word says it
// holds labels) with the one line reader the dialog reads its first line with. A bar dated
// after today or long ago is left out: a chart would pass over it and a row would show it.
[[nodiscard]] OSErr KWReadImportFile(const FSSpec& file, const int16_t map[kImportMapWords], ImportedFile* out);
// The tick code (STR# 133) of a new security that shows every price of the bars as the file
// gave it: cents (9), tenths of a cent (23) or hundredths of a cent (18), the fewest that show
// them all; thirty-seconds (13) or sixty-fourths (14) as fractions, which no decimal tick shows
// whole (*fractions set); else hundredths of a cent, the finest decimal tick.
int16_t KWImportTickCode(const std::vector<ImportedBar>& bars, bool* fractions);
// How many of the bars are dated days the security's file already holds a bar of.
[[nodiscard]] OSErr KWCountStoredDays(const FSSpec& security, const std::vector<ImportedBar>& bars, int32_t* stored);
// Writes the bars into the security's file in date order, each date once: a stored bar of a
// date the bars hold is replaced, every other stored bar kept as it is stored. The data part
// is replaced whole through a copy, so a failure leaves the file as it was.
[[nodiscard]] OSErr KWWriteImportedBars(const FSSpec& security, const std::vector<ImportedBar>& bars);
