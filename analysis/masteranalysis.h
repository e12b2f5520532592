// The Master Analysis: one report over the current list in one of its modes, made on the
// record of its progress window, and the complete report over several remembered lists.
#pragma once

#include <cstdint>

#include "platform/types.h"

enum ReportMode : int16_t {
    kPositionsReport = 1,
    kTradeManagementReport = 2,
    kStatisticsReport = 3,
    kPivotReport = 4,
    kCompleteReport = 6,
};
constexpr int16_t kReportListsDialogID = 147;
constexpr int16_t kDefaultBarsToLoad = 999;

struct KWWindowRec;
// The run's record: a cleared bar block, daily periodicity, the report's pane and overlay
// studies with their series, and the empty study in overlay slot 0. Freed with the next.
[[nodiscard]] OSErr SetUpAnalysisRecord(KWWindowRec* record);
void FreeAnalysisRecord(KWWindowRec* record);

[[nodiscard]] OSErr MasterAnalysis(WindowRef mainWindow, int16_t mode);
// Asks which remembered lists to analyse and runs the complete report on each; the status
// that stopped the walk (0 when it ran through or was cancelled).
[[nodiscard]] OSErr MasterAnalysisAll();
