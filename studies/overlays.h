// The overlay study procedures (their slot in brackets) and the routines they share: the
// averages and channels, automatic lines, regression, stop-and-reverse, figures, patterns.
#pragma once

#include <cstdint>

#include "records/studyrec.h"

void DoDrawLines(KWWindowRec* chart, StudyRec* study);         // [0]
void DoMovingAverages(KWWindowRec* chart, StudyRec* study);    // [1]
void DoFindSquares(KWWindowRec* chart, StudyRec* study);       // [2]
void DoFibonacci(KWWindowRec* chart, StudyRec* study);         // [3]
void DoGann(KWWindowRec* chart, StudyRec* study);              // [4]
void DoKeys(KWWindowRec* chart, StudyRec* study);              // [5]
void DoVBands(KWWindowRec* chart, StudyRec* study);            // [6]
void DoPBands(KWWindowRec* chart, StudyRec* study);            // [7]
void DoParabolics(KWWindowRec* chart, StudyRec* study);        // [8]
void DoSpeedLines(KWWindowRec* chart, StudyRec* study);        // [9]
void DoTrident(KWWindowRec* chart, StudyRec* study);           // [10]
void DoKeltner(KWWindowRec* chart, StudyRec* study);           // [11]
void DoDonchian(KWWindowRec* chart, StudyRec* study);          // [12]
void DoCycles(KWWindowRec* chart, StudyRec* study);            // [13]
void FindCandlePatterns(KWWindowRec* chart, StudyRec* study);  // [19]

// Automatic lines: one pair over firstIndex .. lastIndex, and the second points of a line.
void KWDrawLines(KWWindowRec* chart, StudyRec* study, float* highs, float* lows, int16_t pair);
void KWFind(StudyRec* study, float* highs, float* lows);
// Stop-and-reverse values (drawn when `drawn` is set).
void Parabolics(KWWindowRec* chart, StudyRec* study, int16_t* dates, float* highs, float* lows, float* closes);
// The figures hung on a high and a low anchor.
void Fibonacci(KWWindowRec* chart, StudyRec* study, float* highs, float* lows);
void Gann(KWWindowRec* chart, StudyRec* study, float* highs, float* lows);
void DrawCycles(KWWindowRec* chart, StudyRec* study, float* highs, float* lows);
void GetKeysStudy(KWWindowRec* chart, StudyRec* study, float* highs, float* lows, int32_t* volumes);
// mode 1 trident, 0 speed lines.
void Autotrident(KWWindowRec* chart, StudyRec* study, float* highs, float* lows, int16_t mode);

// The stop-and-reverse state kept in the security's data file as 'GNRL' 404.
constexpr int16_t kParabolicStateID = 404;
constexpr int32_t kParabolicStateBytes = 24;
struct ParabolicState {
    float direction;     // 1 rising, 2 falling; 0 no state
    float acceleration;  // at the reversal (0)
    float extreme;       // the run's extreme that ended
    float previousStop;  // stop of the bar before the reversal bar
    float stop;          // stop of the reversal bar
    float date;          // DayNumber of the reversal bar
};
// The 24 big-endian bytes of the block and back; a block that is short, not finite or has
// a direction other than 1 or 2 reads as no state (all 0).
void EncodeParabolicState(const ParabolicState& s, uint8_t out[kParabolicStateBytes]);
ParabolicState DecodeParabolicState(const uint8_t* bytes, int32_t size);

// What the Fibonacci figure draws, worked out before any drawing (tests read it).
struct FibonacciFigure {
    int highX, highY, lowX, lowY;  // the anchors H and L on the screen
    int laterX, laterY, earlierX, earlierY;
    int16_t arcStart;  // 90 around a later high anchor, 270 around a later low one
    int fanEndY[3];    // at plotRight; fans exist only when the anchors differ in x
    bool fans;
    int zoneX[16];
    int zoneCount;
    Rect arcs[3];
    int retraceY[3];
    float retracePrice[3];
    Rect box;
    Str255 label;
};
// The anchors searched (or kept) and the figure's geometry; false without bars.
bool MakeFibonacciFigure(KWWindowRec* chart, StudyRec* study, FibonacciFigure* figure);
// The Gann fan's bar count: the range's whole units (at least 1) halved or doubled into
// 180 .. 360.
int32_t GannUnits(float highPrice, float lowPrice);
// The anchors of Fibonacci and Gann: kept while placed (computedFrom 1) inside the shown
// bars, else the highest high and lowest low of the shown bars.
void FindFigureAnchors(KWWindowRec* chart, StudyRec* study, const float* highs, const float* lows);
// Arcs of a cycle from bar a to b with length p across the plot, backward then forward;
// returns how many rectangles were written (at most max).
int CycleArcs(const KWWindowRec* chart, int a, int b, int p, Rect* arcs, int max);

// The trident's pivots on the screen, its slope and where each tine starts (tests read it);
// ok is false when the pivots give no line (a pivot not loaded, or A and M on one x).
struct TridentFigure {
    bool ok;
    int ax, ay, bx, by, cx, cy;
    double slope;
    int earlierTineX, laterTineX;  // the tine of the earlier of B and C starts first
};
// The anchors searched or placed (rule of Autotrident) and, for mode 1, the trident.
void MakeTrident(KWWindowRec* chart, StudyRec* study, float* highs, float* lows, int16_t mode, TridentFigure* figure);
// Key reversals: bar of each mark in order, +bar for a swing high and -bar for a swing low;
// returns how many were written (at most max).
int KeyReversalMarks(const KWWindowRec* chart, const float* highs, const float* lows, const int32_t* volumes,
                     int* marks, int max);
