// The option pricing model: Black-Scholes values with the polynomial normal distribution,
// probabilities of reaching a price, historical and implied volatility.
#include "analysis/optionmodel.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPutFloor = 0.01, kSigmaStep = 0.01, kSigmaCeiling = 9.98;
constexpr int kHistoryBars = 260;  // returns of the last 261 closes
constexpr double kTradingDaysPerYear = 252;

// N(x) for any sign of x; the polynomial is only valid for its absolute value.
double Normal(double x) {
    double n = CND(DFY(x), DFZ(x));
    return x < 0 ? 1.0 - n : n;
}
}  // namespace

double DFY(double x) { return 1.0 / (1.0 + 0.2316419 * std::fabs(x)); }
double DFZ(double x) { return 0.3989423 * std::exp(-x * x / 2.0); }
// The polynomial of the handbook approximation (26.2.17, error under 7.5e-8). Its second
// coefficient is the published -0.356563782: one digit short, N(0) came out 0.49999 and option
// values were off by up to half a cent.
double CND(double k, double z) {
    return 1.0 - z * (0.3193815 * k - 0.356563782 * std::pow(k, 2) + 1.781478 * std::pow(k, 3) -
                      1.821256 * std::pow(k, 4) + 1.330274 * std::pow(k, 5));
}

double GetValue(float price, float strike, int16_t days, double sigma, float ratePercent, int16_t type) {
    const double S = price, K = strike;
    const double T = std::max<double>(days, 0) / 365.0, r = double(ratePercent) / 100.0;
    const double s = sigma * std::sqrt(T);
    const double discounted = K * std::exp(-r * T);
    double call;
    if (!(s > 0) || !(S > 0) || !(K > 0)) {
        call = std::max(0.0, S - discounted);  // the limit as the spread of outcomes vanishes
    } else {
        const double d1 = (std::log(S / K) + (r + sigma * sigma / 2.0) * T) / s;
        const double d2 = d1 - s;
        call = S * Normal(d1) - discounted * Normal(d2);
    }
    double value = call;
    if (type == kOptionPut) {
        value = call + discounted - S;
        if (!(value > 0)) value = kPutFloor;
    }
    return std::isfinite(value) ? value : 0.0;
}

float GetProbability(float price, float target, int16_t days, double sigma) {
    const double spread = sigma * std::sqrt(std::max<double>(days, 0) / 365.0);
    if (!(price > 0) || !(target > 0) || !(spread > 0) || !std::isfinite(spread))
        return price == target && price > 0 ? 50.0f : 0.0f;
    const double x = std::log(double(target) / double(price)) / spread;
    const double p = (1.0 - CND(DFY(x), DFZ(x))) * 100.0;
    return std::isfinite(p) ? float(p) : 0.0f;
}

// The model's sigma is the yearly deviation of the price's returns. The spread of the closes
// around their mean is no such figure (a quiet stock that drifts gets a large one, one that
// swings day by day around a level a small one), so the closes give their daily log returns.
double GetTV(const float closes[], int16_t last) {
    if (!closes || last < 2) return 0;
    const int first = std::max(1, last - kHistoryBars);
    double sum = 0, squares = 0;
    int n = 0;
    for (int i = first + 1; i <= last; ++i) {
        if (!(closes[i] > 0) || !(closes[i - 1] > 0)) continue;  // no return across a missing price
        const double r = std::log(double(closes[i]) / double(closes[i - 1]));
        if (!std::isfinite(r)) continue;
        sum += r;
        squares += r * r;
        ++n;
    }
    if (n < 2) return 0;
    const double variance = (squares - sum * sum / n) / (n - 1);
    const double result = std::sqrt(std::max(variance, 0.0) * kTradingDaysPerYear);
    return std::isfinite(result) ? result : 0.0;
}

double GetIV(double v, float market, double tol, float price, float strike, int16_t days, double sigma0,
             float ratePercent, int16_t type) {
    if (!std::isfinite(sigma0) || !std::isfinite(market) || !std::isfinite(v)) return sigma0;
    double step;
    if (market > v + tol) step = kSigmaStep;
    else if (market < v - tol) step = -kSigmaStep;
    else return sigma0;
    double sigma = sigma0;
    // Each step is a hundredth, so the range (0, 9.98] bounds the search to about 1,000 turns.
    for (int turn = 0; turn < 2000; ++turn) {
        sigma += step;
        if (sigma > kSigmaCeiling || sigma <= 0) return sigma0;
        v = GetValue(price, strike, days, sigma, ratePercent, type);
        if (step > 0 ? v > market : v < market) return sigma;
    }
    return sigma0;
}
