// Price text: display formats, decimal and fraction text of a price, and typed text back to
// a price. FloatToString runs for every visible cell and scale label, so it writes straight
// into the caller's string and allocates nothing.
#include "foundation/prices.h"
#include "foundation/apptexts.h"

#include <cmath>
#include <limits>
#include <cstring>

#include "foundation/numbers.h"
#include "foundation/strings.h"
#include "platform/datetime.h"
#include "platform/pstring.h"
#include "records/resourceids.h"
#include "records/securityrec.h"

namespace {

// Tick texts, tick codes 1..24, as the application's STR# 133 holds them. Items 1..7 follow an integer part in the mixed fraction
// formats, so each must read back through StringToFloat as that many eighths.
const char* const kTickTexts[kTickTextCount] = {
    " 1/8", " 1/4", " 3/8", " 1/2", " 5/8", " 3/4",  " 7/8",  "1/16",   ".01", ".05", ".1",   ".025",
    "1/32", "1/64", ".5",   ".005", ".25",  ".0001", ".0005", ".00001", "1",   "5",   ".001", "10",
};

// By number of decimals 0..6: multiplier, epsilon (a tenth of the last unit shown) and the
// fraction above which the value carries into the integer part. The threshold never lies
// below 1 - 10^-d, so a fraction whose digits still fit is never carried (0.995 at three
// decimals stays .995).
const double kMultiplier[7] = {1, 10, 100, 1000, 10000, 100000, 1000000};
const double kEpsilon[7] = {0, 0.01, 0.001, 0.0001, 0.00001, 0.000001, 0.0000001};  // kTolerance
const double kCarryAbove[7] = {0.99, 0.99, 0.99, 0.999, 0.9999, 0.99999, 0.999999};

// Whether a value with integer part ip lies beyond ip and the carry fraction. The value is
// compared with the float nearest to that decimal, not its fraction with the threshold: the
// float of a price such as 186.99 lies a little above 186.99 (its fraction is 0.990005), and
// it is still that price.
bool CarriesAbove(float value, int32_t ip, int dec) {
    const double whole = std::fabs(double(ip));
    return std::fabs(value) > float(whole + kCarryAbove[dec]);
}

// What is added to the fraction before its digits are cut: a tenth of the last unit shown, or,
// where that is less than half the distance from the value's float to the next one, that half
// distance. A float is within it of the decimal it holds, and from 32,768 on that is more than
// a tenth of a cent: 43285.87 is held as 43285.867..., which cut at two decimals showed
// 43285.86. Where the half distance reaches half the last unit the float cannot tell that
// unit's steps apart, and the tenth stays.
double Allowance(float value, int dec) {
    const float size = std::fabs(value);
    if (double(size) * 0x1p-24 <= kEpsilon[dec]) return kEpsilon[dec];  // the half distance is at most this
    const double half = (double(std::nextafter(size, std::numeric_limits<float>::infinity())) - double(size)) / 2;
    return half > kEpsilon[dec] && half < 0.5 / kMultiplier[dec] ? half : kEpsilon[dec];
}

const uint32_t kPowersOfTen[10] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
const char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

int DigitCount(uint32_t v) {
    int n = 1;
    while (n < 10 && v >= kPowersOfTen[n]) ++n;
    return n;
}
// Writes v (below 10^width) as exactly width digits ending just before end, zeros in front.
void WriteDigits(uint8_t* end, uint32_t v, int width) {
    uint8_t* const begin = end - width;
    while (v >= 100) {
        const uint32_t pair = (v % 100) * 2;
        v /= 100;
        *--end = uint8_t(kDigitPairs[pair + 1]);
        *--end = uint8_t(kDigitPairs[pair]);
    }
    if (v >= 10) {
        *--end = uint8_t(kDigitPairs[v * 2 + 1]);
        *--end = uint8_t(kDigitPairs[v * 2]);
    } else if (end > begin) {
        *--end = uint8_t('0' + v);
    }
    while (end > begin) *--end = '0';
}

void AppendChar(Str255 out, uint8_t c) {
    if (out[0] < 255) out[++out[0]] = c;
}
void SetZero(Str255 out) {
    out[0] = 1;
    out[1] = '0';
}

// Leading characters up to code 32 leave s; the last character always stays.
void StripLeading(Str255 s) {
    int len = s[0];
    int i = 1;
    while (i < len && s[i] <= 32) ++i;
    if (i > 1) {
        memmove(s + 1, s + i, size_t(len - i + 1));
        s[0] = uint8_t(len - i + 1);
    }
}

int FindChar(ConstStr255Param s, uint8_t c, int from = 1) {
    for (int i = from < 1 ? 1 : from; i <= s[0]; ++i)
        if (s[i] == c) return i;
    return 0;
}

int32_t NumOf(ConstStr255Param s, int pos, int n) {
    Str255 part;
    Midstr(s, part, int16_t(pos), int16_t(n));
    if (n <= 0) part[0] = 0;
    int32_t v = 0;
    StringToNum(part, &v);
    return v;
}

bool StartsNegative(ConstStr255Param s) {
    int i = 1;
    while (i <= s[0] && s[i] <= 32) ++i;
    return i <= s[0] && s[i] == '-';
}

}  // namespace

void GetTickText(int16_t k, Str255 out) {
    out[0] = 0;
    if (k < 1 || k > kTickTextCount) return;
    GetAppIndString(out, kTickTextList, k);
    if (out[0] != 0) return;
    SetPString(out, kTickTexts[k - 1]);
}

PriceFormat DetermineFormat(int16_t storedFormat, int16_t kind, float tick) {
    double t = tick;
    if (kind == kKindFuture && t > 0.024 && t < 0.026) return 10;
    if (tick == 0.1f) return 1;
    if ((storedFormat == 1 || storedFormat < 0) && tick < 1) return PriceFormat(-TruncToLong(tick * 64.0f));
    if (t >= 1) return 0;
    if (t > 0.0009 && t < 0.0029) return 3;
    if (t > 0.00009 && t < 0.00029) return 4;
    return 2;
}

void FloatToString(float value, int16_t format, Str255 out) {
    if (format < 0) {
        FloatToFraction(value, format, out);
        return;
    }
    // TruncToLong's range test, made here on the float itself.
    if (value == 0 || !(std::fabs(value) < 2147483648.0f)) {
        SetZero(out);
        return;
    }
    int32_t ip = int32_t(value);
    bool quarterSteps = format == 10;
    int dec = quarterSteps ? 3 : format > 6 ? 2 : format;
    float frac = value - float(ip);  // exact: ip came from a float

    // Without decimals the fraction is compared in double, as it always was; with decimals the
    // value is compared with the float of its integer part and the threshold, so that 1.99 and
    // 186.99 are not carried to 2.00 and 187.00.
    bool carry = dec == 0 ? std::fabs(double(frac)) > kCarryAbove[0] : CarriesAbove(value, ip, dec);
    uint32_t digits = 0;
    if (!carry && dec > 0) {
        frac = std::fabs(frac);
        digits = uint32_t(int64_t((double(frac) + Allowance(value, dec)) * kMultiplier[dec]));
        carry = digits >= uint32_t(kMultiplier[dec]);  // would show 1.100 for 1.0999...
    }
    if (carry) {
        ip += value > 0 ? 1 : -1;
        digits = 0;
    }

    // The text is at most a sign, ten digits, the point and six decimals, so it never meets the
    // string's end: the digits are written from the back, two at a time.
    uint8_t* at = out + 1;
    if (ip < 0 || (ip == 0 && value < 0)) *at++ = '-';
    if (ip != 0) {
        uint32_t v = ip < 0 ? 0u - uint32_t(ip) : uint32_t(ip);
        const int width = DigitCount(v);
        at += width;
        WriteDigits(at, v, width);
    }
    if (dec > 0) {
        *at++ = '.';
        at += dec;
        WriteDigits(at, digits, dec);  // digits < 10^dec
        if (quarterSteps) {
            uint8_t& h = at[-2];
            uint8_t& t = at[-1];
            if (h == '8' || h == '3') --h;
            if (h == '2' || h == '7') t = '5';
        }
    }
    out[0] = uint8_t(at - (out + 1));
}

void FloatToFraction(float value, int16_t format, Str255 out) {
    bool inRange = false;
    int32_t ip = TruncToLong(value, &inRange);
    if (!inRange) {
        SetZero(out);
        return;
    }
    float frac = std::fabs(value - float(ip));
    out[0] = 0;
    if (ip == 0) {
        if (value < 0) AppendChar(out, '-');
        else if (value == 0) AppendChar(out, '0');
    } else {
        NumToString(ip, out);
    }
    if (frac == 0) return;

    switch (format) {
        case -1: {
            int n = int(frac * 64.0f);
            AppendChar(out, '^');
            AppendDecimal(out, n, 2);
            break;
        }
        case -2: {
            int n = int(frac * 32.0f);
            AppendChar(out, '\'');
            AppendDecimal(out, n, 2);
            break;
        }
        case -4:
        case -8:
        case -16: {
            int n = int(frac * 64.0f);
            if (n % 8 == 0) {
                if (n / 8 >= 1 && n / 8 <= 7) {
                    Str255 eighths;
                    GetTickText(int16_t(n / 8), eighths);
                    CatenatePStrings(out, eighths);
                }
            } else if (n % 8 == 4) {
                AppendChar(out, '`');
                AppendDecimal(out, int(frac * 16.0f), 2);
            } else if (n % 2 == 1) {
                AppendChar(out, '^');
                AppendDecimal(out, n, 2);
            } else {
                AppendChar(out, '\'');
                AppendDecimal(out, int(frac * 32.0f), 2);
            }
            break;
        }
        default: FloatToString(value, 2, out); break;
    }
}

void ConvertFrac(ConstStr255Param s, float* out, int16_t base, int16_t pos) {
    int wholeLen = pos - 1;
    while (wholeLen > 0 && wholeLen <= s[0] && s[wholeLen] == ' ') --wholeLen;
    if (wholeLen > s[0]) wholeLen = s[0];
    float whole = float(NumOf(s, 1, wholeLen));
    float fraction = base != 0 ? float(NumOf(s, pos + 1, 2)) / float(base) : 0.0f;
    *out = StartsNegative(s) ? whole - fraction : whole + fraction;
}

void StringToFloat(Str255 s, float* out) {
    StripLeading(s);
    int len = s[0];
    bool negative = len >= 1 && s[1] == '-';
    float result;
    if (int d = FindChar(s, '.')) {
        static const float kDivisor[7] = {100, 10, 100, 1000, 10000, 100000, 1000000};
        float whole = float(NumOf(s, 1, d - 1));
        // Only the digits count as fraction characters, so a trailing blank or mark does
        // not scale the fraction ("12.5 " is 12.5, not 12.05).
        int fracLen = 0;
        while (fracLen < 6 && d + 1 + fracLen <= len && s[d + 1 + fracLen] >= '0' && s[d + 1 + fracLen] <= '9')
            ++fracLen;
        float fraction = float(NumOf(s, d + 1, fracLen)) / kDivisor[fracLen];
        result = negative ? whole - fraction : whole + fraction;
    } else if (int p = FindChar(s, '/')) {
        int blank = FindChar(s, ' ', 2);
        if (blank >= p) blank = 0;  // a blank after the slash separates nothing
        float whole = blank ? float(NumOf(s, 1, blank - 1)) : 0.0f;
        int numStart = blank ? blank + 1 : 1;
        int32_t num = NumOf(s, numStart, p - numStart);
        int32_t den = NumOf(s, p + 1, len - p < 6 ? len - p : 6);
        if (den == 0) {
            result = whole;
        } else {
            float fraction = float(num) / float(den);
            result = negative ? whole - fraction : whole + fraction;
        }
    } else if (int q = FindChar(s, '\'')) {
        ConvertFrac(s, &result, 32, int16_t(q));
    } else if (int g = FindChar(s, '`')) {
        ConvertFrac(s, &result, 16, int16_t(g));
    } else if (int c = FindChar(s, '^')) {
        ConvertFrac(s, &result, 64, int16_t(c));
    } else {
        int32_t v = 0;
        StringToNum(s, &v);
        result = float(v);
    }
    if (negative && result > 0) result = 0 - result;
    *out = result;
}

int32_t StringToLong(Str255 s) {
    StripLeading(s);
    int32_t v = 0;
    StringToNum(s, &v);
    return v;
}

void MakeLabel(Str255 dst, float value, int16_t format, ConstStr255Param prefix) {
    CatenatePStrings(dst, prefix);
    Str255 text;
    FloatToString(value, format, text);
    CatenatePStrings(dst, text);
}

double FindMultiplier(float value) {
    Str255 text;
    FloatToString(value, 6, text);
    while (text[0] > 1 && text[text[0]] == '0') --text[0];
    return std::pow(10.0, double(int(text[0]) - 1));
}
