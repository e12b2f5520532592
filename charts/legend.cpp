// Legend: one line of the reported bar at the top of the chart, overlay values appended
// and wrapped with AdjustY, the pane labels with their values in each pane.
#include "charts/legend.h"

#include <cmath>
#include <cstdio>

#include "charts/axes.h"
#include "charts/compareview.h"
#include "charts/pointfigure.h"
#include "charts/geometry.h"
#include "records/elements.h"
#include "records/studyrec.h"
#include "records/barblock.h"
#include "foundation/dates.h"
#include "foundation/prices.h"
#include "foundation/strings.h"
#include "platform/events.h"
#include "platform/quickdraw.h"
#include "records/globals.h"
#include "records/periodicity.h"
#include "records/windowrec.h"

namespace {
const uint8_t kLineGap[] = {2, ' ', ' '};  // between the lines of a pane's legend
void Cat(Str255 s, const char* t) {
    for (; *t && s[0] < 255; ++t) s[++s[0]] = uint8_t(*t);
}
void CatS(Str255 s, ConstStr255Param t) {
    for (int i = 1; i <= t[0] && s[0] < 255; ++i) s[++s[0]] = t[i];
}
void CatPrice(Str255 s, float v, int16_t f) {
    Str255 t;
    FloatToString(v, f, t);
    CatS(s, t);
}
// A figure computed from the bars (a change, a per cent, a study's value) to the nearest step
// its format shows: the price text cuts after its last digit, which keeps a price held in the
// file's own format as it is stored, but shows 22.7680 as 22.76 at two decimals.
float Rounded(float v, int16_t f) {
    static const double kUnit[7] = {1, 0.1, 0.01, 0.001, 0.0001, 0.00001, 0.000001};
    double unit = f == 10                                     ? 0.025
                  : f == -1 || f == -4 || f == -8 || f == -16 ? 1.0 / 64
                  : f == -2                                   ? 1.0 / 32
                  : f >= 0 && f <= 6                          ? kUnit[f]
                                                              : 0.01;
    if (!std::isfinite(v)) return v;
    return float(std::round(double(v) / unit) * unit);
}
void CatValue(Str255 s, float v, int16_t f) {
    Str255 t;
    LegendFigure(v, f, t);
    CatS(s, t);
}
void DateText(const KWWindowRec* c, int16_t index, Str255 out) {
    ReDate(c->bars->date[index], out);
    if (IsIntraday(c->periodicity)) {
        Str255 t;
        ChartTimeText(int16_t(c->bars->openInterest[index] & 0xFFFF), t);
        Cat(out, " ");
        CatS(out, t);
    }
}
void DrawAt(Str255 s, int16_t x, int16_t y) {
    MoveTo(x, y);
    DrawString(s);
}
// The area runs down to the text's baseline; the erase goes on below it by the font's descent,
// so that a legend drawn again in place (a live trade's) leaves none of the old one's
// descenders behind.
void EraseLegend(int16_t bottom, int16_t right) {
    g.legendRect = Rect{1, 2, bottom, right};
    if (g.printingChart) return;
    FontInfo fi;
    GetFontInfo(&fi);
    Rect erase = g.legendRect;
    erase.bottom = int16_t(erase.bottom + fi.descent);
    EraseRect(&erase);
}
// One overlay item: label in an element's colour, value in element 1, wrapped when needed.
// The fit test counts the value too unless labelOnly says the label alone decides.
void Item(const KWWindowRec* c, int16_t h, int16_t* y, const char* label, int16_t element, float value, int16_t f,
          bool labelOnly = false) {
    Str255 l, v;
    l[0] = 0;
    Cat(l, label);
    LegendFigure(value, f, v);
    Point pen;
    GetPen(&pen);
    if (pen.h + StringWidth(l) + (labelOnly ? 0 : StringWidth(v)) > c->plotRight) AdjustY(h, y);
    ElementFore(element);
    DrawString(l);
    ElementFore(1);
    DrawString(v);
}
float SeriesAt(const StudyRec* s, int line, int16_t index) { return s->series[line] ? s->series[line][index] : 0; }
// A band study's legend items: its average's period while that line is drawn, then its upper
// and lower lines' values (series 1 and 2) after their labels in the lines' element.
void BandItems(const KWWindowRec* c, int16_t h, int16_t* y, const StudyRec* s, int16_t index, const char* upper,
               const char* lower, int16_t element) {
    const int16_t f = c->priceFormat;
    if (s->lineOn[0]) {
        char label[24];
        std::snprintf(label, sizeof label, " MA(%d)=", int(s->params[0]));
        Item(c, h, y, label, 10, SeriesAt(s, 0, index), f, true);
    }
    Item(c, h, y, upper, element, SeriesAt(s, 1, index), f);
    Item(c, h, y, lower, element, SeriesAt(s, 2, index), f);
}
}  // namespace

void LegendFigure(float value, int16_t format, Str255 out) { FloatToString(Rounded(value, format), format, out); }

void AdjustY(int16_t lineHeight, int16_t* y) {
    g.legendRect.top = int16_t(g.legendRect.top + lineHeight);
    g.legendRect.bottom = int16_t(g.legendRect.bottom + lineHeight);
    if (!g.printingChart) EraseRect(&g.legendRect);
    *y = int16_t(*y + lineHeight);
    MoveTo(1, *y);
}

DayNumber ProjectedDate(const KWWindowRec* c, int16_t ahead) {
    int32_t d = c->bars->date[c->lastBar];
    for (int i = 0; i < ahead; ++i) {
        if (c->periodicity == periodMonthly) d += 30;
        else if (c->periodicity == periodWeekly) d += 7;
        else {
            d += 1;
            if (WeekdayIndex(DayNumber(d)) == 5) d += 2;
        }
    }
    return DayNumber(d);
}

void LegendText(const KWWindowRec* c, int16_t index, Str255 out) {
    const BarBlock* b = c->bars;
    int16_t f = c->priceFormat;
    DateText(c, index, out);
    float prev = index > 1 ? b->close[index - 1] : b->close[index];
    float d = b->close[index] - prev;
    float q = prev != 0 && !c->formFlag ? d / prev * 100 : 0;
    Cat(out, " C=");
    CatPrice(out, b->close[index], f);
    if (d > 0) {
        Cat(out, " +");
        CatValue(out, d, f);
        Cat(out, " (");
        CatValue(out, q, f);
        Cat(out, "%) H=");
    } else if (d < 0) {
        Cat(out, " ");
        CatValue(out, d, f);
        Cat(out, " (");
        CatValue(out, std::fabs(q), f);
        Cat(out, "%) H=");
    } else {
        Cat(out, " Unch H=");
    }
    CatPrice(out, b->high[index], f);
    Cat(out, " L=");
    CatPrice(out, b->low[index], f);
    Cat(out, " O=");
    CatPrice(out, b->open[index], f);
}

void buildLegend(KWWindowRec* c, int16_t index, int16_t x) {
    if (!c->bars || c->lastBar < 1 || index < 1) return;
    RGBColor fore, back;
    GetForeColor(&fore);
    GetBackColor(&back);
    if (!g.printingChart) {
        TextMode(srcCopy);
        KWPmBackColor(g.elemColor[elemBackground]);
        ElementFore(1);
    } else {
        KWPmBackColor(0);
    }
    TextFont(g.genevaFont);
    TextSize(c->textSize);
    FontInfo fi;
    GetFontInfo(&fi);
    int16_t h = int16_t(fi.ascent + fi.descent + 1), base = int16_t(fi.ascent + 1);
    int16_t f = c->priceFormat;
    int16_t style = c->chartStyle;
    Str255 text;
    if (index > c->lastBar) {
        Str255 t;
        int16_t ahead = int16_t(index - c->lastBar);
        if (IsIntraday(c->periodicity)) {
            int32_t m = int16_t(c->bars->openInterest[c->lastBar] & 0xFFFF) + ahead * c->minutesPerBar;
            if (m > g.sessionTimes[3]) m = g.sessionTimes[2];
            ChartTimeText(m, text);
        } else {
            ReDate(ProjectedDate(c, ahead), text);
        }
        Cat(text, " Projected Price=");
        Point mouse{};
        GetMouse(&mouse);
        FloatToString(Rounded(ChartYPrice(c, mouse.v), f), f, t);
        CatS(text, t);
        EraseLegend(int16_t(c->plotTop / 2), c->plotRight);
        DrawAt(text, 2, base);
    } else if (style == stylePointFigure) {
        c->activeItem = index;
        PFLegendText(c, PFColumnAt(c, x), text);
        EraseLegend(base, c->plotRight);
        DrawAt(text, 2, base);
    } else if (style == styleRegression) {
        c->activeItem = index;
        RegressionLegend(c, index);
    } else if (style == styleCompare) {
        c->activeItem = index;  // the compare chart's key names its lines
    } else if (style >= 9 && style <= 13) {
        c->activeItem = index;
        const BarBlock* b = c->bars;
        DateText(c, index, text);
        Cat(text, " Adv=");
        CatPrice(text, b->open[index], 0);
        Cat(text, " Decl=");
        CatPrice(text, b->high[index], 0);
        Cat(text, " AV=");
        CatPrice(text, b->close[index], 0);
        Cat(text, " DV=");
        CatPrice(text, float(b->volume[index]), 0);
        EraseLegend(base, c->plotRight);
        DrawAt(text, 2, base);
    } else {
        c->activeItem = index;
        if (g.selectedOverlay > 0) {
            EraseLegend(base, c->plotRight);
            ElementFore(index == c->lastBar ? 5 : 6);
            text[0] = 0;
            Cat(text, index == c->lastBar ? " Please use your mouse to pick the significant high."
                                          : " Please use your mouse to pick the significant low.");
            DrawAt(text, 2, base);
        } else {
            float prev = index > 1 ? c->bars->close[index - 1] : c->bars->close[index];
            ElementFore(c->bars->close[index] - prev < 0 ? 6 : 5);
            if (c->plotTop > 5) {
                LegendText(c, index, text);
                EraseLegend(base, c->plotRight);
                DrawAt(text, 2, base);
                ElementFore(1);
                int16_t y = base;
                if (c->contentHeight > 200 || c->contentHeight == 0) {
                    if (StudyRec* s = c->overStudies[overMovingAverages]) {
                        static const int kTypeIndex[3] = {slotAverageType, slotAverageType2, slotAverageType3};
                        for (int line = 1; line <= 3; ++line) {
                            if (!s->lineOn[line - 1]) continue;
                            int16_t type = c->studyParams[kTypeIndex[line - 1]];
                            char label[40];
                            int period = line - 1 < 3 ? int(s->params[line - 1]) : 0;
                            std::snprintf(label, sizeof label, " %cMA(%d)=",
                                          type == 2   ? 'E'
                                          : type == 3 ? 'W'
                                                      : 'S',
                                          period);
                            Item(c, h, &y, label, int16_t(9 + line), SeriesAt(s, line - 1, index),
                                 s->lineSize[line - 1]);
                        }
                    }
                    if (StudyRec* s = c->overStudies[overVBands]) BandItems(c, h, &y, s, index, " UB=", " LB=", 33);
                    // The envelope's lines are named as the volatility bands' are.
                    if (StudyRec* s = c->overStudies[overPBands]) BandItems(c, h, &y, s, index, " UPB=", " LPB=", 34);
                    if (StudyRec* s = c->overStudies[overKeltner]) {
                        Item(c, h, &y, " UKB=", 64, SeriesAt(s, 0, index), f);
                        Item(c, h, &y, " LKB=", 64, SeriesAt(s, 2, index), f);
                    }
                    if (StudyRec* s = c->overStudies[overParabolics])
                        Item(c, h, &y, " SAR=", 13, SeriesAt(s, 0, index), f);
                    // The Donchian channel's highest high and lowest low, named as the
                    // Keltner channel's lines are: without them its lines stand unexplained.
                    if (StudyRec* s = c->overStudies[overDonchian]) {
                        Item(c, h, &y, " UDC=", 67, SeriesAt(s, 0, index), f);
                        Item(c, h, &y, " LDC=", 67, SeriesAt(s, 1, index), f);
                    }
                }
            }
            for (int k = 1; k < kPaneSlots; ++k) {
                StudyRec* s = c->underStudies[k];
                if (!s) continue;
                if (!g.printingChart) EraseRect(&s->labelRect);
                s->labelRect.right = int16_t(StringWidth(s->label) + 3);
                ElementFore(1);
                TETextBox(s->label + 1, s->label[0], &s->labelRect, teFlushLeft);
                MoveTo(s->labelRect.right, int16_t(s->labelRect.bottom - (c->textSize == 9 ? 1 : 2)));
                bool first = true;
                for (int line = 0; line < 4; ++line) {
                    if (!s->series[line] || !s->lineOn[line]) continue;
                    // Two blanks between the study's label or one line's value and the next
                    // line's label, or the figures read as one ("%K=77%D=79").
                    const uint8_t* label = s->lineLabels[line];
                    if ((!first || s->label[0] > 0) && label[0] > 0 && label[1] != ' ') Move(StringWidth(kLineGap), 0);
                    first = false;
                    KWPmForeColor(s->lineColour[line]);
                    DrawString(label);
                    Str255 v;
                    v[0] = 0;
                    Cat(v, "=");
                    CatValue(v, s->series[line][index], s->lineSize[line]);
                    ElementFore(1);
                    DrawString(v);
                    Point pen;
                    GetPen(&pen);
                    s->labelRect.right = int16_t(pen.h + 1);
                }
            }
        }
    }
    if (!g.printingChart) {
        RGBForeColor(&fore);
        RGBBackColor(&back);
    }
}
