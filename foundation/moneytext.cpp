// Money text: a value with the user's currency symbol and separators, as the portfolio, the
// quick quote and the reports show it.
#include "foundation/moneytext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/events.h"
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
