// The record of one study on a chart, the two study kinds and the chart settings the studies
// read; the procedure type by which every caller (renderer, one-overlay redraw, reports) runs
// a study comes from records/studyproc.h.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "records/studyproc.h"

constexpr int kSeriesEntries = 2001;  // index 0 = start marker / no bar; bars 1 .. 2000
constexpr int kStudySeriesCount = 4;
constexpr int kStudyLevelCount = 5;
constexpr int16_t kLastStudyKind = kStudyKindCount - 1;
// The Analysis menu's code of an overlay study is its kind plus this; lower codes are
// lower-pane kinds.
constexpr int16_t kFirstOverlayCode = 25;

// Overlay kinds: slot in the chart's overStudies and in g.overStudyProcs. Stored with charts,
// layouts and suites, so the numbers never change.
enum OverStudyKind : int16_t {
    overLines = 0,
    overMovingAverages = 1,
    overRegression = 2,
    overFibonacci = 3,
    overGann = 4,
    overKeys = 5,
    overVBands = 6,
    overPBands = 7,
    overParabolics = 8,
    overSpeedLines = 9,
    overTrident = 10,
    overKeltner = 11,
    overDonchian = 12,
    overCycles = 13,
    overCandlePatterns = 19,
};

// Lower-pane kinds: slot in the chart's underStudies (index 0 never used), in
// g.underStudyProcs, and the pane entry k of paneTop / paneBottom.
enum UnderStudyKind : int16_t {
    underStochastics = 1,
    underRSI = 2,
    underKSI = 3,
    underDMI = 4,
    underROC = 5,
    underMACD = 6,
    underCCI = 7,
    underKMI = 8,
    underWilliamsAD = 9,
    underPercentR = 10,
    underUltimate = 11,
    underVolume = 12,
    underVA = 13,
    underOBV = 14,
    underForce = 15,
    underTRIX = 16,
    underTrueRange = 17,
    underKRAY = 18,
    underBull = 19,
    underBear = 20,
    underATR = 21,
};
// The first pane kind (slot 0 of underStudies is never used); kinds 22 .. kLastStudyKind
// have no procedure and keep an empty pane.
constexpr int16_t kFirstUnderKind = underStochastics;

// The entries of the chart's studyParams block that the studies read, each named once here.
// Stored with charts, layouts and suites, so the numbers never change. Periods are in bars;
// "type" is a moving-average type (1 simple, 2 exponential, 3 weighted).
enum StudyParamSlot : int16_t {
    slotStochPeriod = 1,  // stochastics: %K period
    slotRSIPeriod = 2,
    slotKSIPeriod = 3,
    slotDMIPeriod = 4,
    slotROCPeriod = 5,
    slotMACDSignal = 6,  // MACD: signal-line period
    slotCCIPeriod = 7,
    slotWilliamsAD = 9,  // Williams accumulation-distribution: kept as its working parameter
    slotPercentRPeriod = 10,
    slotRegressionWidth = 11,  // regression channel: width in hundredths of a standard deviation
    slotVolumeAverage = 12,    // volume pane: period of the volume average (0 none)
    slotChaikenPeriod = 13,
    slotForcePeriod = 15,
    slotTRIXPeriod = 16,
    slotVBandsWidth = 27,  // volatility bands: width in hundredths
    slotPBandsWidth = 28,  // percentage bands: width in hundredths of a percent
    slotCyclePeriod = 29,  // cycles: the spacing of the arcs (below 6: found automatically)
    slotUltimatePeriod = 34,
    slotATRPeriod = 36,
    slotStochDPeriod = 50,     // stochastics: %D period
    slotStochSlowPeriod = 51,  // stochastics: slow %D period
    slotRSIAverage = 52,       // RSI: period of its average line
    slotKSIAverage = 53,
    slotROCAverage = 54,
    slotMACDFast = 55,
    slotMACDSlow = 56,
    slotCCIAverage = 57,
    slotTRIXSignal = 62,
    slotOBVAverage = 64,
    slotAverageType2 = 66,    // moving averages: type of the second line
    slotAverageType3 = 67,    // and of the third
    slotAverageField = 68,    // moving averages: the price they average
    slotAverageType = 69,     // moving averages (first line), bands, power studies: type
    slotAveragePeriod1 = 70,  // moving averages: periods of the three lines; bands and the
    slotAveragePeriod2 = 71,  // power studies take the first
    slotAveragePeriod3 = 72,
    slotLinesSpan1 = 73,  // automatic lines: bars looked back by each pair
    slotLinesSpan2 = 74,
    slotLinesSpan3 = 75,
    slotKeltnerPeriod = 76,
    slotKeltnerType = 77,
    slotDonchianPeriod = 78,
};

// Allocated zero-filled; owned by the chart record that holds its pointer. Series are
// allocated zero-filled (kSeriesEntries floats) by the procedure on first use.
// The record lives in memory only: no file, layout or suite stores it whole (they keep the
// settings bytes of lineOn), so nothing depends on its byte size. The fields below are the
// full list; with 4-byte pointers and 2-byte alignment they take 396 bytes (394 packed), not
// the 386 sometimes quoted, and no field is dropped to meet that figure.
struct StudyRec {
    StudyProc proc;                    // the study procedure; EmptyProc for breadth records
    float* series[kStudySeriesCount];  // result series by bar; null until first use
    float levels[kStudyLevelCount];    // reference levels drawn across the pane
    float levelCount;                  // 0 unset; negative = set by the study, |count| levels
    uint8_t lineOn[4];                 // line i drawn when nonzero; [1..3] settings bytes
    uint8_t drawn;                     // 1 the study draws; 0 compute-only
    int16_t variant;                   // display variant; overlays: high anchor bar
    int16_t maType;                    // 1 simple, 2 exponential, 3 weighted; overlays: anchor
    int16_t auxWords[2];               // [0] volume average type; overlays: anchors
    int16_t overlayState;              // stop-and-reverse direction, Keltner alert flag
    float params[3];                   // working parameters (never written back by this copy)
    float lineSlope[6];                // automatic lines: screen slopes
    float alertFired[2];               // automatic lines: 0 armed, 1 fired
    int16_t lineColour[4];             // entries of elemColor
    int16_t linePattern[4];            // entries of elemPattern
    int16_t lineHeight[4];             // entries of elemPenHeight
    int16_t lineWidth[4];              // entries of elemPenWidth
    int16_t lineSize[4];               // legend: 0 whole number, else a PriceFormat
    Str32 label;                       // legend text
    Str32 lineLabels[4];               // STR# 2000 + kind, items 1 .. 4
    int16_t studySpacing;              // pixels per bar
    int16_t firstIndex;                // first bar to compute or draw
    int16_t lastIndex;                 // last bar (the chart's lastBar)
    int16_t studyTop;
    int16_t studyBottom;
    int16_t studyLeft;  // x of the first plotted value
    float scaleMax;
    float scaleMin;
    int16_t studyRight;
    float studyTick;        // the security's tick
    int16_t computedFrom;   // 0 = recompute on the next call
    Rect studyRect;         // clip of the study area
    Rect labelRect;         // where the legend draws `label`
    int16_t lineStartX[6];  // automatic lines: start points
    int16_t lineStartY[6];
    int16_t signals[8];        // compute-only results of the line studies
    int16_t studyPriceFormat;  // the chart's PriceFormat
};
