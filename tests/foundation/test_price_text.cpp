// FloatToString writes its digits itself; the text must stay that of the routine it replaced,
// which built it with NumToString and AppendDecimal. That routine is kept here as the
// reference and the two are compared over floats of every kind and every decimal format.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "foundation/numbers.h"
#include "foundation/prices.h"
#include "platform/datetime.h"
#include "tests/foundation/pstring_fixture.h"

namespace {

// The reference, as it was.
const double kMultiplier[7] = {1, 10, 100, 1000, 10000, 100000, 1000000};
// Added to the fraction before it is cut to digits: one tenth of the last place for 1 to 6
// decimals. The float for 1.05 lies just under it, so without this two decimals would show 1.04.
const double kEpsilon[7] = {0, 0.01, 0.001, 0.0001, 0.00001, 0.000001, 0.0000001};
const double kCarryAbove[7] = {0.99, 0.99, 0.99, 0.999, 0.9999, 0.99999, 0.999999};

// The limit is rounded to float before the comparison. The float for 186.99 lies a little above
// 186.99, but 186 + 0.99 rounds to that same float, so the price does not carry.
bool CarriesAbove(float value, int32_t ip, int dec) {
    const double whole = std::fabs(double(ip));
    return std::fabs(value) > float(whole + kCarryAbove[dec]);
}
// Uses half the gap to the next float where that exceeds the table value, but only below half a
// unit of the last place. At two decimals, 40000 has a half gap of 0.00195 and uses it; 200000 has
// 0.0078, which is over 0.005, and stays at 0.001.
double Allowance(float value, int dec) {
    const float size = std::fabs(value);
    if (double(size) * 0x1p-24 <= kEpsilon[dec]) return kEpsilon[dec];
    const double half = (double(std::nextafter(size, std::numeric_limits<float>::infinity())) - double(size)) / 2;
    return half > kEpsilon[dec] && half < 0.5 / kMultiplier[dec] ? half : kEpsilon[dec];
}
void AppendChar(Str255 out, uint8_t c) {
    if (out[0] < 255) out[++out[0]] = c;
}

void ReferenceText(float value, int16_t format, Str255 out) {
    if (format < 0) {
        FloatToFraction(value, format, out);
        return;
    }
    bool inRange = false;
    int32_t ip = TruncToLong(value, &inRange);
    if (value == 0 || !inRange) {
        out[0] = 1;
        out[1] = '0';
        return;
    }
    bool quarterSteps = format == 10;
    // Format 10 works on three decimals and adjusts them to steps of 0.025 at the end; other
    // formats above 6 mean two decimals.
    int dec = quarterSteps ? 3 : format > 6 ? 2 : format;
    float frac = value - float(ip);
    bool carry = dec == 0 ? std::fabs(double(frac)) > kCarryAbove[0] : CarriesAbove(value, ip, dec);
    int64_t digits = 0;
    if (!carry && dec > 0) {
        frac = std::fabs(frac);
        // The allowance can fill the fraction up: 1.99 at one decimal gives (0.99 + 0.01) * 10 =
        // 10, one digit too many, so it carries to 2.0.
        digits = int64_t((double(frac) + Allowance(value, dec)) * kMultiplier[dec]);
        carry = digits >= int64_t(kMultiplier[dec]);
    }
    if (carry) {
        // The direction comes from value because ip may be 0: -0.9999 has to become -1.
        ip += value > 0 ? 1 : -1;
        digits = 0;
    }
    out[0] = 0;
    // A zero integer part is not written, which gives .50, or an empty text at no decimals. The
    // minus sign must come from value, since ip has lost it.
    if (ip == 0) {
        if (value < 0) AppendChar(out, '-');
    } else {
        NumToString(ip, out);
    }
    if (dec == 0) return;
    AppendChar(out, '.');
    AppendDecimal(out, digits, dec);
    if (quarterSteps && out[0] >= 2) {
        // 1.03 has the digits 030: the hundredths digit 3 drops to 2, and a 2 then takes 5 after
        // it, giving 1.025. The second test relies on the first having run.
        uint8_t& h = out[out[0] - 1];
        uint8_t& t = out[out[0]];
        if (h == '8' || h == '3') --h;
        if (h == '2' || h == '7') t = '5';
    }
}

float FromBits(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Both signs of: a stride over every bit pattern (every exponent, denormals, NaNs, infinities),
// the edges of the range and of float precision, and the floats closest on both sides of
// decimals with up to six places, where the carry and the truncation turn.
std::vector<float> Sample() {
    std::vector<float> v;
    for (uint64_t bits = 0; bits < (uint64_t(1) << 31); bits += 7919) v.push_back(FromBits(uint32_t(bits)));
    const float inf = std::numeric_limits<float>::infinity();
    // Infinity and NaN fail the loop's own test, so they are added separately below.
    for (float f : {0.0f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(),
                    std::numeric_limits<float>::max(), inf, std::numeric_limits<float>::quiet_NaN(), 2147483648.0f,
                    std::nextafter(2147483648.0f, 0.0f), 16777216.0f, 8388608.0f, 1.0f})
        for (int k = 0; k < 4 && std::isfinite(f); ++k) v.push_back(f), f = std::nextafter(f, inf);
    v.push_back(inf);
    v.push_back(std::numeric_limits<float>::quiet_NaN());
    const int wholes[] = {0,      1,       9,       10,      99,       186,       999,       9999,
                          16383,  16384,   32767,   32768,   43285,    65535,     99999,     131071,
                          999999, 1048576, 4194303, 8388607, 16777215, 123456789, 2147483520};
    for (int w : wholes)
        for (int d = 1; d <= 6; ++d) {
            const int unit = int(kMultiplier[d]);
            // The step thins large units to about a hundred fractions; the two pushes after the
            // loop add the top end, which a step can miss and where the carry happens.
            const int step = unit <= 100 ? 1 : unit / 97;
            std::vector<int> ks;
            for (int k = 0; k < unit; k += step) ks.push_back(k);
            ks.push_back(unit - 1);
            ks.push_back(unit);
            for (int k : ks) {
                const float at = float(double(w) + double(k) / unit);
                float f = at;
                // Three steps back and seven pushes cover the float and three neighbours on each
                // side, except at 0, where the walk back stays put.
                for (int n = 0; n < 3; ++n) f = std::nextafter(f, 0.0f);
                for (int n = 0; n < 7; ++n, f = std::nextafter(f, inf)) v.push_back(f);
            }
        }
    // The size is fixed first, since the loop grows the vector it reads.
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i) v.push_back(-v[i]);
    return v;
}

TEST(PriceText, MatchesTheReferenceForEveryFormat) {
    const std::vector<float> sample = Sample();
    const int16_t formats[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 100, -1, -2, -3, -4, -8, -16};
    int wrong = 0;
    for (int16_t format : formats)
        for (float v : sample) {
            Str255 want, got;
            // The fill keeps text left by an earlier round from passing as a right answer.
            std::memset(got, 0xAA, sizeof got);
            ReferenceText(v, format, want);
            FloatToString(v, format, got);
            if (Text(got) != Text(want) && ++wrong <= 10) {
                uint32_t bits;
                std::memcpy(&bits, &v, sizeof bits);
                ADD_FAILURE() << std::hexfloat << v << " (0x" << std::hex << bits << std::dec << ") in format "
                              << format << ": " << Text(got) << ", was " << Text(want);
            }
        }
    EXPECT_EQ(wrong, 0) << "of " << sample.size() << " floats in " << std::size(formats) << " formats";
}

}  // namespace
