// The Control Manager's services for the program windows: the flat look's parts, a pop-up
// without a menu, the tracking hook that answers pop-ups and thumbs, a scroll bar's tracking
// (the dragged thumb, a held arrow or page area) and the live count.
#include <gtest/gtest.h>

#include <vector>

#include "platform/controls.h"
#include "platform/events.h"
#include "platform/lists.h"
#include "platform/ticks.h"
#include "platform/windows.h"
#include "tests/support/qt_app.h"

namespace {
struct Controls : ::testing::Test {
    WindowRef w = nullptr;
    void SetUp() override {
        KWTestApp();
        Rect r{100, 100, 300, 400};
        w = NewCWindow(nullptr, &r, nullptr, true, 0, nullptr, false, 0);
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override {
        KWSetControlTrackHook(nullptr);
        KWSetMouseScript(nullptr, 0);
        KWSetTickSource(nullptr);
        KillControls(w);
        DisposeWindow(w);
    }
};
}  // namespace

TEST_F(Controls, FlatScrollBarAnswersItsPartsWithoutARange) {
    Rect r{0, 284, 200, 300};
    ControlRef standard = NewControl(w, &r, nullptr, true, 0, 0, 0, scrollBarProc, 0);
    EXPECT_EQ(TestControl(standard, Point{5, 290}), kControlNoPart) << "no range: inactive";
    KWSetControlFlat(standard, true);
    struct Case {
        int16_t v;
        ControlPartCode part;
    };
    for (Case c : {Case{5, kControlUpButtonPart}, Case{20, kControlIndicatorPart}, Case{100, kControlPageDownPart},
                   Case{195, kControlDownButtonPart}})
        EXPECT_EQ(TestControl(standard, Point{c.v, 290}), c.part) << c.v;
}

TEST_F(Controls, PopUpWithoutItsMenuKeepsItsRangeAndTakesTheHooksChoice) {
    Rect r{10, 10, 28, 100};
    ControlRef popup = NewControl(w, &r, nullptr, true, 1, 1, 16, popupMenuProc, 0);  // no 'MENU' 1 here
    EXPECT_EQ(GetControlPopupMenuHandle(popup), nullptr);
    SetControlValue(popup, 5);
    EXPECT_EQ(GetControlValue(popup), 5);
    SetControlValue(popup, 40);
    EXPECT_EQ(GetControlValue(popup), 16);
    EXPECT_EQ(TrackControl(popup, Point{15, 20}, nullptr), kControlNoPart) << "nothing to show without the hook";
    EXPECT_EQ(GetControlValue(popup), 16);

    Rect sb{0, 284, 200, 300};
    ControlRef bar = NewControl(w, &sb, nullptr, true, 0, 0, 50, scrollBarProc, 0);
    KWSetControlTrackHook([](ControlRef, ControlPartCode) { return int16_t(4); });
    EXPECT_EQ(TrackControl(popup, Point{15, 20}, nullptr), kControlMenuPart);
    EXPECT_EQ(GetControlValue(popup), 4);
    EXPECT_EQ(TrackControl(bar, Point{20, 290}, nullptr), kControlIndicatorPart);
    EXPECT_EQ(GetControlValue(bar), 4);
    EXPECT_EQ(TrackControl(bar, Point{195, 290}, nullptr), kControlDownButtonPart);
    EXPECT_EQ(GetControlValue(bar), 5) << "arrows still step by one";
}

namespace {
// A press at `from` held while the mouse goes to each point of `path` along the bar, released
// at the last (v, h in the bar's window).
std::vector<KWMouseSample> Drag(std::vector<Point> path) {
    std::vector<KWMouseSample> s;
    for (Point p : path) s.push_back({p, true});
    s.push_back({path.back(), false});
    return s;
}
}  // namespace

// The thumb of a vertical bar 0..200 (track 152 px from v = 16): it follows the mouse,
// grabbed where it was pressed, and the bar keeps the value of the place it is let go.
TEST_F(Controls, DraggedThumbLeavesTheValueOfItsPlace) {
    Rect sb{0, 284, 200, 300};
    struct Case {
        int16_t max, value;       // the range 0..max and the value before the press
        std::vector<Point> path;  // the press first
        int16_t after;
        const char* what;
    };
    const std::vector<Case> cases = {
        {50, 0, {{20, 290}, {40, 290}, {96, 291}}, 25, "grabbed 4 px into the thumb, let go 76 px down: half way"},
        {50, 0, {{20, 290}, {60, 290}, {180, 250}, {400, 200}}, 50, "past the end, off the bar: the last value"},
        {50, 50, {{180, 290}, {100, 290}, {-50, 290}}, 0, "dragged up past the start"},
        {50, 10, {{50, 290}, {80, 290}, {50, 290}}, 10, "brought back to the press: unchanged"},
        {1500, 7, {{20, 290}}, 7, "a press without a move keeps a value that shares its pixel"},
        {1500, 0, {{20, 290}, {96, 290}}, 750, "a range longer than the track"},
    };
    for (const Case& c : cases) {
        ControlRef bar = NewControl(w, &sb, nullptr, true, c.value, 0, c.max, scrollBarProc, 0);
        const std::vector<KWMouseSample> script = Drag(c.path);
        KWSetMouseScript(script.data(), int(script.size()));
        ASSERT_EQ(TestControl(bar, c.path.front()), kControlIndicatorPart) << c.what;
        EXPECT_EQ(TrackControl(bar, c.path.front(), nullptr), kControlIndicatorPart) << c.what;
        EXPECT_EQ(GetControlValue(bar), c.after) << c.what;
        DisposeControl(bar);
    }
}

namespace {
uint32_t gNow = 0;
uint32_t StepClock() { return ++gNow; }  // each reading a tick later: time passes with the loop
std::vector<uint32_t> gStepTimes;
std::vector<ControlPartCode> gStepParts;
void RecordStep(ControlRef, ControlPartCode part) {
    gStepTimes.push_back(gNow);
    gStepParts.push_back(part);
}
}  // namespace

// A held arrow calls the action at once, again after the repeat delay and then at the repeat
// rate, never while the mouse is off the arrow, and stops when the button comes up.
TEST_F(Controls, HeldArrowRepeatsAfterTheDelayWhileOverIt) {
    Rect sb{0, 284, 200, 300};
    ControlRef bar = NewControl(w, &sb, nullptr, true, 0, 0, 50, scrollBarProc, 0);
    SetControlValue(bar, 10);
    gNow = 1000;
    gStepTimes.clear();
    gStepParts.clear();
    KWSetTickSource(StepClock);
    const Point arrow{195, 290}, off{100, 100};
    std::vector<KWMouseSample> script;
    for (int i = 0; i < 200; ++i) script.push_back({arrow, true});
    for (int i = 0; i < 100; ++i) script.push_back({off, true});
    script.push_back({arrow, false});
    KWSetMouseScript(script.data(), int(script.size()));
    EXPECT_EQ(TrackControl(bar, arrow, RecordStep), kControlDownButtonPart);
    KWSetTickSource(nullptr);
    const uint32_t end = gNow;

    ASSERT_GE(gStepTimes.size(), 3u) << "held 200 loop turns over the arrow: it repeats";
    for (ControlPartCode p : gStepParts) EXPECT_EQ(p, kControlDownButtonPart);
    EXPECT_LE(gStepTimes[0], 1002u) << "the first step comes with the press";
    EXPECT_GE(gStepTimes[1] - gStepTimes[0], KWScrollRepeatDelay()) << "the repeat waits for the delay";
    for (size_t i = 2; i < gStepTimes.size(); ++i)
        EXPECT_GE(gStepTimes[i] - gStepTimes[i - 1], KWScrollRepeatRate()) << "then comes at the rate";
    // The last 100 turns were off the arrow: no step among them. Their ticks span at least
    // the 100 readings of one turn each.
    EXPECT_LE(gStepTimes.back(), end - 100) << "no step while the mouse is off the arrow";
    EXPECT_EQ(GetControlValue(bar), 10) << "the action, not the bar, scrolls";
}

// Without an action a held page area pages the value until the thumb reaches the mouse.
TEST_F(Controls, HeldPageAreaStopsUnderTheMouse) {
    Rect sb{0, 284, 200, 300};
    ControlRef bar = NewControl(w, &sb, nullptr, true, 0, 0, 50, scrollBarProc, 0);
    gNow = 0;
    KWSetTickSource(StepClock);
    const Point page{120, 290};  // the thumb's place for values near 34
    std::vector<KWMouseSample> script(2000, KWMouseSample{page, true});
    script.push_back({page, false});
    KWSetMouseScript(script.data(), int(script.size()));
    EXPECT_EQ(TrackControl(bar, page, nullptr), kControlPageDownPart);
    KWSetTickSource(nullptr);
    EXPECT_EQ(TestControl(bar, page), kControlIndicatorPart) << "value " << GetControlValue(bar);
}

// A list's dragged thumb scrolls the list to the row the thumb's place gives.
TEST_F(Controls, ListThumbScrollsTheList) {
    Rect view{0, 0, 160, 200}, data{0, 0, 0, 1};
    ListHandle l = LNew(&view, &data, Point{16, 200}, 0, w, true, false, false, true);
    LAddRow(100, 0, l);
    Rect visible{};
    GetListVisibleCells(l, &visible);
    ASSERT_EQ(visible.top, 0);
    // The bar: v -1 .. 161 beside the view; its track 114 px from v = 15 for rows 0..90.
    const std::vector<KWMouseSample> script = Drag({{20, 208}, {77, 208}});
    KWSetMouseScript(script.data(), int(script.size()));
    LClick(Point{20, 208}, 0, l);
    GetListVisibleCells(l, &visible);
    EXPECT_EQ(visible.top, 45) << "half way down the track";
    LDispose(l);
}

TEST_F(Controls, CountFollowsCreationDisposalAndKill) {
    int before = KWControlCount();
    Rect r{0, 0, 20, 60};
    ControlRef a = NewControl(w, &r, nullptr, true, 0, 0, 1, pushButProc, 0);
    NewControl(w, &r, nullptr, false, 0, 0, 1, checkBoxProc, 0);
    EXPECT_EQ(KWControlCount(), before + 2);
    DisposeControl(a);
    EXPECT_EQ(KWControlCount(), before + 1);
    KillControls(w);
    EXPECT_EQ(KWControlCount(), before);
}
