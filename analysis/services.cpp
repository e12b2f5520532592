// The analysis services other subsystems call that need no report or dialog: sort codes,
// a line of text to a file, and money text in the user's number format.
#include "analysis/services.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/strings.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "records/resourceids.h"

namespace {
constexpr int16_t kCurrencyFormatItem = 8;
constexpr int kMoneyWidth = 12;

void Put(Str255 out, const char* text) {
    size_t n = std::min<size_t>(std::strlen(text), kMoneyWidth);
    out[0] = uint8_t(n);
    std::memcpy(out + 1, text, n);
}
}  // namespace

int16_t AdjustControlPart4App(int16_t code) {
    if (code == 1) return 101;
    if (code >= 2 && code <= 7) return int16_t(code + 90);
    switch (code) {
        case 8: return 207;
        case 9: return 208;
        case 10: return 203;
        case 11: return 204;
        case 12: return 102;
        case 106: return 202;
        case 107: return 209;
        case 998: return 107;
        case 999: return 999;
        default: break;
    }
    if (code >= 103 && code <= 105) return code;
    if (code >= 108 && code <= 110) return int16_t(code + 95);
    return 0;
}

OSErr WritePString(ConstStr255Param text, int16_t refNum) {
    uint8_t line[256];
    size_t n = text ? text[0] : 0;
    if (n) std::memcpy(line, text + 1, n);
    line[n] = kFileLineEnd;
    int32_t count = int32_t(n + 1);
    return FSWrite(refNum, &count, line);
}

void FloatToDollars(float value, Str255 out) {
    if (!out) return;
    char plain[64];
    std::snprintf(plain, sizeof plain, "%.2f", double(value));
    Str255 format;
    GetIndString(format, kNumberTextsList, kCurrencyFormatItem);
    KWNumberParts parts{};
    if (format[0] == 0 || !std::isfinite(value) || !KWGetNumberParts(&parts)) {
        Put(out, plain);
        return;
    }
    // Whole part grouped by threes, the user's separators, the symbol on its side.
    double cents = std::round(std::fabs(double(value)) * 100.0);
    char digits[48];
    std::snprintf(digits, sizeof digits, "%.0f", std::floor(cents / 100.0));
    std::string whole;
    size_t len = std::strlen(digits);
    for (size_t i = 0; i < len; ++i) {
        if (i && (len - i) % 3 == 0) whole.push_back(char(parts.thousandsSeparator));
        whole.push_back(digits[i]);
    }
    int frac = int(std::fmod(cents, 100.0));
    char tail[4] = {char(parts.decimalSeparator), char('0' + frac / 10), char('0' + frac % 10), 0};
    std::string symbol(reinterpret_cast<const char*>(parts.currency + 1), parts.currency[0]);
    std::string text = value < 0 ? "-" : "";
    text += parts.currencyLeads ? symbol + whole + tail : whole + tail + symbol;
    Put(out, text.c_str());
}
