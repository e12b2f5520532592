// Mac Roman <-> Unicode: the one table of the program's 8-bit text encoding, used at the
// display edge and for file names on disk (UTF-8 there, Mac Roman inside the program).
#include "platform/macroman.h"

namespace {
// Unicode code points of Mac Roman bytes 0x80..0xFF; bytes below 0x80 are ASCII.
const uint16_t kHighHalf[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};
}  // namespace

// The table's first entry stands for byte 0x80, hence the offset: 0x80 reads entry 0 and gives
// U+00C4.
uint16_t MacRomanToUnicode(uint8_t c) { return c < 0x80 ? c : kHighHalf[c - 0x80]; }

// Searches the table backwards from code point to byte, so U+20AC, at entry 91, gives 0xDB. The
// result is an int because 0 to 255 are all valid bytes: test for a negative before narrowing it.
int UnicodeToMacRoman(uint32_t cp) {
    if (cp < 0x80) return int(cp);
    for (int i = 0; i < 128; ++i)
        if (kHighHalf[i] == cp) return 0x80 + i;
    return -1;
}

void AppendMacRomanUtf8(const uint8_t* text, size_t len, std::string* out) {
    for (size_t i = 0; i < len; ++i) {
        const uint32_t cp = MacRomanToUnicode(text[i]);
        // The table holds 16-bit values, so three UTF-8 bytes are the longest form needed. Byte
        // 0x80 becomes U+00C4 and goes out as C3 84; 0xDB becomes U+20AC and goes out as E2 82 AC.
        if (cp < 0x80) {
            out->push_back(char(cp));
        } else if (cp < 0x800) {
            out->push_back(char(0xC0 | (cp >> 6)));
            out->push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out->push_back(char(0xE0 | (cp >> 12)));
            out->push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out->push_back(char(0x80 | (cp & 0x3F)));
        }
    }
}

std::string MacRomanToUtf8(const uint8_t* text, size_t len) {
    std::string out;
    // A lower bound: each input byte gives one to three bytes.
    out.reserve(len);
    AppendMacRomanUtf8(text, len, &out);
    return out;
}

// Decodes one sequence per turn and writes one byte for it. Malformed input is turned into U+FFFD,
// which the table lacks, so it takes the same path to '?' and a false *lossless as a character
// without a Mac Roman form.
std::string Utf8ToMacRoman(const std::string& utf8, bool* lossless) {
    std::string out;
    bool exact = true;
    size_t i = 0, n = utf8.size();
    while (i < n) {
        uint8_t c = uint8_t(utf8[i]);
        uint32_t cp;
        size_t extra;
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            // A stray continuation byte or an impossible lead byte is consumed alone.
            cp = 0xFFFD;
            extra = 0;
        }
        // Shortening extra keeps the loop below inside the string: E2 82 at the end gives a single
        // '?'.
        if (extra && i + extra >= n) {
            cp = 0xFFFD;
            extra = n - i - 1;
        }  // cut short
        for (size_t k = 1; k <= extra; ++k) {
            uint8_t cc = uint8_t(utf8[i + k]);
            if ((cc & 0xC0) != 0x80) {
                cp = 0xFFFD;
                // Stops before the offending byte so that it is read again as a lead: E2 41 gives
                // "?A", and the 'A' is not swallowed.
                extra = k - 1;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        i += extra + 1;
        int m = UnicodeToMacRoman(cp);
        if (m < 0) {
            exact = false;
            m = '?';
        }
        out.push_back(char(m));
    }
    if (lossless) *lossless = exact;
    return out;
}
