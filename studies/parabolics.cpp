// The parabolic stop-and-reverse: stops followed from the first bars or from a reversal kept
// in the security's data file, drawn as chevrons; the reports move the kept reversal forward.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "charts/geometry.h"
#include "foundation/resfile.h"
#include "platform/bigendian.h"
#include "platform/resources.h"
#include "records/barblock.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "studies/overframe.h"
#include "studies/overlays.h"
#include "studies/paneframe.h"

namespace {
constexpr ResType kGNRL = FOUR_CC("GNRL");
constexpr float kRising = 1.0f, kFalling = 2.0f;
constexpr int kSaveAfter = 9;  // a kept reversal lies after the ninth bar of its run

constexpr float kLargestStoredPrice = 2147483648.0f;  // 2^31: FloatToString shows nothing beyond

// One step of 0.02, counted: ten of them make exactly the cap, 0.2, which the float sum of
// the steps misses by a unit (0.19999999), so the tenth step takes the cap.
void Step(float& acceleration, int& steps) {
    acceleration = float(acceleration + 0.02);
    if (acceleration > 0.2 || ++steps >= 10) acceleration = 0.2f;
}
}  // namespace

void EncodeParabolicState(const ParabolicState& s, uint8_t out[kParabolicStateBytes]) {
    const float f[6] = {s.direction, s.acceleration, s.extreme, s.previousStop, s.stop, s.date};
    for (int k = 0; k < 6; ++k) PutF32BE(out + 4 * k, f[k]);
}

ParabolicState DecodeParabolicState(const uint8_t* bytes, int32_t size) {
    ParabolicState none{};
    if (!bytes || size < kParabolicStateBytes) return none;
    float f[6];
    for (int k = 0; k < 6; ++k) {
        f[k] = GetF32BE(bytes + 4 * k);
        if (!std::isfinite(f[k])) return none;
    }
    // A date is a whole DayNumber; anything else was not written by this program.
    if ((f[0] != kRising && f[0] != kFalling) || f[5] != std::trunc(f[5]) || f[5] < -32768 || f[5] > 32767) return none;
    // Nor was an acceleration past the step's cap, or a price beyond what price text can show:
    // carried on over the bars such values overflow the stops.
    if (!(f[1] >= 0.0f && f[1] <= 0.2f)) return none;
    for (int k = 2; k <= 4; ++k)
        if (std::fabs(f[k]) > kLargestStoredPrice) return none;
    return ParabolicState{f[0], f[1], f[2], f[3], f[4], f[5]};
}

void DoParabolics(KWWindowRec* c, StudyRec* s) {
    if (!c || !s) return;
    s->firstIndex = c->firstBar;
    s->lastIndex = c->lastBar;
    if (!c->bars) return;
    if (g.studyComputeOnly == 0) {
        CopyPlotGeometry(c, s);
        if (s->computedFrom == 0) {
            TakeOverStyles(c, s, overParabolics);
            s->lineOn[0] = 1;
        }
        const RGBColor fore = BeginPlotClip(c, s);
        Parabolics(c, s, c->bars->date, c->bars->high, c->bars->low, c->bars->close);
        RestoreOsc(fore);
    } else {
        s->drawn = 0;
        s->computedFrom = 0;
        Parabolics(c, s, c->bars->date, c->bars->high, c->bars->low, c->bars->close);
    }
}

void Parabolics(KWWindowRec* c, StudyRec* s, int16_t* dates, float* highs, float* lows, float* closes) {
    if (!ClearStudySeries(s, 0)) return;
    float* stop = s->series[0];
    const int last = OverLast(c);
    if (last >= 3) {
        const int16_t previousFile = CurResFile();
        const int16_t ref = KWOpenResFile(c->fileSpec);
        ParabolicState st{};
        if (ref != kNoResFile) {
            uint8_t raw[kParabolicStateBytes];
            std::memset(raw, 0xFF, sizeof raw);  // what a short block leaves unread is not finite
            if (LoadArray(ref, kGNRL, kParabolicStateBytes, kParabolicStateID, raw) == noErr)
                st = DecodeParabolicState(raw, kParabolicStateBytes);
        }
        if (float(dates[1]) > st.date) st.direction = 0;  // kept before the loaded bars
        const int shown = std::clamp<int>(c->firstBar, 1, last);
        int k = 3;
        float acceleration = 0, extreme = 0, direction = kRising;
        int steps = 0;  // since the start or the last reversal
        if (st.date != 0 && !(float(dates[shown]) < st.date) && st.direction != 0) {
            k = 1;
            while (k < last && float(dates[k]) < st.date) ++k;
            acceleration = st.acceleration;
            direction = st.direction;
            extreme = st.extreme;
            stop[k] = st.stop;
            if (k > 1) stop[k - 1] = st.previousStop;
        } else {
            if (highs[3] >= highs[1] && highs[3] >= highs[2]) direction = kRising;
            else if (lows[3] <= lows[1] && lows[3] <= lows[2]) direction = kFalling;
            else if (closes[3] >= closes[1] && closes[3] >= closes[2]) direction = kRising;
            else direction = kFalling;
            stop[1] = direction == kRising ? lows[1] : highs[1];
            stop[2] = stop[3] = stop[1];
        }
        bool saved = false;
        for (int i = k + 1; i <= last; ++i) {
            const float prev = stop[i - 1];
            bool reversal = false;
            if (direction == kRising) {
                if (lows[i] <= prev) {
                    extreme = std::max(extreme, highs[i]);
                    stop[i] = extreme;
                    acceleration = 0;
                    steps = 0;
                    direction = kFalling;
                    reversal = true;
                } else if (highs[i] > extreme) {
                    extreme = highs[i];
                    Step(acceleration, steps);
                }
            } else {
                if (highs[i] >= prev) {
                    extreme = std::min(extreme, lows[i]);
                    stop[i] = extreme;
                    acceleration = 0;
                    steps = 0;
                    direction = kRising;
                    reversal = true;
                } else if (lows[i] < extreme || extreme == 0) {
                    extreme = lows[i];
                    Step(acceleration, steps);
                }
            }
            if (reversal) {
                if (i > kSaveAfter && !saved) {
                    st = ParabolicState{direction, 0, extreme, prev, stop[i], float(dates[i])};
                    saved = true;
                }
                continue;
            }
            float v;
            if (direction == kRising) {
                v = prev + acceleration * (extreme - prev);
                if (lows[i - 1] < v) v = lows[i - 1];
                if (lows[i] < v) v = lows[i];
                if (v < prev) v = prev;  // a rising stop never falls
            } else {
                v = prev - acceleration * (prev - extreme);
                if (highs[i - 1] > v) v = highs[i - 1];
                if (highs[i] > v) v = highs[i];
                if (v > prev) v = prev;  // a falling stop never rises
            }
            stop[i] = v;
        }
        // Only a reversal of this run is kept: an unchanged block with another date would
        // pair an old reversal with a bar it never belonged to.
        if (!s->drawn && ref != kNoResFile && saved && stop[last] != 0) {
            uint8_t out[kParabolicStateBytes];
            EncodeParabolicState(st, out);
            // A state that is not kept makes the next run start from the first bars.
            (void)SaveArray(ref, kGNRL, kParabolicStateID, out, kParabolicStateBytes);
        }
        if (ref != kNoResFile) CloseResFile(ref);
        if (previousFile != -1) UseResFile(previousFile);
        s->overlayState = int16_t(direction);
    }
    if (!s->drawn) return;
    OverLinePen(s, 0);
    const int w = std::max<int>(1, s->lineWidth[0]);
    for (int i = std::max<int>(1, s->firstIndex); i <= std::min<int>(s->lastIndex, last); ++i) {
        if (stop[i] == 0 || !std::isfinite(stop[i])) continue;  // no value to plot
        const int x = OverX(c, i);
        const int y = OverY(c, stop[i]);
        const int arm = highs[i] < stop[i] ? y - 1 : y + w;
        OverLine(x - w, arm, x, y);
        LineTo(Pix(x + w), Pix(arm));
    }
}
