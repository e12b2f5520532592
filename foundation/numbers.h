// Small numeric helpers used throughout the program: absolute values, powers, swaps,
// truncation to hundredths, rounding to a tick, and hit-testing a point against rectangles.
#pragma once

#include "platform/types.h"

// value truncated toward zero as a 32-bit integer, or 0 for NaN, infinities and
// |value| >= 2^31, whose conversion would be undefined.
int32_t TruncToLong(double value, bool* inRange = nullptr);

float FABS(float x);
double SQRT(double x);
double SQR(double x);
double POWER(double x, int32_t n);
double RoundToTwo(double x);    // truncated toward zero to hundredths
double RoundToThree(double x);  // truncated toward zero to thousandths
void SSwap(int16_t* a, int16_t* b);
void FSwap(float* a, float* b);
void DSwap(double* a, double* b);
// value with its fraction moved to the nearest multiple of tick in units of 1/scale
// (halves go up); a tick below one unit counts as one unit.
float RoundToTick(double value, double tick, double scale);
// Index of the first of rects[1..count] containing pt, else 0; rects[0] is not looked at.
int16_t PointInRects(Point pt, const Rect rects[], int16_t count);

// Operations other parts call that have no work to do in this program; each returns what
// its callers expect from an operation that did nothing, so the callers' paths stay whole.
// The alert systems are not run on the last bar: the statistics report shows no alert line.
int16_t CheckPAlert(void* record, void* alertSystem, int16_t bar, int16_t side);  // 0
// The alert-test dialog tests nothing per security: 0 lets its pass go on.
[[nodiscard]] OSErr TestAlerts(const FSSpec* dataFile, const void* testValues);  // 0
// The audit of one security checks nothing: 0 lets the automatic audit step to the next.
[[nodiscard]] OSErr SetAudit(FSSpec dataFile, void* progressWindow, int16_t mode);  // 0
// Master Analysis keeps no per-security trading-test records to bring up to date.
void UpdateRecs(void* block, void* window, void* record, int16_t mode);
// No average change is kept, so the fallback price level of the trading test is 0.
float GetAveChange(void* record, int16_t n);  // 0.0
