// Direction and rate-of-change studies: directional movement with ADX and ADXR, rate of
// change, MACD, TRIX and the commodity channel index.
#include <algorithm>
#include <cmath>

#include "studies/studykernels.h"

namespace {

double EmaFactor(int period) { return 2.0 / (double(std::max(period, 1)) + 1.0); }

}  // namespace

void ComputeDMI(const float* high, const float* low, const float* close, int last, int n,
                float* adx, float* plusDI, float* minusDI, float* adxr) {
    n = std::max(n, 1);
    last = StudyLastBar(last);
    const float fn = float(n);
    // The three smoothed sums (true range, plus and minus movement) side by side in one
    // vector: each lane takes exactly the scalar steps, and one division serves all three.
    Lanes4 sums{};  // sTR, sPlus, sMinus, unused
    float dx = 0, dxSum = 0;
    float lastPlus = 0, lastMinus = 0, lastAdx = 0;  // bar i - 1's values, kept in registers
    for (int i = 2; i <= last; ++i) {
        const float tr = StudyTrueRange(high, low, close, i);
        const float up = high[i] - high[i - 1], down = low[i] - low[i - 1];
        // Which move counts, without branches (a random walk mispredicts every other one):
        // up when it rises and the low does not fall further; down the mirror; neither on a tie.
        const bool plus = (up > 0) & ((down >= 0) | (up > -down));
        const bool minus = (down < 0) & ((up <= 0) | (-down > up));
        const Lanes4 moves{tr, plus ? up : 0.0f, minus ? -down : 0.0f, 0.0f};
        if (i < n) {
            sums += moves;
            continue;
        }
        if (i == std::max(2, n)) lastPlus = plusDI[i - 1], lastMinus = minusDI[i - 1], lastAdx = adx[i - 1];
        sums = sums - sums / fn + moves;
        const float sTR = sums[0];
        if (sTR != 0.0f) {
            const Lanes4 di = (100.0f * Lanes4{sums[1], sums[2], 0.0f, 0.0f}) / Lanes4{sTR, sTR, 1.0f, 1.0f};
            lastPlus = di[0];
            lastMinus = di[1];
            const float sum = lastPlus + lastMinus;
            if (sum != 0.0f) {
                dx = 100.0f * std::fabs(lastPlus - lastMinus) / sum;
                dxSum += dx;
            }
        }
        plusDI[i] = lastPlus;
        minusDI[i] = lastMinus;
        if (i == 2 * n)
            lastAdx = dxSum / fn;
        else if (i > 2 * n)
            lastAdx = ((fn - 1.0f) * lastAdx + dx) / fn;
        adx[i] = lastAdx;
        adxr[i] = (lastAdx + adx[i - n]) / 2.0f;
    }
}

int ComputeROC(const float* close, int first, int last, int p, float* roc) {
    last = StudyLastBar(last);
    if (first < 1) first = 1;
    if (first > last) return first;
    roc[first - 1] = 100.0f;
    // Bars without a bar p before them hold 100; the rest are divided in one branch-free
    // pass, and only a zero close, which keeps the value before, is then mended in order.
    const int from = std::clamp(p + 1, first, last + 1), to = p < 0 ? std::min(last, last + p) : last;
    for (int i = first; i < from; ++i) roc[i] = 100.0f;
    for (int i = std::max(to + 1, from); i <= last; ++i) roc[i] = 100.0f;
    int i = from;
    for (; i + 3 <= to; i += 4)
        StoreLanes(roc + i, 100.0f * LoadLanes(close + i) / LoadLanes(close + i - p));
    for (; i <= to; ++i) roc[i] = 100.0f * close[i] / close[i - p];
    bool zero = false;
    for (int j = from - p; j <= to - p; ++j) zero |= close[j] == 0.0f;
    if (zero)
        for (int i = from; i <= to; ++i)
            if (close[i - p] == 0.0f) roc[i] = roc[i - 1];
    return first;
}

// The three exponential averages of the MACD run in one pass (the same steps as three calls
// of the engine, each seeded at bar 1), so their dependency chains overlap.
void ComputeMACD(const float* close, int last, int a, int b, int s, float* histogram,
                 float* macd, float* signal) {
    last = StudyLastBar(last);
    if (last < 1) return;
    const double ka = EmaFactor(a), kb = EmaFactor(b), ks = EmaFactor(s);
    float slow = close[1], fast = close[1];
    float sig = 0.0f;
    for (int i = 1; i <= last; ++i) {
        slow = EmaStep(close[i], slow, kb);
        fast = EmaStep(close[i], fast, ka);
        const float line = fast - slow;
        if (i == 1) sig = line;
        sig = EmaStep(line, sig, ks);
        macd[i] = line;
        signal[i] = sig;
        histogram[i] = line - sig;
    }
    macd[0] = signal[0] = 1.0f;  // the engine's markers
}

void ComputeTRIX(const float* close, int last, int n, int m, bool signalOn, float* trix,
                 float* signal) {
    last = StudyLastBar(last);
    if (last < 1) return;
    // E1, E2 and E3 in one pass: each is the engine's average of the one before, from bar 1.
    const double k = EmaFactor(n);
    float e1 = close[1], e2 = 0.0f, e3 = 0.0f, previousE3 = 100.0f, value = 100.0f;
    for (int i = 1; i <= last; ++i) {
        e1 = EmaStep(close[i], e1, k);
        if (i == 1) e2 = e1;
        e2 = EmaStep(e1, e2, k);
        if (i == 1) e3 = e2;
        e3 = EmaStep(e2, e3, k);
        if (previousE3 != 0.0f) value = 100.0f * e3 / previousE3;
        trix[i] = value;
        signal[i] = e3;
        previousE3 = e3;
    }
    trix[0] = signal[0] = 100.0f;
    if (!signalOn) return;
    // The signal starts from the first TRIX value (bar 2): bar 1 holds the smoothed price.
    std::fill(signal, signal + kSeriesEntries, 0.0f);
    if (last < 2) return;
    const double ks = EmaFactor(m);
    signal[1] = trix[2];
    for (int i = 2; i <= last; ++i) signal[i] = EmaStep(trix[i], signal[i - 1], ks);
    signal[0] = 1.0f;
}

void ComputeCCI(const float* high, const float* low, const float* close, int last, int n,
                float* cci, float* tp, float* dev, float* meanDev) {
    n = std::max(n, 1);
    last = StudyLastBar(last);
    for (int i = 1; i <= last; ++i) tp[i] = (high[i] + low[i] + close[i]) / 3.0f;
    if (n > last) return;
    const float fn = float(n);
    float s = 0.0f;
    for (int i = 1; i <= n; ++i) s += tp[i];
    dev[n] = tp[n] - s / fn;
    for (int i = n + 1; i <= last; ++i) {
        s += tp[i];
        s -= tp[i - n];
        dev[i] = tp[i] - s / fn;
    }
    if (2 * n > last) return;
    float d = 0.0f;
    for (int i = n + 1; i <= 2 * n; ++i) d += std::fabs(dev[i]);
    meanDev[2 * n] = d / fn;
    for (int i = 2 * n + 1; i <= last; ++i) {
        d += std::fabs(dev[i]);
        d -= std::fabs(dev[i - n]);
        meanDev[i] = d / fn;
        cci[i] = meanDev[i] == 0.0f ? cci[i - 1] : dev[i] / (0.015f * meanDev[i]);
    }
}
