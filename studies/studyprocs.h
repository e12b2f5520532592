// The lower-pane and breadth study procedures, their computation routines, the start-up
// filling of the procedure tables and the Analysis menu's pane-study toggle.
#pragma once

#include <cstdint>

#include "records/studyrec.h"
#include "platform/types.h"

// Start-up, the one place the procedure tables are filled: every slot of both tables gets the
// empty procedure, then each kind of the pane and overlay kinds tables its procedure (pane
// kinds 1-21, overlay kinds 0-13 and 19), and the breadth styles theirs.
void InstallStudyProcs();
// The Analysis menu's pane toggle: an empty slot gets MakeUnderStudy, an occupied one is
// freed (bull power takes bear power with it); the chart is redrawn keeping its first bar. Status of
// the maker (also given to ErrorHandler).
[[nodiscard]] OSErr HandleAnalysisOsc(int16_t kind, WindowRef chartWindow);
// The Analysis menu's study code (1-24 a pane kind, 25-49 overlay kind code - 25) on the
// front chart: its studyParams entry made positive (0 becomes 1), then the toggle.
void HandleAnalysisMenu(int16_t menuID, int16_t code);
// The overlay toggle: added and drawn onto the chart's picture (with Control, speed lines
// and trident wait for two clicks), or removed and the chart redrawn. Status of the maker.
[[nodiscard]] OSErr HandleAnalysisOver(int16_t code, WindowRef chartWindow);
// Menus 116 (Fibonacci, 4 lines) and 117 (Gann, 2 lines) on the front chart: an item past
// the lines is all lines; a line item switches one line, the last one off removes the study.
void HandleFibGann(int16_t menuID, int16_t item);
// The record half of the toggle, for a chart record without a window.
[[nodiscard]] OSErr ToggleUnderStudy(KWWindowRec* chart, int16_t kind);

// The pane procedures (each runs RunPaneKind with its kind's row) and the runs over the bars that
// they end in, by family. A run takes its working parameters and its first bar as the row made
// them (the defaults put in, the first bar raised to the row's lowest). The periods of true
// range and KMI are fixed.
constexpr int kTrueRangePeriod = 10;
constexpr int kKMIPeriod = 25;

// Momentum.
void DoStochastics(KWWindowRec* chart, StudyRec* study);
void DoRSI(KWWindowRec* chart, StudyRec* study);
void DoKSI(KWWindowRec* chart, StudyRec* study);
void DoPercentR(KWWindowRec* chart, StudyRec* study);
void DoUltimate(KWWindowRec* chart, StudyRec* study);
void GetStochastics(KWWindowRec* chart, StudyRec* study, float* high, float* low, float* close);
void GetRSI(KWWindowRec* chart, StudyRec* study, float* close, int16_t mode);
void GetPctR(KWWindowRec* chart, StudyRec* study, float* high, float* low, float* close);
void GetUltimate(KWWindowRec* chart, StudyRec* study, float* high, float* low, float* close);

// Direction and rate of change.
void DoDMI(KWWindowRec* chart, StudyRec* study);
void DoROC(KWWindowRec* chart, StudyRec* study);
void DoMACD(KWWindowRec* chart, StudyRec* study);
void DoTRIX(KWWindowRec* chart, StudyRec* study);
void DoCCI(KWWindowRec* chart, StudyRec* study);
void GetDMI(KWWindowRec* chart, StudyRec* study, float* high, float* low, float* close);
void GetROC(KWWindowRec* chart, StudyRec* study, float* close);
void GetMACD(KWWindowRec* chart, StudyRec* study, float* close);
void GetTRIX(KWWindowRec* chart, StudyRec* study, float* close);
void GetCCI(KWWindowRec* chart, StudyRec* study, float* high, float* low, float* close);

// Volume and accumulation.
void DoVolume(KWWindowRec* chart, StudyRec* study);
void DoOBV(KWWindowRec* chart, StudyRec* study);
void DoForce(KWWindowRec* chart, StudyRec* study);
void DoWilliamsAD(KWWindowRec* chart, StudyRec* study);
void DoVA(KWWindowRec* chart, StudyRec* study);
void GetVolume(KWWindowRec* chart, StudyRec* study, int32_t* volume, int32_t* openInterest);
void GetOBV(KWWindowRec* chart, StudyRec* study, float* close, int32_t* volume);
void GetForce(KWWindowRec* chart, StudyRec* study, int32_t* volume, float* close);
void GetWilliamsAD(KWWindowRec* chart, StudyRec* study, float* high, float* low, float* close);
void GetChaiken(KWWindowRec* chart, StudyRec* study, int32_t* volume, float* close, float* low, float* high);

// Range and power.
void DoTrueRange(KWWindowRec* chart, StudyRec* study);
void DoATR(KWWindowRec* chart, StudyRec* study);
void DoKMI(KWWindowRec* chart, StudyRec* study);
void DoBull(KWWindowRec* chart, StudyRec* study);
void DoBear(KWWindowRec* chart, StudyRec* study);
void DoKRAY(KWWindowRec* chart, StudyRec* study);
void GetTRange(KWWindowRec* chart, StudyRec* study, float* high, float* low, float* close);
void GetKMI(KWWindowRec* chart, StudyRec* study, float* high, float* low);
void GetElder(KWWindowRec* chart, StudyRec* study, float* high, float* low, float* close, int16_t mode);

// Market breadth: called by the renderer for breadth styles 10-13 with overlay slot
// style - 10's record (the band is entry style - 9 of paneTop / paneBottom).
void DoADLine(KWWindowRec* chart, StudyRec* study);
void DoADVol(KWWindowRec* chart, StudyRec* study);
void DoTRIN(KWWindowRec* chart, StudyRec* study);
void DoMcClellan(KWWindowRec* chart, StudyRec* study);
// The breadth procedure of a chart style (10-13); null for any other style.
StudyProc BreadthStudyProc(int16_t chartStyle);
