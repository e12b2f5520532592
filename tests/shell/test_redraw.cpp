// Redrawing: a chart renders once and replays its picture until its size changes or a
// caller forces it; the text box; and a grab of a drawn chart for a person to look at.
#include "charts/graph.h"  // before Qt, whose keywords clash with record field names
#include "tests/shell/test_window_fixture.h"

#include <cstdlib>

#include "analysis/calculator.h"
#include "analysis/statistics.h"
#include "charts/datalist.h"
#include "charts/marquee.h"
#include "charts/quoteline.h"
#include "records/windowrec.h"
#include "shell/chartpanes/drawer.h"
#include "shell/mainlist/mainlist.h"
#include "shell/menus/menubar.h"
#include "ui/save.h"
#include "ui/textwindows.h"
#include "ui/windows.h"

TEST_F(WindowTest, UnchangedChartRendersOnceAndReplaysItsPicture) {
    WindowRef w = OpenChart(DataFile("Redraw"));
    KWWindowRec* rec = GetKWWindowPtr(w);
    int32_t before = KWGraphRenderCount();
    BeginUpdate(w);
    RefreshWindow(w);
    EndUpdate(w);
    BeginUpdate(w);
    RefreshWindow(w);
    EndUpdate(w);
    EXPECT_EQ(KWGraphRenderCount(), before + 1);
    ASSERT_NE(rec->picture, nullptr);

    rec->quoteLineWidth = 40;
    Rect port;
    GetPortBounds(GetWindowPort(w), &port);
    SizeWindow(w, int16_t(port.right + 1), port.bottom, true);
    RefreshWindow(w);
    EXPECT_EQ(KWGraphRenderCount(), before + 2);
    EXPECT_EQ(rec->quoteLineWidth, 0);
    RefreshWindow(w);
    EXPECT_EQ(KWGraphRenderCount(), before + 2);

    ForceRedraw(w);
    EXPECT_EQ(KWGraphRenderCount(), before + 3);

    const char* dir = std::getenv("ORRAVEL_BINARY_DIR");
    std::string png = std::string(dir) + "/chart_window.png";
    EXPECT_TRUE(KWGrabWindowToPNG(w, png.c_str()));
}

TEST_F(WindowTest, TextBoxDrawsOnlyIntoANonEmptyRectangle) {
    WindowRef w = OpenChart(DataFile("Box"));
    SetPortWindowPort(w);
    Rect all{0, 0, 100, 200};
    PaintRect(&all);
    KWTextBox(w,
              reinterpret_cast<const uint8_t*>("\x04"
                                               "Text"),
              Rect{10, 10, 10, 100}, 0);
    RGBColor c;
    KWGetPixel(GetWindowPort(w), 50, 10, &c);
    EXPECT_EQ(c.red, 0) << "an empty box leaves the window as it was";
    KWTextBox(w,
              reinterpret_cast<const uint8_t*>("\x04"
                                               "Text"),
              Rect{10, 10, 40, 100}, 1);
    KWGetPixel(GetWindowPort(w), 12, 12, &c);
    EXPECT_EQ(c.red, 0xFFFF) << "the box is erased first";
}
