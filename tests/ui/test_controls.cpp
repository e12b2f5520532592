// The Control Manager's services for the program windows: the flat look's parts, a pop-up
// without a menu, the tracking hook that answers pop-ups and thumbs, and the live count.
#include <gtest/gtest.h>

#include "platform/controls.h"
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
