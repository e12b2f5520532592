// The report text files: making them in the list's folder, their names, appending one file to
// another, and the small string builders every report section writes its lines with.
#pragma once

#include <cstdint>

#include "platform/types.h"

constexpr int16_t kReportTextsList = 147;     // file-name suffixes, headings, section names
constexpr int16_t kReportProgressList = 131;  // the two progress lines
constexpr int16_t kReportLinesList = 200;     // shared with the progress texts of the exports
constexpr int kReportNameMax = 31;

// Creates the file as a text file of the program; an existing file of that name is deleted,
// or, when it cannot be, renamed name-1 .. name-50 out of the way. The last create's status.
[[nodiscard]] OSErr CreateReportFile(FSSpec spec);
// Appends the whole of the source file to the end of the destination file.
void XFerSummary(int16_t destRef, int16_t srcRef);
// Appends item index of STR# listId to s, stopping at 255 characters.
void GetAndAddString(int16_t listId, int16_t index, Str255 s);

// A report file's name: listName shortened (character by character, from the end) until
// listName + suffix + dateText fits 31 characters; "/" anywhere becomes "-".
void MakeReportName(ConstStr255Param listName, ConstStr255Param suffix, ConstStr255Param dateText, Str255 out);
// listName cut to n characters + STR# 147 item, as the positions and summary files are named.
void MakeCutReportName(ConstStr255Param listName, int16_t n, int16_t item, Str255 out);

// String builders of the report lines; every append stops at 255 characters (C text is
// added with AppendCString).
void RSet(Str255 s, const char* text);
void RAddP(Str255 s, ConstStr255Param text);
void RAddInt(Str255 s, int32_t n);
void RAddFixed(Str255 s, double value, int decimals);  // rounded to that many decimals
void RAddPrice(Str255 s, float value, int16_t priceFormat);
void RAddDate(Str255 s, int16_t day);
void RAddItem(Str255 s, int16_t item);  // STR# 200 item
// s cut or padded with blanks to exactly n characters.
void RFit(Str255 s, int16_t n);
[[nodiscard]] OSErr RWrite(const char* text, int16_t refNum);
