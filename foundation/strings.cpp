// Length-prefixed string routines. Every length and position is clamped before any byte
// moves, so no argument can make a routine write outside its 256-byte (or 258-byte) buffer.
#include "foundation/strings.h"

#include <cstring>

#include "platform/macroman.h"

namespace {

int Clamp255(int n) { return n < 0 ? 0 : n > 255 ? 255 : n; }

// Mac Roman folding tables, built once from the Unicode table: kUpper maps a character to
// its capital where Mac Roman has one, kBase maps an accented letter to its bare letter.
struct FoldTables {
    uint8_t upper[256];
    uint8_t base[256];
};

// Small Latin-1 letters lie 32 above their capitals. 0xF7 in the middle of that range is the
// division sign, not a letter, so it stays as it is.
uint32_t UpperCodePoint(uint32_t u) {
    if (u >= 'a' && u <= 'z') return u - 32;
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return u - 32;
    if (u == 0xFF) return 0x178;   // ÿ -> Ÿ
    if (u == 0x153) return 0x152;  // œ -> Œ
    return u;
}

uint32_t BaseCodePoint(uint32_t u) {
    // Latin-1 letters 0xC0..0xFF without their marks; '\0' keeps the character itself.
    static const char kLatin1[65] = "AAAAAA\0CEEEEIIII\0NOOOOO\0OUUUUY\0\0aaaaaa\0ceeeeiiii\0nooooo\0ouuuuy\0y";
    if (u >= 0xC0 && u <= 0xFF && kLatin1[u - 0xC0]) return uint8_t(kLatin1[u - 0xC0]);
    if (u == 0x131) return 'i';  // dotless i
    if (u == 0x178) return 'Y';
    return u;
}

// The tables are filled on the first call, and later calls return the same ones. A character whose
// folded form has no Mac Roman code maps to itself.
const FoldTables& Folds() {
    static const FoldTables t = [] {
        FoldTables f{};
        for (int c = 0; c < 256; ++c) {
            uint32_t u = MacRomanToUnicode(uint8_t(c));
            int up = UnicodeToMacRoman(UpperCodePoint(u));
            int bare = UnicodeToMacRoman(BaseCodePoint(u));
            f.upper[c] = uint8_t(up < 0 ? c : up);
            f.base[c] = uint8_t(bare < 0 ? c : bare);
        }
        return f;
    }();
    return t;
}

// Both strings must hold n characters. With both flags off, é folds to e and then to E, so it
// matches a plain E; with caseSens alone set it matches e but not E.
bool EqualChars(const uint8_t* a, const uint8_t* b, int n, bool caseSens, bool diacSens) {
    if (caseSens && diacSens) return memcmp(a, b, size_t(n)) == 0;
    const FoldTables& f = Folds();
    for (int i = 0; i < n; ++i) {
        uint8_t x = a[i], y = b[i];
        if (x == y) continue;
        if (!diacSens) {
            x = f.base[x];
            y = f.base[y];
        }
        if (!caseSens) {
            x = f.upper[x];
            y = f.upper[y];
        }
        if (x != y) return false;
    }
    return true;
}

// Characters pos .. pos + n - 1 of a string of length len, clamped as Midstr selects them.
bool MidSelection(int len, int pos, int n, int* first, int* count) {
    // Positions count from 1, so an empty string has nothing to select, and on false the outputs
    // stay unset. An n below 1 means the whole rest: length 5 and pos 3 give three characters for
    // n = 0, two for n = 2.
    if (pos < 1 || pos > len) return false;
    int rest = len - pos + 1;
    *first = pos;
    *count = (n < 1 || n > rest) ? rest : n;
    return true;
}

}  // namespace

void CopyPStrings(ConstStr255Param src, StringPtr dst) { memmove(dst, src, size_t(src[0]) + 1); }

void CatenatePStrings(StringPtr dst, ConstStr255Param src) {
    int have = dst[0];
    int add = src[0];
    // What does not fit is cut from the end of src: with 250 characters present, 5 of 10 are
    // added.
    if (add > 255 - have) add = 255 - have;
    memmove(dst + 1 + have, src + 1, size_t(add));
    dst[0] = uint8_t(have + add);
}

void CatDelimitPStrings(StringPtr dst, ConstStr255Param src, char ch) {
    // A full string gets neither delimiter nor text. At 254 characters the delimiter takes the
    // last place and nothing of src follows.
    if (dst[0] >= 255) return;
    dst[++dst[0]] = uint8_t(ch);
    CatenatePStrings(dst, src);
}

void InsertInString(ConstStr255Param prefix, StringPtr s) {
    uint8_t pre[256];
    memcpy(pre, prefix, size_t(prefix[0]) + 1);  // prefix may be s itself
    int k = pre[0];
    int keep = s[0];
    // The prefix goes in whole and the end of s gives way: 200 characters before 100 keep the
    // first 55 of s.
    if (keep > 255 - k) keep = 255 - k;
    memmove(s + 1 + k, s + 1, size_t(keep));
    memcpy(s + 1, pre + 1, size_t(k));
    s[0] = uint8_t(k + keep);
}

// A negative n sets the total length instead of adding blanks: -8 pads 3 characters to 8 and cuts
// 12 to 8.
void AddSpaces(StringPtr s, int16_t n) {
    int len = s[0];
    int target = n >= 0 ? Clamp255(len + n) : Clamp255(-int(n));
    if (target > len) memset(s + 1 + len, ' ', size_t(target - len));
    s[0] = uint8_t(target);
}

void Spaces(StringPtr s, int16_t n) {
    int len = Clamp255(n);
    memset(s + 1, ' ', size_t(len));
    s[0] = uint8_t(len);
}

void PadLeft(StringPtr s, int16_t width) {
    int w = Clamp255(width);
    int len = s[0];
    if (len >= w) return;
    // The text must move before the blanks are written, as they fill the places it leaves.
    memmove(s + 1 + (w - len), s + 1, size_t(len));
    memset(s + 1, ' ', size_t(w - len));
    s[0] = uint8_t(w);
}

// Unlike PadLeft, this also cuts: a string longer than width ends up exactly width long.
void PadRight(StringPtr s, int16_t width, char fill) {
    int w = Clamp255(width);
    int len = s[0];
    if (len < w) memset(s + 1 + len, uint8_t(fill), size_t(w - len));
    s[0] = uint8_t(w);
}

void QVPadRight(StringPtr s, int16_t width) { PadRight(s, width, ' '); }

void Leftstr(ConstStr255Param src, StringPtr dst, int16_t n) {
    int count = n < 0 ? 0 : n > src[0] ? src[0] : n;
    memmove(dst + 1, src + 1, size_t(count));
    dst[0] = uint8_t(count);
}

void Rightstr(ConstStr255Param src, StringPtr dst, int16_t n) {
    int len = src[0];
    int count = n < 0 ? 0 : n > len ? len : n;
    memmove(dst + 1, src + 1 + (len - count), size_t(count));
    dst[0] = uint8_t(count);
}

void Midstr(ConstStr255Param src, StringPtr dst, int16_t pos, int16_t n) {
    int first, count;
    if (!MidSelection(src[0], pos, n, &first, &count)) {
        dst[0] = 0;
        return;
    }
    // src and dst may be the same string, as in Extractstr: memmove allows the overlap, and the
    // length byte is written last.
    memmove(dst + 1, src + first, size_t(count));
    dst[0] = uint8_t(count);
}

void Extractstr(StringPtr s, int16_t pos, int16_t n) { Midstr(s, s, pos, n); }

// Overwrites characters of dst from pos on and leaves its length byte alone, so the caller sets
// the length. At pos 250 at most 6 characters go in, ending at byte 255.
void MidstrR(ConstStr255Param src, StringPtr dst, int16_t pos, int16_t n) {
    if (pos < 1 || pos > 255 || n < 1) return;
    int count = n > src[0] ? src[0] : n;
    if (count > 256 - pos) count = 256 - pos;
    memmove(dst + pos, src + 1, size_t(count));
}

int16_t Instr(ConstStr255Param s, ConstStr255Param pattern, int16_t start, Boolean caseSensitive) {
    int m = s[0], k = pattern[0];
    // Last position where the pattern still fits: 4 for 2 characters in 5. An empty pattern is
    // never found, and accents count even when case does not.
    int last = m - k + 1;
    if (k > m || m == 0 || k == 0 || start > last) return 0;
    for (int i = start <= 1 ? 1 : start; i <= last; ++i)
        if (EqualChars(s + i, pattern + 1, k, caseSensitive, true)) return int16_t(i);
    return 0;
}

bool EqualString(const uint8_t* a, const uint8_t* b, bool caseSens, bool diacSens) {
    return a[0] == b[0] && EqualChars(a + 1, b + 1, a[0], caseSens, diacSens);
}

void p2c(StringPtr s) {
    int len = s[0];
    memmove(s, s + 1, size_t(len));
    // At length 255 the terminator takes byte 255, the last one of the buffer.
    s[len] = 0;
}

void SpecialP2C(ConstStr255Param src, char* dst) {
    int len = src[0];
    memmove(dst, src + 1, size_t(len));
    dst[len] = 0;
}

// At length 255 the delimiter lands in byte 256 position terms at index 255 and the terminator at
// index 256, hence the larger buffer.
void p2cAddDelimeter(Str258& s, char ch) {
    int len = s[0];
    memmove(s, s + 1, size_t(len));
    s[len] = uint8_t(ch);
    s[len + 1] = 0;
}

void p2cAddCR(Str258& s, Boolean twoCRs) {
    int len = s[0];
    memmove(s, s + 1, size_t(len));
    s[len++] = 13;
    // With 255 characters, two returns take indexes 255 and 256 and the terminator 257, the last
    // of the 258 bytes.
    if (twoCRs) s[len++] = 13;
    s[len] = 0;
}

int16_t clen(const char* c) {
    int n = 0;
    while (c[n] != 0 && n < 32767) ++n;
    return int16_t(n);
}

void c2p(char* c) {
    int len = 0;
    while (len < 255 && c[len] != 0) ++len;
    // The result needs no extra room, since the length byte makes up for the terminator that is
    // overwritten. Text past 255 characters is dropped.
    memmove(c + 1, c, size_t(len));
    c[0] = char(uint8_t(len));
}

int32_t KWFindLineBreak(const uint8_t* bytes, int32_t from, int32_t to) {
    for (int32_t i = from; i < to; ++i)
        if (bytes[i] == '\r' || bytes[i] == '\n') return i;
    return to;
}

// Takes a result of KWFindLineBreak and treats CR LF as one break. In "ab\r\ncd" the break is
// found at 2 and ends at 3, so the next line starts at 4. When at equals to, no byte is read and
// to comes back.
int32_t KWLineBreakLast(const uint8_t* bytes, int32_t at, int32_t to) {
    return at + 1 < to && bytes[at] == '\r' && bytes[at + 1] == '\n' ? at + 1 : at;
}
