// Securities made from a few typed letters: option series and futures contracts, the futures
// symbol parser, the 'futi' defaults of a futures root, sectors, and safe data-file names.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct SecurityRec;
struct KWWindowRec;

constexpr char kFuturesSeparator = '`';
constexpr ResType kFutiType = FOUR_CC("futi");
constexpr int16_t kDefaultTickCode = 9;

// Two-digit year of a series month (1..12): later than today's month this year, else next.
int16_t SeriesYear(int16_t month);
void MakeOptions(SecurityRec* rec, ConstStr255Param base, char sideLetter, int16_t month, int16_t strike);
void MakeContract(SecurityRec* rec, ConstStr255Param displayName, int16_t month);

// Copies a whole security record, dropping the '!' the feed puts on a symbol it refused,
// so that a refused symbol is shown and saved without the mark.
void XferDitlInfo(const SecurityRec* src, SecurityRec* dst);

// Splits a feed-notation futures symbol (root, separator, month letter, year) into the
// stored root in rec->symbol and "MM/YY" in rec->contractMonth.
void ParseFuturesSymbol(ConstStr255Param typed, SecurityRec* rec);

// Name, price format and point value of the root from the application's 'futi' resource
// (defaults when it has none); the root's tick code.
int16_t LoadFInfo(SecurityRec* rec, ConstStr255Param root);
void LoadFInfo4PM(ConstStr255Param symbol, KWWindowRec* rec);

// The tick and price format a security takes from a tick text (STR# 133) as the security
// dialog reads its tick field: the format counts the text's characters after the first, and
// a fraction display of more than two makes it negative (DetermineFormat finds the fraction).
void TakeTickText(ConstStr255Param text, bool fractions, SecurityRec* rec);
// The point value a new security of the kind starts with when it was given none: a futures
// root's and an option's contract multiplier (as LoadFInfo and MakeOptions give), 1 for the
// rest (as the list reads a file that stores none).
float NewSecurityPointValue(int16_t kind);

void SaveSector(int16_t id, ConstStr255Param text);
int16_t FindSectorNum(ConstStr255Param text);  // 0 when no sector has that text

// A name from outside (the feed, a typed name) as a file name: "/" and ":" become "-",
// control characters and leading dots are dropped, at most 31 bytes.
void SafeFileName(ConstStr255Param name, Str255 out);
