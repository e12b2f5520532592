// Report commands of the Special menu. A report runs only on a saved list with every other
// window closed, so that what it reads is what the files hold.
#include "shell/reportcommands.h"

#include "analysis/masteranalysis.h"
#include "analysis/statistics.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "shell/handlers.h"
#include "ui/errors.h"
#include "ui/save.h"
#include "ui/windows.h"

namespace {
constexpr int16_t kStatisticsItem = 5, kMasterAnalysisItem = 6;
constexpr int16_t kPivotReportItem = 11, kTradeManagementItem = 12, kPositionsItem = 13;
constexpr int16_t kShiftOption = 5;

OSErr RunReport(int16_t mode) {
    CloseAllWindows(false);
    if (!g.mainWindow || FrontWindow() != g.mainWindow) return noErr;  // a close was cancelled
    if (DoSave(g.mainWindow, false) != noErr) return noErr;
    if (mode == kStatisticsReport && g.modifierMode == kShiftOption) return MasterAnalysisAll();
    return MasterAnalysis(g.mainWindow, mode);
}
}  // namespace

bool HandleReportSpecialItem(int16_t item) {
    OSErr status = noErr;
    switch (item) {
        case kStatisticsItem: {
            KWNoteHandlerCall("HandleSpecialMenu", item);
            FSSpec spec{};
            if (FilePicker(&spec, kDataFileType, 2, kSpecialMenuID, 4)) status = DisplayStats(spec, nullptr);
            break;
        }
        case kMasterAnalysisItem: status = RunReport(kStatisticsReport); break;
        case kPivotReportItem: status = RunReport(kPivotReport); break;
        case kTradeManagementItem: status = RunReport(kTradeManagementReport); break;
        case kPositionsItem: status = RunReport(kPositionsReport); break;
        default: return false;
    }
    KWNoteHandlerCall("HandleSpecialMenu", item);
    ErrorHandler(status);
    return true;
}
