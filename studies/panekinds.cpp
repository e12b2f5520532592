// The lower-pane kinds table and the frame the pane procedures run through: the working
// parameters corrected in the study's copy only (never written back), the line styles taken
// on a fresh drawing, the first bar to compute from, the legend, then the kind's run.
#include "studies/panekinds.h"

#include <algorithm>
#include <iterator>

#include "records/barblock.h"
#include "records/elements.h"
#include "records/globals.h"
#include "records/periodicity.h"
#include "records/windowrec.h"
#include "studies/studyprocs.h"

namespace {
// Neither kLeft nor kZero reads a chart setting, so the slot is -1. TakePaneParams looks up a
// setting only for a slot of 0 or more.
constexpr PaneParam kLeft{-1, paramLeft, 0, 0, reportSame};
constexpr PaneParam kZero{-1, paramZero, 0, 0, reportSame};
// The value travels in the high field because that is where TakePaneParams reads a paramFixed
// value; low plays no part.
constexpr PaneParam Fixed(int16_t value) { return {-1, paramFixed, 0, value, reportSame}; }
constexpr PaneParam Raw(int16_t slot) { return {slot, paramRaw, 0, 0, reportSame}; }
// Here the high field carries the replacement, not an upper limit. Period(slotRSIPeriod, 2, 11)
// turns a stored 1 into 11 but leaves 2 or 40 as they are; the upper limit comes from StudyPeriod.
constexpr PaneParam Period(int16_t slot, int16_t floor, int16_t otherwise, PaneReportRule r = reportSame) {
    return {slot, paramPeriod, floor, otherwise, r};
}
// With this rule low and high are true bounds handed to std::clamp, so low must not exceed high. A
// negative low, as in the -kMax rows, lets a negative setting through to the study.
constexpr PaneParam Inside(int16_t slot, int16_t low, int16_t high, PaneReportRule r = reportSame) {
    return {slot, paramInside, low, high, r};
}
constexpr int16_t kMax = kMaxChartBars;
// As a row's lowest entry this means no lower limit at all: AnyBars is false for it, and
// RunPaneKind then leaves firstIndex alone.
constexpr PaneBars kNoBars{0, 0, 0};
constexpr PaneBars kFromBarOne{0, 0, 1};
// True range and its average start at the first bar with a whole period of ranges before it.
constexpr PaneBars kAfterRanges{1, 0, 2};

// The kinds' own steps.
bool FreshDrawing(const PaneFrame& f) { return f.drawing && f.setUp; }
// An average line is drawn only with a period of more than one bar.
void AverageLineOn(KWWindowRec*, StudyRec* s, const PaneFrame& f) {
    // The and can only switch the line off, so TakePaneStyles must have set lineOn[1] and
    // TakePaneParams params[1] beforehand. For RSI and CCI a negative setting also fails the test:
    // -5 hides the average line.
    if (FreshDrawing(f)) s->lineOn[1] = s->lineOn[1] && s->params[1] > 1.0f;
}
void StochasticsOwn(KWWindowRec*, StudyRec* s, const PaneFrame& f) {
    if (FreshDrawing(f)) s->variant = g.generalPrefs.studyOptions[2];
}
void KSIOwn(KWWindowRec*, StudyRec* s, const PaneFrame& f) {
    // Unlike AverageLineOn, only a period of 0 hides the line here; 1 or a negative value such as
    // -4 keeps it when its element is shown.
    if (FreshDrawing(f)) s->lineOn[1] = s->lineOn[1] && s->params[1] != 0.0f;
}
// Every drawing shows DMI's values as whole numbers.
void DMIOwn(KWWindowRec*, StudyRec* s, const PaneFrame& f) {
    if (f.drawing)
        for (int i = 0; i < 4; ++i) s->lineSize[i] = 0;
}
void ROCOwn(KWWindowRec* c, StudyRec* s, const PaneFrame& f) {
    // A row holds a single own-steps pointer, so the average line test shared with RSI and CCI is
    // called from here.
    AverageLineOn(c, s, f);
    if (!FreshDrawing(f)) return;
    s->variant = g.generalPrefs.studyOptions[1];
    // SetDefaultLevels stores levels only while levelCount is 0, so clearing it lets defaults be
    // stored again after each fresh drawing.
    s->levelCount = 0;
}
void MACDOwn(KWWindowRec*, StudyRec* s, const PaneFrame& f) {
    if (!FreshDrawing(f)) return;
    s->variant = g.generalPrefs.studyOptions[0];
    const int16_t type = g.generalPrefs.studyOptions[3];
    // Types 1, 2 and 3 pass through unchanged; anything else, such as 0 or 4, becomes 7.
    s->maType = type >= 1 && type <= 3 ? type : 7;
}
void KMIOwn(KWWindowRec*, StudyRec* s, const PaneFrame& f) {
    if (FreshDrawing(f)) s->lineSize[1] = 0;
}
// The volume pane stops a pixel above its bottom; its open interest line has a style of its own.
void VolumeOwn(KWWindowRec* c, StudyRec* s, const PaneFrame& f) {
    if (!f.drawing) return;
    // This is done on every drawing, not just a fresh one. It relies on BeginPane placing the pane
    // again each time; otherwise the bottom would creep up a pixel with each redraw.
    --s->studyBottom;
    if (f.setUp) {
        // The volume row has no elements, so TakePaneStyles changes nothing for it and all sizes,
        // styles and line switches have to be set here.
        for (int i = 0; i < 4; ++i) s->lineSize[i] = 0;
        TakeLineStyle(s, 0, elemVolumeUp);
        TakeLineStyle(s, 1, elemVolumeDown);
        TakeLineStyle(s, 2, elemVolumeAverage);
        s->lineColour[3] = g.elemColor[elemOpenInterest];
        s->linePattern[3] = 5;
        s->lineHeight[3] = s->lineWidth[3] = 2;
        s->lineOn[0] = s->lineOn[1] = 1;
        if (ElementShown(elemVolumeAverage)) s->lineOn[2] = 1;
        if (ElementShown(elemOpenInterest) && c->periodicity < period5Min) s->lineOn[3] = 1;
    }
    const int n = int(s->params[0]);
    // The period is tested on redraws too, and before the legend, because the legend follows
    // lineOn[2]. A period of 20 with the line on gives "Volume MA (20)"; a period of 0 gives plain
    // "Volume".
    if (n < 1) s->lineOn[2] = 0;
    if (s->lineOn[2]) SetStudyLabel(s, "Volume MA (", 1, n);
    else SetStudyLabelText(s, "Volume");
}
void OBVOwn(KWWindowRec*, StudyRec* s, const PaneFrame& f) {
    if (!FreshDrawing(f)) return;
    s->lineOn[0] = 1;
    // OBV's average period is its first parameter, so the test reads params[0] where AverageLineOn
    // would read params[1]. A period of 1 still keeps the line on.
    s->lineOn[1] = s->lineOn[1] && s->params[0] > 0.0f;
    // This start survives because the row's drawing rule is firstLeft. Under another rule
    // RunPaneKind would overwrite it, since the own steps run before the first bar is chosen.
    s->firstIndex = 2;
}
void TRIXOwn(KWWindowRec*, StudyRec* s, const PaneFrame& f) {
    // A compute-only run takes no styles, so without this the signal line's switch would keep its
    // value from some earlier drawing.
    if (!f.drawing) s->lineOn[1] = 1;
}
// True range and its average: a histogram and a line; the legend in the reports too.
void TrueRangeSteps(StudyRec* s, const PaneFrame& f, bool atr) {
    const int16_t e = atr ? elemATR : elemTrueRange;
    if (FreshDrawing(f)) {
        s->lineSize[0] = s->lineSize[1] = 2;
        TakeLineStyle(s, 0, e);
        TakeLineStyle(s, 1, e);
        s->lineColour[1] = g.elemColor[elemText];
        // The average true range shares true range's colour until it has one of its own.
        if (atr && g.elemColor[elemATR] == 0) s->lineColour[0] = g.elemColor[elemTrueRange];
        s->lineOn[0] = ElementShown(atr && g.elemColor[elemATR] == 0 ? int16_t(elemTrueRange) : e);
        s->lineOn[1] = atr ? 0 : 1;
        s->variant = atr ? 2 : 1;
    }
    // Compute-only runs skip the fresh-drawing block, yet both kinds go through RunTrueRange, so
    // the variant that tells them apart is set here as well.
    if (!f.drawing) s->variant = atr ? 2 : 1;
    // Both rows have a null label, so SetPaneLabel is not called for them and this is where their
    // legend comes from.
    SetStudyLabelText(s, atr ? "Ave True Range " : "True Range ");
}
void TrueRangeOwn(KWWindowRec*, StudyRec* s, const PaneFrame& f) { TrueRangeSteps(s, f, false); }
void ATROwn(KWWindowRec*, StudyRec* s, const PaneFrame& f) { TrueRangeSteps(s, f, true); }
// The power studies average the closes with the moving averages' type; line 1 stays off.
void PowerOwn(KWWindowRec* c, StudyRec* s, const PaneFrame& f) {
    // The type is read before the fresh-drawing test, so redraws and compute-only runs follow the
    // chart's current setting too.
    s->maType = StudyParam(c, slotAverageType);
    if (!FreshDrawing(f)) return;
    s->lineSize[1] = 2;
    s->lineOn[1] = 0;
}

// The runs over the chart's bars.
void RunStochastics(KWWindowRec* c, StudyRec* s) { GetStochastics(c, s, c->bars->high, c->bars->low, c->bars->close); }
// RSI and KSI share GetRSI and differ in the last argument: 1 here, 0 in RunKSI. Like the other
// runs, this one reads c->bars unchecked; RunPaneKind calls it only when there are bars.
void RunRSI(KWWindowRec* c, StudyRec* s) { GetRSI(c, s, c->bars->close, 1); }
void RunKSI(KWWindowRec* c, StudyRec* s) { GetRSI(c, s, c->bars->close, 0); }
void RunDMI(KWWindowRec* c, StudyRec* s) { GetDMI(c, s, c->bars->high, c->bars->low, c->bars->close); }
void RunROC(KWWindowRec* c, StudyRec* s) { GetROC(c, s, c->bars->close); }
void RunMACD(KWWindowRec* c, StudyRec* s) { GetMACD(c, s, c->bars->close); }
void RunCCI(KWWindowRec* c, StudyRec* s) { GetCCI(c, s, c->bars->high, c->bars->low, c->bars->close); }
void RunKMI(KWWindowRec* c, StudyRec* s) { GetKMI(c, s, c->bars->high, c->bars->low); }
void RunWilliamsAD(KWWindowRec* c, StudyRec* s) { GetWilliamsAD(c, s, c->bars->high, c->bars->low, c->bars->close); }
void RunPercentR(KWWindowRec* c, StudyRec* s) { GetPctR(c, s, c->bars->high, c->bars->low, c->bars->close); }
void RunUltimate(KWWindowRec* c, StudyRec* s) { GetUltimate(c, s, c->bars->high, c->bars->low, c->bars->close); }
void RunVolume(KWWindowRec* c, StudyRec* s) { GetVolume(c, s, c->bars->volume, c->bars->openInterest); }
void RunVA(KWWindowRec* c, StudyRec* s) {
    // The order is volume, close, low, high, unlike the high, low, close of the other runs. The
    // price series have the same type, so swapping them would compile without complaint.
    GetChaiken(c, s, c->bars->volume, c->bars->close, c->bars->low, c->bars->high);
}
void RunOBV(KWWindowRec* c, StudyRec* s) { GetOBV(c, s, c->bars->close, c->bars->volume); }
void RunForce(KWWindowRec* c, StudyRec* s) { GetForce(c, s, c->bars->volume, c->bars->close); }
void RunTRIX(KWWindowRec* c, StudyRec* s) { GetTRIX(c, s, c->bars->close); }
void RunTrueRange(KWWindowRec* c, StudyRec* s) { GetTRange(c, s, c->bars->high, c->bars->low, c->bars->close); }
// The last argument selects the power study within GetElder: 3 for KRAY, 1 for Bull, 2 for Bear.
void RunKRAY(KWWindowRec* c, StudyRec* s) { GetElder(c, s, c->bars->high, c->bars->low, c->bars->close, 3); }
void RunBull(KWWindowRec* c, StudyRec* s) { GetElder(c, s, c->bars->high, c->bars->low, c->bars->close, 1); }
void RunBear(KWWindowRec* c, StudyRec* s) { GetElder(c, s, c->bars->high, c->bars->low, c->bars->close, 2); }

// One row per pane kind with a procedure: kind, procedure, parameters, elements, lineSize,
// lineOn, legend, first bar drawn, first bar of the reports, lowest first bar, own steps, run.
// clang-format off
constexpr PaneKindInfo kPaneKinds[] = {
    {underStochastics, DoStochastics,
     {Period(slotStochPeriod, 2, 13), Period(slotStochDPeriod, 2, 3), Period(slotStochSlowPeriod, 2, 3)},
     {elemStochK, elemStochD, elemStochSlowD, elemNone}, 0, linesWhenShown, "Stoch (", 3, firstBack, {1, 0, 1}, firstSpan, {2, 0, 0}, {1, 0, 1},
     StochasticsOwn, RunStochastics},
    {underRSI, DoRSI, {Period(slotRSIPeriod, 2, 11), Inside(slotRSIAverage, -kMax, kMax, reportZero), kZero},
     {elemRSI, elemRSIAverage, elemNone, elemNone}, 2, linesWhenShown, "RSI (", kLabelBySecondLine, firstBack, {1, 0, 1}, firstBack, kNoBars, kFromBarOne,
     AverageLineOn, RunRSI},
    {underKSI, DoKSI, {Period(slotKSIPeriod, 3, 11), Inside(slotKSIAverage, -kMax, kMax, reportZero), kZero},
     {elemKSI, elemKSIAverage, elemNone, elemNone}, 0, linesWhenShown, "KSI (", kLabelBySecondLine, firstBack, {1, 0, 1}, firstBack, kNoBars, kFromBarOne,
     KSIOwn, RunKSI},
    {underDMI, DoDMI, {Period(slotDMIPeriod, 1, 11), kZero, kZero}, {elemADX, elemPlusDI, elemMinusDI, elemADXR}, 0, linesWhenShown, "DMI (", 1,
     firstBack, {2, 0, 1}, firstSpan, {4, 0, 0}, kFromBarOne, DMIOwn, RunDMI},
    {underROC, DoROC, {Period(slotROCPeriod, 2, 10), Period(slotROCAverage, 0, 0, reportZero), kZero},
     {elemROC, elemROCAverage, elemNone, elemNone}, 2, linesWhenShown, "ROC (", kLabelBySecondLine, firstBack, {1, 1, 1}, firstSpan, {2, 0, 0}, kFromBarOne,
     ROCOwn, RunROC},
    // Periods not yet set (0, or the 1 the Analysis menu makes of a 0 signal period) are the
    // usual 9, 12 and 26: averages of no length give a flat pane.
    {underMACD, DoMACD, {Period(slotMACDSignal, 2, 9), Period(slotMACDFast, 1, 12), Period(slotMACDSlow, 1, 26)},
     {elemMACDHistogram, elemMACDLine, elemMACDSignal, elemNone}, 3, linesWhenShown, "MACD (", 3, firstLeft, kNoBars, firstOne, kNoBars, kNoBars, MACDOwn, RunMACD},
    {underCCI, DoCCI, {Period(slotCCIPeriod, 1, 11), Inside(slotCCIAverage, -kMax, kMax, reportZero), kZero},
     {elemCCI, elemCCIAverage, elemNone, elemNone}, 1, linesWhenShown, "CCI (", kLabelBySecondLine, firstOne, kNoBars, firstOne, kNoBars, kNoBars,
     AverageLineOn, RunCCI},
    // KMI's period is fixed; the chart's stored value is left alone.
    {underKMI, DoKMI, {Fixed(kKMIPeriod), kLeft, kLeft}, {elemKMI, elemNone, elemNone, elemNone}, 0, linesAlways, "KMI (", 2, firstLeft,
     kNoBars, firstOne, kNoBars, kNoBars, KMIOwn, RunKMI},
    {underWilliamsAD, DoWilliamsAD, {Raw(slotWilliamsAD), kZero, kZero}, {elemWilliamsAD, elemNone, elemNone, elemNone}, 2, linesAlways,
     "WilliamsAD ", 0, firstLeft, kNoBars, firstOne, kNoBars, kNoBars, nullptr, RunWilliamsAD},
    {underPercentR, DoPercentR, {Period(slotPercentRPeriod, 3, 13), kZero, kZero}, {elemPercentR, elemNone, elemNone, elemNone}, 2,
     linesWhenShown, "Williams (", 1, firstBack, {1, 0, 0}, firstSpan, {2, 0, 0}, kNoBars, nullptr, RunPercentR},
    {underUltimate, DoUltimate, {Inside(slotUltimatePeriod, 0, kMax), kZero, kZero}, {elemUltimate, elemNone, elemNone, elemNone}, 2,
     linesWhenShown, "Williams ", 0, firstLeft, kNoBars, firstSpan, {2, 0, 0}, kNoBars, nullptr, RunUltimate},
    {underVolume, DoVolume, {Period(slotVolumeAverage, 0, 0), kZero, kZero}, {elemNone, elemNone, elemNone, elemNone}, 0, linesWhenShown,
     nullptr, 0, firstLeft, kNoBars, firstOne, kNoBars, kNoBars, VolumeOwn, RunVolume},
    {underVA, DoVA, {Period(slotChaikenPeriod, 2, 10, reportAnyPeriod), kZero, kZero}, {elemVA, elemNone, elemNone, elemNone}, 2,
     linesWhenShown, "Chaiken (", 1, firstLeft, kNoBars, firstSpan, {2, 0, 0}, kNoBars, nullptr, RunVA},
    {underOBV, DoOBV, {Period(slotOBVAverage, 0, 0), kZero, kZero}, {elemOBV, elemOBVAverage, elemNone, elemNone}, 0, linesWhenShown, "OBV (MA ",
     1, firstLeft, kNoBars, firstOne, kNoBars, kNoBars, OBVOwn, RunOBV},
    {underForce, DoForce, {Period(slotForcePeriod, 2, 2), kZero, kZero}, {elemForce, elemNone, elemNone, elemNone}, 0, linesAlways, "Force (",
     1, firstLeft, kNoBars, firstOne, kNoBars, kNoBars, nullptr, RunForce},
    {underTRIX, DoTRIX, {Period(slotTRIXPeriod, 2, 9), Period(slotTRIXSignal, 2, 12), kZero}, {elemTRIX, elemTRIXSignal, elemNone, elemNone}, 2,
     linesWhenShown, "TRIX (", 2, firstOne, kNoBars, firstOne, kNoBars, kNoBars, TRIXOwn, RunTRIX},
    {underTrueRange, DoTrueRange, {Fixed(kTrueRangePeriod), kLeft, kLeft}, {elemNone, elemNone, elemNone, elemNone}, 0, linesWhenShown,
     nullptr, 0, firstOne, kNoBars, firstOne, kNoBars, kAfterRanges, TrueRangeOwn, RunTrueRange},
    // The power studies' period is the second parameter, where the settings dialogs and the
    // quick editor look for it; the first stays unused.
    {underKRAY, DoKRAY, {kLeft, Inside(slotAveragePeriod1, 1, kMax), kLeft}, {elemKRAY, elemNone, elemNone, elemNone}, 2, linesWhenShown,
     "KRay", 0, firstLeft, kNoBars, firstSpan, {0, 2, 0}, kFromBarOne, PowerOwn, RunKRAY},
    {underBull, DoBull, {kLeft, Inside(slotAveragePeriod1, 1, kMax), kLeft}, {elemBull, elemNone, elemNone, elemNone}, 2, linesWhenShown,
     "Bull", 0, firstLeft, kNoBars, firstSpan, {0, 2, 0}, kFromBarOne, PowerOwn, RunBull},
    {underBear, DoBear, {kLeft, Inside(slotAveragePeriod1, 1, kMax), kLeft}, {elemBear, elemNone, elemNone, elemNone}, 2, linesWhenShown,
     "Bear", 0, firstLeft, kNoBars, firstSpan, {0, 2, 0}, kFromBarOne, PowerOwn, RunBear},
    {underATR, DoATR, {Period(slotATRPeriod, 2, 14), kLeft, kLeft}, {elemNone, elemNone, elemNone, elemNone}, 0, linesWhenShown, nullptr, 0,
     firstOne, kNoBars, firstOne, kNoBars, kAfterRanges, ATROwn, RunTrueRange},
};
// clang-format on

void TakePaneParams(const KWWindowRec* c, StudyRec* s, const PaneKindInfo& k, bool drawing) {
    for (int i = 0; i < 3; ++i) {
        const PaneParam& p = k.params[i];
        // This comes before the report rules, so a parameter marked paramLeft keeps the record's
        // value in drawings and compute-only runs alike.
        if (p.rule == paramLeft) continue;
        const int stored = p.slot >= 0 ? StudyParam(c, p.slot) : 0;
        int v = 0;
        // In a compute-only run the report rule replaces the parameter's own rule. An RSI average
        // of 9 is 9 on a drawing and 0 in the reports.
        if (!drawing && p.report == reportZero) {
            v = 0;
        } else if (!drawing && p.report == reportAnyPeriod) {
            // The row's floor and replacement are bypassed here. A stored Chaiken period of 1
            // becomes 10 on a drawing but stays 1 in the reports; a stored 0 becomes 10 and 1.
            v = StudyPeriod(stored, 1, 1);
        } else {
            switch (p.rule) {
                case paramLeft:
                case paramZero: v = 0; break;
                case paramFixed: v = p.high; break;
                case paramRaw: v = stored; break;
                case paramPeriod: v = StudyPeriod(stored, p.low, p.high); break;
                case paramInside: v = std::clamp<int>(stored, p.low, p.high); break;
            }
        }
        // Each 16-bit setting is exact as a float, so the later int() conversions in Bars and
        // SetPaneLabel give back the same number.
        s->params[i] = float(v);
    }
}

void TakePaneStyles(StudyRec* s, const PaneKindInfo& k) {
    for (int j = 0; j < 4; ++j) {
        const int16_t e = k.elements[j];
        // A line without an element keeps its size, style and switch, which leaves it to the
        // kind's own steps or to what the record already holds.
        if (e <= 0) continue;
        s->lineSize[j] = k.lineSize;
        TakeLineStyle(s, j, e);
        s->lineOn[j] = k.linesOn == linesAlways ? 1 : ElementShown(e);
    }
}

int Bars(const StudyRec* s, const PaneBars& b) {
    int n = b.plus;
    // A parameter is read only when its factor is not 0. The power studies leave params[0]
    // untouched, so their span {0, 2, 0} must not depend on it: with params[1] at 13 it is 26
    // bars. DMI's {2, 0, 1} with period 11 gives 23.
    if (b.first) n += b.first * int(s->params[0]);
    if (b.second) n += b.second * int(s->params[1]);
    return n;
}

void SetPaneLabel(StudyRec* s, const PaneKindInfo& k) {
    const int count = k.labelCount == kLabelBySecondLine ? (s->lineOn[1] ? 2 : 1) : k.labelCount;
    int v[3] = {0, 0, 0};
    for (int i = 0; i < count; ++i) v[i] = int(s->params[i]);
    SetStudyLabel(s, k.label, count, v[0], v[1], v[2]);
}

// Without this test a row of kNoBars would still take part in the maximum and lift a negative
// firstIndex to 0.
bool AnyBars(const PaneBars& b) { return b.first || b.second || b.plus; }

constexpr bool RowsInKindOrder() {
    for (size_t i = 0; i < std::size(kPaneKinds); ++i)
        if (kPaneKinds[i].kind != int16_t(i + 1)) return false;
    return true;
}
// Row and the users of PaneKinds index by kind without searching, so a row added out of order or
// left out in the middle stops the build instead of running another kind's study.
static_assert(RowsInKindOrder(), "kind k's row is entry k - 1");
// There is no range check: kind must lie between 1 and the number of rows. Kind 1 is entry 0, and
// kind 0 would read before the table.
constexpr const PaneKindInfo& Row(int16_t kind) { return kPaneKinds[kind - 1]; }
}  // namespace

// The span refers to the constant table itself, so it stays valid for the whole run of the program
// and nothing has to be freed.
std::span<const PaneKindInfo> PaneKinds() { return kPaneKinds; }

void RunPaneKind(KWWindowRec* c, StudyRec* s, const PaneKindInfo& k) {
    // This is the only early return, and it comes before BeginPane. Once the frame is open,
    // control must reach EndPane, which ends the drawing state BeginPane set up.
    if (!c || !s) return;
    const PaneFrame f = BeginPane(c, s, k.kind);
    // Parameters come first because the own steps test them and the bar counts and legend are
    // worked out from them. Styles follow, so that the own steps can override both.
    TakePaneParams(c, s, k, f.drawing);
    if (FreshDrawing(f)) TakePaneStyles(s, k);
    if (k.own) k.own(c, s, f);
    switch (f.drawing ? k.drawnFirst : k.reportFirst) {
        case firstLeft: break;
        case firstOne: s->firstIndex = 1; break;
        // With firstBar 100 and an RSI period of 11, Bars gives 12 and computing starts at 88, so
        // the values are under way before the first visible bar. With firstBar 5 the result is -7,
        // which RSI's lowest entry raises to 1.
        case firstBack: s->firstIndex = BarsBack(c->firstBar, Bars(s, k.back)); break;
        // For DMI with period 11 the span is 44 bars, so a chart ending at bar 500 starts at 456,
        // or at 1 in the report's full mode.
        case firstSpan: s->firstIndex = ComputeOnlyFirst(c, Bars(s, k.span)); break;
    }
    if (f.drawing && k.label) SetPaneLabel(s, k);
    if (c->bars) {
        // The limit applies after whichever rule chose the start. For an average true range of 14
        // bars, {1, 0, 2} gives 16, which replaces the 1 set by firstOne.
        if (AnyBars(k.lowest)) s->firstIndex = int16_t(std::max(int(s->firstIndex), Bars(s, k.lowest)));
        k.run(c, s);
    }
    // A chart without bars skips the run but still gets here, so its pane is framed and labelled
    // and the frame is closed.
    EndPane(f);
}

// Each procedure takes its kind's row by its place in the table.
void DoStochastics(KWWindowRec* c, StudyRec* s) { RunPaneKind(c, s, Row(underStochastics)); }
// The kind named in each of these must be the one whose row lists the procedure as proc. The build
// check compares only kind numbers, so a mismatch here would go unnoticed.
void DoRSI(KWWindowRec* c, StudyRec* s) { RunPaneKind(c, s, Row(underRSI)); }
void DoKSI(KWWindowRec* c, StudyRec* s) { RunPaneKind(c, s, Row(underKSI)); }
void DoDMI(KWWindowRec* c, StudyRec* s) { RunPaneKind(c, s, Row(underDMI)); }
void DoROC(KWWindowRec* c, StudyRec* s) { RunPaneKind(c, s, Row(underROC)); }
void DoMACD(KWWindowRec* c, StudyRec* s) { RunPaneKind(c, s, Row(underMACD)); }
void DoCCI(KWWindowRec* c, StudyRec* s) { RunPaneKind(c, s, Row(underCCI)); }
void DoKMI(KWWindowRec* c, StudyRec* s) { RunPaneKind(c, s, Row(underKMI)); }
void DoWilliamsAD(KWWindowRec* c, StudyRec* s) { RunPaneKind(c, s, Row(underWilliamsAD)); }
void DoPercentR(KWWindowRec* c, StudyRec* s) { RunPaneKind(c, s, Row(underPercentR)); }
void DoUltimate(KWWindowRec* c, StudyRec* s) { RunPaneKind(c, s, Row(underUltimate)); }
void DoVolume(KWWindowRec* c, StudyRec* s) { RunPaneKind(c, s, Row(underVolume)); }
void DoVA(KWWindowRec* c, StudyRec* s) { RunPaneKind(c, s, Row(underVA)); }
void DoOBV(KWWindowRec* c, StudyRec* s) { RunPaneKind(c, s, Row(underOBV)); }
void DoForce(KWWindowRec* c, StudyRec* s) { RunPaneKind(c, s, Row(underForce)); }
void DoTRIX(KWWindowRec* c, StudyRec* s) { RunPaneKind(c, s, Row(underTRIX)); }
void DoTrueRange(KWWindowRec* c, StudyRec* s) { RunPaneKind(c, s, Row(underTrueRange)); }
void DoKRAY(KWWindowRec* c, StudyRec* s) { RunPaneKind(c, s, Row(underKRAY)); }
void DoBull(KWWindowRec* c, StudyRec* s) { RunPaneKind(c, s, Row(underBull)); }
void DoBear(KWWindowRec* c, StudyRec* s) { RunPaneKind(c, s, Row(underBear)); }
// This differs from DoTrueRange only through its row: the period comes from slotATRPeriod instead
// of a fixed value, and ATROwn sets variant 2 before the shared run.
void DoATR(KWWindowRec* c, StudyRec* s) { RunPaneKind(c, s, Row(underATR)); }
