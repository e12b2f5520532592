// The option-chains window (dialog 403): a ladder of five strikes priced from the security's
// historical volatility, with implied volatilities, what-if values and doubling prices.
#include "analysis/optionchains.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/dialogkit.h"
#include "analysis/optionmodel.h"
#include "database/datafile.h"
#include "database/dataload.h"
#include "foundation/prices.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/bigendian.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "ui/dialogwindows.h"
#include "ui/errors.h"

namespace {
// The ladder's columns are bases: row k, 1 to 5, sits at base + k, so the strikes are items 21 to
// 25 and the first value is item 26. That is why kStrikes can equal kTargetChance without a clash.
// The column loops rely on this spacing of five.
enum : int16_t {
    kCalculate = 1,
    kSideItem = 19,
    kTargetChance = 20,
    kStrikes = 20,
    kValues = 25,
    kMarkets = 30,
    kWhatIfValues = 35,
    kMoveOne = 40,
    kMoveTwo = 45,
    kDecay = 50,
    kDoubling = 55,
    kDoublingChance = 60,
    kPrice = 66,
    kTarget = 67,
    kExpiration = 68,
    kDays = 69,
    kWhatIfDate = 70,
    kRate = 71,
    kMonthItem = 74,
    kModeItem = 75,
};
constexpr int16_t kDefaultRateString = 7, kTitleItem = 10, kDefaultRateItem = 12;
constexpr double kSmallestStep = 0.01;
constexpr int kSearchTurns = 100000;  // bounds the doubling search on damaged prices

// The time fields stay zero from the initialiser, so the seconds fall on midnight and the division
// leaves no part of a day.
DayNumber DayOf(int16_t year, int16_t month, int16_t day) {
    DateTimeRec r{};
    r.year = year;
    r.month = month;
    r.day = day;
    int64_t secs = 0;
    DateToSeconds(&r, &secs);
    return DayNumber(secs / 86400 - kDay1904);
}

void MonthOf(DayNumber day, int16_t* year, int16_t* month) {
    DateTimeRec r{};
    SecondsToDate(DaySeconds(day), &r);
    *year = r.year;
    *month = r.month;
}

// The Saturday after the month's third Friday.
DayNumber Expiration(int16_t year, int16_t month) {
    // Index 4 is Friday. The loop stops on the first Friday, and 15 more days reach the Saturday
    // after the third: with the first Friday on the 7th, the third is the 21st and the result the
    // 22nd.
    DayNumber d = DayOf(year, month, 1);
    while (WeekdayIndex(d) != 4) ++d;
    return DayNumber(d + 15);
}

// Prices of the ladder in the security's format; a decimal format keeps its decimals and its
// leading zero, so that 0 and .66 do not stand beside 0.000 and 1.000.
void SetPriceField(DialogRef d, int16_t item, double value, int16_t priceFormat) {
    if (priceFormat >= 0 && priceFormat <= 6) SetFieldDecimals(d, item, value, priceFormat);
    else SetFieldNumber(d, item, value, priceFormat);
}

double Value(float price, float strike, int16_t days, double sigma, float rate, int16_t side) {
    return GetValue(price, strike, days, sigma, rate, side);
}

// The price at which the option is worth twice v: coarse steps of 1 away from the money side,
// then fine steps back while the value is above it.
double DoublingPrice(float price, float strike, int16_t days, double sigma, float rate, int16_t side, double v,
                     double step) {
    // The coarse loop overshoots by up to a point and the fine loop walks back, ending on the
    // first price whose value is no longer above the goal. A put's price falls in the coarse loop,
    // so it can run below zero and give 0. A value that is not a number fails both comparisons and
    // ends the loops at once.
    const double goal = 2.0 * v;
    double p = price;
    const int16_t sign = side == kOptionPut ? -1 : 1;
    int turns = 0;
    while (Value(float(p), strike, days, sigma, rate, side) < goal && ++turns < kSearchTurns) {
        p += sign;
        if (p < 0) return 0;
    }
    // The fine search gets its own full allowance of turns, whatever the coarse one used.
    turns = 0;
    while (Value(float(p), strike, days, sigma, rate, side) > goal && ++turns < kSearchTurns) {
        double next = p - sign * step;
        if (next < 0) return 0;
        p = next;
    }
    return std::max(p, 0.0);
}
}  // namespace

// The block holds six call texts, then six put texts, then the volatility, format and side at
// fixed offsets. Numbers are big-endian whatever the host, and the double travels as its bit
// pattern through a 64-bit integer. WriteOptionBlock must keep the same layout.
void ReadOptionBlock(const uint8_t* b, OptionBlock* out) {
    for (int k = 0; k < 6; ++k) {
        std::memcpy(out->callFields[k], b + k * kOptionTextSize, kOptionTextSize);
        std::memcpy(out->putFields[k], b + (6 + k) * kOptionTextSize, kOptionTextSize);
    }
    uint64_t bits = (uint64_t(GetU32BE(b + kOptionVolatilityAt)) << 32) | GetU32BE(b + kOptionVolatilityAt + 4);
    std::memcpy(&out->volatility, &bits, 8);
    out->priceFormat = GetI16BE(b + kOptionFormatAt);
    out->side = GetI16BE(b + kOptionSideAt);
}

void WriteOptionBlock(const OptionBlock& block, uint8_t* b) {
    for (int k = 0; k < 6; ++k) {
        std::memcpy(b + k * kOptionTextSize, block.callFields[k], kOptionTextSize);
        std::memcpy(b + (6 + k) * kOptionTextSize, block.putFields[k], kOptionTextSize);
    }
    uint64_t bits;
    std::memcpy(&bits, &block.volatility, 8);
    PutU32BE(b + kOptionVolatilityAt, uint32_t(bits >> 32));
    PutU32BE(b + kOptionVolatilityAt + 4, uint32_t(bits));
    PutU16BE(b + kOptionFormatAt, uint16_t(block.priceFormat));
    PutU16BE(b + kOptionSideAt, uint16_t(block.side));
}

void ResetMonthMenu(DialogRef d, int16_t day) {
    int16_t year, month;
    MonthOf(day, &year, &month);
    SetControlItemValue(d, kMonthItem, month);
}

// Mode 0 finds the nearest expiration after today and sets the month menu to it; other modes start
// from the month already chosen in the menu. Both fill the expiration and day fields that
// CalculateCalls reads later.
void GetExpiration(DialogRef d, int16_t mode) {
    if (!d) return;
    int16_t year, month;
    MonthOf(g.today, &year, &month);
    DayNumber expiration;
    if (mode == 0) {
        expiration = Expiration(year, month);
        // An expiration that falls today counts as past, so the next month is taken; December
        // rolls over into January of the next year.
        if (expiration <= g.today) {
            if (++month > 12) {
                month = 1;
                ++year;
            }
            expiration = Expiration(year, month);
        }
        SetControlItemValue(d, kMonthItem, month);
    } else {
        int16_t chosen = std::clamp<int16_t>(GetItemState(d, kMonthItem), 1, 12);
        // A month earlier than the current one belongs to next year: in November, choosing 2 means
        // the coming February.
        if (chosen < month) ++year;
        if (DayOf(year, chosen, 1) <= g.today) ++year;
        expiration = Expiration(year, chosen);
    }
    SetFieldDate(d, kExpiration, expiration);
    // Today and the expiration day both count, so an expiration tomorrow gives 2. CalculateCalls
    // uses the same formula; if they differed, it would rewrite the field.
    SetFieldNumber(d, kDays, int32_t(expiration) - g.today + 1, 0);
}

// Reads its inputs from the dialog's fields, so these must be filled before the call, and writes
// the results back row by row. Only the volatility, price format and tick come in as arguments.
void CalculateCalls(DialogRef d, double sigma, int16_t priceFormat, float tol) {
    if (!d) return;
    if (priceFormat == -4) tol = 0.0625f;
    // The doubling search moves by this step, so a zero, negative or infinite tick falls back to
    // 0.01; a step of zero would never move the price.
    const double step = tol > 0 && std::isfinite(tol) ? double(tol) : kSmallestStep;
    const int16_t side = GetItemState(d, kSideItem) == kOptionPut ? kOptionPut : kOptionCall;
    const int16_t sign = side == kOptionPut ? -1 : 1;
    const float price = FieldPrice(d, kPrice);
    const float rate = FieldPrice(d, kRate);

    const DayNumber expiration = FieldDate(d, kExpiration);
    // A readable expiration date wins over the typed day count, which is used only when the date
    // cannot be read. When the two disagree, the month menu and the day field are brought into
    // line with the date.
    int32_t dayCount = expiration == kUnreadableDate ? FieldWhole(d, kDays) : int32_t(expiration) - g.today + 1;
    dayCount = std::clamp<int32_t>(dayCount, 0, 32767);
    const int16_t days = int16_t(dayCount);
    if (expiration != kUnreadableDate && days != FieldWhole(d, kDays)) {
        ResetMonthMenu(d, expiration);
        SetFieldNumber(d, kDays, days, 0);
    }
    int32_t toDate = days;
    const DayNumber whatIf = FieldDate(d, kWhatIfDate);
    // Days left on the what-if date: with 30 days to run and a date 10 days ahead, 20 remain and
    // the horizon for the chances is 10. A date past the expiration is held at 1 day left, which
    // keeps the later division by daysToDate defined.
    if (whatIf != kUnreadableDate && whatIf >= g.today) toDate = days - (int32_t(whatIf) - g.today);
    int16_t daysToDate = int16_t(std::clamp<int32_t>(toDate, 1, 32767));
    bool toExpiration = daysToDate == days;
    const int16_t horizon = toExpiration ? days : int16_t(std::max(days - daysToDate, 0));

    bool hasTarget = false;
    float target = FieldPrice(d, kTarget, &hasTarget);
    if (!hasTarget) {
        ClearField(d, kTargetChance);
        daysToDate = std::max<int16_t>(days, 1);  // an expired option's day count still divides
        toExpiration = true;
        // With the target equal to the price and the full time left, the rows below leave their
        // what-if values blank.
        target = price;
    } else {
        SetFieldDecimals(d, kTargetChance, GetProbability(price, target, horizon, sigma), 2);
    }

    const bool implied = GetItemState(d, kModeItem) == 2;
    double rowSigma = sigma;
    for (int16_t k = 1; k <= 5; ++k) {
        const float strike = FieldPrice(d, int16_t(kStrikes + k));
        // Written as a negation so that a strike that is not a number is caught too. The loop
        // clears the whole row, typed market price included: row 1 is items 21, 26, 31 and so on
        // to 61.
        if (!(strike > 0)) {
            for (int16_t item = int16_t(kStrikes + k); item <= kDoublingChance + k; item = int16_t(item + 5))
                ClearField(d, item);
            continue;
        }
        double v = GetValue(price, strike, days, sigma, rate, side);
        bool hasMarket = false;
        const float market = FieldPrice(d, int16_t(kMarkets + k), &hasMarket);
        if (implied && hasMarket) {
            // A put row is searched with the put model: the call model meets a put's price
            // at a quite different volatility.
            rowSigma = GetIV(v, market, tol, price, strike, days, sigma, rate, side);
            v = GetValue(price, strike, days, rowSigma, rate, side);
        }
        SetPriceField(d, int16_t(kValues + k), v, priceFormat);
        // Revalues the option one and two points further in its favour, up for a call and down for
        // a put. Values of 2.00, 2.55 and 3.15 show a first move of 0.550 and a change in the move
        // of 0.0500.
        const double one = GetValue(float(price + sign), strike, days, rowSigma, rate, side);
        const double two = GetValue(float(price + 2 * sign), strike, days, rowSigma, rate, side);
        const double m1 = one - v;
        SetFieldDecimals(d, int16_t(kMoveOne + k), m1, 3);
        SetFieldDecimals(d, int16_t(kMoveTwo + k), (two - one) - m1, 4);
        if (v >= step / 2) {
            const double p = DoublingPrice(price, strike, daysToDate, rowSigma, rate, side, v, step);
            SetPriceField(d, int16_t(kDoubling + k), p, priceFormat);
            // The chance uses the volatility passed in, not the row's implied one, as the target's
            // chance does.
            SetFieldDecimals(d, int16_t(kDoublingChance + k), GetProbability(price, float(p), horizon, sigma), 2);
        } else {  // worth less than half a tick: nothing to double, and no chance of it is shown
            ClearField(d, int16_t(kDoubling + k));
            ClearField(d, int16_t(kDoublingChance + k));
        }
        // Starts as today's value so that the decay below still has a figure when the what-if
        // field is blank.
        double vT = v;
        if (target == price && toExpiration) {
            ClearField(d, int16_t(kWhatIfValues + k));
        } else {
            vT = GetValue(target, strike, daysToDate, rowSigma, rate, side);
            SetPriceField(d, int16_t(kWhatIfValues + k), vT, priceFormat);
        }
        // Time value spread evenly over the days left: a call worth 3.50 at a target of 52 with
        // strike 50 has 1.50 of time value, and over 30 days that is 0.0500 a day.
        const double intrinsic = std::max(0.0, side == kOptionCall ? double(target) - strike : double(strike) - target);
        SetFieldDecimals(d, int16_t(kDecay + k), (vT - intrinsic) / daysToDate, 4);
    }
}

// Loads the daily bars of the record's file, fills the dialog with defaults and runs the first
// calculation. It needs the bar block and option block that OptionChains allocates.
void OptionModelDefault(KWWindowRec* rec) {
    if (!rec) return;
    DialogRef d = GetDialogFromWindow(g.optionChainsDialog);
    OSErr err = rec->bars && rec->optionBlock ? OpnDF(rec->fileSpec, rec) : OSErr(paramErr);
    if (err == noErr) {
        rec->priceFormat = DetermineFormat(rec->priceFormat, rec->securityKind, rec->tick);
        err = GetDailyData(rec);
    }
    if (err != noErr || !d || rec->lastBar < 1) {
        rec->fileSpec.name[0] = 0;  // the next opening tries the file again
        ErrorHandler(err ? err : OSErr(errNoBars));
        return;
    }
    OptionBlock block{};
    block.priceFormat = rec->priceFormat;
    block.volatility = GetTV(rec->bars->close, rec->lastBar);
    block.side = kOptionCall;
    WriteOptionBlock(block, reinterpret_cast<uint8_t*>(rec->optionBlock));
    // A rate already in the field is kept from one security to the next. Otherwise the preferences
    // supply it, and the application's own string list when theirs is empty.
    if (FieldEmpty(d, kRate)) {
        Str255 rate;
        LoadAnyString(g.prefsResFile, kDefaultRateString, rate);
        if (rate[0] == 0) GetIndString(rate, kAppNamesList, kDefaultRateItem);
        SetDialogItemText(d, kRate, rate);
    }
    const float close = rec->bars->close[rec->lastBar];
    SetFieldNumber(d, kPrice, close, rec->priceFormat);
    SetControlItemValue(d, kSideItem, kOptionCall);
    GetExpiration(d, 0);
    SetFieldDate(d, kWhatIfDate, g.today);
    // The ladder starts at the first multiple of 5 at or above the close less 10, fraction
    // dropped: 52.30 gives 42, then 45, so strikes 45 to 65. A close of 10 or less starts at 0,
    // and CalculateCalls clears that row because its strike is not positive.
    double base = std::isfinite(close) ? std::max(0.0, std::trunc(double(close) - 10.0)) : 0.0;
    base = std::min(std::ceil(base / 5.0) * 5.0, 1e9);
    for (int16_t k = 0; k < 5; ++k) SetFieldNumber(d, int16_t(kStrikes + 1 + k), base + 5.0 * k, 0);
    CalculateCalls(d, block.volatility, rec->priceFormat, rec->tick);
    SelectDialogItemText(d, kTarget, 0, 32767);
    rec->activeItem = kTarget;
    rec->modified = 0;
    Str255 title;
    GetIndString(title, kAppNamesList, kTitleItem);
    CatenatePStrings(title, rec->fileSpec.name);
    SetWTitle(d, title);
}

void OptionChains(FSSpec spec) {
    // Taken before the dialog is shown and selected, so it is the window the user came from.
    WindowRef front = FrontWindow();
    if (!g.optionChainsDialog) {
        DialogRef d = CreateMovableDialog(kOptionChainsDialogID);
        KWWindowRec* rec = GetKWWindowPtr(d);
        if (!d || !rec) {
            ErrorHandler(errNoMemory);
            return;
        }
        (void)SetDialogDefaultItem(d, kCalculate);
        // Allocated once with the dialog and reused for each security opened later.
        rec->bars = new BarBlock{};
        rec->optionBlock = reinterpret_cast<Ptr>(new uint8_t[kOptionBlockSize]{});
        g.optionChainsDialog = d;
    }
    DialogRef d = g.optionChainsDialog;
    KWWindowRec* rec = GetKWWindowPtr(d);
    ShowWindow(d);
    SelectWindow(d);
    SetPortWindowPort(d);
    // Opening the same security again only brings the window forward and keeps what was typed. The
    // comparison ignores case. Clearing stops at item 70, which leaves the rate in item 71 alone.
    if (rec && !EqualString(rec->fileSpec.name, spec.name, false, true)) {
        for (int16_t item = kStrikes + 1; item <= kWhatIfDate; ++item) ClearField(d, item);
        rec->activeItem = kTarget;
        // These two fields hold item numbers here, the first strike and the rate.
        rec->plotLeft = kStrikes + 1;
        rec->plotRight = kRate;
        rec->prevWindow = front == d ? nullptr : front;
        // Must be set before OptionModelDefault, which opens this file and blanks the stored name
        // if loading fails.
        rec->fileSpec = spec;
        OptionModelDefault(rec);
    }
    DrawDialog(d);
}
