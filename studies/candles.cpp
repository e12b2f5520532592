// Candle patterns: every shown bar (and the ten before) classified by its body and shadows,
// its relation to the one or two bars before it and the direction of the last ten bars.
#include <algorithm>
#include <cmath>

#include "records/barblock.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "studies/overlays.h"
#include "studies/paneframe.h"

namespace {
// Walks the bars once from left to right and writes one numeric pattern code per bar into the
// study's first series. The tests run in a fixed order and the first that matches wins, so moving
// one changes the codes. The walk depends on its order: bodies and shadows of earlier bars are
// carried in locals, codes already stored steer later ones, and a three-bar pattern rewrites the
// code of the bar before.
constexpr int kFirstClassified = 11;  // the ten-bar direction needs bars i - 10 .. i - 1
constexpr int kDirectionBars = 10;

enum Direction { neither, up, down };

struct TenBars {
    Direction direction;
    float highest, lowest;
};

// Highest high and lowest low of bars i - 10 .. i - 1, the latest of equal values.
TenBars Direction10(const BarBlock* b, int i) {
    TenBars t{neither, b->high[i - kDirectionBars], b->low[i - kDirectionBars]};
    int h = i - kDirectionBars, m = h;
    for (int k = h + 1; k < i; ++k) {
        if (b->high[k] >= t.highest) t.highest = b->high[k], h = k;
        if (b->low[k] <= t.lowest) t.lowest = b->low[k], m = k;
    }
    // The later extreme decides: a high at i - 2 and a low at i - 7 give up. Neither is left for
    // one bar holding both, as when all ten bars are equal.
    t.direction = h > m ? up : m > h ? down : neither;
    return t;
}

bool Doji(int code) { return code == 21 || code == 22; }
}  // namespace

void FindCandlePatterns(KWWindowRec* c, StudyRec* s) {
    if (!c || !s || !ClearStudySeries(s, 0)) return;
    const BarBlock* b = c->bars;
    if (!b) return;
    float* code = s->series[0];
    // An eighth is exact in binary, so the float comparison is reliable.
    const float tol = c->tick == 0.125f ? 0.05f : c->tick;
    const int last = std::min<int>(c->lastBar, kMaxChartBars);
    float b1 = 0, u1 = 0, l1 = 0, b2 = 0, l2 = 0;
    // The ten extra bars let the carried values, which start at zero, and the stored codes fill in
    // before the first shown bar.
    for (int i = std::max(c->firstBar - kDirectionBars, kFirstClassified); i <= last; ++i) {
        if (b->volume[i] < 0) continue;  // a filled holiday keeps 0
        const float open = b->open[i], close = b->close[i], high = b->high[i], low = b->low[i];
        const float body = close - open;
        const float upper = high - std::max(open, close);
        const float lower = std::min(open, close) - low;
        const float absB = std::fabs(body), twoB = std::fabs(2 * body);
        const int p = b->volume[i - 1] < 0 ? i - 2 : i - 1;
        const int q = p - 1;
        // Read before the star tests, which may replace code[p]; the hammer branch needs the
        // earlier code.
        const int prev = int(code[p]);
        const TenBars ten = Direction10(b, i);
        const bool isUp = ten.direction == up, isDown = ten.direction == down;
        int cd = 0;

        if (isUp && b1 > 0 && body < 0 && open > b->high[p] && close > b->open[p] && close < b->close[p]) cd = 6;
        else if (isDown && b1 < 0 && body > 0 && open < b->low[p] && close > b->close[p] && close < b->open[p]) cd = 5;

        // Three-bar stars, stored on the middle bar whatever this bar becomes.
        const bool longFirst = std::fabs(b2) > std::fabs(2 * b1);
        // Bodies 10 to 12, then 12.5 to 12.8, then 12.4 down to 11.5 store 8 on the middle bar;
        // had it closed at 12.5, its zero body would give 10.
        if (b->open[p] > b->close[q] && open < b->close[p] && b2 > 0 && longFirst && body < 0 && close < b->close[q])
            code[p] = b1 == 0 ? 10 : 8;
        else if (b->open[p] < b->close[q] && open > b->close[p] && b2 < 0 && longFirst && body > 0 &&
                 close > b->close[q])
            code[p] = b1 == 0 ? 9 : 7;

        if (cd == 0 && close < b->close[p] && b->close[p] < b->close[q] && b2 < 0 && b1 < 0 && body < 0 &&
            lower < absB && l1 < std::fabs(b1) && l2 < std::fabs(b2))
            cd = 16;
        if (cd == 0 && b2 > 0 && b1 < 0 && body < 0 && b->low[p] > b->high[q] && std::fabs(b1) < b2) cd = 14;
        if (cd == 0) {
            if (b1 > 0 && b1 > twoB && upper > twoB && lower <= absB) cd = 12;
            else if (b1 < 0 && std::fabs(b1) > twoB && lower > twoB && upper <= absB) cd = 11;
        }
        if (cd == 0 && lower > twoB && lower > 4 * upper && (upper < std::fabs(body / 4) || body <= tol)) {
            // This choice survives only when the bar lies equally far from both ends of the
            // ten-bar range; otherwise the range test below settles 1 or 2.
            if (prev <= 0) cd = isUp ? 1 : isDown ? 2 : (b->close[p] < b->low[q] ? 1 : 2);
            else if (prev == 2 && b->close[p] < close) cd = 2;
            else if (prev == 1 && b->close[p] > close) cd = 1;
            else cd = prev % 2 != 0 ? 2 : 1;
        }
        if (cd == 0) {
            if (isUp && b1 > 0 && body < 0) {
                // After a body from 10 to 12, a fall from 11.5 to 10.5 lies inside it and gives
                // 26, while 12.5 to 9.5 covers it and gives 4. A shared end gives neither.
                if (open < b->close[p] && close > b->open[p]) cd = 26;
                else if (open > b->close[p] && close < b->open[p]) cd = 4;
            } else if (isDown && b1 < 0 && body > 0) {
                if (open > b->close[p] && close < b->open[p]) cd = 13;
                else if (open < b->close[p] && close > b->open[p]) cd = 3;
            }
        }
        if (cd == 0) {
            if (open == low && body > 0 && body > 3 * upper) {
                // A bar of this shape without the down direction stays 0 and skips the remaining
                // tests of the chain.
                cd = isDown ? 19 : 0;
            } else if (open == high && body < 0 && absB > 3 * lower) {
                cd = isUp ? 20 : 0;
            } else if (body > 0 && b1 < 0 && close == b->close[p]) {
                cd = 17;
            } else if (body < 0 && b1 > 0 && close == b->close[p]) {
                cd = 18;
            } else if (close >= open - tol && close <= open + tol) {
                cd = 21;
                if (isUp && ((b1 > 0 && (b1 > l1 + u1 || b2 > 0)) || close == low || open == low)) cd = 22;
                // Reads the codes afresh, so a middle bar just stored as a star no longer counts.
                // Codes 23 and 24 do not count either, so a match ends the run.
                if (Doji(int(code[p])) && Doji(int(code[q]))) {
                    if (b->close[p] > b->close[q] && b->close[p] > close) cd = 24;
                    else if (b->close[p] < b->close[q] && b->close[p] < close) cd = 23;
                }
            }
        }
        // The hammer's two names follow where the bar stands in the ten-bar range.
        if (cd == 1 && ten.highest - high < low - ten.lowest) cd = 2;
        else if (cd == 2 && ten.highest - high > low - ten.lowest) cd = 1;
        code[i] = float(cd);
        // The older values must move before the newer are overwritten. A skipped bar never gets
        // here, so these describe the last bars actually classified.
        b2 = b1, l2 = l1;
        b1 = body, u1 = upper, l1 = lower;
    }
}
