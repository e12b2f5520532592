// The chart-settings dialog, the default-study templates, the pane dialogs and the drawn-line
// page run through their dialogs with scripted steps: fields shown and stored, cancel, storing.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>

#include "charts/chartdefs.h"
#include "charts/drawnlines.h"
#include "charts/geometry.h"
#include "charts/graph.h"
#include "charts/settings.h"
#include "foundation/dates.h"
#include "foundation/prices.h"
#include "foundation/resfile.h"
#include "platform/bigendian.h"
#include "platform/controls.h"
#include "platform/menus.h"
#include "platform/resources.h"
#include "platform/sound.h"
#include "records/studyrec.h"
#include "studies/studyprocs.h"
#include "shell/chartpanes/chartsettings.h"
#include "shell/chartpanes/shiftlines.h"
#include "database/dataload.h"
#include "ui/dialogkit.h"
#include "ui/dialogwindows.h"
#include "tests/charts/interact_fixture.h"
#include "tests/support/dialog_steps.h"

namespace {
// Counts beeps for the running test. The hook that SetUp installs captures nothing, so the count
// lives at namespace scope; SetUp zeroes it first. The tests read it to tell that typed input was
// refused.
int gBeeps = 0;
using dialogsteps::ClickItem;

// Fixture for the dialog tests, and the base of the pane fixtures further down. A test queues its
// steps first and then makes the one call that runs the dialog, because that call comes back when
// the dialog has ended. The fields w, c and dataSpec describe the chart opened last, and prefs is
// the open preferences file that holds the templates and general settings.
struct ChartSettings : InteractTest {
    WindowRef w = nullptr;
    KWWindowRec* c = nullptr;
    FSSpec dataSpec{};
    int16_t prefs = -1;

    // The preferences file is open and published in g.prefsResFile before a test opens a chart, so
    // a template written with WriteTemplate is in place when the chart is made. If the open fails,
    // the assertion leaves the global unset.
    void SetUp() override {
        InteractTest::SetUp();
        gBeeps = 0;
        KWSetBeepHook([](int16_t) { ++gBeeps; });
        FSSpec spec = DataFile("Prefs");
        prefs = KWOpenResFile(spec);
        ASSERT_NE(prefs, -1);
        g.prefsResFile = prefs;
    }
    // Runs even when SetUp failed, hence the check on prefs. The base fixture is torn down while
    // the preferences file is still open, and the global is set to -1 before the file is closed,
    // so it doesn't name a closed file.
    void TearDown() override {
        KWSetBeepHook(nullptr);
        KWSetControlTrackHook(nullptr);
        InteractTest::TearDown();
        g.prefsResFile = -1;
        if (prefs != -1) CloseResFile(prefs);
    }
    // Overwrites w, c and dataSpec, so a test with two charts must save the first record before
    // opening the second. The assertion ends just this helper: after a failed open the test goes
    // on with a null w.
    void OpenChart(const char* name = "Settings", int16_t period = 1) {
        dataSpec = BarFile(name, 300);
        w = Open(dataSpec, 0, period);
        ASSERT_NE(w, nullptr);
        c = GetKWWindowPtr(w);
        // Drops events queued up to this point, so that they don't reach the dialogs run later.
        FlushEvents(everyEvent, 0);
    }
    static std::string Field(DialogRef d, int16_t item) {
        Str255 t;
        GetEditString(d, item, t);
        return Text(t);
    }
    // Builds a Pascal string, whose first byte is the length. The text must have at most 255
    // characters: a longer one would overrun t and wrap the length byte.
    static void Type(DialogRef d, int16_t item, const std::string& text) {
        Str255 t;
        t[0] = uint8_t(text.size());
        std::memcpy(t + 1, text.data(), text.size());
        SetEditString(d, item, t);
    }
    // Clicks each item in turn (one step each), then the button.
    void Clicks(std::vector<int16_t> items, int16_t button) {
        // The item is captured by value because the step runs long after this loop has ended. With
        // an empty list just the button is queued, which is how a test confirms a dialog without
        // touching it.
        for (int16_t item : items) steps.push_back([item](DialogRef d) { ClickItem(d, item); });
        steps.push_back([button](DialogRef d) { ClickItem(d, button); });
    }
    // Reads a stored template as 50 big-endian words. The buffer starts as zeros, so a failed load
    // is reported and gives zeros. EXPECT is used because ASSERT can't be used in a function that
    // returns a value.
    std::array<int16_t, 50> Template(int16_t id) {
        uint8_t raw[100] = {};
        EXPECT_EQ(LoadArray(prefs, kGNRLType, 100, id, raw), noErr) << id;
        std::array<int16_t, 50> words{};
        for (int i = 0; i < 50; ++i) words[size_t(i)] = GetI16BE(raw + 2 * i);
        return words;
    }
    // Words that aren't listed are written as 0. The bytes argument cuts the stored template
    // short: 20 bytes keep words 0 to 9. It must not exceed 100, the size of the buffer.
    void WriteTemplate(int16_t id, std::vector<std::pair<int, int16_t>> words, int bytes = 100) {
        uint8_t raw[100] = {};
        for (auto [word, value] : words) PutU16BE(raw + 2 * word, uint16_t(value));
        ASSERT_EQ(SaveArray(prefs, kGNRLType, id, raw, bytes), noErr);
    }
};

TEST_F(ChartSettings, SwitchesMakeAndFreeStudies) {
    OpenChart();
    ASSERT_EQ(c->overStudies[overFibonacci], nullptr);
    // Only the arcs box: Fibonacci with only its arcs setting.
    steps.push_back([this](DialogRef d) { DrawDialog(d), Grab(d, "chart_settings_139.png"), ClickItem(d, 34); });
    // Joins the step queued above, so item 34, item 82 and button 1 are three steps of a single
    // dialog run.
    Clicks({82}, 1);
    EXPECT_EQ(ResetCharts(w, c), 1);
    StudyRec* f = c->overStudies[overFibonacci];
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lineOn[1], 0);
    EXPECT_EQ(f->lineOn[2], 0);
    EXPECT_EQ(f->lineOn[3], 1);
    EXPECT_EQ(f->drawn, 0);
    // Item 82 brings bull and bear power together; every pane laid out is counted.
    ASSERT_NE(c->underStudies[underBull], nullptr);
    ASSERT_NE(c->underStudies[underBear], nullptr);
    int panes = 0;
    // Slot 0 is left out, so paneCount has to equal the number of filled slots from 1 up.
    for (int k = 1; k < kPaneSlots; ++k) panes += c->underStudies[k] != nullptr;
    EXPECT_EQ(c->paneCount, panes);
    // Confirming again keeps the count; turning arcs and 82 off removes both.
    Clicks({}, 1);
    EXPECT_EQ(ResetCharts(w, c), 0) << "nothing changed";
    // The clicks toggle. Both boxes are on from the first run, so the same two items now switch
    // the studies off.
    Clicks({34, 82}, 1);
    EXPECT_EQ(ResetCharts(w, c), 1);
    EXPECT_EQ(c->overStudies[overFibonacci], nullptr);
    EXPECT_EQ(c->underStudies[underBull], nullptr);
    EXPECT_EQ(c->underStudies[underBear], nullptr);
}

TEST_F(ChartSettings, FieldsShowSizesAndStoreWhatWasTyped) {
    OpenChart();
    // The values are chosen for how their fields show them. Word 2 is shown by field 41 without
    // its sign, so -14 reads 14. Word 11 is in hundredths for field 63, so 150 reads 1.50. Word 6
    // is shown by field 48, and as 32768 doesn't fit a signed word, INT16_MIN reads 32767.
    c->studyParams[2] = -14;
    c->studyParams[11] = 150;
    c->studyParams[6] = INT16_MIN;
    std::string rsi, width, macd;
    steps.push_back([&](DialogRef d) {
        rsi = Field(d, 41), width = Field(d, 63), macd = Field(d, 48);
        // Typed once, before the refused confirmation. The second step doesn't type it again, so
        // finding 234 at the end also shows that the refused attempt kept the other fields' text.
        Type(d, 63, "2.345");
        Type(d, 57, "40000");  // beyond a word: refused, the dialog stays
        ClickItem(d, 1);
    });
    // Runs because the refusal left the dialog open. Field 57 goes to word 13, and 21 fits where
    // 40000 is above the word's limit of 32767.
    steps.push_back([&](DialogRef d) {
        EXPECT_EQ(gBeeps, 1);
        Type(d, 57, "21");
        ClickItem(d, 1);
    });
    EXPECT_EQ(ResetCharts(w, c), 1);
    EXPECT_EQ(rsi, "14");
    EXPECT_EQ(width, "1.50");
    EXPECT_EQ(macd, "32767");
    EXPECT_EQ(c->studyParams[2], 14) << "confirmed unchanged, stored as shown";
    EXPECT_EQ(c->studyParams[11], 234);
    EXPECT_EQ(c->studyParams[13], 21);
    EXPECT_EQ(c->studyParams[6], 32767);
}

TEST_F(ChartSettings, CancelLeavesTheChartAsItWas) {
    OpenChart();
    // Gives the chart an existing overlay study, so that the comparison after Cancel covers a real
    // record and not just empty slots.
    ASSERT_EQ(MakeOverStudy(c, overMovingAverages), noErr);
    // The pointers themselves are saved. Comparing them afterwards also catches a study that was
    // freed and made again with the same settings.
    std::array<StudyRec*, kPaneSlots> over{}, under{};
    for (int k = 0; k < kPaneSlots; ++k) over[size_t(k)] = c->overStudies[k], under[size_t(k)] = c->underStudies[k];
    std::array<int16_t, 100> params{};
    std::copy(c->studyParams, c->studyParams + 100, params.begin());
    const int16_t panes = c->paneCount;
    steps.push_back([](DialogRef d) { Type(d, 41, "3"); });
    // In this dialog button 1 confirms, 2 confirms and stores, and 3 cancels. In the default-study
    // and pane dialogs it is button 2 that cancels.
    Clicks({5, 23, 34, 82}, 3);
    // A result of 1 doesn't mean that the chart changed: here it comes back with the studies,
    // parameters and pane count as they were.
    EXPECT_EQ(ResetCharts(w, c), 1) << "the toggles are reported, not applied";
    for (int k = 0; k < kPaneSlots; ++k) {
        EXPECT_EQ(c->overStudies[k], over[size_t(k)]) << k;
        EXPECT_EQ(c->underStudies[k], under[size_t(k)]) << k;
    }
    EXPECT_TRUE(std::equal(params.begin(), params.end(), c->studyParams));
    EXPECT_EQ(c->paneCount, panes);
}

TEST_F(ChartSettings, OkAndStoreWritesTemplateBlocksAndPreferences) {
    WriteTemplate(5587, {{34, 2}, {35, 7}, {42, 9}, {49, 1}});
    OpenChart();
    c->barSpacing = 6;
    g.generalPrefs.rightMarginBars = 3;
    // Read before the dialog because item 5 flips it. The expected template word follows from this
    // state, so the test holds whether the chart opens with stochastics on or off.
    const bool stochOn = c->underStudies[underStochastics] != nullptr;
    // Item 71 is the right margin. It goes from 3 to 5 here and is looked for below, both in
    // g.generalPrefs and in the first word of the stored general block.
    steps.push_back([](DialogRef d) { Type(d, 71, "5"); });
    Clicks({5, 26}, 2);  // stochastics flipped, Gann's first setting on
    EXPECT_EQ(ResetCharts(w, c), 1);
    auto t = Template(5587);
    // Word 0 is the chart's bar spacing. In the two study words that follow, 2 means on and 1
    // means off, so stochastics that were on before the flip must now read 1.
    EXPECT_EQ(t[0], 6);
    EXPECT_EQ(t[1], stochOn ? 1 : 2);
    EXPECT_EQ(t[2], c->underStudies[underRSI] ? 2 : 1);
    EXPECT_EQ(t[24], 0) << "no Fibonacci setting";
    EXPECT_EQ(t[25], 2) << "a Gann setting";
    EXPECT_EQ(t[47], 1);
    EXPECT_EQ(t[48], 0);
    // Words without a control keep the stored template's values.
    EXPECT_EQ(t[34], 2);
    EXPECT_EQ(t[35], 7);
    EXPECT_EQ(t[42], 9);
    EXPECT_EQ(t[49], 1);
    int16_t block[100];
    // The parameter block is stored under the same number, 3000, in two places: the chart's own
    // data file and the preferences file. Both must match the record in memory.
    int16_t data = KWOpenResFile(dataSpec);
    ASSERT_NE(data, -1);
    ASSERT_EQ(LoadStudyParams(data, 3000, block), noErr);
    CloseResFile(data);
    EXPECT_TRUE(std::equal(block, block + 100, c->studyParams));
    ASSERT_EQ(LoadStudyParams(prefs, 3000, block), noErr);
    EXPECT_TRUE(std::equal(block, block + 100, c->studyParams));
    uint8_t general[kGeneralPrefsSize];
    ASSERT_EQ(LoadArray(prefs, kGNRLType, kGeneralPrefsSize, kGeneralPrefsID, general), noErr);
    EXPECT_EQ(GetI16BE(general), 5);
    EXPECT_EQ(g.generalPrefs.rightMarginBars, 5);
}

TEST_F(ChartSettings, TemplatesByPeriodicityReachTheirOwnCharts) {
    // Template 5587 serves daily charts, 5588 weekly and 5589 monthly. Word 12 is volume, with 1
    // for off and 2 for on, so of the two charts opened below the weekly one alone gets a volume
    // pane.
    WriteTemplate(5587, {{12, 1}});
    WriteTemplate(5588, {{12, 2}});  // weekly: volume on
    OpenChart("Daily");
    WindowRef daily = w;
    // Saved because the second OpenChart replaces w and c.
    KWWindowRec* dailyRec = c;
    OpenChart("Weekly", 2);
    KWWindowRec* weeklyRec = c;
    ASSERT_EQ(dailyRec->underStudies[underVolume], nullptr);
    ASSERT_NE(weeklyRec->underStudies[underVolume], nullptr);
    bool weeklyShown = false;
    // Daily: MACD on; switching to weekly saves 5587 and shows 5588.
    steps.push_back([](DialogRef d) {
        // Item 4 is the periodicity pop-up, and 1 is daily. In this dialog the box for template
        // word n is item n + 4: item 10 is word 6, MACD, and item 16 is word 12, volume.
        EXPECT_EQ(GetItemState(d, 4), 1);
        EXPECT_EQ(GetItemState(d, 10), 0);
        DrawDialog(d);
        ClickItem(d, 10);
    });
    steps.push_back([](DialogRef d) {
        // The hook stands in for the user's choice while a control is tracked. Answering 2 makes
        // the pop-up choose weekly.
        KWSetControlTrackHook([](ControlRef, ControlPartCode) { return int16_t(2); });
        ClickItem(d, 4);
    });
    steps.push_back([this, &weeklyShown](DialogRef d) {
        // The click of the step before was handled after that step had returned, so this is the
        // first place where the hook can be cleared and the weekly boxes read.
        KWSetControlTrackHook(nullptr);
        weeklyShown = GetItemState(d, 16) == 1 && GetItemState(d, 10) == 0;
        DrawDialog(d);
        Grab(d, "default_studies_140.png");
        ClickItem(d, 2);  // cancel: the weekly template stays as it is
    });
    EXPECT_TRUE(PreSetCharts());
    EXPECT_TRUE(weeklyShown);
    // Written by the switch to weekly, before the dialog was cancelled. Cancel drops the weekly
    // template on show and not what the switch had already saved, which is also why PreSetCharts
    // returned true.
    EXPECT_EQ(Template(5587)[6], 2);
    EXPECT_EQ(Template(5588)[6], 0) << "untouched";
    EXPECT_NE(dailyRec->underStudies[underMACD], nullptr) << "open daily chart takes it";
    EXPECT_EQ(weeklyRec->underStudies[underMACD], nullptr);
    EXPECT_NE(weeklyRec->underStudies[underVolume], nullptr);
    (void)daily;

    // Once changed, each later switch saves the template shown.
    steps.push_back([](DialogRef d) { ClickItem(d, 9); });
    // This run goes daily, weekly, monthly. The first switch saves 5587 with word 5 turned on, the
    // second saves 5588, and button 1 then saves 5589. Volume was on in the weekly boxes and 5589
    // has no stored template to replace them, so word 12 arrives there as 2.
    steps.push_back([](DialogRef d) {
        KWSetControlTrackHook([](ControlRef, ControlPartCode) { return int16_t(2); });
        ClickItem(d, 4);
    });
    steps.push_back([](DialogRef d) {
        KWSetControlTrackHook([](ControlRef, ControlPartCode) { return int16_t(3); });
        ClickItem(d, 4);
    });
    steps.push_back([](DialogRef d) { KWSetControlTrackHook(nullptr), ClickItem(d, 1); });
    EXPECT_TRUE(PreSetCharts());
    EXPECT_EQ(Template(5587)[5], 2);
    EXPECT_EQ(Template(5588)[12], 2) << "shown, saved unchanged";
    EXPECT_EQ(Template(5589)[12], 2) << "absent: the boxes as they were, now monthly's";
}

TEST_F(ChartSettings, DamagedTemplatesAndWordsNeverCrash) {
    // A template of 20 bytes: the words it holds, the rest read as 0.
    WriteTemplate(5587, {{1, 2}, {9, 2}}, 20);
    bool shown = false;
    steps.push_back([&](DialogRef d) {
        // Items 5 and 13 are words 1 and 9, and word 9 is the last that 20 bytes hold. Item 26 is
        // word 22, past the end, so its box must be off.
        shown = GetItemState(d, 5) == 1 && GetItemState(d, 13) == 1 && GetItemState(d, 26) == 0;
        ClickItem(d, 1);
    });
    EXPECT_FALSE(PreSetCharts());
    EXPECT_TRUE(shown);
    // OK and store over the short template writes a whole one.
    OpenChart();
    c->studyParams[69] = 99;  // no such average type: the pop-up's minimum, a change
    // No item is clicked, so the result of 1 comes from the average type alone: 99 is shown as 1,
    // which differs from the stored word when the dialog is confirmed.
    Clicks({}, 2);
    EXPECT_EQ(ResetCharts(w, c), 1);
    EXPECT_EQ(Template(5587)[49], 0);
    EXPECT_EQ(c->studyParams[69], 1);
    // No dialog to show: nothing changes.
    steps.clear();
    // Null for both the window and the record must be accepted and reported as no change.
    ASSERT_EQ(ResetCharts(nullptr, nullptr), 0);
}
}  // namespace

namespace {
// Adds a click point for a given lower pane, for the dialogs that a double click in a pane opens.
struct LowerPane : ChartSettings {
    // Draws the chart first, because paneTop and paneBottom must match the panes that exist now.
    // Adding a study can move the others, so take a new point after each MakeUnderStudy. A Point
    // is vertical first: the middle of the pane's height, 100 across.
    Point InPane(int16_t kind) {
        Graph(w);
        return Point{int16_t((c->paneTop[kind] + c->paneBottom[kind]) / 2), 100};
    }
};

TEST_F(LowerPane, MacdPageShowsItsStylesAndNumbersAndStoresTheBlock) {
    OpenChart();
    ASSERT_EQ(MakeUnderStudy(c, underMACD), noErr);
    // These three words fill fields 6, 7 and 8 in this order, which is why the fields read 9, 12
    // and 26.
    c->studyParams[6] = 9, c->studyParams[55] = 12, c->studyParams[56] = 26;
    const Point at = InPane(underMACD);
    std::string shown;
    int styleBoxes = 0;
    steps.push_back([&](DialogRef d) {
        for (int16_t item = 6; item <= 8; ++item) shown += Field(d, item) + " ";
        for (int16_t item = 9; item <= 17; ++item) {
            // Starts as a value that is no item type, so an item that GetDialogItem doesn't fill
            // in isn't counted as a style box.
            DialogItemType type = 99;
            GetDialogItem(d, item, &type, nullptr, nullptr);
            styleBoxes += type == kUserDialogItem;
        }
        DrawDialog(d);
        Grab(d, "lower_pane_macd_600.png");
        Type(d, 6, "7");
        ClickItem(d, 1);
    });
    EXPECT_EQ(DoubleClickDialog(c, at), 1);
    EXPECT_EQ(shown, "9 12 26 ");
    EXPECT_EQ(styleBoxes, 9) << "three line styles";
    EXPECT_EQ(c->studyParams[6], 7);
    EXPECT_EQ(c->underStudies[underMACD]->computedFrom, 0);
    int16_t block[100];
    int16_t data = KWOpenResFile(dataSpec);
    ASSERT_NE(data, -1);
    ASSERT_EQ(LoadStudyParams(data, 3000, block), noErr);
    CloseResFile(data);
    // The changed period is in the data file as soon as the dialog has closed, without a separate
    // store.
    EXPECT_EQ(block[6], 7);
    int16_t colours[100] = {};
    // Just the success of the load is checked: 200 bytes must be there under number 2021. The
    // words are left in file byte order and aren't compared.
    EXPECT_EQ(LoadArray(prefs, kGNRLType, 200, 2021, colours), noErr) << "element tables saved";

    // A number beyond a word is refused; Cancel after a change still reports it.
    steps.push_back([](DialogRef d) { Type(d, 7, "70000"), ClickItem(d, 1); });
    // The refused 70000 left the dialog open, so a second step is needed to end it. Word 55 then
    // still holds 12.
    steps.push_back([](DialogRef d) { ClickItem(d, 7), ClickItem(d, 2); });
    EXPECT_EQ(DoubleClickDialog(c, at), 1);
    EXPECT_EQ(gBeeps, 1);
    EXPECT_EQ(c->studyParams[55], 12);
}

// Each display pop-up names its values in their order, and the one chosen is the option the
// pane study reads: the ROC and the MACD draw lines for 2 and a histogram otherwise, the
// stochastics take 1 for the simple %D.
TEST_F(LowerPane, DisplayPopUpsSayWhatThePaneDraws) {
    OpenChart();
    // The field kind is the pane's study slot, item is the pop-up's item number in that pane's
    // page, and option is the index into studyOptions that the choice is stored at.
    const struct {
        int16_t kind, item, option;
        std::vector<std::string> labels;
    } pages[] = {
        {underMACD, 19, 0, {"Histogram", "Lines"}},
        {underROC, 18, 1, {"Histogram", "Lines"}},
        {underStochastics, 18, 2, {"Simple %D", "Smoothed %D"}},
    };
    // Static because the hook captures nothing and is called after the step that sets the value
    // has returned.
    static int16_t chosen;
    for (const auto& p : pages) {
        ASSERT_EQ(MakeUnderStudy(c, p.kind), noErr);
        for (int16_t value = 1; value <= 2; ++value) {
            std::vector<std::string> shown;
            steps.push_back([&](DialogRef d) {
                ControlRef ctl = nullptr;
                GetDialogItemAsControl(d, p.item, &ctl);
                MenuRef m = ctl ? GetControlPopupMenuHandle(ctl) : nullptr;
                // With no control or menu the loop doesn't run. The list stays empty and the
                // comparison of labels fails, instead of the step calling the menu functions with
                // null.
                for (int16_t i = 1; m && i <= CountMenuItems(m); ++i) {
                    Str255 t;
                    GetMenuItemText(m, i, t);
                    shown.emplace_back(reinterpret_cast<const char*>(t + 1), t[0]);
                }
                chosen = value;
                KWSetControlTrackHook([](ControlRef, ControlPartCode) { return chosen; });
                ClickItem(d, p.item);
            });
            // Confirming needs its own step, since the pop-up's click is handled once the step
            // before has returned.
            steps.push_back([](DialogRef d) { ClickItem(d, 1); });
            EXPECT_EQ(DoubleClickDialog(c, InPane(p.kind)), 1);
            ASSERT_EQ(shown, p.labels) << "pane kind " << p.kind;
            // Menu values start at 1 and the labels at 0. The expected option is chosen by the
            // label at that position and not by the number, so swapping two menu entries without
            // swapping what they store makes the test fail.
            const std::string& label = p.labels[size_t(value - 1)];
            const int16_t option = g.generalPrefs.studyOptions[p.option];
            if (label == "Lines") EXPECT_EQ(option, 2) << "pane kind " << p.kind;
            else if (label == "Histogram") EXPECT_NE(option, 2) << "pane kind " << p.kind;
            else if (label == "Simple %D") EXPECT_EQ(option, 1);
            else EXPECT_NE(option, 1);
        }
    }
}

TEST_F(LowerPane, PanesWithoutAPageOpenNothingAndStochasticsOffersTwo) {
    OpenChart();
    ASSERT_EQ(MakeUnderStudy(c, underBull), noErr);
    // No dialog should run this step. If one opens, the step records the failure and clicks button
    // 2, so the dialog ends and the test can go on.
    steps.push_back([](DialogRef d) {
        ADD_FAILURE() << "a dialog opened";
        ClickItem(d, 2);
    });
    EXPECT_EQ(DoubleClickDialog(c, InPane(underBull)), 0);
    EXPECT_EQ(DoubleClickDialog(c, Point{2, 100}), 0) << "the price plot";
    // The guard step above wasn't used up. Left in the queue, it would run in the next dialog and
    // report a false failure.
    steps.clear();
    ASSERT_EQ(MakeUnderStudy(c, underStochastics), noErr);
    ASSERT_EQ(MakeUnderStudy(c, underVolume), noErr);
    g.generalPrefs.studyOptions[2] = 1;  // a stored choice outside the menu would be a change
    // The page is opened twice, because the pop-up must still offer two choices on the second
    // opening and not gain entries from the first.
    for (int run = 0; run < 2; ++run) {
        int16_t choices = 0;
        steps.push_back([&](DialogRef d) {
            ControlRef ctl = nullptr;
            GetDialogItemAsControl(d, 18, &ctl);
            choices = ctl ? GetControlMaximum(ctl) : 0;
            ClickItem(d, 2);
        });
        EXPECT_EQ(DoubleClickDialog(c, InPane(underStochastics)), 0);
        EXPECT_EQ(choices, 2) << "run " << run;
    }
    steps.push_back([this](DialogRef d) { DrawDialog(d), Grab(d, "lower_pane_volume_600.png"), ClickItem(d, 2); });
    EXPECT_EQ(DoubleClickDialog(c, InPane(underVolume)), 0);
}
}  // namespace

namespace {
// Fixture for the dialog that a double click on the price plot opens. It adds reading a stored
// display block and choosing one of the dialog's pages.
struct PricePane : ChartSettings {
    // Reads a display block of six floats back from the chart's data file, so a test compares what
    // was stored and not the record in memory. Index 3 is the top of the user's scale and index 4
    // the bottom, where 0 means automatic.
    std::array<float, 6> Display(int16_t id) {
        std::array<float, 6> v{};
        int16_t data = KWOpenResFile(dataSpec);
        EXPECT_NE(data, -1);
        EXPECT_EQ(LoadDisplayBlock(data, id, v.data()), noErr) << id;
        CloseResFile(data);
        return v;
    }
    // Item 5 is the page pop-up, and entry is the menu value to choose. The new page is on show
    // from the next step on, so a test has to read its fields there and not in the step that calls
    // this.
    static void ChoosePage(DialogRef d, int16_t entry) {
        static int16_t chosen;
        chosen = entry;
        // The hook answers when the click is handled, after this step: TearDown clears it.
        KWSetControlTrackHook([](ControlRef, ControlPartCode) { return chosen; });
        ClickItem(d, 5);
    }
};

TEST_F(PricePane, ScaleFieldsAutoAndPageSwitchApplyFirst) {
    OpenChart();
    c->userTop = 80, c->userBottom = 40;
    Graph(w);
    std::string top;
    steps.push_back([&](DialogRef d) {
        top = Field(d, 6);
        DrawDialog(d), Grab(d, "price_pane_bars_2900.png");
        ClickItem(d, 1);  // nothing changed
    });
    EXPECT_EQ(DoubleClickMain(c), 0);
    EXPECT_EQ(top, "80.00");
    // Fields 6 and 7 are the top and bottom of the scale. The word auto is stored as 0, and the
    // other end keeps its 40.
    steps.push_back([](DialogRef d) { Type(d, 6, "auto"), ClickItem(d, 1); });
    EXPECT_EQ(DoubleClickMain(c), 1);
    EXPECT_EQ(c->userTop, 0) << "automatic again";
    EXPECT_EQ(c->userBottom, 40);
    EXPECT_EQ(Display(3050)[3], 0);
    EXPECT_EQ(Display(3050)[4], 40);

    // A changed scale is applied and saved at the switch to an overlay page; Cancel keeps it.
    ASSERT_EQ(MakeOverStudy(c, overLines), noErr);
    bool onOverlay = false;
    // Changes the bottom to 35 and leaves the page without pressing OK. The switch itself must
    // apply and store it, because the next step cancels.
    steps.push_back([](DialogRef d) { Type(d, 7, "35"), ChoosePage(d, 2); });
    steps.push_back([&](DialogRef d) {
        // The page is recognised by its contents: more items than 8, and field 6 showing parameter
        // 73.
        onOverlay = CountDITL(d) > 8 && Field(d, 6) == std::to_string(c->studyParams[73]);
        KWElementSlotOf(GetWRefCon(d), 9)->value = 5;  // a pattern chosen for the first pair
        ClickItem(d, 2);
    });
    EXPECT_EQ(DoubleClickMain(c), 1);
    EXPECT_TRUE(onOverlay);
    EXPECT_EQ(c->userBottom, 35);
    EXPECT_EQ(Display(3050)[4], 35);
    EXPECT_NE(g.elemPattern[28], 5) << "cancelled on the overlay page";

    // The pattern reaches element 28 and the stored table on OK (the test sets the box's
    // record slot where a click would pop up the pattern menu).
    steps.push_back([](DialogRef d) { ChoosePage(d, 2); });
    // The same choice as in the cancelled run, now confirmed, so the two runs differ in the button
    // and in field 6, whose 9 goes to parameter 73.
    steps.push_back([](DialogRef d) {
        KWElementSlotOf(GetWRefCon(d), 9)->value = 5;
        Type(d, 6, "9");
        ClickItem(d, 1);
    });
    EXPECT_EQ(DoubleClickMain(c), 1);
    EXPECT_EQ(g.elemPattern[28], 5);
    EXPECT_EQ(c->studyParams[73], 9);
    int16_t patterns[99] = {};
    uint8_t raw[198];
    ASSERT_EQ(LoadArray(prefs, kGNRLType, 198, 2020, raw), noErr);
    // The table is stored as 99 big-endian words, 198 bytes, so each one is converted before the
    // comparison.
    for (int i = 0; i < 99; ++i) patterns[i] = GetI16BE(raw + 2 * i);
    EXPECT_EQ(patterns[28], 5);
}

TEST_F(PricePane, PagesByStyleAndPointAndFigureBlock) {
    OpenChart();
    c->chartStyle = styleCandles;
    Graph(w);
    steps.push_back([this](DialogRef d) { DrawDialog(d), Grab(d, "price_pane_candles_2901.png"), ClickItem(d, 2); });
    EXPECT_EQ(DoubleClickMain(c), 0);
    c->chartStyle = stylePointFigure;
    c->pfBoxSize = 0.5f, c->pfReversal = 3;
    c->userTop = 70, c->userBottom = 45;
    Graph(w);
    steps.push_back([this](DialogRef d) {
        DrawDialog(d), Grab(d, "price_pane_pf_2903.png");
        Type(d, 6, "1.00"), Type(d, 7, "Auto"), ClickItem(d, 1);
    });
    EXPECT_EQ(DoubleClickMain(c), 1);
    EXPECT_FLOAT_EQ(c->pfBoxSize, 1.0f);
    EXPECT_EQ(c->pfReversal, 3);
    const auto v = Display(DisplayBlockID(stylePointFigure, 1));
    // Index 0 is the box size and index 2 the reversal. The scale of 70 to 45 set before the
    // dialog must be stored unchanged at indexes 3 and 4.
    EXPECT_EQ(v, (std::array<float, 6>{1.0f, 0, 3, 70, 45, 0}));
    // The regression view opens on its own page with no fields.
    c->chartStyle = styleRegression;
    int16_t items = 0;
    DialogItemType six = 99;
    steps.push_back([&](DialogRef d) {
        items = CountDITL(d);
        GetDialogItem(d, 6, &six, nullptr, nullptr);
        ClickItem(d, 1);
    });
    EXPECT_EQ(DoubleClickMain(c), 0);
    EXPECT_GT(items, 5);
    // The top bit of an item type marks a disabled item. Masking it off lets the check catch an
    // edit field whether or not it is enabled.
    EXPECT_NE(six & 0x7F, kEditTextDialogItem);
    // A style without a page item list leaves the dialog its fixed items.
    c->chartStyle = 5;
    // Five is the number of fixed items, which is why the regression page above had to have more
    // than 5.
    steps.push_back([&](DialogRef d) { items = CountDITL(d), ClickItem(d, 1); });
    EXPECT_EQ(DoubleClickMain(c), 0);
    EXPECT_EQ(items, 5);
}

TEST_F(PricePane, BreadthChartsOfferOnlyTheChartPage) {
    // Opened by hand because OpenChart passes neither a first day nor the last argument. With 7
    // there, the chart opens in style 10, which the test confirms before going on.
    dataSpec = BarFile("Breadth", 300, 9000, 7);
    w = Open(dataSpec, 0, 1);
    ASSERT_NE(w, nullptr);
    c = GetKWWindowPtr(w);
    ASSERT_EQ(c->chartStyle, 10);
    // Makes an overlay that has a page of its own on a price chart. The count of enabled entries
    // must still be 1.
    ASSERT_EQ(MakeOverStudy(c, overMovingAverages), noErr);
    int enabled = 0;
    std::string period;
    steps.push_back([&](DialogRef d) {
        ControlRef ctl = nullptr;
        GetDialogItemAsControl(d, 5, &ctl);
        MenuRef m = GetControlPopupMenuHandle(ctl);
        for (int16_t i = 1; i <= CountMenuItems(m); ++i) enabled += IsMenuItemEnabled(m, i);
        period = Field(d, 6);
        Type(d, 6, "21");
        ClickItem(d, 1);
    });
    EXPECT_EQ(DoubleClickMain(c), 1);
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(g.generalPrefs.breadthPeriods[0], 21);
}
}  // namespace

namespace {
TEST_F(PricePane, AnchorDatesWithinTheShownBarsMoveTheAnchors) {
    OpenChart();
    ASSERT_EQ(MakeOverStudy(c, overFibonacci), noErr);
    ASSERT_EQ(MakeOverStudy(c, overMovingAverages), noErr);
    StudyRec* f = c->overStudies[overFibonacci];
    // The first anchor is bar 250, dated by field 6 and priced by its high; the second is bar 280,
    // dated by field 7.
    f->variant = 250, f->auxWords[0] = 280;
    Graph(w);
    // The absolute value is taken because firstBar can be negative. The index must be above 1, or
    // there would be no bar first - 1 to supply a date just outside the view.
    const int first = FindIndexFromDate(c, c->bars->date[std::abs(c->firstBar)]);
    ASSERT_GT(first, 1);
    auto date = [&](int bar) {
        Str255 t;
        ReDate(c->bars->date[bar], t);
        return Text(t);
    };
    auto price = [&](float v) {
        Str255 t;
        FloatToString(v, c->priceFormat, t);
        return Text(t);
    };
    std::string shownHigh, keptHigh, movedHigh, high, low;
    steps.push_back([](DialogRef d) { ChoosePage(d, 3); });
    steps.push_back([this](DialogRef d) { DrawDialog(d), Grab(d, "price_pane_averages_3001.png"), ChoosePage(d, 5); });
    steps.push_back([&](DialogRef d) {
        high = Field(d, 6), low = Field(d, 7);
        Str255 t;
        GetDialogItemText(d, 23, t);
        shownHigh = Text(t);
        DrawDialog(d), Grab(d, "price_pane_fibonacci_3003.png");
        Type(d, 6, date(first - 1));  // before the first shown bar: refused
        // Clicking the field after typing makes the page take or refuse the date. The outcome is
        // read from the price in item 23 by the next step.
        ClickItem(d, 6);
    });
    steps.push_back([&](DialogRef d) {
        Str255 t;
        GetDialogItemText(d, 23, t);
        keptHigh = Text(t);
        Type(d, 6, date(260));
        ClickItem(d, 6);
    });
    steps.push_back([&](DialogRef d) {
        Str255 t;
        GetDialogItemText(d, 23, t);
        movedHigh = Text(t);
        ClickItem(d, 1);
    });
    EXPECT_EQ(DoubleClickMain(c), 1);
    EXPECT_EQ(high, date(250));
    EXPECT_EQ(low, date(280));
    EXPECT_EQ(shownHigh, price(c->bars->high[250]));
    EXPECT_EQ(keptHigh, shownHigh) << "a refused date keeps the price";
    EXPECT_EQ(movedHigh, price(c->bars->high[260]));
    EXPECT_EQ(f->variant, 260);
    // The anchor's level moves with its date: bar 260 must supply the price as well as the index.
    EXPECT_FLOAT_EQ(f->levels[0], c->bars->high[260]);
    EXPECT_EQ(f->auxWords[0], 280) << "the second anchor as it was";
    EXPECT_EQ(f->computedFrom, 1);
    // An anchor bar outside the loaded bars shows empty fields.
    f->variant = 5000;
    steps.push_back([](DialogRef d) { ChoosePage(d, 5); });
    steps.push_back([&](DialogRef d) { high = Field(d, 6), ClickItem(d, 2); });
    EXPECT_EQ(DoubleClickMain(c), 0);
    EXPECT_EQ(high, "");
}
}  // namespace

namespace {
// The drawn-line page over a 300-bar daily chart whose newest bars are shown; bar n of the
// file is dated NthWeekday(kFirstDay, n), which also dates the bars beyond the newest.
struct DrawnLines : PricePane {
    // Must equal the first day that BarFile uses when it is given none, as OpenChart gives none.
    // Otherwise the dates worked out here would belong to other bars.
    static constexpr DayNumber kFirstDay = 9000;
    // Appends the lines to the chart's record and not to its data file. The two assertions guard
    // what the tests rely on: the newest bar is 300, and bars from 260 on are in view, so lines
    // placed there can be drawn.
    void OpenWithLines(const std::vector<ManualLine>& lines) {
        OpenChart("Lines");
        for (const ManualLine& l : lines) AppendManualLine(c, l);
        Graph(w);
        ASSERT_EQ(c->lastBar, 300);
        ASSERT_LT(c->firstBar, 260);
    }
    // A line from the given bar, with its length counted in bars. A negative length ends it to the
    // left of its start.
    static ManualLine At(int bar, int16_t length, float start, float end) {
        return ManualLine{NthWeekday(kFirstDay, bar), length, start, end, 0, 0};
    }
    // Returns copies in list order, so a list taken before a dialog still holds the old values
    // after the chart's own lines have been edited or deleted.
    std::vector<ManualLine> Lines() const {
        std::vector<ManualLine> v;
        for (const ManualLineNode* n = c->manualLines; n; n = n->next) v.push_back(GetManualLine(n));
        return v;
    }
    static std::string DateOf(int bar) {
        Str255 t;
        ReDate(NthWeekday(kFirstDay, bar), t);
        return Text(t);
    }
    static std::string Label(DialogRef d, int16_t item) {
        Str255 t;
        GetDialogItemText(d, item, t);
        return Text(t);
    }
    // The prices are compared byte by byte. With == a price that is not a number would differ from
    // itself, and an untouched damaged line would look changed.
    static bool Same(const ManualLine& a, const ManualLine& b) {
        return a.startDate == b.startDate && a.lengthBars == b.lengthBars && a.startOffset == b.startOffset &&
               a.startMinute == b.startMinute && std::memcmp(&a.startPrice, &b.startPrice, 4) == 0 &&
               std::memcmp(&a.endPrice, &b.endPrice, 4) == 0;
    }
};

TEST_F(DrawnLines, StepsThroughTheLinesAndDeletesThem) {
    OpenWithLines({At(270, 10, 57, 58), At(275, 10, 58, 59), At(280, 10, 59, 60)});
    std::vector<std::string> seen;  // the line label and the start price at each step
    auto look = [&](DialogRef d) { seen.push_back(Label(d, 18) + " " + Field(d, 7)); };
    steps.push_back([](DialogRef d) { ChoosePage(d, 17); });
    steps.push_back(
        [&](DialogRef d) { look(d), DrawDialog(d), Grab(d, "price_pane_lines_3015.png"), ClickItem(d, 13); });
    steps.push_back([&](DialogRef d) { look(d), ClickItem(d, 13); });
    steps.push_back([&](DialogRef d) { look(d), ClickItem(d, 13); });  // from line 1: a beep, line 3
    steps.push_back([&](DialogRef d) { look(d), ClickItem(d, 13); });
    steps.push_back([&](DialogRef d) { look(d), ClickItem(d, 12); });  // line 2 of 3
    steps.push_back([&](DialogRef d) { look(d), ClickItem(d, 12); });  // line 2 of 2, the last
    // Deleting the last line closes the dialog by itself, so no step for a button follows.
    steps.push_back([&](DialogRef d) { look(d), ClickItem(d, 12); });  // the only line: the dialog ends
    EXPECT_EQ(DoubleClickMain(c), 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"Line 3 59.00", "Line 2 58.00", "Line 1 57.00", "Line 3 59.00",
                                              "Line 2 58.00", "Line 2 59.00", "Line 1 57.00"}));
    EXPECT_EQ(gBeeps, 1);
    EXPECT_EQ(c->manualLines, nullptr) << "deleted, not put back as on Cancel";
}

TEST_F(DrawnLines, EditsDatesPricesSlopeAndExtends) {
    OpenWithLines({At(270, 10, 57, 58)});
    int16_t x1, y1, x2, y2;
    // Takes the line's pixel ends before the dialog changes it. The expected slope further down is
    // worked out from them.
    ASSERT_TRUE(PlaceManualLine(c, Lines()[0], &x1, &y1, &x2, &y2));
    std::string start, end, startPrice, endPrice, slope;
    bool toggleHidden = false;
    steps.push_back([](DialogRef d) { ChoosePage(d, 17); });
    steps.push_back([&](DialogRef d) {
        start = Field(d, 6), startPrice = Field(d, 7), end = Field(d, 8), endPrice = Field(d, 9), slope = Field(d, 10);
        toggleHidden = KWIsDialogItemHidden(d, 14);
        // The end date alone sets the new length: 285 - 270 gives 15 bars, with the start date
        // unchanged.
        Type(d, 7, "57.5"), Type(d, 8, DateOf(285));
        ClickItem(d, 1);
    });
    EXPECT_EQ(DoubleClickMain(c), 1);
    EXPECT_EQ(start, DateOf(270));
    EXPECT_EQ(end, DateOf(280));
    EXPECT_EQ((std::vector<std::string>{startPrice, endPrice}), (std::vector<std::string>{"57.00", "58.00"}));
    // The slope is shown against the plot's own proportions: its height over its width.
    const float f = float(c->paneTop[0] - c->plotTop) / float(c->plotRight);
    // Pixel rows grow downwards, so the rise is y1 - y2. The tolerance covers a field that shows
    // two decimals.
    EXPECT_NEAR(std::stof(slope), float(y1 - y2) / float(x2 - x1) / f, 0.011);
    EXPECT_TRUE(toggleHidden) << "no times of day on a daily chart";
    EXPECT_FLOAT_EQ(Lines()[0].startPrice, 57.5f);
    EXPECT_EQ(Lines()[0].lengthBars, 15);
    EXPECT_EQ(Lines()[0].startDate, NthWeekday(kFirstDay, 270));

    // A price is taken only within 100 ticks of the scale.
    const struct {
        float price;
        bool taken;
    } prices[] = {{c->scaleTop + 99 * c->tick, true},
                  {c->scaleTop + 101 * c->tick, false},
                  {c->scaleBottom - 101 * c->tick, false}};
    for (const auto& row : prices) {
        SCOPED_TRACE(row.price);
        // Read again for each row. The first row's price is taken, so the two refused rows must
        // keep that new price and not the 57.5 from before the loop.
        const float before = Lines()[0].startPrice;
        steps.push_back([](DialogRef d) { ChoosePage(d, 17); });
        steps.push_back([&](DialogRef d) {
            Str255 t;
            FloatToString(row.price, 2, t);
            Type(d, 7, Text(t)), ClickItem(d, 1);
        });
        DoubleClickMain(c);
        EXPECT_NEAR(Lines()[0].startPrice, row.taken ? row.price : before, 0.01);
    }
    // Puts the line back to known values, since the first row of the table moved its start price.
    SetManualLine(c->manualLines, At(270, 15, 57.5f, 58));

    // A slope of 0 levels the line at its start; extending it reaches the plot's right edge,
    // its end dated in weekdays past the newest bar.
    std::string levelled, extended;
    steps.push_back([](DialogRef d) { ChoosePage(d, 17); });
    // Clicking the slope field applies the typed slope at once, so the next step can read the
    // levelled end price before the line is extended.
    steps.push_back([&](DialogRef d) { Type(d, 10, "0"), ClickItem(d, 10); });
    steps.push_back([&](DialogRef d) { levelled = Field(d, 9), ClickItem(d, 11); });
    steps.push_back([&](DialogRef d) { extended = Field(d, 8), ClickItem(d, 1); });
    EXPECT_EQ(DoubleClickMain(c), 1);
    const ManualLine l = Lines()[0];
    // Level = the price of the start's pixel row. Pixels are truncated both ways, so that price
    // need not map back to the same row: comparing rows would hold only for some chart heights.
    EXPECT_FLOAT_EQ(l.endPrice, ChartYPrice(c, ChartPriceY(c, l.startPrice)));
    Str255 t;
    FloatToString(l.endPrice, 2, t);
    EXPECT_EQ(levelled, Text(t));
    const int right = PointToIndex(c->plotRight, c->plotLeft, c->barSpacing, c->firstBar);
    ASSERT_GT(right, 300) << "the plot runs past the newest bar";
    EXPECT_EQ(extended, DateOf(right));
    // The length runs from the start bar, 270, to the plot's right edge, even though part of it
    // lies past bar 300.
    EXPECT_EQ(l.lengthBars, (c->plotRight - ChartBarX(c, 270)) / c->barSpacing);

    // An end date typed on a line that starts left of the shown bars counts from its own start.
    const int early = c->firstBar - 20;
    ASSERT_GT(early, 1);
    SetManualLine(c->manualLines, At(early, 5, 57.5f, 58));
    steps.push_back([](DialogRef d) { ChoosePage(d, 17); });
    steps.push_back([&](DialogRef d) { Type(d, 8, DateOf(early + 12)), ClickItem(d, 1); });
    EXPECT_EQ(DoubleClickMain(c), 1);
    EXPECT_EQ(Lines()[0].lengthBars, 12);
    SetManualLine(c->manualLines, l);

    // A start date without a bar: the line is kept unplaced with its date and prices shown,
    // and comes back with a date that has one.
    DayNumber saturday = NthWeekday(kFirstDay, 265) + 1;
    while (WeekdayIndex(saturday) != 5) ++saturday;
    Str255 satText;
    ReDate(saturday, satText);
    std::vector<std::string> unplaced;
    steps.push_back([](DialogRef d) { ChoosePage(d, 17); });
    steps.push_back([&](DialogRef d) { Type(d, 6, Text(satText)), ClickItem(d, 1); });
    steps.push_back([](DialogRef d) { ChoosePage(d, 17); });
    steps.push_back([&](DialogRef d) {
        // Reads the start date, start price, end date, end price and slope. Without a start bar
        // there is no end date or slope to work out, so those two are expected to be empty.
        for (int16_t item = 6; item <= 10; ++item) unplaced.push_back(Field(d, item));
        Type(d, 6, DateOf(272)), ClickItem(d, 1);
    });
    // Uses the first two of the four steps queued above. The other two wait for the second
    // DoubleClickMain, so the unplaced line can be checked between the two dialogs.
    EXPECT_EQ(DoubleClickMain(c), 1);
    EXPECT_EQ(Lines()[0].startDate, saturday);
    EXPECT_FALSE(PlaceManualLine(c, Lines()[0], &x1, &y1, &x2, &y2));
    EXPECT_EQ(DoubleClickMain(c), 1);
    // The text t still holds the levelled end price formatted earlier.
    EXPECT_EQ(unplaced, (std::vector<std::string>{Text(satText), "57.50", "", Text(t), ""}));
    EXPECT_TRUE(PlaceManualLine(c, Lines()[0], &x1, &y1, &x2, &y2));
}

TEST_F(DrawnLines, CancelPutsBackTheLinesThePageFoundDoneKeepsThem) {
    // Neither line is in the file yet: Cancel must not fall back on what is stored there.
    OpenWithLines({At(260, 10, 57, 58), At(280, -5, 59, 58)});
    const std::vector<ManualLine> before = Lines();
    steps.push_back([](DialogRef d) { ChoosePage(d, 17); });
    steps.push_back([&](DialogRef d) { Type(d, 6, DateOf(276)), ClickItem(d, 13); });  // applied, then line 1
    steps.push_back([&](DialogRef d) { ClickItem(d, 11); });
    steps.push_back([&](DialogRef d) { ClickItem(d, 12); });
    steps.push_back([&](DialogRef d) { ClickItem(d, 2); });
    EXPECT_EQ(DoubleClickMain(c), 1) << "the chart is redrawn";
    const std::vector<ManualLine> after = Lines();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_TRUE(Same(after[i], before[i])) << i;

    // Done keeps what the buttons did.
    steps.push_back([](DialogRef d) { ChoosePage(d, 17); });
    steps.push_back([&](DialogRef d) { ClickItem(d, 12); });
    // Button 3 is Done here, although the chart-settings dialog cancels with that number.
    steps.push_back([&](DialogRef d) { ClickItem(d, 3); });
    DoubleClickMain(c);
    EXPECT_EQ(Lines().size(), before.size() - 1);
}

TEST_F(DrawnLines, IntradayLinesShowAndTakeTimesOfDay) {
    OpenWithLines({});
    c->periodicity = period5Min, c->minutesPerBar = 5;
    // With no offset from Eastern time, the times on the page equal the minutes stored in the
    // bars.
    g.hoursFromEastern = 0;
    // Minute of the day in 5-minute steps from 570, which is 9:30, starting over after 78 bars.
    // Bar 270 gives 570 + 5 * 36 = 750, or 12:30, and bar 300 gives 570 + 5 * 66 = 900, or 15:00.
    auto minute = [](int bar) { return int16_t(570 + 5 * (bar % 78)); };
    // On an intraday chart the openInterest values hold each bar's minute of the day. The dates
    // stay as the daily file set them, one per bar.
    for (int i = 1; i <= 300; ++i) c->bars->openInterest[i] = minute(i);
    ManualLine l = At(270, 10, 57, 58);
    l.startMinute = minute(270);  // 12:30; the end bar 280 is at 13:20
    AppendManualLine(c, l);
    bool toggleShown = false;
    std::vector<std::string> timeMode, back;
    steps.push_back([](DialogRef d) { ChoosePage(d, 17); });
    steps.push_back([&](DialogRef d) { toggleShown = !KWIsDialogItemHidden(d, 14), ClickItem(d, 14); });
    steps.push_back([&](DialogRef d) {
        timeMode = {Label(d, 15), Field(d, 6), Field(d, 8)};
        DrawDialog(d), Grab(d, "price_pane_lines_times_3015.png");
        ClickItem(d, 11);  // to the newest bar, 15:00
    });
    steps.push_back([&](DialogRef d) {
        timeMode.push_back(Field(d, 8));
        Type(d, 6, "12:40");  // two bars on
        // The toggle applies the typed time before it changes the display. The next step therefore
        // finds the fields showing dates, with the start already on bar 272.
        ClickItem(d, 14);
    });
    steps.push_back([&](DialogRef d) { back = {Label(d, 15), Field(d, 6)}, ClickItem(d, 1); });
    EXPECT_EQ(DoubleClickMain(c), 1);
    EXPECT_TRUE(toggleShown);
    EXPECT_EQ(timeMode, (std::vector<std::string>{"Time", "12:30", "13:20", "15:00"}));
    EXPECT_EQ(back, (std::vector<std::string>{"Date", DateOf(272)}));
    const ManualLine moved = Lines()[0];
    EXPECT_EQ(moved.startDate, NthWeekday(kFirstDay, 272));
    EXPECT_EQ(moved.startMinute, minute(272));
    // The extension stopped at bar 300, unlike on a daily chart, where it runs on to the plot's
    // edge. Moving the start from 270 to 272 then shortens the line from 30 bars to 28.
    EXPECT_EQ(moved.lengthBars, 28) << "the end stays on the newest bar";
}

TEST_F(DrawnLines, NoLinesAndDamagedLinesNeverCrash) {
    OpenWithLines({});
    bool offered = true;
    steps.push_back([&](DialogRef d) {
        ControlRef ctl = nullptr;
        GetDialogItemAsControl(d, 5, &ctl);
        // Entry 17 is the drawn-line page, which must be disabled when the chart has no lines.
        offered = IsMenuItemEnabled(GetControlPopupMenuHandle(ctl), 17);
        ClickItem(d, 2);
    });
    EXPECT_EQ(DoubleClickMain(c), 0);
    EXPECT_FALSE(offered) << "no drawn lines, no page";
    ShiftLineState empty{};
    InitializeShiftLines(&empty, c);
    EXPECT_EQ(empty.count, 0);
    EXPECT_EQ(empty.current, 0);
    EXPECT_EQ(empty.node, nullptr);
    // With no current line these calls must return without using the dialog, which is null here.
    // RecalcShortLines also gets a null state.
    GetShiftChanges(&empty, c, nullptr);
    ExtendShiftLine(&empty, c, nullptr);
    DeleteShiftLine(&empty, c, nullptr);
    ChangeShiftLines(&empty, c, nullptr);
    RecalcShortLines(nullptr, c, 0, 0);

    // A line without a bar and with prices that are no numbers, and one ending 32,767 bars on:
    // shown, stepped and edited without a crash, and left as they were.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // This line gets a date before the file's first bar, the longest length a word can hold, and
    // prices that are no numbers. It comes first in the list, so the page opens on the other line
    // and the steps reach this one with item 13.
    AppendManualLine(c, ManualLine{-5, 32767, nan, nan, 32767, -1});
    AppendManualLine(c, At(290, 32767, 57, 58));
    const std::vector<ManualLine> before = Lines();
    std::vector<std::string> broken;
    steps.push_back([](DialogRef d) { ChoosePage(d, 17); });
    steps.push_back([](DialogRef d) { ClickItem(d, 11); });  // extended to the plot's edge
    steps.push_back([](DialogRef d) { ClickItem(d, 13); });
    steps.push_back([&](DialogRef d) {
        // Reads just the end date and the slope, the two fields that need a placed line.
        for (int16_t item = 8; item <= 10; item += 2) broken.push_back(Field(d, item));
        ClickItem(d, 11);
    });
    steps.push_back([](DialogRef d) { Type(d, 10, "1"), ClickItem(d, 10); });
    steps.push_back([](DialogRef d) { ClickItem(d, 13); });
    steps.push_back([](DialogRef d) { ClickItem(d, 2); });
    DoubleClickMain(c);
    EXPECT_EQ(broken, (std::vector<std::string>{"", ""}));
    const std::vector<ManualLine> after = Lines();
    ASSERT_EQ(after.size(), before.size());
    // Compared with Same because the prices of the first line are not equal to themselves under
    // ==.
    for (size_t i = 0; i < after.size(); ++i) EXPECT_TRUE(Same(after[i], before[i])) << i;
}
}  // namespace

namespace {
// Each line of a pane's legend stands apart from what precedes it: a stretch of blank columns at
// least two blanks wide after the label and between one value and the next line's label
// ("Stoch (13,3,3)  %K=77  %D=79  Slow %D=77"); a MACD added from the menu reads as one.
TEST_F(LowerPane, ThePaneLegendSeparatesItsLines) {
    InstallStudyProcs();
    OpenChart();
    // HandleAnalysisMenu takes no window, so the chart is brought to the front before the studies
    // are added.
    SelectWindow(w);
    HandleAnalysisMenu(132, underStochastics);  // as the Analysis menu adds them
    HandleAnalysisMenu(132, underMACD);
    ASSERT_NE(c->underStudies[underStochastics], nullptr);
    ASSERT_NE(c->underStudies[underMACD], nullptr);
    Graph(w);
    Grab(w, "lower_pane_legends.png");
    const StudyRec* s = c->underStudies[underStochastics];
    int lines = 0;
    // Counts the lines that have both data and their switch on. The legend needs as many gaps: one
    // after the label and one between each line and the next, so three lines need three.
    for (int k = 0; k < 4; ++k) lines += s->series[k] && s->lineOn[k];
    ASSERT_GE(lines, 2);
    SetPortWindowPort(w);
    // Font and size must be set before StringWidth, which measures with the port's current text
    // settings. Otherwise the width of two blanks wouldn't be comparable with the drawn legend.
    TextFont(g.genevaFont);
    TextSize(c->textSize);
    const uint8_t twoBlanks[] = {2, ' ', ' '};
    const int16_t gap = StringWidth(twoBlanks);
    // Columns of the label's band with ink in them.
    const Rect r = s->labelRect;
    int run = 0, wide = 0;
    bool inked = false;
    // Goes through the label's band column by column, where run is the number of blank columns
    // since the last ink. A gap is counted when ink follows it, so the blank space before the
    // label and after the last value doesn't add to the total.
    for (int16_t h = r.left; h < r.right; ++h) {
        bool ink = false;
        for (int16_t v = r.top; v < r.bottom && !ink; ++v) {
            RGBColor px;
            KWGetPixel(GetWindowPort(w), h, v, &px);
            // A pixel counts as ink when one of its colour parts is below 0xC000. Near-white
            // pixels are taken as blank, and coloured text still counts.
            ink = px.red < 0xC000 || px.green < 0xC000 || px.blue < 0xC000;
        }
        if (ink) {
            if (inked && run >= gap) ++wide;
            inked = true;
            run = 0;
        } else {
            ++run;
        }
    }
    EXPECT_GE(wide, lines) << "a gap after the label and between the lines";

    // The MACD added before its periods are set takes the usual ones and fills its pane.
    const StudyRec* m = c->underStudies[underMACD];
    // The label is a Pascal string, so its length comes from the first byte.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m->label + 1), m->label[0]), "MACD (9,12,26)");
    EXPECT_LT(m->scaleMin, m->scaleMax) << "a histogram with a range, not one flat line";
}
}  // namespace
