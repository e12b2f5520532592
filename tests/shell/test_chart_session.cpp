// A chart of the demo list used with the mouse and keys through the event queue: a line drawn
// with Shift-drag, then a Shift+Alt rubber band that opens a chart of the bars under it; an
// alert raised from the chart's menu bar and closed over it.
#include "charts/drawnlines.h"  // before Qt, whose keywords clash with record field names
#include "records/studyrec.h"
#include "charts/geometry.h"
#include "charts/pointfigure.h"
#include "database/dataload.h"
#include "tests/shell/session_fixture.h"

#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>

#include "database/listwindow.h"
#include "platform/alerts.h"
#include "platform/dialogs.h"
#include "platform/geometry.h"
#include "platform/quickdraw.h"
#include "records/menuitems.h"
#include "records/resourceids.h"
#include "records/securityrec.h"
#include "ui/windows.h"

namespace {
void Mouse(WindowRef w, QEvent::Type type, QPoint at, Qt::MouseButtons held, Qt::KeyboardModifiers mods) {
    QWidget* content = w->widget->content;
    QMouseEvent e(type, QPointF(at), content->mapToGlobal(QPointF(at)), Qt::LeftButton, held, mods);
    QApplication::sendEvent(content, &e);
}

// The steps of a drag between two points taken when it starts, with the modifiers held: the
// press, two moves and the release come one step after another while the program's tracking
// loop runs.
void AddDrag(std::vector<std::function<void()>>& steps, WindowRef* w, const QPoint* from, const QPoint* to,
             Qt::KeyboardModifiers mods) {
    steps.push_back([=] { Mouse(*w, QEvent::MouseButtonPress, *from, Qt::LeftButton, mods); });
    steps.push_back([=] { Mouse(*w, QEvent::MouseMove, (*from + *to) / 2, Qt::LeftButton, mods); });
    steps.push_back([=] { Mouse(*w, QEvent::MouseMove, *to, Qt::LeftButton, mods); });
    steps.push_back([=] { Mouse(*w, QEvent::MouseButtonRelease, *to, Qt::NoButton, mods); });
}

// Whether any pixel within one of (h, v) is dark: a drawn line passes there.
bool DarkNear(WindowRef w, int h, int v) {
    for (int dh = -1; dh <= 1; ++dh)
        for (int dv = -1; dv <= 1; ++dv) {
            RGBColor c;
            KWGetPixel(GetWindowPort(w), int16_t(h + dh), int16_t(v + dv), &c);
            if (c.red < 0x8000 && c.green < 0x8000 && c.blue < 0x8000) return true;
        }
    return false;
}
}  // namespace

// The chart opened by the rubber band spreads the bars it covers over its plot, as a chart
// holding only those bars would, and shows the line drawn over them where they now stand.
TEST_F(SessionRun, ARubberBandZoomFillsItsChartAndKeepsTheDrawnLine) {
    WindowRef chart = nullptr, zoomed = nullptr;
    int16_t sourceSpacing = 0;
    int drawnOnSource = 0;
    QPoint lineFrom, lineTo, bandFrom, bandTo;
    // A point at a share of the plot's width and of the price pane's height.
    auto at = [&](double across, double down) {
        const KWWindowRec* c = GetKWWindowPtr(chart);
        return QPoint(int(c->plotRight * across), int(c->plotTop + (c->paneTop[0] - c->plotTop) * down));
    };
    std::vector<std::function<void()>> steps = {
        [&] { OpenRowChart(1); },
        [&] {
            ASSERT_EQ(FrontKind(), kindChart);
            chart = FrontWindow();
            sourceSpacing = Front()->barSpacing;
            // The line lies inside the band's stretch, which is the middle of the plot.
            lineFrom = at(0.4, 0.8), lineTo = at(0.6, 0.3);
            bandFrom = at(0.3, 0.1), bandTo = at(0.7, 0.9);
        },
    };
    AddDrag(steps, &chart, &lineFrom, &lineTo, Qt::ShiftModifier);
    steps.push_back([&] {
        for (const ManualLineNode* n = GetKWWindowPtr(chart)->manualLines; n; n = n->next) ++drawnOnSource;
        Grab(chart, "session_zoom_source.png");
    });
    AddDrag(steps, &chart, &bandFrom, &bandTo, Qt::ShiftModifier | Qt::AltModifier);
    steps.push_back([&] {
        if (FrontWindow() != chart && FrontKind() == kindChart) zoomed = FrontWindow();
    });
    ASSERT_EQ(Script(steps, 150), 0);
    ASSERT_EQ(drawnOnSource, 1) << "the Shift-drag drew one line";
    ASSERT_NE(zoomed, nullptr) << "the rubber band opened a chart";
    KWWindowRec* d = GetKWWindowPtr(zoomed);
    EXPECT_EQ(d->derivedChart, 1);
    Grab(zoomed, "session_zoom_derived.png");
    const int margin = ChartRightMargin(d);
    EXPECT_GT(d->barSpacing, sourceSpacing) << "the bars of two fifths of the plot spread over the whole of it";
    const int right = d->plotRight - ChartBarX(d, d->lastBar);
    EXPECT_GE(right, (margin - 1) * d->barSpacing) << "the margin a full chart has right of its newest bar";
    EXPECT_LT(right, margin * d->barSpacing) << "and no empty room beyond it";
    ASSERT_NE(d->manualLines, nullptr) << "the line drawn over those bars";
    int16_t x1, y1, x2, y2;
    ASSERT_TRUE(PlaceManualLine(d, GetManualLine(d->manualLines), &x1, &y1, &x2, &y2));
    EXPECT_TRUE(DarkNear(zoomed, (x1 + x2) / 2, (y1 + y2) / 2)) << "and drawn";
}

// Help > Orravel Help with no help program installed raises an alert over the chart it was
// chosen in and opens Getting Started; once Return has closed the alert and Ctrl+W the text,
// the screen shows the chart, pixel for pixel, as it showed it before and as drawing it whole
// again shows it.
TEST_F(SessionRun, AnAlertClosedOverAChartLeavesItWhole) {
    KWSetMessageBoxHook(nullptr);  // the alert is shown and answered with a key
    WindowRef chart = nullptr;
    QImage before, after, redrawn;
    bool alertOverChart = false;
    // What the screen shows of the chart's content, from the window system's own copy.
    auto shot = [&] {
        QWidget* content = chart->widget->content;
        const QPoint o = content->mapToGlobal(QPoint(0, 0));
        return content->screen()
            ->grabWindow(0, o.x(), o.y(), content->width(), content->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    std::vector<std::function<void()>> steps = {
        [&] { OpenRowChart(1); },
        [&] {
            ASSERT_EQ(FrontKind(), kindChart);
            chart = FrontWindow();
        },
        [&] {
            before = shot();
            // The menu's choice runs the alert's modal loop: the steps go on inside it.
            EXPECT_TRUE(Choose("Help", "Orravel Help"));
        },
        [&] {
            WindowRef alert = FrontWindow();
            Rect a, c, both;
            alertOverChart = alert && KWIsDialog(alert) && GetWindowBounds(alert, kWindowStructureRgn, &a) == noErr &&
                             GetWindowBounds(chart, kWindowContentRgn, &c) == noErr && SectRect(&a, &c, &both);
            Key(Qt::Key_Return);
        },
        [&] {
            ASSERT_EQ(FrontKind(), kindText) << "Getting Started";
            Key(Qt::Key_W, Qt::ControlModifier);
        },
        [&] { after = shot(); },
        [&] { ForceRedraw(chart); },
        [&] { redrawn = shot(); },
    };
    ASSERT_EQ(Script(steps, 300), 0);
    ASSERT_TRUE(alertOverChart) << "the alert stood over the chart";
    ASSERT_FALSE(before.isNull());
    after.save(QString::fromStdString(BuildDir() + "/grabs/session_chart_after_alert.png"));
    EXPECT_TRUE(after == before) << "the chart as it was before the alert";
    EXPECT_TRUE(after == redrawn) << "the chart as drawing it whole again shows it";
}

namespace {
// The rows between top and bottom that hold a pixel unlike the background in [left, right).
int InkRows(WindowRef w, int left, int right, int top, int bottom) {
    RGBColor back;
    KWGetPixel(GetWindowPort(w), 1, 1, &back);
    int rows = 0;
    for (int v = top; v < bottom; ++v)
        for (int h = left; h < right; ++h) {
            RGBColor c;
            KWGetPixel(GetWindowPort(w), int16_t(h), int16_t(v), &c);
            if (c.red != back.red || c.green != back.green || c.blue != back.blue) {
                ++rows;
                break;
            }
        }
    return rows;
}
// The columns between left and right that hold a pixel unlike the background in [top, bottom).
int InkColumns(WindowRef w, int left, int right, int top, int bottom) {
    RGBColor back;
    KWGetPixel(GetWindowPort(w), 1, 1, &back);
    int columns = 0;
    for (int h = left; h < right; ++h)
        for (int v = top; v < bottom; ++v) {
            RGBColor c;
            KWGetPixel(GetWindowPort(w), int16_t(h), int16_t(v), &c);
            if (c.red != back.red || c.green != back.green || c.blue != back.blue) {
                ++columns;
                break;
            }
        }
    return columns;
}
}  // namespace

// Analysis > Fibonacci > Retracements writes its price box in the chart's own text size, in
// the band above the plot: its letters stand no taller than the legend's above it.
TEST_F(SessionRun, TheFibonacciRatiosAreWrittenAsTheLegendIs) {
    int legendRows = 0, ratioRows = 0, plotTop = 0;
    int status = Script({
        [&] { OpenRowChart(1); },
        [&] {
            ASSERT_EQ(FrontKind(), kindChart);
            HandleMenuChoice((int32_t(kFibonacciID) << 16) | kFibRetracementsItem);
        },
        [&] {
            const KWWindowRec* c = Front();
            ASSERT_NE(c->overStudies[overFibonacci], nullptr);
            plotTop = c->plotTop;
            KWPortFlush(GetWindowPort(FrontWindow()));
            // The legend's line, then the box under it (left of the price scale's labels).
            legendRows = InkRows(FrontWindow(), 2, c->plotRight, 1, plotTop / 2);
            ratioRows = InkRows(FrontWindow(), 2, c->plotRight, plotTop / 2, plotTop);
            Grab(FrontWindow(), "fibonacci_ratios.png");
        },
    });
    EXPECT_EQ(status, 0);
    ASSERT_GT(legendRows, 3) << "the legend is shown";
    ASSERT_GT(ratioRows, 3) << "the ratios are shown";
    EXPECT_LE(ratioRows, legendRows + 1) << "a larger font than the legend's";
}

// End brings a chart scrolled back to its newest bar, its width kept.
TEST_F(SessionRun, EndReturnsAScrolledChartToItsNewestBar) {
    int16_t newest = 0, scrolledTo = 0, endedAt = 0, width = 0, widthAfter = 0;
    std::vector<std::function<void()>> steps = {
        [&] { OpenRowChart(1); },
        [&] {
            ASSERT_EQ(FrontKind(), kindChart);
            const KWWindowRec* c = Front();
            newest = c->bars->date[c->loadedBars];
        },
    };
    for (int i = 0; i < 12; ++i) {
        steps.push_back([] { Key(Qt::Key_Left); });
        steps.push_back(KeyTaken());
    }
    steps.push_back([&] {
        const KWWindowRec* c = Front();
        scrolledTo = c->bars->date[c->lastBar];
        width = int16_t(c->lastBar - std::abs(c->firstBar));
        Key(Qt::Key_End);
    });
    steps.push_back(KeyTaken());
    steps.push_back(Until([] { return AtRest(); }, "the chart drawn again"));
    steps.push_back([&] {
        const KWWindowRec* c = Front();
        endedAt = c->bars->date[c->lastBar];
        widthAfter = int16_t(c->lastBar - std::abs(c->firstBar));
        Grab(FrontWindow(), "chart_after_end.png");
    });
    ASSERT_EQ(Script(steps), 0);
    ASSERT_LT(scrolledTo, newest) << "the left arrow scrolled the chart back";
    EXPECT_EQ(endedAt, newest) << "End shows the newest bar";
    EXPECT_EQ(widthAfter, width);
}

// Borealis Energy's daily chart given five lower panes and four overlays from its Analysis
// menu keeps a price plot twice as tall as any pane; a Donchian channel chosen after them is drawn
// and named in the legend above the plot.
TEST_F(SessionRun, ManyStudiesLeaveThePricesReadableAndTheLegendNamesTheLast) {
    int pricePlot = 0, tallestPane = 0, inkBefore = 0, inkAfter = 0, plotTop = 0;
    std::vector<std::function<void()>> steps = {
        [&] { OpenRowChart(2); },
        [&] {
            ASSERT_EQ(FrontKind(), kindChart);
            Str255 name;
            GetWTitle(FrontWindow(), name);
            ASSERT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]).rfind("Borealis Energy", 0), 0u);
        },
    };
    for (const char* study : {"RSI", "DMI", "Rate of Change", "MACD", "CCI", "Moving Averages", "Volatility Bands",
                              "Parabolics", "Keltner Channels"}) {
        steps.push_back([study] { ASSERT_TRUE(Choose("Analysis", study)) << study; });
        steps.push_back(Until([] { return AtRest(); }, "the study drawn"));
    }
    steps.push_back([&] {
        const KWWindowRec* c = Front();
        ASSERT_EQ(c->paneCount, 5);
        plotTop = c->plotTop;
        pricePlot = c->paneTop[0] - c->plotTop;
        for (int k = 1; k < kPaneSlots; ++k) tallestPane = std::max(tallestPane, c->paneBottom[k] - c->paneTop[k]);
        KWPortFlush(GetWindowPort(FrontWindow()));
        inkBefore = InkRows(FrontWindow(), 2, c->plotRight, 0, plotTop) +
                    InkColumns(FrontWindow(), 2, c->plotRight, 0, plotTop);
        Grab(FrontWindow(), "many_studies.png");
        ASSERT_TRUE(Choose("Analysis", "Donchian Channels"));
    });
    steps.push_back(Until([] { return AtRest(); }, "the channel drawn"));
    steps.push_back([&] {
        const KWWindowRec* c = Front();
        ASSERT_NE(c->overStudies[overDonchian], nullptr);
        KWPortFlush(GetWindowPort(FrontWindow()));
        inkAfter = InkRows(FrontWindow(), 2, c->plotRight, 0, plotTop) +
                   InkColumns(FrontWindow(), 2, c->plotRight, 0, plotTop);
        EXPECT_LE(g.legendRect.bottom, c->plotTop) << "the legend stays above the plot";
        Grab(FrontWindow(), "many_studies_donchian.png");
    });
    ASSERT_EQ(Script(steps), 0);
    // The pane table alone gives the prices 52 pixels beside panes of 51.
    EXPECT_GE(pricePlot, 2 * tallestPane)
        << "the price plot, " << pricePlot << " pixels, against a pane of " << tallestPane;
    EXPECT_GT(inkAfter, inkBefore) << "the channel's values added to the legend";
}

// Helix Pharma's monthly point-and-figure chart, opened from the Charts menu, shows more than
// its newest column; its weekly close line is grabbed for a person to read its date labels.
TEST_F(SessionRun, AMonthlyPointAndFigureChartShowsMoreThanOneColumn) {
    int shown = 0;
    float box = 0;
    std::vector<std::function<void()>> steps = {
        [] {
            MainListBlock()->currentRow = 19;
            HandleMenuChoice((int32_t(kPointFigureMenuID) << 16) | kChartMonthlyItem);
        },
        Until([] { return AtRest() && FrontKind() == kindChart; }, "the chart opened"),
        [&] {
            const KWWindowRec* c = Front();
            ASSERT_EQ(c->chartStyle, stylePointFigure);
            ASSERT_EQ(c->periodicity, periodMonthly);
            const auto* p = reinterpret_cast<const PFColumnBlock*>(c->pfBlock);
            ASSERT_NE(p, nullptr);
            shown = p->columnCount - p->firstColumn + 1;
            box = p->boxSize;
            Grab(FrontWindow(), "pf_monthly.png");
            SelectWindow(g.mainWindow);
            MainListBlock()->currentRow = 19;
            HandleMenuChoice((int32_t(kCloseLineMenuID) << 16) | kChartWeeklyItem);
        },
        Until([] { return AtRest() && FrontKind() == kindChart && Front()->periodicity == periodWeekly; },
              "the weekly chart opened"),
        [] { Grab(FrontWindow(), "line_weekly.png"); },
    };
    ASSERT_EQ(Script(steps), 0);
    EXPECT_GE(shown, 2) << "columns in view at a box of " << box;
}
