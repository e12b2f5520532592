// The statistics section of the reports: the studies read on the newest bar, one line each,
// a rating, the channel position, the candle pattern, and the analysis blocks saved with them.
#pragma once

#include <cstdint>

#include "records/barblock.h"
#include "records/securityrec.h"
#include "records/windowrec.h"

constexpr int16_t kAnalysisValuesID = 128;  // 'aprf': stockAlerts, 50 f32
constexpr int16_t kAnalysisScoresID = 129;  // 'aprf': alertExtras, 50 i16
constexpr int16_t kCandleNamesList = 206;   // the pattern names by code

[[nodiscard]] OSErr StatsReport(KWWindowRec* record, SecurityRec* entry, int16_t refNum);
void FindMAAves(KWWindowRec* record, int16_t n, float* avgVolume, float* avgRange);
float GetMAVolatility(const float* closes, int16_t last);
int16_t CalcStatRating(KWWindowRec* record);
int16_t CheckDiff(double change, double previousChange);
void XferMAData(float* value, int16_t* code, const float* series, int16_t last);
void FindOpenGaps(int16_t last, SecurityRec* entry, BarBlock* bars);
// The two blocks big-endian into the open resource part; the status of the second save.
[[nodiscard]] OSErr SaveAnalysisBlocks(int16_t refNum, const SecurityRec* entry);
// The study parameters of the daily settings block of the default chart style: the data
// file's, else the application's; a status when neither can be read.
[[nodiscard]] OSErr LoadReportParams(int16_t refNum, KWWindowRec* record);
