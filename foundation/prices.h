// Price display formats, price text in every format and typed price text back to a value.
// Prices are single-precision floats; the arithmetic below is single precision where noted.
#pragma once

#include "platform/types.h"

// How a price is shown and read: 0..6 that many decimals, 10 three decimals in 0.025 steps,
// 7..9 and 11+ two decimals, -1 sixty-fourths, -2 thirty-seconds, -4/-8/-16 mixed fractions
// with eighths as tick texts, other negatives two decimals (an exact integer alone).
using PriceFormat = int16_t;

constexpr int16_t kTickTextCount = 24;  // tick codes 1..24
// Tick text k (1..24): item k of the application's STR# 133, else (no application file, or the
// item is missing) the built-in text. Items 1..7 are also the texts
// of one to seven eighths. Out of range: the empty string.
void GetTickText(int16_t k, Str255 out);

PriceFormat DetermineFormat(int16_t storedFormat, int16_t kind, float tick);
// Price text of value in format; works in out only (no allocation). The decimal forms
// truncate, they do not round; NaN, infinities and |value| >= 2^31 print as "0".
void FloatToString(float value, int16_t format, Str255 out);
void FloatToFraction(float value, int16_t format, Str255 out);
// Reads a price in any of the forms FloatToString writes (and "w n/d"); strips leading
// characters up to code 32 from s itself, one character always staying.
void StringToFloat(Str255 s, float* out);
// out = whole part before pos (trailing blanks dropped) with the two characters after pos
// divided by base added away from zero (so "-5'16" in base 32 is -5.5).
void ConvertFrac(ConstStr255Param s, float* out, int16_t base, int16_t pos);
// Strips leading characters up to code 32 from s (one stays) and reads the rest as an integer.
int32_t StringToLong(Str255 s);
// Appends prefix and then the price text of value to dst, each append stopping at 255.
void MakeLabel(Str255 dst, float value, int16_t format, ConstStr255Param prefix);
// 10 ^ (length - 1) of value's six-decimal text without trailing zeros: 100 for 0.01.
double FindMultiplier(float value);
