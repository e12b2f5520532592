// Numeric helpers. Every float-to-integer truncation goes through TruncToLong, so NaN,
// infinities and values beyond 32 bits never reach an undefined conversion.
#include "foundation/numbers.h"

#include <cmath>

#include "platform/geometry.h"

int32_t TruncToLong(double value, bool* inRange) {
    bool ok = std::isfinite(value) && std::fabs(value) < 2147483648.0;
    if (inRange) *inRange = ok;
    return ok ? int32_t(value) : 0;
}

float FABS(float x) { return x >= 0 ? x : 0 - x; }
// SQRT, SQR and the three swaps have no caller yet: kept for the callers the program's design gives them.
double SQRT(double x) { return std::sqrt(x); }
double SQR(double x) { return x * x; }
double POWER(double x, int32_t n) { return std::pow(x, double(n)); }
double RoundToTwo(double x) { return std::trunc(x * 100.0) / 100.0; }
double RoundToThree(double x) { return std::trunc(x * 1000.0) / 1000.0; }

void SSwap(int16_t* a, int16_t* b) {
    int16_t t = *a;
    *a = *b;
    *b = t;
}
void FSwap(float* a, float* b) {
    float t = *a;
    *a = *b;
    *b = t;
}
void DSwap(double* a, double* b) {
    double t = *a;
    *a = *b;
    *b = t;
}

float RoundToTick(double value, double tick, double scale) {
    if (!std::isfinite(value) || !std::isfinite(scale) || scale <= 0) return float(value);
    bool negative = value < 0;
    double a = std::fabs(value);
    double ip = std::trunc(a);
    int64_t u = TruncToLong((a - ip) * scale);
    double tt = std::trunc(tick * scale);  // may exceed 32 bits: a tick wider than any fraction
    int64_t t = !(tt >= 1) ? 1 : tt >= 4.0e18 ? int64_t(4.0e18) : int64_t(tt);
    int64_t r = u % t;
    if (r != 0) {
        if (r < t / 2) u -= r;
        else u += t - r;
    }
    double result = ip + double(u) / scale;
    return float(negative ? -result : result);
}

int16_t PointInRects(Point pt, const Rect rects[], int16_t count) {
    for (int16_t i = 1; i <= count; ++i)
        if (PtInRect(pt, &rects[i])) return i;
    return 0;
}

// Empty on purpose (numbers.h says what each caller sees).
int16_t CheckPAlert(void*, void*, int16_t, int16_t) { return 0; }
// No caller yet: the alert-test dialog that would call it is not built.
OSErr TestAlerts(const FSSpec*, const void*) { return noErr; }
OSErr SetAudit(FSSpec, void*, int16_t) { return noErr; }
void UpdateRecs(void*, void*, void*, int16_t) {}
float GetAveChange(void*, int16_t) { return 0.0f; }
