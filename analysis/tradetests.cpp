// Trading-test sections. Money is shown with FloatToDollars, prices in the entry's format;
// order and exit lines are tab-separated for a spreadsheet.
#include "analysis/tradetests.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "analysis/reportfiles.h"
#include "foundation/moneytext.h"
#include "charts/chartdefs.h"
#include "charts/drawnlines.h"
#include "charts/geometry.h"
#include "database/datafile.h"
#include "database/dataload.h"
#include "foundation/numbers.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/bigendian.h"
#include "platform/resources.h"
#include "platform/pstring.h"
#include "records/globals.h"
#include "records/resourceids.h"

namespace {
// A byte range inside the orderEntry block of a TradeTestBlock. The values stay big-endian there,
// so every access goes through the converting accessors below, never through a cast pointer.
struct Slice {
    int offset, bytes;
};
// kG1 and kO are indexed as 16-bit integers, kF2 and kP as 32-bit floats. An index counts elements
// from the start of its slice, not bytes.
constexpr Slice kG1{kOrderSlice1, kOrderSlice1Bytes}, kO{kOrderSlice103, kOrderSlice103Bytes},
    kF2{kOrderSlice2, kOrderSlice2Bytes}, kP{kOrderSlice104, kOrderSlice104Bytes};

// True when element k lies wholly inside the slice. With 10 bytes and width 4, k = 1 ends at byte
// 8 and passes, while k = 2 would end at 12 and fails.
bool In(const Slice& s, int k, int width) { return k >= 0 && (k + 1) * width <= s.bytes; }
// An index outside the slice reads as 0, which callers can't tell from a stored 0.
int16_t I16(const TradeTestBlock* b, const Slice& s, int k) {
    return In(s, k, 2) ? int16_t(GetU16BE(b->orderEntry + s.offset + 2 * k)) : 0;
}
float F32(const TradeTestBlock* b, const Slice& s, int k) {
    return In(s, k, 4) ? GetF32BE(b->orderEntry + s.offset + 4 * k) : 0.0f;
}

void AddItem199(Str255 s, int16_t item) { GetAndAddString(kTradeTextsList, item, s); }
// A width of 0 adds the amount unpadded, for use inside a sentence; otherwise the amount is
// right-aligned in that many characters.
void AddMoney(Str255 s, double value, int16_t width) {
    Str255 t;
    FloatToDollars(float(value), t);
    if (width) PadLeft(t, width);
    RAddP(s, t);
}
// Fields separated by tab characters, for a spreadsheet.
struct TabLine {
    Str255 s = {0};
    // A flag rather than a test for an empty s, so that an empty first field still gets its tab
    // and later fields keep their columns.
    bool first = true;
    void Next() {
        if (!first) AppendCString(s, "\t");
        first = false;
    }
    void Text(const char* t) { Next(), AppendCString(s, t); }
    void P(ConstStr255Param t) { Next(), RAddP(s, t); }
    void Price(float v, int16_t pf) { Next(), RAddPrice(s, v, pf); }
    void Date(int16_t day) { Next(), RAddDate(s, day); }
};
// Day 0 or below counts as no date, so an unset field is never due.
bool DateDue(int16_t day) { return day >= 1 && day <= g.today; }
// For these kinds the price difference is multiplied by the point value, and no market value is
// worked out. Other kinds use quantity times price directly.
bool PaysPerPoint(int16_t kind) { return kind == kKindFuture || kind == kKindFutureOption || kind == kKindSpread; }
// Also tells, once a trade is closed, whether the exit was a sale or the covering of a short.
bool BuyOrder(int16_t type) { return type == 1 || type == 4 || type == 6; }
}  // namespace

int16_t TTG1(const TradeTestBlock* b, int k) { return I16(b, kG1, k); }
int16_t TTO(const TradeTestBlock* b, int k) { return I16(b, kO, k); }
float TTF2(const TradeTestBlock* b, int k) { return F32(b, kF2, k); }
float TTP(const TradeTestBlock* b, int k) { return F32(b, kP, k); }
// A write outside the slice is dropped without notice, so it can't spill into the neighbouring
// data of orderEntry.
void SetTTG1(TradeTestBlock* b, int k, int16_t v) {
    if (In(kG1, k, 2)) PutU16BE(b->orderEntry + kG1.offset + 2 * k, uint16_t(v));
}
void SetTTO(TradeTestBlock* b, int k, int16_t v) {
    if (In(kO, k, 2)) PutU16BE(b->orderEntry + kO.offset + 2 * k, uint16_t(v));
}
void SetTTF2(TradeTestBlock* b, int k, float v) {
    if (In(kF2, k, 4)) PutF32BE(b->orderEntry + kF2.offset + 4 * k, v);
}
void SetTTP(TradeTestBlock* b, int k, float v) {
    if (In(kP, k, 4)) PutF32BE(b->orderEntry + kP.offset + 4 * k, v);
}

// Fills the four slices from their resources. The bytes are copied unswapped because the accessors
// convert on each read.
void LoadTradeTestSlices(TradeTestBlock* b, int16_t refNum) {
    const struct {
        int16_t id;
        Slice s;
    } parts[] = {{kOrderSettingsID, kG1}, {kPriceLevelsID, kF2}, {kPositionStateID, kO}, {kPositionPricesID, kP}};
    for (const auto& p : parts) {
        std::vector<uint8_t> raw(size_t(p.s.bytes), 0);
        // The buffer is cleared again on failure, since a failed load may have left part of its
        // data there. The slice then reads as all zeros and the other slices still load.
        if (LoadArray(refNum, kGNRLType, p.s.bytes, p.id, raw.data()) != noErr) std::fill(raw.begin(), raw.end(), 0);
        std::memcpy(b->orderEntry + p.s.offset, raw.data(), raw.size());
    }
}

// The quantity is split over two 16-bit fields so that it can exceed 32767: 40 in field 10 and 500
// in field 0 give 40500.
int32_t TradeQuantity(const TradeTestBlock* b) {
    const int16_t thousands = TTO(b, 10);
    return thousands > 0 ? int32_t(thousands) * 1000 + TTO(b, 0) : TTO(b, 0);
}

// Open means an entry day is set, no exit day is set and the type isn't kNoPosition.
bool HasOpenPosition(const TradeTestBlock* b) { return TTO(b, 2) > 0 && TTO(b, 3) == 0 && TTO(b, 1) != kNoPosition; }

// Writes one line for each of three tests and leaves their combined results in the entry. Flags
// and maxima build up over the three passes, so they are cleared once before the loop and not
// inside it.
OSErr ETMReport(TradeTestBlock* b, SecurityRec* e, StudyRec study, int16_t refNum) {
    Str255 s;
    RSet(s, "");
    AddItem199(s, 6);
    OSErr err = WritePString(s, refNum);
    for (int k = 31; k <= 37; ++k) e->alertExtras[k] = 0, e->stockAlerts[k] = 0;
    const int16_t pf = e->priceFormat;
    const int16_t today = TTG1(b, 45);
    int16_t bestScore = 0;
    for (int j = 1; j <= 3; ++j) {
        RSet(s, "");
        const int16_t setting = TTG1(b, 71 + j);
        // A blank before a one-digit setting keeps the following columns aligned with two-digit
        // ones.
        if (setting >= 0 && setting <= 9) AppendCString(s, " ");
        RAddInt(s, setting);
        AddItem199(s, 7);
        const int16_t signal = study.signals[j - 1];
        if (signal > 0) AddItem199(s, signal);

        const int16_t side = TTG1(b, 5 + j), entryDay = TTG1(b, 8 + j), exitDay = TTG1(b, 11 + j);
        Str255 t;
        RSet(t, "");
        AddItem199(t, int16_t(side + 10));
        // The asterisk marks a test that entered or left its position today.
        if (entryDay == today || exitDay == today) AppendCString(t, "*");
        RFit(t, 10);
        RAddP(s, t);
        // An exit today takes precedence over an entry on the same day, so one test sets at most
        // one of these flags, though different tests can set different ones.
        if (exitDay == today) e->alertExtras[kExtraExitToday] = 1;
        else if (entryDay == today && side == kTradeLong) e->alertExtras[kExtraLongEntryToday] = 1;
        else if (entryDay == today && side == kTradeShort) e->alertExtras[kExtraShortEntryToday] = 1;

        const int16_t method = TTG1(b, 14 + j);
        RSet(t, "");
        // Methods 0 to 4 select items 13 to 17; any other value shows the text of method 0.
        AddItem199(t, int16_t(method >= 0 && method <= 4 ? method + 13 : 13));
        RFit(t, 10);
        RAddP(s, t);

        const float a = TTF2(b, 8 + j), lb = TTF2(b, 11 + j), c = TTF2(b, 14 + j);
        // The level a has to lie between lb and c, ends included. With a = 45, lb = 50 and c = 48
        // it is below both, so item 8 replaces the price and methods 1 to 3 score 0.
        const bool outOfOrder = (a < lb && c > a) || (a > lb && c < a);
        RSet(t, "");
        if (outOfOrder) AddItem199(t, 8);
        else RAddPrice(t, a, pf);
        RFit(t, 10);
        RAddP(s, t);
        for (float level : {lb, c}) {
            RSet(t, "");
            RAddPrice(t, level, pf);
            RFit(t, 10);
            RAddP(s, t);
        }

        int16_t score = 0;
        const float average = TTF2(b, 49);
        if (method == 0 || a == c) {
            score = 0;
        } else if (method >= 1 && method <= 3 && !outOfOrder) {
            // The score grows as the last price nears a, and is negative when a is above lb. With
            // average 2, last 54, a 50 and lb 45, d becomes -4 and the score 2 / -4 * 90 = -45.
            double d = std::fabs(double(e->last) - a);
            if (a > lb) d = -d;
            // A stored value that is not a number scores 0.
            if (d != 0) score = int16_t(TruncToLong(std::clamp(double(average) / d * 90.0, -100.0, 100.0)));
            else score = a > lb ? -100 : 100;
        } else if (method == 4) {
            // Method 4 keeps a score of 0 and only raises a flag when the last price is within the
            // average of lb, on either side.
            if (std::fabs(double(e->last) - lb) <= average) e->alertExtras[kExtraNearLevel] = 1;
        }
        // The score furthest from zero wins with its sign kept; on a tie such as 45 and -45 the
        // earlier test stays.
        if (std::abs(score) > std::abs(bestScore)) bestScore = score;
        RAddInt(s, score);
        err = WritePString(s, refNum);

        const float entryPrice = TTF2(b, j - 1);
        double open = 0;
        if (side == kTradeLong) open = (double(e->last) - entryPrice) * e->pointValue;
        else if (side == kTradeShort) open = (double(entryPrice) - e->last) * e->pointValue;
        // The maximum starts from 0, so when no test has an open gain the stored value is 0, not
        // the smallest loss.
        if (open > e->stockAlerts[33]) e->stockAlerts[33] = float(open);
        const double total = double(TTF2(b, 5 + j)) * e->pointValue + open;
        if (total > e->stockAlerts[32]) e->stockAlerts[32] = float(total);
    }
    e->alertExtras[kExtraTradeScore] = bestScore;
    return err;
}

// Handles exactly one state per call: an open position, else an order that is due, else an exit to
// report. A zero ordersRef or exitsRef skips those lines, while the figures in the block and the
// entry are still updated.
void PTTReportOpen(TradeTestBlock* b, SecurityRec* e, int16_t reportRef, int16_t ordersRef, int16_t exitsRef) {
    const int32_t q = TradeQuantity(b);
    const int16_t pf = e->priceFormat;
    const int16_t type = TTO(b, 1);
    e->stockAlerts[39] = 0;
    Str255 s, t;
    if (HasOpenPosition(b)) {
        const bool isShort = type == kTradeShort;
        double profit = (double(e->last) - TTP(b, 0)) * q;
        if (isShort) profit = -profit;
        double value = 0;
        if (PaysPerPoint(b->securityKind)) profit *= b->pointValue;
        else value = double(q) * e->last;
        b->openProfit = profit;
        e->stockAlerts[39] = float(profit);
        b->shortMarketValue = isShort ? value : 0;
        b->longMarketValue = isShort ? 0 : value;

        // Long and short quantities share a 20-character field: a long one is fitted to all of it,
        // a short one to the second half after ten blanks.
        RSet(s, isShort ? "          " : "");
        RSet(t, "");
        RAddInt(t, q);
        RFit(t, isShort ? 10 : 20);
        RAddP(s, t);
        RAddP(s, b->dataFile.name);
        // Fitting to 39 and then to 40 leaves a blank between a long file name and the date.
        RFit(s, 39);
        RFit(s, 40);
        RSet(t, "");
        RAddDate(t, TTO(b, 2));
        RFit(t, 10);
        RAddP(s, t);
        for (float price : {TTP(b, 0), e->last}) {
            RSet(t, "");
            RAddPrice(t, price, pf);
            RFit(t, 9);
            RAddP(s, t);
        }
        AddMoney(s, value, 15);
        AddMoney(s, profit, 15);
        // A report line that fails to write is let go, here and below: the writers have no status to pass on and
        // the report is shown as it came out.
        (void)WritePString(s, reportRef);

        if (DateDue(TTO(b, 18)) && ordersRef) {
            // Objective and stop of the open position.
            TabLine l;
            l.Date(TTO(b, 18)), l.P(b->dataFile.name), l.P(e->symbol), l.Text("Objective");
            l.Price(TTP(b, 5), pf), l.Text("Stop"), l.Price(TTP(b, 6), pf);
            (void)WritePString(l.s, ordersRef);
        }
    } else if (DateDue(TTO(b, 9))) {
        if (ordersRef) {
            TabLine l;
            l.Date(TTO(b, 9)), l.P(b->dataFile.name), l.P(e->symbol), l.Text(BuyOrder(type) ? "Buy" : "Sell");
            l.Next(), RAddInt(l.s, q);
            const int16_t stopKind = TTO(b, 5);
            // The order type is tested before the stop kind, so types 6 and 7 read as market
            // orders whatever their stop kind.
            if (type == 6 || type == 7) l.Text("Market on Open");
            else if (stopKind == 4 || stopKind == 5) l.Text("On Stop");
            else l.Price(TTP(b, 4), pf);
            l.Text("Stop"), l.Price(TTP(b, 6), pf);
            (void)WritePString(l.s, ordersRef);
        }
    } else if (TTO(b, 3) > 0 && TTO(b, 3) == TTO(b, 19)) {  // no exit date: never closed, nothing to report
        if (exitsRef) {
            TabLine l;
            l.P(b->dataFile.name), l.P(e->symbol), l.Text(BuyOrder(type) ? "Sold" : "Covered Short"),
                l.Price(TTP(b, 1), pf);
            (void)WritePString(l.s, exitsRef);
        }
    }
    // Runs for all states; without an open position the sum is just the stored price field 3.
    e->stockAlerts[38] = TTP(b, 3) + e->stockAlerts[39];
}

// Builds the position as a sentence in the caller's string and writes nothing to a file or the
// block. Its profit follows the same rule as PTTReportOpen, but with the price passed in.
void PTTMA(TradeTestBlock* b, float last, Str255 line) {
    RSet(line, "");
    if (!HasOpenPosition(b)) {
        RAddItem(line, 66);
        return;
    }
    const int32_t q = TradeQuantity(b);
    const int16_t type = TTO(b, 1);
    RAddItem(line, 67);
    RAddItem(line, int16_t(type + 32));
    AppendCString(line, " ");
    RAddInt(line, q);
    double profit = (double(last) - TTP(b, 0)) * q;
    if (type == kTradeShort) profit = -profit;
    if (PaysPerPoint(b->securityKind)) {
        RAddItem(line, 69);
        AddMoney(line, profit * b->pointValue, 0);
    } else {
        RAddItem(line, 68);
        AddMoney(line, profit, 0);
        if (double(q) * last != 0) {
            RAddItem(line, 70);
            AddMoney(line, double(q) * last, 0);
        }
    }
}

void PTTSummary(double longValue, double shortValue, double openProfit, int16_t refNum) {
    (void)RWrite("", refNum);
    const struct {
        int16_t item;
        double value;
        int16_t width;
    } rows[] = {{72, longValue, 58}, {73, shortValue, 58}, {74, openProfit, 64}};
    for (const auto& r : rows) {
        Str255 s;
        RSet(s, "");
        RAddItem(s, r.item);
        AddMoney(s, r.value, r.width);
        (void)WritePString(s, refNum);
    }
    (void)RWrite("", refNum);
}

void TestDrawnLines(KWWindowRec* c, SecurityRec* e) {
    if (!c->manualLines) {
        e->alertExtras[kExtraLineState] = 0;
        return;
    }
    // Allocated on first use and kept by the window record. The trailing parentheses zero the
    // bytes, so no field is read uninitialised.
    if (!c->projection) c->projection = new uint8_t[sizeof(ProjectionRec)]();
    ProjectionRec* pr = ProjectionOf(c);
    // Only the set flags are cleared, so slopes and points of an earlier call remain and mean
    // something only while their flag is 1.
    pr->upperSet = pr->lowerSet = 0;
    const float close = c->bars && c->lastBar >= 1 && c->lastBar <= kMaxChartBars ? c->bars->close[c->lastBar] : 0;
    int matched = 0;
    for (ManualLineNode* n = c->manualLines; n; n = n->next) {
        const ManualLine line = GetManualLine(n);
        int16_t x0, y0, x1, y1;
        if (!PlaceManualLine(c, line, &x0, &y0, &x1, &y1)) continue;
        ++matched;
        const float slope = LineSlope(x0, y0, x1, y1);
        const int16_t x = x1 == c->lastBarX ? x1 : c->lastBarX;
        // Carries the line to the newest bar's x. From x0 = 10, y0 = 100 with slope -0.5 to x =
        // 50, y is 80.
        const int16_t y = int16_t(y0 + slope * (x - x0));
        const float price = ChartYPrice(c, y);
        // A line exactly at the close counts as lower. When several lines fall on one side, the
        // last in the list overwrites the others.
        if (price <= close) pr->lowerSlope = slope, pr->lowerX = x1, pr->lowerY = y1, pr->lowerSet = 1;
        else pr->upperSlope = slope, pr->upperX = x1, pr->upperY = y1, pr->upperSet = 1;
    }
    // With fewer than two placed lines the stored line state is left as it was, although the
    // projection has already been updated.
    if (matched < 2) return;
    // 1 when all placed lines are at or below the close, -1 when all are above it, 0 when the
    // close has lines on both sides.
    e->alertExtras[kExtraLineState] = int16_t(pr->lowerSet && !pr->upperSet   ? 1
                                              : pr->upperSet && !pr->lowerSet ? -1
                                                                              : 0);
}
