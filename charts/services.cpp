// Chart services of the shell's menus and keys. PointToIndex and ConvertChoicetoChart are
// whole; the others stand in for the chart modules and report that nothing is available.
#include "charts/services.h"

#include "shell/globals.h"

namespace {
constexpr OSErr kNotAvailable = 1027;
constexpr int16_t kDaily = 1, kLastOfflinePeriod = 3;
}  // namespace

int16_t PointToIndex(int16_t x, int16_t plotLeft, int16_t barSpacing, int16_t firstBar) {
    if (barSpacing == 0) return int16_t(firstBar - 1);  // no spacing yet: the first bar's slot
    return int16_t(firstBar + (x - plotLeft) / barSpacing - 1);
}

void ConvertChoicetoChart(int16_t code, int16_t* style, int16_t* periodicity) {
    if (style && *style == 0) *style = g.defaultChartStyle;
    if (!periodicity) return;
    *periodicity = code;
    if (code == 0) {
        *periodicity = g.generalPrefs.defaultPeriodicity;
        if (*periodicity > kLastOfflinePeriod && !g.feedConnected) *periodicity = kDaily;
    }
}

OSErr DefineCompare(KWWindowRec*) { return kNotAvailable; }
OSErr HandleSuite() { return kNotAvailable; }
OSErr UseLayout(FSSpec) { return kNotAvailable; }
OSErr SaveLayout() { return kNotAvailable; }
void ShiftChart(KWWindowRec*, int16_t) {}
Boolean PreSetCharts() { return false; }
