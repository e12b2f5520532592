// Symbol notations: the index and indicator tables, option class and expiry year, and the
// futures month letters; every rule checks the lengths it needs before touching a string.
#include "database/notation.h"

#include <cstring>

#include "database/datafile.h"
#include "foundation/dates.h"
#include "foundation/strings.h"
#include "platform/datetime.h"
#include "platform/macroman.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "platform/pstring.h"

namespace {
// The item number is handed to GetFeedSymbol and must lie in 1 to kFeedSymbolCount; outside it the
// text is empty and ConvertByTable leaves the symbol as it was.
struct SymbolItem {
    const char* text;
    int16_t item;
};

const SymbolItem kIndexTable[] = {
    {"*DWI X", 1}, {"$INDU", 1},  {"DWIA", 1},   {"*OTC", 2},   {"$COMPQ", 2}, {"*DWU", 3},  {"*DWU X", 3},
    {"*DWT X", 4}, {"*DWC X", 5}, {"*NYE", 6},   {"*NYF", 7},   {"*NYT", 8},   {"*NYI", 9},  {"*PHU", 10},
    {"*UTIL", 11}, {"*NDT", 12},  {"*IXCO", 13}, {"*IXBT", 14}, {"*BIX", 15},  {"*UDX", 36},
};

// The whole text is compared, so "$TRAN" (item 4) cannot catch "$TRANQ" (item 12), and the order
// of the entries does not matter.
const SymbolItem kSignalTable[] = {
    {"$INDU", 1},   {"$COMPQ", 2},  {"$UTIL", 3},   {"$TRAN", 4},   {"$COMP", 5},   {"$TRANQ", 12}, {"$TICKI", 34},
    {"$ADV", 16},   {"$PREM", 35},  {"$DECL", 17},  {"$UVOL", 18},  {"$DVOL", 19},  {"$TRIN", 20},  {"$TICK", 21},
    {"$ADVQ", 22},  {"$DECLQ", 23}, {"$UVOLQ", 24}, {"$DVOLQ", 25}, {"$TRINQ", 26}, {"$TICKQ", 27}, {"$ADVA", 28},
    {"$DECLA", 29}, {"$UVOLA", 30}, {"$DVOLA", 31}, {"$TRINA", 32}, {"$TICKA", 33},
};

struct IndexPair {
    const char* feed;
    const char* stored;
};
// The way back needs one stored text for each feed text: of the three spellings of item 1 in
// kIndexTable, "DJI" gives back "*DWI X". These feed texts are fixed and do not follow a changed
// STR# 146.
const IndexPair kIndexReverse[] = {
    {"DJI", "*DWI X"},   {"COMPX", "*OTC"},   {"DJU", "*DWU X"},   {"DJTR", "*DWT X"},
    {"DJC", "*DWC X"},   {"NYA", "*NYE"},     {"NF", "*NYF"},      {"NV", "*NYT"},
    {"ND", "*NYI"},      {"UTY", "*PHU"},     {"UTIL.X", "*UTIL"}, {"TRAN.X", "*NDT"},
    {"IXCO.X", "*IXCO"}, {"IXBT.X", "*IXBT"}, {"BIY", "*BIX"},     {"DX`A", "*UDX"},
};

// The feed's symbols of STR# 146 while the application's resource file does not hold the
// list (item numbers 1 .. 36; the items no table uses stay empty).
const char* const kFeedSymbolDefaults[kFeedSymbolCount + 1] = {
    "",      "DJI",    "COMPX",  "DJU",    "DJTR",   "DJC",   "NYA",   "NF",    "NV",   "ND",
    "UTY",   "UTIL.X", "TRAN.X", "IXCO.X", "IXBT.X", "BIY",   "ADV",   "DECL",  "UVOL", "DVOL",
    "TRIN",  "TICK",   "ADVQ",   "DECLQ",  "UVOLQ",  "DVOLQ", "TRINQ", "TICKQ", "ADVA", "DECLA",
    "UVOLA", "DVOLA",  "TRINA",  "TICKA",  "TICKI",  "PREM",  "DX`A",
};


// The two false arguments make EqualString ignore case and diacritical marks, so "$indu" matches
// "$INDU".
bool EqualsText(ConstStr255Param s, const char* text) {
    Str255 t;
    SetPString(t, text);
    return EqualString(s, t, false, false);
}

bool HoldsChar(ConstStr255Param s, uint8_t c) { return std::memchr(s + 1, c, s[0]) != nullptr; }

// Symbols in the table become their feed text; others lose their first character.
void ConvertByTable(Str255 symbol, const SymbolItem* table, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (!EqualsText(symbol, table[i].text)) continue;
        Str255 feed;
        GetFeedSymbol(table[i].item, feed);
        // An empty feed text leaves the symbol whole, and the return keeps a listed symbol from
        // losing its first character below.
        if (feed[0] > 0) CopyPStrings(feed, symbol);
        return;
    }
    if (symbol[0] >= 1) {
        std::memmove(symbol + 1, symbol + 2, size_t(symbol[0] - 1));
        symbol[0] = uint8_t(symbol[0] - 1);
    }
}

uint8_t UpperMacRoman(uint8_t c) {
    if (c >= 'a' && c <= 'z') return uint8_t(c - 32);
    if (c < 0x80) return c;
    uint16_t u = MacRomanToUnicode(c);
    // Accented small letters of Latin-1 stand 0x20 above their capitals, so U+00E9 becomes U+00C9;
    // U+00F7 is the division sign. A capital that MacRoman lacks leaves c unchanged.
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7) {
        int up = UnicodeToMacRoman(u - 0x20);
        if (up >= 0) return uint8_t(up);
    }
    return c;
}

// Month 1..12 of an option code letter (A..L calls, M..X puts), 0 for any other letter.
int OptionMonth(uint8_t c) {
    if (c >= 'A' && c <= 'L') return c - 'A' + 1;
    if (c >= 'M' && c <= 'X') return c - 'M' + 1;
    return 0;
}
}  // namespace

void GetFeedSymbol(int16_t k, Str255 out) {
    out[0] = 0;
    if (k < 1 || k > kFeedSymbolCount) return;
    GetIndString(out, kFeedSymbolListID, k);
    if (out[0] == 0) SetPString(out, kFeedSymbolDefaults[k]);
}

void ConvertVQToAmbrel(Str255 symbol) { ConvertByTable(symbol, kIndexTable, std::size(kIndexTable)); }

void ConvertSignalToAmbrel(Str255 symbol) { ConvertByTable(symbol, kSignalTable, std::size(kSignalTable)); }

void ConvertVQOptionToAmbrel(Str255 symbol) {
    int len = symbol[0];
    if (len <= 6 || HoldsChar(symbol, '=')) return;
    // Class prefix and expiry year off: the root and the two code letters are left.
    std::memmove(symbol + 1, symbol + 2, size_t(len - 3));
    len -= 3;
    symbol[0] = uint8_t(len);
    // One blank must part the root from the code letters. "CIBMAE97" is "IBMAE" by now, so "AE"
    // moves up one place and gives "IBM AE"; "CGM AE97" is already "GM AE" and stays.
    if (symbol[len - 2] != ' ') {
        std::memmove(symbol + len, symbol + len - 1, 2);
        symbol[len - 1] = ' ';
        symbol[0] = uint8_t(len + 1);
    }
}

void ConvertVQFToAmbrel(Str255 symbol, Str255 contractMonth) {
    static const char kMonthLetters[] = "FGHJKMNQUVXZ";
    if (contractMonth[0] < 5) return;
    uint8_t d1 = contractMonth[1], d2 = contractMonth[2];
    if (d1 < '0' || d1 > '9' || d2 < '0' || d2 > '9') return;
    int m = (d1 - '0') * 10 + (d2 - '0');
    // 15 and 16 have no letter in kMonthLetters, so the text is appended whole: "AB" with "15/97"
    // gives "AB15/97", unless the result would pass 255 characters.
    if (m == 15 || m == 16) {
        if (symbol[0] + contractMonth[0] <= 255) CatenatePStrings(symbol, contractMonth);
        return;
    }
    if (m < 1 || m > 12 || symbol[0] + 4 > 255) return;
    int len = symbol[0];
    // "AB" with "12/97" becomes "AB`Z97": entry 11 of the letters, then the two digits after the
    // slash.
    symbol[len + 1] = '`';
    symbol[len + 2] = uint8_t(kMonthLetters[m - 1]);
    symbol[len + 3] = contractMonth[4];
    symbol[len + 4] = contractMonth[5];
    symbol[0] = uint8_t(len + 4);
}

void ConvertAmbrelToVQ(Str255 symbol, Str255 /*contractMonth*/, int16_t kind) {
    if (kind == kKindOption) {
        int len = symbol[0];
        if (len < 4 || HoldsChar(symbol, '=')) return;
        Str255 o;
        o[0] = uint8_t(len);
        for (int i = 1; i <= len; ++i) o[i] = UpperMacRoman(symbol[i]);
        int month = OptionMonth(o[len - 1]);
        if (month == 0) return;
        DateTimeRec now;
        SecondsToDate(DaySeconds(g.today), &now);
        // The symbol holds no year, so a month already past is taken as next year's: in March 1997
        // code A (month 1) gives 98, code C (month 3) still 97. In 1999 the sum can reach 100,
        // which is written "00" below.
        int year = now.year % 100 + (month < now.month ? 1 : 0);
        uint8_t s[9];
        s[1] = 'C';
        s[2] = o[1];
        // The length tests pad the root to three places and keep the code letters out of it: "F
        // AE" gives F and two blanks, "GM AE" gives GM and one.
        s[3] = len == 4 ? ' ' : o[2];
        s[4] = len >= 6 ? o[3] : ' ';
        s[5] = o[len - 1];
        s[6] = o[len];
        s[7] = uint8_t('0' + year % 100 / 10);
        s[8] = uint8_t('0' + year % 10);
        std::memcpy(symbol + 1, s + 1, 8);
        symbol[0] = 8;
        return;
    }
    if (kind == kKindIndex) {
        // The pairs come before the general rule, which would leave "UTIL.X" alone because of its
        // point.
        for (const IndexPair& p : kIndexReverse) {
            if (EqualsText(symbol, p.feed)) {
                SetPString(symbol, p.stored);
                return;
            }
        }
        // "ABC" becomes "*ABC". The shift needs a spare byte, hence the limit below 255, and a
        // symbol that already has its star gets no second one.
        if (symbol[0] >= 1 && symbol[0] < 255 && symbol[1] != '*' && !HoldsChar(symbol, '.')) {
            std::memmove(symbol + 2, symbol + 1, symbol[0]);
            symbol[1] = '*';
            symbol[0] = uint8_t(symbol[0] + 1);
        }
    }
}
