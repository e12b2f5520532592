// Chart services of the shell's menus and keys that the chart modules do not build yet:
// each reports that nothing is available (PointToIndex and ConvertChoicetoChart are real).
#include "charts/services.h"

#include "records/globals.h"

namespace {
constexpr OSErr kNotAvailable = 1027;
}  // namespace

OSErr DefineCompare(KWWindowRec*) { return kNotAvailable; }
OSErr HandleSuite() { return kNotAvailable; }
OSErr UseLayout(FSSpec) { return kNotAvailable; }
OSErr SaveLayout() { return kNotAvailable; }
void ShiftChart(KWWindowRec*, int16_t) {}
Boolean PreSetCharts() { return false; }
