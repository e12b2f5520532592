// The calculator (dialog 402): day counts and projected dates, retracement and percent
// levels, counts of bars that touched a price and statistics over a date span of a chart.
#include "analysis/calculator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "ui/dialogkit.h"
#include "foundation/prices.h"
#include "foundation/strings.h"
#include "platform/dialogs.h"
#include "platform/windows.h"
#include "records/barblock.h"
#include "records/globals.h"
#include "ui/dialogwindows.h"

namespace {
// Commands of the calculator read up to three text fields and append lines of text to a results
// area. Calculator opens the window and CalculatorDefault copies dates, scale and bars from the
// chart behind it into the calculator's own record. CountDays works from the fields alone,
// CalcRetrace also falls back on the copied scale, and CountPlusOrMinus and CalcStats go through
// the copied bars, so the copy must come before those two have anything to count. Lines are
// assembled in a ResultLine and leave through DisplayResults.
enum : int16_t { kFirstField = 8, kSecondField = 9, kThirdField = 10, kResults = 11 };
constexpr const char* kPlusMinus = "  \xB1  ";  // two blanks, the plus-minus sign, two blanks

// A result line built from pieces; at most 255 characters reach the results area.
struct ResultLine {
    // Grows freely while pieces are added; the cut to 255 happens in Show, which leaves the text
    // in place.
    std::string text;
    ResultLine& operator<<(const char* s) {
        text += s;
        return *this;
    }
    ResultLine& operator<<(ConstStr255Param p) {
        text.append(reinterpret_cast<const char*>(p + 1), p[0]);
        return *this;
    }
    ResultLine& Price(double v, int16_t format) {
        Str255 t;
        t[0] = 0;
        // A value that is not finite adds nothing, so the label stands without a figure.
        if (std::isfinite(v)) FloatToString(float(v), format, t);
        return *this << t;
    }
    ResultLine& Fixed(double v, int decimals) {
        Str255 t;
        DecimalText(v, decimals, t);
        return *this << t;
    }
    ResultLine& Whole(double v) {
        Str255 t;
        t[0] = 0;
        // Clamped before the cast, since converting a double beyond the int32_t range is undefined
        // in C++. A fraction is dropped toward zero.
        if (std::isfinite(v)) NumToString(int32_t(std::clamp(v, -2147483647.0, 2147483647.0)), t);
        return *this << t;
    }
    ResultLine& Date(DayNumber day) {
        Str255 t;
        ReDate(day, t);
        return *this << t;
    }
    void Show(Boolean clear = false) {
        Str255 p;
        // A Pascal string keeps its length in one byte, hence the limit of 255.
        p[0] = uint8_t(std::min<size_t>(text.size(), 255));
        std::memcpy(p + 1, text.data(), p[0]);
        DisplayResults(p, clear);
    }
};

DialogRef Dialog() { return GetDialogFromWindow(g.calculatorDialog); }

void FieldText(int16_t item, Str255 out) {
    out[0] = 0;
    if (DialogRef d = Dialog()) GetDialogItemText(d, item, out);
}

bool HasPercent(ConstStr255Param t) { return std::memchr(t + 1, '%', t[0]) != nullptr; }

// The text without its last character, read as a number.
float PercentOf(ConstStr255Param t) {
    Str255 s;
    CopyPStrings(t, s);
    // The last character is taken to be the percent sign: "12.5%" is read as 12.5, and a lone "%"
    // gives 0.
    if (s[0]) --s[0];
    float v = 0.0f;
    if (s[0]) StringToFloat(s, &v);
    return std::isfinite(v) ? v : 0.0f;
}

void SelectFirst() {
    if (DialogRef d = Dialog()) SelectDialogItemText(d, kFirstField, 0, 32767);
}

int16_t FormatOf(const KWWindowRec* calc) { return calc ? calc->priceFormat : 2; }

// The bars the calculator copied, pinned to the entries a block holds.
int16_t FirstBar(const KWWindowRec* c) { return int16_t(std::clamp<int>(std::abs(c->firstBar), 1, kMaxChartBars)); }
// The lower bound is 0, not 1, so a record without bars gives a last bar before the first and a
// loop from FirstBar to LastBar runs no pass.
int16_t LastBar(const KWWindowRec* c) { return int16_t(std::clamp<int>(c->lastBar, 0, kMaxChartBars)); }
}  // namespace

void DisplayResults(ConstStr255Param line, Boolean clear) {
    DialogRef d = Dialog();
    if (!d || !line) return;
    if (clear) ClearField(d, kResults);
    KWAppendDialogItemText(d, kResults, line + 1, line[0]);
    // The line end is appended by itself, so that even a line of the full 255 characters gets one.
    const uint8_t cr = '\r';
    KWAppendDialogItemText(d, kResults, &cr, 1);
}

void Calculator() {
    // Taken before the calculator is shown and selected, because afterwards the calculator itself
    // would be the front window.
    WindowRef front = FrontWindow();
    if (!g.calculatorDialog) g.calculatorDialog = CreateMovableDialog(kCalculatorDialogID);
    DialogRef d = Dialog();
    KWWindowRec* calc = GetKWWindowPtr(d);
    if (!d || !calc) return;
    ShowWindow(d);
    SelectWindow(d);
    DrawDialog(d);
    calc->activeItem = kFirstField;
    // In this record plotLeft and plotRight hold item numbers: the first field and the results
    // area.
    calc->plotLeft = kFirstField;
    calc->plotRight = kResults;
    // When the calculator is already in front, the window remembered earlier stays the source of
    // the defaults.
    if (front != d) calc->prevWindow = front;
    CalculatorDefault(calc);
}

void CalculatorDefault(KWWindowRec* calc) {
    DialogRef d = Dialog();
    KWWindowRec* chart = calc ? GetKWWindowPtr(calc->prevWindow) : nullptr;
    if (!d || !chart || chart->windowKind != kindChart || !chart->bars) return;
    // The last index is raised to the first so that both date lookups hit a valid entry, even for
    // a chart whose last bar is 0.
    const int16_t first = FirstBar(chart), last = std::max(LastBar(chart), first);
    calc->firstFileDate = chart->bars->date[first];
    calc->lastFileDate = chart->bars->date[last];
    SetFieldDate(d, kFirstField, calc->firstFileDate);
    SetFieldDate(d, kSecondField, calc->lastFileDate);
    // CountDays reads the two date fields, so they are filled first. It also empties the results
    // area, so the range line has to follow it.
    CountDays(true, false);
    ResultLine range;
    range << "Range = ";
    range.Price(chart->scaleBottom, chart->priceFormat) << " to ";
    range.Price(chart->scaleTop, chart->priceFormat).Show();
    SelectFirst();
    // The calculator keeps its own copy of the bars: the chart may close, and its window
    // go back to the pool for another security, while the calculator stays open.
    calc->priceFormat = chart->priceFormat;
    calc->scaleTop = chart->scaleTop;
    calc->scaleBottom = chart->scaleBottom;
    calc->firstBar = first;
    // The unraised value is stored, so a chart without bars stays empty for the later counts.
    calc->lastBar = LastBar(chart);
    calc->hasVolume = chart->hasVolume;
    // An existing block is reused and overwritten; one is allocated just the first time.
    if (!calc->bars) calc->bars = new BarBlock{};
    *calc->bars = *chart->bars;
}

void CountDays(Boolean clear, Boolean select) {
    DialogRef d = Dialog();
    if (!d) return;
    Str255 a, b;
    FieldText(kFirstField, a);
    FieldText(kSecondField, b);
    (ResultLine() << "From " << a << " to " << b).Show(clear);
    DayNumber d1 = FieldDate(d, kFirstField), d2 = FieldDate(d, kSecondField);
    if (d1 != kUnreadableDate && d2 != kUnreadableDate) {
        // Swapped after the "From" line is shown, so that line keeps the order the user typed.
        if (d2 < d1) std::swap(d1, d2);
        int32_t trading = 0;
        // Both end days count here, while the calendar figure is the plain difference: Monday to
        // Friday of one week gives 4 calendar days and 5 trading days.
        for (int32_t day = d1; day <= d2; ++day) trading += IsWeekday(DayNumber(day));
        (ResultLine() << "Calendar Days = ").Whole(int32_t(d2) - d1).Show();
        (ResultLine() << "Trading Days = ").Whole(trading).Show();
        // A projection never passes the clock's last day.
        const int32_t n = std::min<int32_t>(FieldWhole(d, kThirdField), int32_t(kLastClockDay) - d2);
        if (n > 0) {
            ((ResultLine() << "Projected Date ").Date(DayNumber(d2 + n)) << " in calendar days").Show();
            // Counting starts on the day after the later date, and each weekday passed uses up one
            // of n: from a Friday, 3 trading days lead to Wednesday, while 3 calendar days lead to
            // Monday.
            int32_t day = d2;
            for (int32_t counted = 0; counted < n && day < kLastClockDay;) counted += IsWeekday(DayNumber(++day));
            ((ResultLine() << "Projected Date ").Date(DayNumber(day)) << " in trading days").Show();
        }
    }
    if (select) SelectFirst();
}

void CalcRetrace(KWWindowRec* calc) {
    DialogRef d = Dialog();
    if (!d || !calc) return;
    const int16_t format = FormatOf(calc);
    Str255 first, second, third;
    FieldText(kFirstField, first);
    FieldText(kSecondField, second);
    FieldText(kThirdField, third);
    const bool thirdEmpty = third[0] == 0;
    // The percent sign chooses the calculation. It is looked for in the third field, or in the
    // second when the third is empty; without one the first two fields are the ends of a range.
    if (!HasPercent(thirdEmpty ? second : third)) {
        float a = FieldPrice(d, kSecondField), b = FieldPrice(d, kFirstField);
        // A value below 1, which includes an empty or unreadable field, counts as not given and is
        // replaced by the chart's scale limit. It is written back to the field so that the user
        // sees what was used.
        if (a < 1.0f) {
            a = calc->scaleTop;
            SetFieldNumber(d, kSecondField, a, format);
        }
        if (b < 1.0f) {
            b = calc->scaleBottom;
            SetFieldNumber(d, kFirstField, b, format);
        }
        // Read again because the defaults may just have changed the fields, and the heading must
        // show the figures in use.
        FieldText(kFirstField, first);
        FieldText(kSecondField, second);
        const double high = std::max(a, b), low = std::min(a, b), range = high - low;
        (ResultLine() << "Range = " << first << " to " << second).Show(true);
        static const char* const kEighths[7] = {"1/8", "2/8", "3/8", "4/8", "5/8", "6/8", "7/8"};
        // The modifier mode picks the set of levels, each measured down from the high. With 120
        // and 100, 3/8 gives 120 - 20 * 3 / 8 = 112.500 and .382 gives 112.360.
        if (g.modifierMode == modeControl) {
            for (int k = 1; k <= 7; ++k)
                (ResultLine() << kEighths[k - 1] << " retracement = ").Fixed(high - range * k / 8.0, 3).Show();
        } else if (g.modifierMode == modeOption) {
            (ResultLine() << "1/3 retracement = ").Fixed(high - range * 0.333, 3).Show();
            (ResultLine() << "50% retracement = ").Fixed(high - range * 0.5, 3).Show();
            (ResultLine() << "2/3 retracement = ").Fixed(high - range * 0.667, 3).Show();
        } else {
            (ResultLine() << ".382 retracement = ").Fixed(high - range * 0.382, 3).Show();
            (ResultLine() << ".618 retracement = ").Fixed(high - range * 0.618, 3).Show();
            (ResultLine() << "50% retracement = ").Fixed(high - range * 0.5, 3).Show();
        }
    } else if (thirdEmpty) {
        // A price and a percentage: 50 and "10%" give 55 as the increase and 45 as the decrease.
        const double A = FieldPrice(d, kFirstField), p = PercentOf(second);
        (ResultLine() << first << kPlusMinus << second).Show(true);
        (ResultLine() << second << " Increase = ").Price(A + A * p / 100.0, format).Show();
        (ResultLine() << second << " Decrease = ").Price(A - A * p / 100.0, format).Show();
    } else {
        double high = FieldPrice(d, kFirstField), low = FieldPrice(d, kSecondField);
        if (high < low) std::swap(high, low);
        const double p = PercentOf(third);
        (ResultLine() << "Range = " << first << " to " << second).Show(true);
        // The change is taken on the low, hence the zero test: 120 and 100 give 20.00. With "5%"
        // in the third field the next lines show 126 and 95.
        if (low != 0) (ResultLine() << "% Change High to Low = ").Fixed((high - low) / low * 100.0, 2).Show();
        (ResultLine() << "High + " << third << " = ").Price(high + high * p / 100.0, format).Show();
        (ResultLine() << "Low - " << third << " = ").Price(low - low * p / 100.0, format).Show();
    }
    SelectFirst();
}

void CountPlusOrMinus(KWWindowRec* calc) {
    DialogRef d = Dialog();
    if (!d || !calc) return;
    const double P = FieldPrice(d, kFirstField), D = FieldPrice(d, kSecondField);
    int32_t highs = 0, lows = 0, ranges = 0;
    if (calc->bars) {
        const BarBlock& b = *calc->bars;
        for (int i = FirstBar(calc); i <= LastBar(calc); ++i) {
            // Each comparison adds 0 or 1. For P = 100 and D = 2, a bar with high 101 and low 97
            // counts for the high (99 to 103) and for the daily range, but not for the low (95 to
            // 99). A negative D matches no high or low.
            highs += b.high[i] - D <= P && P <= b.high[i] + D;
            lows += b.low[i] - D <= P && P <= b.low[i] + D;
            ranges += b.low[i] <= P && P <= b.high[i];
        }
    }
    Str255 first, second;
    FieldText(kFirstField, first);
    FieldText(kSecondField, second);
    (ResultLine() << "Count " << first << kPlusMinus << second).Show(true);
    ((ResultLine() << "Within High Range ").Whole(highs) << " times.").Show();
    ((ResultLine() << "Within Low Range ").Whole(lows) << " times.").Show();
    ((ResultLine() << "Within Daily Range ").Whole(ranges) << " times.").Show();
    SelectFirst();
}

void CalcStats(KWWindowRec* calc) {
    DialogRef d = Dialog();
    if (!d || !calc) return;
    DayNumber d1 = FieldDate(d, kFirstField), d2 = FieldDate(d, kSecondField);
    // A date that cannot be read is clamped to the shown range like one outside it.
    if (d2 == kUnreadableDate) d2 = DayNumber(calc->lastFileDate + 1);
    if (d2 < d1) std::swap(d1, d2);
    if (d1 < calc->firstFileDate) {
        d1 = calc->firstFileDate;
        SetFieldDate(d, kFirstField, d1);
    }
    if (d2 > calc->lastFileDate) {
        d2 = calc->lastFileDate;
        SetFieldDate(d, kSecondField, d2);
    }
    const int16_t lastBar = LastBar(calc);
    int16_t first = 1, last = lastBar;
    double highest = calc->scaleBottom, lowest = calc->scaleTop, sum = 0, squares = 0, volume = 0;
    int32_t n = 0, volumeBars = 0;
    if (calc->bars && lastBar >= 1) {
        const BarBlock& b = *calc->bars;
        // The search starts at bar 1, not at the first bar shown. Both scans rely on ascending
        // dates, and in a span that holds bars an end without a bar moves inward: a Saturday start
        // takes Monday's bar.
        for (int16_t i = 1; i <= lastBar; ++i)
            if (b.date[i] >= d1) {
                first = i;
                break;
            }
        for (int16_t i = lastBar; i >= first; --i)
            if (b.date[i] <= d2) {
                last = i;
                break;
            }
        for (int16_t i = first; i <= last; ++i) {
            highest = std::max<double>(highest, b.high[i]);
            lowest = std::min<double>(lowest, b.low[i]);
            // Average and deviation use the middle of each bar's high and low, not its close.
            const double mid = (double(b.high[i]) + b.low[i]) / 2.0;
            sum += mid;
            squares += mid * mid;
            ++n;
            // Bars without volume stay out of the volume average, so they do not pull it down.
            if (b.volume[i] > 0) {
                volume += b.volume[i];
                ++volumeBars;
            }
        }
    }
    Str255 a, b;
    FieldText(kFirstField, a);
    FieldText(kSecondField, b);
    (ResultLine() << "From " << a << " to " << b).Show(true);
    ResultLine range;
    range << "Range = ";
    range.Price(lowest, calc->priceFormat) << " to ";
    range.Price(highest, calc->priceFormat).Show();
    if (n > 0) {
        const double mean = sum / n;
        (ResultLine() << "Ave Price = ").Fixed(mean, 3).Show();
        if (volumeBars > 0) (ResultLine() << "Ave Volume = ").Whole(std::trunc(volume / volumeBars)).Show();
        // The deviation divides by n, not n - 1. Middles of 10 and 14 give a mean of 12, 296 / 2 -
        // 144 = 4 and so 2.000, with a volatility of 16.67. Rounding can push the difference
        // slightly below zero for nearly equal prices, and the square root needs the floor at 0.
        const double sd = std::sqrt(std::max(0.0, squares / n - mean * mean));
        (ResultLine() << "Std Dev = ").Fixed(sd, 3).Show();
        if (mean != 0) (ResultLine() << "Volatility = ").Fixed(sd / mean * 100.0, 2).Show();
    }
    SelectFirst();
}
