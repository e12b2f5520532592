// Option series and futures contracts built from a base symbol and chosen months, the
// futures symbol parser and defaults, the sectors file, and file names safe to create.
#include "database/series.h"

#include <cctype>
#include <cstring>

#include "foundation/apptexts.h"
#include "foundation/dates.h"
#include "foundation/prices.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/bigendian.h"
#include "platform/datetime.h"
#include "platform/memory.h"
#include "platform/resources.h"
#include "platform/pstring.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/windowrec.h"

namespace {
// Fills the symbol, name, contract month and price fields of security records for options and
// futures, and looks up named resources for futures defaults and sectors. ParseFuturesSymbol
// splits typed text into root and contract month; LoadFInfo and LoadFInfo4PM fetch a root's
// defaults through FindFuti. Years come from g.today. The look-ups change the current resource
// file and put the previous one back. Months count from 0 in MakeOptions and MakeContract, but
// from 1 in SeriesYear and MonthOfLetter.
constexpr const char* kMonthNames = "JanFebMarAprMayJunJulAugSepOctNovDec";
constexpr const char* kMonthLetters = "FGHJKMNQUVXZ";
constexpr int kSectorNameLength = 30;

void AppendChar(Str255 s, char c) { AppendPBytes(s, &c, 1); }
// Writes the last two digits with a leading zero: 7 gives "07", 103 gives "03". n must not be
// negative.
void AppendTwo(Str255 s, int n) {
    char two[2] = {char('0' + (n / 10) % 10), char('0' + n % 10)};
    AppendPBytes(s, two, 2);
}

// The day is the program's own g.today, not a fresh reading of the clock, so years and default
// months agree with the rest of the program.
DateTimeRec Today() {
    DateTimeRec d{};
    SecondsToDate(DaySeconds(g.today), &d);
    return d;
}

int16_t MonthOfLetter(uint8_t c) {
    if (c > 'Z') c = uint8_t(c - 32);
    const char* at = std::strchr(kMonthLetters, c);
    // The position in the list is the month: 'h' becomes 'H', at index 2, so 3. strchr also
    // matches the closing zero, so without the test on c a missing letter would come out as month
    // 13. 0 means no month.
    return c && at ? int16_t(at - kMonthLetters + 1) : int16_t(0);
}

// The field needs capacity + 1 bytes, for the length byte and the text. Longer text is cut; bytes
// behind a shorter text keep their old values.
void SetField(uint8_t* field, int capacity, ConstStr255Param from) {
    int n = std::min<int>(from[0], capacity);
    field[0] = uint8_t(n);
    std::memcpy(field + 1, from + 1, size_t(n));
}

struct Futi {
    Str255 name = {0};
    int16_t tickCode = kDefaultTickCode, priceFormat = 2;
    float pointValue = 100.0f;
};
// The 'futi' resource named root in the application's file: Str15 name, i16 tick code,
// i16 price format, f32 point value.
bool FindFuti(ConstStr255Param root, Futi* f) {
    if (g.appResFile == -1) return false;
    int16_t previous = CurResFile();
    UseResFile(g.appResFile);
    Handle h = Get1NamedResource(kFutiType, root);
    // 24 bytes are the whole layout: 16 for the name with its length byte, then 2, 2 and 4. A
    // shorter resource counts as not found, so the reads below stay inside it.
    bool found = h && GetHandleSize(h) >= 24;
    if (found) {
        const uint8_t* p = h->data.data();
        std::memcpy(f->name, p, size_t(std::min<int>(p[0], 15)) + 1);
        // The copy above brought the stored length byte along, so it is limited again: a stored
        // 200 copies 16 bytes and ends as 15.
        f->name[0] = uint8_t(std::min<int>(p[0], 15));
        f->tickCode = GetI16BE(p + 16);
        f->priceFormat = GetI16BE(p + 18);
        f->pointValue = GetF32BE(p + 20);
    }
    if (h) ReleaseResource(h);
    if (previous != -1) UseResFile(previous);
    return found;
}
}  // namespace

// month counts from 1. A month after the current one falls in this year, the current and earlier
// ones in the next: in May 1999, 6 gives 99 and 5 gives 0.
int16_t SeriesYear(int16_t month) {
    DateTimeRec t = Today();
    int year = month > t.month ? t.year : t.year + 1;
    return int16_t(year % 100);
}

// month and strike count from 0. Base "AB" with side 'A', month 2, strike 9 and year 99 gives the
// symbol "CAB CJ99", the base padded to three bytes, and the name "AB-Mar50C".
void MakeOptions(SecurityRec* rec, ConstStr255Param base, char sideLetter, int16_t month, int16_t strike) {
    Str255 s = {0};
    AppendChar(s, 'C');
    for (int i = 0; i < 3; ++i) AppendChar(s, i < base[0] ? char(base[1 + i]) : ' ');
    AppendChar(s, char(sideLetter + month));
    AppendChar(s, char('A' + strike));
    AppendTwo(s, SeriesYear(int16_t(month + 1)));
    SetField(rec->symbol, 15, s);
    Str255 n = {0};
    AppendPBytes(n, reinterpret_cast<const char*>(base + 1), base[0]);
    AppendChar(n, '-');
    AppendPBytes(n, kMonthNames + 3 * month, 3);
    // Strikes 0 to 18 are written as prices, 5 to 95 in steps of 5. From 19 on the name takes a
    // letter, which differs from the symbol's: 19 gives 'V' here and 'T' there.
    if (strike <= 18) {
        Str255 num;
        NumToString(5 * (strike + 1), num);
        AppendPBytes(n, reinterpret_cast<const char*>(num + 1), num[0]);
    } else {
        AppendChar(n, char(strike + 67));
    }
    AppendChar(n, sideLetter == 'A' ? 'C' : 'P');
    SetField(rec->name, 32, n);
    rec->kind = kKindOption;
    rec->priceFormat = 2;
    rec->tick = rec->increment = 0.01f;
    rec->pointValue = 100.0f;
}

// "Corn" with month 2 and year 99 gives the contract month "03/99" and the name "Corn Mar 99".
// Symbol, tick, price format and point value are not touched, so they must be set separately.
void MakeContract(SecurityRec* rec, ConstStr255Param displayName, int16_t month) {
    int16_t yy = SeriesYear(int16_t(month + 1));
    Str255 c = {0};
    AppendTwo(c, month + 1);
    AppendChar(c, '/');
    AppendTwo(c, yy);
    SetField(rec->contractMonth, 15, c);
    Str255 n = {0};
    AppendPBytes(n, reinterpret_cast<const char*>(displayName + 1), displayName[0]);
    AppendChar(n, ' ');
    AppendPBytes(n, kMonthNames + 3 * month, 3);
    AppendChar(n, ' ');
    AppendTwo(n, yy);
    SetField(rec->name, 32, n);
    rec->kind = kKindFuture;
}

void XferDitlInfo(const SecurityRec* src, SecurityRec* dst) {
    // src and dst may be the same record; then just the marker is removed.
    if (src != dst) *dst = *src;
    uint8_t* sym = dst->symbol;
    if (sym[0] == 0 || sym[1] != '!') return;
    // The text moves down over the '!' within one buffer, hence memmove: "!AB" becomes "AB". One
    // marker is dropped, not a run of them.
    std::memmove(sym + 1, sym + 2, sym[0] - 1);
    --sym[0];
}

// Finds the root by the separator's position, or without one by a length of 5 or 6. Other texts
// are taken whole as the root, with no month letter. Texts of one or two bytes leave the record as
// it was.
void ParseFuturesSymbol(ConstStr255Param typed, SecurityRec* rec) {
    Str255 s;
    CopyPStrings(typed, s);
    int n = s[0];
    if (n <= 2) return;
    // Reads past the typed length give 0, so a text ending at its separator has no letter instead
    // of whatever the buffer holds there.
    auto at = [&](int i) -> uint8_t { return i <= n ? s[i] : 0; };
    uint8_t letter = 0;
    int rootLength = n;
    bool haveYear = false;
    char year[2] = {'0', '0'};
    auto takeYear = [&](int i) {
        year[0] = char(at(i));
        year[1] = char(at(i + 1));
        haveYear = true;
    };
    if (at(4) == kFuturesSeparator) {
        letter = at(5);
        if (n >= 7) takeYear(6);
        rootLength = 3;  // a three-letter root stays whole
    } else if (at(3) == kFuturesSeparator) {
        letter = at(4);
        if (n == 6) takeYear(5);  // fewer year digits: the year is worked out
        rootLength = 2;
    } else if (at(2) == kFuturesSeparator) {
        letter = at(3);
        rootLength = 1;
        if (n == 5) takeYear(4);
    } else if (n == 5) {
        // The second byte is skipped, whatever it is: "C H99" gives root "C", letter 'H' and year
        // 99. Six bytes work the same way with a root of two.
        letter = at(3);
        takeYear(4);
        rootLength = 1;
    } else if (n == 6) {
        letter = at(4);
        takeYear(5);
        rootLength = 2;
    }
    Str255 root = {0};
    for (int i = 1; i <= rootLength; ++i) AppendChar(root, char(std::toupper(s[i])));
    SetField(rec->symbol, 15, root);
    // Must come before the comparisons below, which know capital letters only.
    if (letter > 'Z') letter = uint8_t(letter - 32);
    Str255 c = {0};
    // These letters give four digits without a slash. The year stays "00" if none was typed.
    if (letter == '0' || letter == '6') {
        AppendPBytes(c, "16", 2);
        AppendPBytes(c, year, 2);
    } else if (letter == 'A' || letter == '9' || letter == '5') {
        AppendPBytes(c, "1599", 4);
    } else {
        int16_t month = MonthOfLetter(letter);
        if (haveYear) {
            AppendTwo(c, month);
            AppendChar(c, '/');
            AppendPBytes(c, year, 2);
        } else {
            DateTimeRec t = Today();
            // Without a known month letter the current month stands in: "ABC" typed in May 1999
            // gives "05/99".
            if (month == 0) month = t.month;
            // Here the current month still belongs to this year, unlike in SeriesYear: in May 1999
            // month 5 gives 99 and month 4 gives 00.
            int y = month < t.month ? t.year + 1 : t.year;
            AppendTwo(c, month);
            AppendChar(c, '/');
            AppendTwo(c, y % 100);
        }
    }
    SetField(rec->contractMonth, 15, c);
}

// A known root leaves rec->tick as it was; its tick comes back only as the returned code, which
// the caller has to turn into a value. An unknown root gets the defaults and its own text as the
// name.
int16_t LoadFInfo(SecurityRec* rec, ConstStr255Param root) {
    Futi f;
    if (!FindFuti(root, &f)) {
        SetField(rec->name, 32, root);
        rec->tick = 0.01f;
        rec->priceFormat = 2;
        rec->pointValue = 100.0f;
        return kDefaultTickCode;
    }
    SetField(rec->name, 32, f.name);
    rec->priceFormat = f.priceFormat;
    rec->pointValue = f.pointValue;
    return f.tickCode;
}

void TakeTickText(ConstStr255Param text, bool fractions, SecurityRec* rec) {
    // The format is the number of digits after a leading point: ".01" gives 2. In fraction mode
    // more than two digits make it negative, so ".03125" gives -5. A text written "0.01" would
    // count as 3.
    rec->priceFormat = int16_t(text[0] - 1);
    if (fractions && rec->priceFormat > 2) rec->priceFormat = int16_t(-rec->priceFormat);
    Str255 read;  // the reader drops leading blanks from its text
    CopyPStrings(text, read);
    StringToFloat(read, &rec->tick);
}

float NewSecurityPointValue(int16_t kind) {
    return kind == kKindFuture || kind == kKindFutureOption || kind == kKindOption ? 100.0f : 1.0f;
}

void LoadFInfo4PM(ConstStr255Param symbol, KWWindowRec* rec) {
    Str255 root = {0};
    int len = symbol[0] >= 3 && symbol[3] == kFuturesSeparator ? 2 : 1;
    AppendPBytes(root, reinterpret_cast<const char*>(symbol + 1), size_t(std::min<int>(len, symbol[0])));
    Futi f;
    // The defaults go in first, so the return for an unknown root leaves a complete set.
    rec->tick = 0.01f;
    rec->priceFormat = 2;
    rec->pointValue = 100.0f;
    if (!FindFuti(root, &f)) return;
    Str255 text;
    GetTickText(f.tickCode, text);
    float tick = 0.0f;
    StringToFloat(text, &tick);
    // A tick text that reads as zero keeps the default 0.01.
    if (tick > 0.0f) rec->tick = tick;
    rec->priceFormat = f.priceFormat;
    rec->pointValue = f.pointValue;
}

void SaveSector(int16_t id, ConstStr255Param text) {
    if (g.sectorsResFile == -1) return;
    // The resource holds the whole text with its length byte, while its name is cut to 30 bytes.
    Handle h = NewHandle(int32_t(text[0]) + 1);
    if (!h) return;
    CopyPStrings(text, h->data.data());
    Str255 name;
    Leftstr(text, name, kSectorNameLength);
    (void)RandRResource(g.sectorsResFile, kSTRType, id, h, name);  // a sector's name is a label; nothing rests on it
    DisposeHandle(h);
}

// The text is cut exactly as SaveSector cuts the name, so a 40-byte sector is found by its first
// 30 bytes. The two lengths must change together. 0 means no match or no sectors file.
int16_t FindSectorNum(ConstStr255Param text) {
    if (g.sectorsResFile == -1) return 0;
    int16_t previous = CurResFile();
    UseResFile(g.sectorsResFile);
    Str255 name;
    Leftstr(text, name, kSectorNameLength);
    Handle h = Get1NamedResource(kSTRType, name);
    int16_t id = 0;
    if (h) {
        // The id must be read before the release, after which h may no longer be used.
        GetResInfo(h, &id, nullptr, nullptr);
        ReleaseResource(h);
    }
    if (previous != -1) UseResFile(previous);
    return id;
}

// out must not be the buffer of name, since its length is cleared before name is read. The limit
// of 31 counts bytes written, not read. A name of nothing but dots and control bytes comes out
// empty.
void SafeFileName(ConstStr255Param name, Str255 out) {
    out[0] = 0;
    for (int i = 1; i <= name[0] && out[0] < 31; ++i) {
        uint8_t c = name[i];
        if (c < 0x20 || c == 0x7F) continue;
        // The test is on what has been written, so a run of leading dots goes entirely: "..a/b"
        // gives "a-b". Later dots stay.
        if (c == '.' && out[0] == 0) continue;
        if (c == '/' || c == ':') c = '-';
        out[++out[0]] = c;
    }
}
