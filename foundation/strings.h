// Length-prefixed (Str255) strings: copy, join, pad, cut, search, compare and convert to and
// from C strings. Nothing here allocates or keeps state, and no result exceeds 255 characters.
#pragma once

#include "platform/types.h"

// A length-prefixed string converted in place to a C string with a delimiter and/or
// carriage returns needs up to 3 bytes beyond the 255 characters.
using Str258 = uint8_t[258];

void CopyPStrings(ConstStr255Param src, StringPtr dst);
void CatenatePStrings(StringPtr dst, ConstStr255Param src);
// Appends ch and then as much of src as fits; a dst of 255 characters is left unchanged.
void CatDelimitPStrings(StringPtr dst, ConstStr255Param src, char ch);
void InsertInString(ConstStr255Param prefix, StringPtr s);
// n >= 0 appends n blanks; n < 0 sets the length to exactly -n (padding or cutting).
void AddSpaces(StringPtr s, int16_t n);
void Spaces(StringPtr s, int16_t n);
void PadLeft(StringPtr s, int16_t width);
// Pads with fill to width, then sets the length to width in every case.
void PadRight(StringPtr s, int16_t width, char fill);
void QVPadRight(StringPtr s, int16_t width);

// Positions are 1-based; a position of 0 or less gives an empty selection.
void Leftstr(ConstStr255Param src, StringPtr dst, int16_t n);
void Rightstr(ConstStr255Param src, StringPtr dst, int16_t n);
// n < 1 or running past the end takes the rest of src from pos.
void Midstr(ConstStr255Param src, StringPtr dst, int16_t pos, int16_t n);
void Extractstr(StringPtr s, int16_t pos, int16_t n);
// Writes src's first n characters over dst from pos on (never past byte 255); the length
// byte of dst stays as it was.
void MidstrR(ConstStr255Param src, StringPtr dst, int16_t pos, int16_t n);

// Position of the first pattern in s at or after start, 0 when none; case is ignored unless
// caseSensitive, diacritical marks always count.
int16_t Instr(ConstStr255Param s, ConstStr255Param pattern, int16_t start, Boolean caseSensitive);

// Equality of two Mac Roman Str255s: caseSens false ignores case, diacSens false ignores
// diacritical marks (é equals e).
bool EqualString(const uint8_t* a, const uint8_t* b, bool caseSens, bool diacSens);

// In place: the characters move down one byte and a NUL follows.
void p2c(StringPtr s);
// dst receives the characters and a NUL (len + 1 bytes); src is unchanged.
void SpecialP2C(ConstStr255Param src, char* dst);
// In place: characters, ch, NUL.
void p2cAddDelimeter(Str258& s, char ch);
// In place: characters, CR, a second CR when twoCRs, NUL.
void p2cAddCR(Str258& s, Boolean twoCRs);
int16_t clen(const char* c);
// In place: a C string becomes a length-prefixed string; only its first 255 characters
// are kept, and no byte beyond the first 256 of the buffer is read or written.
void c2p(char* c);

// Line ends. Text files the program writes for other programs end every line with a line
// feed, as the tools that read them count lines; text the program reads may end its lines
// with CR, LF or CR LF.
constexpr uint8_t kFileLineEnd = '\n';
// The offset of the first CR or LF in bytes [from, to), or to when there is none.
int32_t KWFindLineBreak(const uint8_t* bytes, int32_t from, int32_t to);
// The offset of the last byte of the line end at `at` (the LF of a CR LF, else `at`).
int32_t KWLineBreakLast(const uint8_t* bytes, int32_t at, int32_t to);

// Writes the characters of s and then delim in one write at the file's current position.
// Defined with the file routines.
[[nodiscard]] OSErr OutToTextFile(ConstStr255Param s, int16_t refNum, char delim);
// The text's characters and one line end at the file's position; the write status.
[[nodiscard]] OSErr WritePString(ConstStr255Param text, int16_t refNum);
