// The whole program on a copy of the demo list, its scroll boxes dragged as a hand drags them:
// the main list's and a text window's.
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/quickdraw.h"
#include "platform/textedit.h"
#include "ui/windows.h"
#include "tests/shell/session_fixture.h"

namespace {
// A press on the thumb of a vertical bar of window w, dragged `by` pixels down and let go:
// the press reaches the window as the window system sends it, the drag is the mouse script
// the tracking follows.
void DragThumb(WindowRef w, ControlRef bar, int16_t by) {
    Rect b;
    GetControlBounds(bar, &b);
    const int16_t h = int16_t((b.left + b.right) / 2);
    Point press{0, h};
    for (int16_t v = b.top; v < b.bottom && press.v == 0; ++v)
        if (TestControl(bar, Point{v, h}) == kControlIndicatorPart) press.v = int16_t(v + 2);
    ASSERT_NE(press.v, 0) << "no thumb on the bar";
    const Point half{int16_t(press.v + by / 2), h}, end{int16_t(press.v + by), h};
    const KWMouseSample script[] = {{press, true}, {half, true}, {end, true}, {end, false}};
    KWSetMouseScript(script, 4);
    KWTestClick(w->widget->content, QPoint(h, press.v));
}

// Everything the program had to do is done, the windows' updates too.
bool Settled() { return SessionRun::AtRest() && !KWEventsQueued(updateMask); }
}  // namespace

// A main list too short for its rows scrolls to where its box is dragged; the Keyboard
// Shortcuts window's text follows its box so that the line of the bar's value is at the top.
TEST_F(SessionRun, DraggedScrollBoxesScrollTheMainListAndAText) {
    int16_t topRow = 0, listValue = -1, textValue = -1;
    int32_t topOffset = -1, lineStart = -2;
    int status = Script({
        [&] {
            SizeWindow(g.mainWindow, 600, 130, true);
            ForceRedraw(g.mainWindow);
        },
        Until(Settled, "the short main list drawn"),
        [&] { DragThumb(g.mainWindow, GetKWWindowPtr(g.mainWindow)->vScroll, 60); },
        Until(Settled, "the drag handled"),
        [&] {
            KWSetMouseScript(nullptr, 0);
            topRow = MainListBlock()->topRow;
            listValue = GetControlValue(GetKWWindowPtr(g.mainWindow)->vScroll);
            EXPECT_TRUE(Choose("Info", "Keyboard Shortcuts"));
        },
        Until([] { return Settled() && FrontKind() == kindText; }, "the Keyboard Shortcuts window"),
        [&] { DragThumb(FrontWindow(), Front()->vScroll, 80); },
        Until(Settled, "the drag handled"),
        [&] {
            KWSetMouseScript(nullptr, 0);
            TEHandle te = Front()->textEdit;
            textValue = GetControlValue(Front()->vScroll);
            TECalText(te);
            topOffset = TEGetOffset(Point{int16_t(te->viewRect.top + 2), te->viewRect.left}, te);
            if (textValue >= 0 && textValue < te->nLines) lineStart = te->lineStarts[size_t(textValue)];
        },
    });
    EXPECT_EQ(status, 0);
    EXPECT_GT(listValue, 3) << "the main list's box was dragged 60 px down";
    EXPECT_EQ(topRow, listValue) << "the first row shown is the bar's value";
    EXPECT_GT(textValue, 5) << "the text's box was dragged 80 px down";
    EXPECT_EQ(topOffset, lineStart) << "line " << textValue << " at the top of the view";
}

