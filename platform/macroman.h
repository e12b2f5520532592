// Conversions between the program's Mac Roman text and Unicode / UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

uint16_t MacRomanToUnicode(uint8_t c);
int UnicodeToMacRoman(uint32_t codePoint);  // -1 when the character has no Mac Roman form

std::string MacRomanToUtf8(const uint8_t* text, size_t len);
void AppendMacRomanUtf8(const uint8_t* text, size_t len, std::string* out);  // the same, onto out
// Characters without a Mac Roman form become '?'; *lossless (when given) tells whether any did.
std::string Utf8ToMacRoman(const std::string& utf8, bool* lossless = nullptr);
