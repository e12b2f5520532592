// Statistics section. The studies run in compute-only mode on the run's record; the series
// values at lastBar and their direction codes go into the entry's analysis blocks.
#include "analysis/statsreport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "analysis/reportfiles.h"
#include "charts/studytables.h"
#include "database/datafile.h"
#include "foundation/numbers.h"
#include "foundation/prices.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/bigendian.h"
#include "platform/resources.h"
#include "platform/pstring.h"
#include "records/globals.h"
#include "records/resourceids.h"

namespace {
constexpr int kAlertSystemBytes = 302;
constexpr int16_t kParamsBaseID = 3000;
constexpr float kCanvasHeight = 400.0f;
constexpr int16_t kCanvasSpacing = 3, kCanvasRight = 390;
constexpr int16_t kColumns[] = {30, 41, 55, 69};

const float* Series(const KWWindowRec* r, bool over, int16_t kind, int index) {
    const StudyRec* s = over ? r->overStudies[kind] : r->underStudies[kind];
    return s ? s->series[index] : nullptr;
}

float At(const float* series, int16_t last) {
    return series && last >= 0 && last < kSeriesEntries ? series[last] : 0.0f;
}

// Study series k of the blocks: (k, overlay?, kind, series index).
struct SeriesSlot {
    int16_t k;
    bool over;
    int16_t kind;
    int index;
};
constexpr SeriesSlot kSlots[] = {
    {1, false, underStochastics, 1},   {2, false, underRSI, 0},          {3, false, underKSI, 0},
    {4, false, underDMI, 0},           {5, false, underROC, 0},          {6, false, underMACD, 0},
    {7, false, underCCI, 0},           {8, false, underKMI, 0},          {9, false, underPercentR, 0},
    {10, false, underTRIX, 0},         {11, false, underTrueRange, 0},   {23, true, overMovingAverages, 0},
    {24, true, overMovingAverages, 1}, {26, false, underStochastics, 2}, {27, false, underDMI, 3},
    {28, false, underMACD, 1},         {29, false, underTRIX, 1},        {30, false, underMACD, 2},
};

// A line of parts, each but the last cut or padded to the column where the next begins.
struct Line {
    Str255 s;
    int parts = 0;
    Line() { s[0] = 0; }
    void Next() {
        if (parts > 0) RFit(s, kColumns[parts - 1]);
        ++parts;
    }
};

void AddPeriod(Str255 s, int16_t value) {
    Str255 t;
    t[0] = 0;
    RAddInt(t, value);
    RFit(t, 4);
    RAddP(s, t);
}

void AddLabel(Line& l, const char* label, float value, int16_t format) {
    l.Next();
    Str255 prefix;
    RSet(prefix, label);
    MakeLabel(l.s, value, format, prefix);
}

// The study line: n + item 6 + name item, the direction, then up to three labelled values.
struct Value {
    const char* label;
    float value;
    int16_t format;
};
[[nodiscard]] OSErr StudyLine(int16_t refNum, int16_t period, bool hasPeriod, int16_t nameItem, int16_t code,
                              std::initializer_list<Value> values) {
    Line l;
    l.Next();
    if (hasPeriod) AddPeriod(l.s, period);
    else AppendCString(l.s, "        ");
    if (hasPeriod) RAddItem(l.s, 6);
    RAddItem(l.s, nameItem);
    l.Next();
    RAddItem(l.s, code);
    for (const Value& v : values) AddLabel(l, v.label, v.value, v.format);
    return WritePString(l.s, refNum);
}

double ClosePosition(float p, float upper, float centre, float lower, int16_t* item) {
    if (p <= centre) {
        *item = p >= lower ? 36 : 32;
        return p != 0 ? double(lower) / p * 100.0 : 0.0;
    }
    if (upper == 0.0f) upper = p;
    *item = p <= upper ? 35 : 31;
    return upper != 0 ? -(double(p) / upper * 100.0) : 0.0;
}
}  // namespace

OSErr LoadReportParams(int16_t refNum, KWWindowRec* r) {
    uint8_t raw[2 * kStudyParamCount];
    const int16_t id = int16_t(kParamsBaseID + 100 * g.defaultChartStyle);
    std::memset(raw, 0, sizeof raw);
    OSErr err = LoadArray(refNum, kGNRLType, sizeof raw, id, raw);
    if (err) {
        std::memset(raw, 0, sizeof raw);
        err = LoadArray(g.appResFile, kGNRLType, sizeof raw, kParamsBaseID, raw);
    }
    if (err) return err;
    for (int i = 0; i < kStudyParamCount; ++i) r->studyParams[i] = int16_t(GetU16BE(raw + 2 * i));
    return noErr;
}

OSErr SaveAnalysisBlocks(int16_t refNum, const SecurityRec* e) {
    uint8_t values[200], scores[100];
    for (int k = 0; k < 50; ++k) PutF32BE(values + 4 * k, e->stockAlerts[k]);
    for (int k = 0; k < 50; ++k) PutU16BE(scores + 2 * k, uint16_t(e->alertExtras[k]));
    // Each save is a safe rewrite of the whole resource part: the values go in memory first
    // and reach the disk with the scores' save, one rewrite for both.
    int16_t previous = CurResFile();
    UseResFile(refNum);
    if (CurResFile() == refNum) {
        Handle h = Get1Resource(kAprfType, kAnalysisValuesID);
        if (h) {
            h->data.assign(values, values + sizeof values);
            ChangedResource(h);
        } else if ((h = NewHandle(sizeof values))) {
            std::memcpy(HandleBytes(h), values, sizeof values);
            Str255 noName = {0};
            AddResource(h, kAprfType, kAnalysisValuesID, noName);
            if (ResError() != noErr) DisposeHandle(h);
        }
    }
    if (previous != kNoResFile) UseResFile(previous);
    return SaveArray(refNum, kAprfType, kAnalysisScoresID, scores, sizeof scores);
}

float GetMAVolatility(const float* closes, int16_t last) {
    if (!closes || last < 1) return 0.0f;
    const int first = std::max(1, last - 130);
    int count = 0;
    double sum = 0;
    for (int i = first; i <= last; ++i, ++count) sum += closes[i];
    const double mean = sum / std::max(count, 1);
    if (mean == 0) return 0.0f;  // no prices: no volatility, and no division by zero
    double squares = 0;
    for (int i = first; i <= last; ++i) squares += (closes[i] - mean) * (closes[i] - mean);
    const double s = std::sqrt(squares / std::max(count - 1, 1));
    return float(TruncToLong(s / mean * 1000.0)) / 10.0f;
}

void FindMAAves(KWWindowRec* r, int16_t n, float* avgVolume, float* avgRange) {
    const BarBlock* b = r->bars;
    const int last = std::clamp<int>(r->lastBar, 0, kMaxChartBars);
    double range = 0;
    int64_t volume = 0;  // 64 bits: 131 bars of a busy stock overflow 32
    int bars = 0, volumeBars = 0;
    for (int i = std::max(1, last - n); i <= last; ++i) {
        range += b->high[i] - b->low[i];
        ++bars;
        if (b->volume[i] > 0) {
            volume += b->volume[i];
            ++volumeBars;
        }
    }
    *avgVolume = float(double(volume) / std::max(volumeBars, 1));
    *avgRange = float(range / std::max(bars, 1));
}

void XferMAData(float* value, int16_t* code, const float* series, int16_t last) {
    if (!series || last < 0 || last >= kSeriesEntries) {
        *value = 0.0f;
        *code = 0;
        return;
    }
    *value = series[last];
    const float before = last >= 1 ? series[last - 1] : series[last];
    const float earlier = last >= 2 ? series[last - 2] : before;
    if (series[last] > before) *code = 23;
    else if (series[last] < before) *code = 24;
    else if (before < earlier) *code = 25;
    else *code = 26;
}

int16_t CheckDiff(double c, double p) {
    if (p > 0) {
        if (c > p) return 15;
        if (c == p) return 7;
        if (c >= 0) return -30;
        return -20;
    }
    if (p < 0) {
        if (c < p) return -15;
        if (c == p) return -7;
        if (c <= 0) return 30;
        return 20;
    }
    return 0;
}

int16_t CalcStatRating(KWWindowRec* r) {
    const BarBlock* b = r->bars;
    const int16_t last = r->lastBar;
    if (!b || last < 1 || last > kMaxChartBars) return 0;
    int16_t b1 = int16_t(last - 1);
    while (b1 > 1 && b->volume[b1] < 0) --b1;
    if (b1 <= 1) return 0;
    int16_t b2 = int16_t(b1 - 1);
    while (b2 > 1 && b->volume[b2] < 0) --b2;
    if (b2 <= 0) return 0;
    const float* series[] = {Series(r, false, underStochastics, 1), Series(r, false, underROC, 0),
                             Series(r, false, underRSI, 0), Series(r, false, underMACD, 0)};
    int sum = 0;
    for (const float* s : series) {
        if (!s) continue;
        sum += CheckDiff(double(s[last]) - s[b1], double(s[b1]) - s[b2]);
    }
    return int16_t(std::clamp(sum, -100, 100));
}

void FindOpenGaps(int16_t last, SecurityRec* e, BarBlock* b) {
    e->stockAlerts[47] = 0;
    e->alertExtras[kExtraGapDay] = 0;
    if (!b || last > kMaxChartBars) return;
    const float t = e->tick;
    for (int i = last; i >= 3; --i) {
        const float c = b->close[i - 1];
        bool up = b->open[i] > c + t && b->low[i] > c + t;
        bool down = !up && b->open[i] < c - t && b->high[i] < c - t;
        if (!up && !down) continue;
        bool filled = false;
        for (int k = i + 1; k <= last && !filled; ++k) filled = up ? b->low[k] <= c + t : b->high[k] >= c - t;
        if (filled) continue;
        e->stockAlerts[47] = up ? b->low[i] - c : b->high[i] - c;
        e->alertExtras[kExtraGapDay] = b->date[i];
        return;
    }
}

namespace {
// The run's study parameters and the buy and sell alert systems from the security's open
// resource part res, the volatility into the entry. The part is closed again: the
// stop-and-reverse opens this same file for its own state while the studies run, and the saves
// open it anew.
[[nodiscard]] OSErr LoadStatsSettings(int16_t res, KWWindowRec* r, SecurityRec* e, int16_t previousFile,
                                      uint8_t buySystem[kAlertSystemBytes], uint8_t sellSystem[kAlertSystemBytes]) {
    e->stockAlerts[12] = GetMAVolatility(r->bars->close, r->lastBar);
    if (OSErr err = LoadReportParams(res, r)) {
        CloseResFile(res);
        if (previousFile != kNoResFile) UseResFile(previousFile);
        return err;
    }
    // A system the file does not hold stays all zero and gives no signal.
    (void)LoadArray(res, kTrabType, kAlertSystemBytes, 128, buySystem);
    (void)LoadArray(res, FOUR_CC("tras"), kAlertSystemBytes, 128, sellSystem);
    CloseResFile(res);
    if (previousFile != kNoResFile) UseResFile(previousFile);
    return noErr;
}

// The studies over the 400-pixel canvas of the year's range, their values at the last bar into
// the entry's analysis blocks; the answer is the statistical rating.
int16_t RunStatsStudies(KWWindowRec* r, SecurityRec* e) {
    const int16_t last = r->lastBar;
    r->firstBar = 1;
    r->scaleTop = e->yearHigh;
    r->scaleBottom = e->yearLow;
    r->paneTop[0] = int16_t(kCanvasHeight);
    r->pixelsPerUnit = e->yearHigh != e->yearLow ? kCanvasHeight / (e->yearHigh - e->yearLow) : kCanvasHeight;
    r->barSpacing = kCanvasSpacing;
    r->plotRight = kCanvasRight;
    FindMAAves(r, r->studyParams[12], &e->stockAlerts[16], &e->stockAlerts[17]);
    r->firstBar = int16_t(std::max(1, last - 2 * r->studyParams[71]));

    for (int16_t k : {overMovingAverages, overRegression, overParabolics}) RunStudy(r, r->overStudies[k]);
    for (int16_t k : {underStochastics, underRSI, underKSI, underDMI, underROC, underMACD, underCCI, underKMI,
                      underPercentR, underTRIX, underTrueRange, underVolume})
        RunStudy(r, r->underStudies[k]);
    r->firstBar = last;
    RunStudy(r, r->overStudies[overCandlePatterns]);

    const float candle = At(Series(r, true, overCandlePatterns, 0), last);
    e->stockAlerts[22] = candle;
    e->alertExtras[kExtraCandlePattern] = int16_t(TruncToLong(candle));
    for (const SeriesSlot& slot : kSlots)
        XferMAData(&e->stockAlerts[slot.k], &e->alertExtras[slot.k], Series(r, slot.over, slot.kind, slot.index), last);
    const float* sar = Series(r, true, overParabolics, 0);
    e->stockAlerts[25] = At(sar, last);
    e->alertExtras[kExtraSarSide] = int16_t(sar && last >= 0 && e->stockAlerts[25] <= r->bars->high[last] ? 33 : 34);

    const int16_t rating = CalcStatRating(r);
    if (e->alertExtras[kExtraAnalysedDay] < e->historyDate)
        e->alertExtras[kExtraPreviousRating] = int16_t(TruncToLong(e->stockAlerts[14]));
    e->stockAlerts[14] = rating;
    e->alertExtras[kExtraAnalysedDay] = e->historyDate;
    return rating;
}

// The rating line, the averages line and one line a study; the rating line's write status.
[[nodiscard]] OSErr WriteStudyLines(const KWWindowRec* r, const SecurityRec* e, int16_t rating, int16_t refNum) {
    const int16_t last = r->lastBar;
    const int16_t* sp = r->studyParams;
    const int16_t pf = e->priceFormat;
    const float* sa = e->stockAlerts;
    const int16_t* ae = e->alertExtras;
    {
        Line l;
        l.Next();
        RAddItem(l.s, 4);
        RAddInt(l.s, rating);
        l.Next();
        RAddItem(l.s, 5);
        RAddInt(l.s, ae[14]);
        if (OSErr err = WritePString(l.s, refNum)) return err;
    }
    {
        Line l;
        l.Next();
        AddPeriod(l.s, sp[12]);
        RAddItem(l.s, 6);
        Str255 prefix;
        RSet(prefix, "Average Range ");
        MakeLabel(l.s, sa[17], pf, prefix);
        AddLabel(l, "Average Volume ", sa[16], 0);
        // Past the rating line a line that fails to write is let go: the rating line's write tells whether the
        // report can be written at all.
        (void)WritePString(l.s, refNum);
    }
    (void)StudyLine(refNum, sp[1], true, 10, ae[1], {{" %K ", sa[1], 0}, {" %D ", sa[26], 0}});
    (void)StudyLine(refNum, sp[2], true, 11, ae[2], {{" RSI ", sa[2], 2}});
    (void)StudyLine(refNum, sp[3], true, 12, ae[3], {{" KSI ", sa[3], 2}});
    (void)StudyLine(refNum, sp[4], true, 13, ae[4],
                    {{" ADX ", sa[4], 0}, {" ADXR ", At(Series(r, false, underDMI, 3), last), 0}});
    (void)StudyLine(refNum, sp[5], true, 14, ae[5], {{" ROC ", sa[5], 2}});
    (void)StudyLine(refNum, sp[6], true, 15, ae[6],
                    {{" MACDH ", sa[6], 2}, {" MACD ", sa[28], 2}, {" MACDS ", sa[30], 2}});
    (void)StudyLine(refNum, sp[7], true, 16, ae[7], {{" CCI ", sa[7], 1}});
    (void)StudyLine(refNum, 0, false, 17, ae[8], {{" KMI ", sa[8], 2}});
    (void)StudyLine(refNum, sp[10], true, 18, ae[9], {{" %R ", sa[9], 0}});
    (void)StudyLine(refNum, sp[16], true, 19, ae[10], {{" TRIX ", sa[10], 2}, {" MA ", sa[29], 2}});
    (void)StudyLine(refNum, 10, true, 20, ae[11], {{" TR ", sa[11], 2}});
    // The averages in a report put the longer one first and may replace a short period: each
    // line carries the period its average was computed with, not the one stored.
    const StudyRec* averages = r->overStudies[overMovingAverages];
    const int16_t firstPeriod = averages ? int16_t(TruncToLong(averages->params[0])) : sp[70];
    const int16_t secondPeriod = averages ? int16_t(TruncToLong(averages->params[1])) : sp[71];
    (void)StudyLine(refNum, firstPeriod, true, 21, ae[23], {{" MA ", sa[23], 2}});
    (void)StudyLine(refNum, secondPeriod, true, 21, ae[24], {{" MA ", sa[24], 2}});
    {
        Line l;
        l.Next();
        RAddItem(l.s, 22);
        l.Next();
        RAddItem(l.s, ae[25]);
        AddLabel(l, " SAR ", sa[25], 2);
        (void)WritePString(l.s, refNum);
    }
    return noErr;
}

// The channel line (its slope on the canvas, y growing downwards, then where the price lies),
// the candle pattern of a non-fund, the alert systems' signals and the open gaps.
void WriteChannelAndSignals(KWWindowRec* r, SecurityRec* e, uint8_t buySystem[kAlertSystemBytes],
                            uint8_t sellSystem[kAlertSystemBytes], int16_t refNum) {
    const int16_t last = r->lastBar;
    const StudyRec* channel = r->overStudies[overRegression];
    Str255 s;
    RSet(s, "");
    RAddItem(s, 27);
    const float slope = channel ? channel->levels[0] : 0.0f;
    RAddItem(s, slope < 0.5f ? 28 : slope > 0.5f ? 29 : 30);
    int16_t where = 0;
    e->stockAlerts[13] =
        float(ClosePosition(e->last, channel ? channel->levels[1] : 0, channel ? channel->levels[2] : 0,
                            channel ? channel->levels[3] : 0, &where));
    e->alertExtras[kExtraChannelPosition] = 0;
    RAddItem(s, where);
    RAddItem(s, 81);
    RAddInt(s, TruncToLong(e->stockAlerts[13]));
    // A report line that fails to write is let go, here and below: the writers have no status to pass on and the
    // report is shown as it came out.
    (void)WritePString(s, refNum);

    if (e->kind != kKindFund && e->alertExtras[kExtraCandlePattern] >= 1 && e->alertExtras[kExtraCandlePattern] <= 28) {
        RSet(s, "");
        RAddItem(s, 37);
        GetAndAddString(kCandleNamesList, e->alertExtras[kExtraCandlePattern], s);
        (void)WritePString(s, refNum);
    }

    e->alertExtras[kExtraBuySystem] = CheckPAlert(r, buySystem, last, 0);
    e->alertExtras[kExtraSellSystem] = CheckPAlert(r, sellSystem, last, 1);
    e->stockAlerts[46] = e->alertExtras[kExtraBuySystem];
    if (e->alertExtras[kExtraBuySystem] == 1 || e->alertExtras[kExtraSellSystem] == 1) {
        RSet(s, "");
        RAddItem(s, 75);
        if (e->alertExtras[kExtraBuySystem] == 1) {
            RAddItem(s, 76);
        } else {
            e->stockAlerts[46] = -1.0f;
            RAddItem(s, 77);
        }
        (void)WritePString(s, refNum);
    }
    FindOpenGaps(last, e, r->bars);
}
}  // namespace

OSErr StatsReport(KWWindowRec* r, SecurityRec* e, int16_t refNum) {
    const int16_t previousFile = CurResFile();
    const int16_t settings = KWOpenResFile(r->fileSpec);
    if (settings == kNoResFile) {
        (void)RWrite("This file is damaged, try using the recover function ", refNum);
        (void)RWrite("", refNum);
        return errResFileNotOpen;
    }
    uint8_t buySystem[kAlertSystemBytes] = {0}, sellSystem[kAlertSystemBytes] = {0};
    if (OSErr err = LoadStatsSettings(settings, r, e, previousFile, buySystem, sellSystem)) return err;
    const int16_t rating = RunStatsStudies(r, e);
    if (OSErr err = WriteStudyLines(r, e, rating, refNum)) return err;
    WriteChannelAndSignals(r, e, buySystem, sellSystem, refNum);

    (void)RWrite("", refNum);
    for (int16_t k : {overMovingAverages, overRegression, overParabolics, overCandlePatterns})
        if (r->overStudies[k]) r->overStudies[k]->computedFrom = 0;
    const int16_t res = KWOpenResFile(r->fileSpec);
    if (res == kNoResFile) return errResFileNotOpen;
    OSErr err = SaveAnalysisBlocks(res, e);
    CloseResFile(res);
    if (previousFile != kNoResFile && previousFile != res) UseResFile(previousFile);
    return err;
}
