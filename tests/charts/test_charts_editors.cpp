// The in-chart editors run through their dialogs with scripted steps: bar sizes by the rules
// of each bar kind, the end date with its factor, pane parameters, the scale, titles made
// unique, and the what-if bar that never reaches the data file.
#include <gtest/gtest.h>

#include <cstdlib>

#include "charts/charttools.h"
#include "charts/geometry.h"
#include "charts/quickedit.h"
#include "foundation/dates.h"
#include "foundation/prices.h"
#include "platform/sound.h"
#include "records/studyrec.h"
#include "tests/charts/interact_fixture.h"

namespace {
int gBeeps = 0;

struct ChartEditors : InteractTest {
    WindowRef w = nullptr;
    KWWindowRec* c = nullptr;
    std::string shown;  // what the first field showed when the dialog opened
    void OpenDaily(const char* name = "Editors") {
        w = Open(BarFile(name, 300));
        ASSERT_NE(w, nullptr);
        c = GetKWWindowPtr(w);
        FlushEvents(everyEvent, 0);
    }
    // Reads the field, optionally grabs the dialog, types text and confirms.
    void Answer(int16_t item, const std::string& text, const char* grab = nullptr) {
        steps.push_back([this, item, text, grab](DialogRef d) {
            Str255 t;
            GetDialogItemText(d, item, t);
            shown = Text(t);
            if (grab) DrawDialog(d), Grab(d, grab);
            t[0] = uint8_t(text.size());
            std::memcpy(t + 1, text.data(), text.size());
            SetDialogItemText(d, item, t);
            PressReturn();
        });
    }
    static std::string Title(WindowRef win) {
        Str255 t;
        GetWTitle(win, t);
        return Text(t);
    }
    void SetUp() override {
        InteractTest::SetUp();
        gBeeps = 0;
        KWSetBeepHook([](int16_t) { ++gBeeps; });
    }
    void TearDown() override {
        KWSetBeepHook(nullptr);
        InteractTest::TearDown();
    }
};

TEST_F(ChartEditors, BarSizesFollowTheChartsBarKind) {
    OpenDaily();
    // Fifteen-minute bars take sizes in fives: 20 stays, 22 becomes 25.
    c->periodicity = period15Min;
    c->minutesPerBar = 15;
    Answer(3, "20", "editor_700.png");
    EXPECT_TRUE(PointClickOneDialog(c, Point{200, 200}, Point{0, 0}, kBarSizeCode));
    EXPECT_EQ(shown, "15");
    EXPECT_EQ(c->minutesPerBar, 20);
    EXPECT_NE(Title(w).find("20-Minute"), std::string::npos) << Title(w);
    Answer(3, "22");
    EXPECT_TRUE(PointClickOneDialog(c, Point{200, 200}, Point{0, 0}, kBarSizeCode));
    EXPECT_EQ(c->minutesPerBar, 25);
    EXPECT_EQ(c->noSavePrompt, 1);
    Answer(3, "0");
    EXPECT_FALSE(PointClickOneDialog(c, Point{200, 200}, Point{0, 0}, kBarSizeCode)) << "no size below one";
    EXPECT_EQ(c->minutesPerBar, 25);

    // One-minute bars: 3 opens a window of 3-minute bars and leaves the chart as it was.
    c->periodicity = periodMinute;
    c->minutesPerBar = 1;
    EXPECT_FALSE(ApplyBarSize(w, c, 3));
    WindowRef made = FrontWindow();
    ASSERT_NE(made, w);
    EXPECT_EQ(GetKWWindowPtr(made)->minutesPerBar, 3);
    EXPECT_EQ(c->minutesPerBar, 1);
}

// A tick chart's bars come from the tick ring and are never counted as loaded: the bar-size
// editor and the drag zoom both open a chart of its ticks all the same.
TEST_F(ChartEditors, ATickChartsBarSizeAndZoomOpenChartsOfItsTicks) {
    OpenDaily("Ticks");
    c->periodicity = periodTick;
    c->minutesPerBar = 1;
    c->loadedBars = 0;
    RefreshWindow(w);
    const int ticks = c->lastBar;
    ASSERT_GT(ticks, 20);
    EXPECT_FALSE(ApplyBarSize(w, c, 4)) << "the chart itself stays one tick a bar";
    WindowRef made = FrontWindow();
    ASSERT_NE(made, w) << "a chart of 4-tick bars opens";
    KWWindowRec* m = GetKWWindowPtr(made);
    EXPECT_EQ(m->minutesPerBar, 4);
    EXPECT_EQ(m->lastBar, (ticks + 4) / 5) << "each bar opens on a tick and takes four more";
    EXPECT_EQ(c->lastBar, ticks);
    EXPECT_EQ(c->minutesPerBar, 1);

    // A drag across part of the plot opens the ticks under it.
    KWSelectWindow(w);
    SetPortWindowPort(w);
    const int16_t shown = int16_t(std::abs(c->firstBar));
    const int16_t x1 = int16_t(c->plotLeft + 20), x2 = int16_t(c->plotRight - 40);
    const Point from{int16_t(c->plotTop + 30), x1}, to{int16_t(c->plotTop + 30), x2};
    Script({{from, true}, {to, true}, {to, false}});
    DragAndZoom(w, from, c);
    WindowRef z = FrontWindow();
    ASSERT_NE(z, w);
    ASSERT_NE(z, made) << "the drag opened no chart";
    EXPECT_EQ(GetKWWindowPtr(z)->lastBar, PointToIndex(x2, c->plotLeft, c->barSpacing, shown) - 1);
}

TEST_F(ChartEditors, TheEndDateEditorCarriesTheBarSizeOnIntradayCharts) {
    OpenDaily();
    c->periodicity = period5Min;
    c->minutesPerBar = 5;
    Str255 date;
    ReDate(c->bars->date[c->lastBar], date);
    Answer(3, Text(date) + ",15");
    EXPECT_TRUE(PointClickOneDialog(c, Point{200, 200}, Point{0, 0}, 6));
    EXPECT_EQ(shown, Text(date) + ",5");
    EXPECT_EQ(c->minutesPerBar, 15);
    // Confirming it unchanged does nothing.
    ReDate(c->bars->date[c->lastBar], date);
    Answer(3, Text(date) + ",15");
    EXPECT_FALSE(PointClickOneDialog(c, Point{200, 200}, Point{0, 0}, 6));

    // A daily chart's end date moves the window.
    OpenDaily("Daily end");
    c->minutesPerBar = 0;
    Str255 earlier;
    ReDate(c->bars->date[200], earlier);
    Answer(3, Text(earlier));
    EXPECT_TRUE(PointClickOneDialog(c, Point{200, 200}, Point{0, 0}, 6));
    EXPECT_EQ(c->lastBar, 200);
}

TEST_F(ChartEditors, PaneParametersAndTheScale) {
    OpenDaily();
    struct Pane {
        int16_t kind, code, index;
    };
    for (Pane p : {Pane{2, 10, 2}, Pane{17, 18, 36}, Pane{1, 9, 1}}) {
        SCOPED_TRACE(p.kind);
        KWWindowRec r{};
        r.paneTop[p.kind] = 300, r.paneBottom[p.kind] = 340;
        int16_t code = 0, index = 0;
        ASSERT_TRUE(PaneEditorAt(&r, 320, &code, &index));
        EXPECT_EQ(code, p.code);
        EXPECT_EQ(index, p.index);
        EXPECT_FALSE(PaneEditorAt(&r, 300, &code, &index)) << "the pane's edges are outside it";
    }
    // The RSI pane's period through the editor, its study marked for recomputation.
    c->paneTop[2] = 300, c->paneBottom[2] = 340;
    c->underStudies[2] = new StudyRec{};
    c->underStudies[2]->computedFrom = 5;
    c->studyParams[2] = 14;
    Answer(3, "9");
    EXPECT_TRUE(PointClickOneDialog(c, Point{200, 200}, Point{320, 600}, 8));
    EXPECT_EQ(shown, "14");
    EXPECT_EQ(c->studyParams[2], 9);
    EXPECT_EQ(c->underStudies[2]->computedFrom, 0);
    EXPECT_FALSE(PointClickOneDialog(c, Point{200, 200}, Point{10, 600}, 8)) << "in no pane: no dialog";

    // The two-field scale editor: a typed range becomes the fixed scale.
    steps.push_back([this](DialogRef d) {
        DrawDialog(d);
        Grab(d, "editor_699.png");
        SetDialogItemText(d, 4,
                          reinterpret_cast<const uint8_t*>("\x05"
                                                           "80.00"));
        SetDialogItemText(d, 5,
                          reinterpret_cast<const uint8_t*>("\x05"
                                                           "40.00"));
        PressReturn();
    });
    EXPECT_TRUE(PointClickTwoDialog(c, Point{200, 200}, Point{0, 0}, 9));
    EXPECT_EQ(c->userTop, 80.0f);
    EXPECT_EQ(c->userBottom, 40.0f);
}

TEST_F(ChartEditors, TitlesOfTheSameChartGetDigits) {
    OpenDaily();
    WindowRef w2 = OpenChart(c->fileSpec, "Other");
    WindowRef w3 = OpenChart(c->fileSpec, "Another");
    for (WindowRef x : {w2, w3}) {
        KWWindowRec* r = GetKWWindowPtr(x);
        r->chartStyle = c->chartStyle, r->periodicity = c->periodicity, r->minutesPerBar = c->minutesPerBar;
    }
    ResetChartTitle(w, c);
    const std::string base = Title(w);
    ResetChartTitle(w2, nullptr);
    ResetChartTitle(w3, nullptr);
    EXPECT_EQ(Title(w2), base + "2");
    EXPECT_EQ(Title(w3), base + "3");
    ResetChartTitle(w, c);
    EXPECT_EQ(Title(w), base) << "its own title does not count";
}

TEST_F(ChartEditors, TheWhatIfBarNeverReachesTheFile) {
    OpenDaily();
    while (((c->bars->date[c->loadedBars] % 7) + 7) % 7 != 4) --c->loadedBars;  // a Friday last
    c->lastBar = c->loadedBars;
    const int loaded = c->loadedBars;
    const int16_t friday = c->bars->date[loaded];
    const std::vector<uint8_t> before = ReadBytes(home.Path("Editors"));
    auto type = [this](const char* close, const char* grab = nullptr) {
        steps.push_back([close, grab, this](DialogRef d) {
            if (grab) DrawDialog(d), Grab(d, grab);
            const char* v[4] = {"60.00", "62.00", "59.00", close};
            for (int k = 0; k < 4; ++k) {
                Str255 t;
                t[0] = uint8_t(std::strlen(v[k]));
                std::memcpy(t + 1, v[k], t[0]);
                SetDialogItemText(d, int16_t(4 + k), t);
            }
            PressReturn();
        });
    };
    type("61.00", "whatif_202.png");
    EXPECT_TRUE(WhatIfDialog(c));
    EXPECT_EQ(c->lastBar, loaded + 1);
    EXPECT_EQ(c->bars->date[loaded + 1], friday + 3) << "the Monday after";
    EXPECT_EQ(c->bars->close[loaded + 1], 61.0f);
    type("61.50");
    EXPECT_TRUE(WhatIfDialog(c));
    EXPECT_EQ(c->lastBar, loaded + 1) << "overwritten, not added";
    EXPECT_EQ(c->bars->close[loaded + 1], 61.5f);
    // Button 2 removes it.
    steps.push_back([](DialogRef d) {
        Rect r;
        GetDialogItem(d, 2, nullptr, nullptr, &r);
        SetPortWindowPort(d);
        Point p{int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2)};
        LocalToGlobal(&p);
        KWPostEvent(EventRecord{mouseDown, 0, TickCount(), p, 0});
        KWPostEvent(EventRecord{mouseUp, 0, TickCount(), p, btnState});
    });
    EXPECT_TRUE(WhatIfDialog(c));
    EXPECT_EQ(c->lastBar, loaded);
    EXPECT_EQ(c->modified, 0);
    // Scrolled back, applying beeps and changes nothing.
    c->lastBar = int16_t(loaded - 10);
    type("61.00");
    EXPECT_FALSE(WhatIfDialog(c));
    EXPECT_EQ(gBeeps, 1);
    EXPECT_EQ(c->lastBar, loaded - 10);
    c->lastBar = int16_t(loaded);
    type("61.00");
    EXPECT_TRUE(WhatIfDialog(c));
    // Closing with a save leaves the data file as it was.
    answer = 1;
    CloseAnyWindow(w);
    EXPECT_EQ(ReadBytes(home.Path("Editors")), before);
}
}  // namespace
