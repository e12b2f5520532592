// The option pricing model: Black-Scholes values with the polynomial normal distribution,
// probabilities of reaching a price, historical and implied volatility.
#pragma once

#include <cstdint>

enum : int16_t { kOptionCall = 1, kOptionPut = 2 };

double DFY(double x);  // 1 / (1 + 0.2316419 |x|)
double DFZ(double x);  // the normal density
// N(|x|) from k = DFY(x) and z = DFZ(x); a caller with a negative x takes 1 - the result.
double CND(double k, double z);
// Value of a call (type 1) or put (type 2). A put follows from the call by put-call parity
// and is never below 0.01. Without volatility or time the value is the model's limit.
double GetValue(float price, float strike, int16_t days, double sigma, float ratePercent, int16_t type);
// Percent chance that the price ends beyond target on target's side; 0 without volatility
// (50 when the target is the price).
float GetProbability(float price, float target, int16_t days, double sigma);
// Standard deviation over the mean of the closes last-260 .. last (from 1), 0 when undefined.
double GetTV(const float closes[], int16_t last);
// Sigma whose model value (of type) meets the market price, searched in steps of 0.01
// within (0, 9.98] from sigma0; sigma0 when the value is already within tolerance or none fits.
double GetIV(double modelValue, float marketPrice, double tolerance, float price, float strike, int16_t days,
             double sigma0, float ratePercent, int16_t type = kOptionCall);
