// The whole program on a copy of the demo list, its current row moved by Home and by Find: the
// list shows the new row inverted from the list's left edge to the end of its rows, and every
// other pixel as the list drawn with no current row, nothing left of the row current before.
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/events.h"
#include "platform/pstring.h"
#include "platform/quickdraw.h"
#include "ui/windows.h"
#include "tests/shell/session_fixture.h"

namespace {

// Against the list drawn with no current row (plain): the pixels of the current row's band
// that are not the inverse of plain ones, and for each other row the columns where a pixel
// differs from the plain one, as "row: first..last".
struct Seen {
    int16_t current = 0;
    long bandNotInverted = 0;
    std::vector<std::string> othersChanged;
};
Seen Compare(const std::vector<uint32_t>& plain, const std::vector<uint32_t>& now, const Rect& port) {
    Seen s;
    const ListBlock* b = MainListBlock();
    s.current = b->currentRow;
    const int width = port.right - port.left;
    const int16_t bandRight = int16_t(port.right - 16);  // the list is wider than the window
    auto at = [&](const std::vector<uint32_t>& p, int h, int v) { return p[size_t(v * width + h)]; };
    for (int16_t row = b->topRow; row <= b->entryCount; ++row) {
        const int16_t bottom = int16_t(g.listMetrics[3] * (row - b->topRow) + g.listMetrics[0] + 3);
        if (bottom > port.bottom - 15) break;
        const int16_t boxTop = int16_t(bottom - g.listMetrics[4]);
        int first = -1, last = -1;
        for (int v = bottom - g.listMetrics[3]; v < bottom; ++v)
            for (int h = 0; h < width; ++h) {
                const bool inBand = row == s.current && v >= boxTop && h >= 16 && h < bandRight;
                const uint32_t want = inBand ? at(plain, h, v) ^ 0xFFFFFF : at(plain, h, v);
                if (at(now, h, v) == want) continue;
                if (inBand) ++s.bandNotInverted;
                else if (first < 0 || h < first) first = h;
                if (!inBand) last = std::max(last, h);
            }
        if (first >= 0)
            s.othersChanged.push_back(std::to_string(row) + ": " + std::to_string(first) + ".." + std::to_string(last));
    }
    return s;
}
}  // namespace

// Row 3 current and drawn whole, then row 1 made current by Home, and again from row 3 by Find:
// the list is wider than the window, so its rows and the band run to the window's right edge.
TEST_F(SessionRun, HomeAndFindInvertTheWholeNewRowAndLeaveNothingOfTheOld) {
    std::vector<uint32_t> plain;
    Rect port{};
    std::vector<Seen> seen;
    auto redraw = [](int16_t current) {
        MainListBlock()->currentRow = current;
        GetKWWindowPtr(g.mainWindow)->contentHeight = 0;
        ForceRedraw(g.mainWindow);
    };
    auto look = [&] { seen.push_back(Compare(plain, SessionRun::PortPixels(g.mainWindow, port), port)); };
    int status = Script({
        [&] {
            SizeWindow(g.mainWindow, 640, 300, true);
            redraw(0);
        },
        Until(Settled, "the list drawn with no current row"),
        [&] {
            GetPortBounds(GetWindowPort(g.mainWindow), &port);
            plain = SessionRun::PortPixels(g.mainWindow, port);
            ASSERT_GT(GetKWWindowPtr(g.mainWindow)->controlRect.right, port.right) << "rows wider than the window";
            redraw(3);  // Cobalt Systems
        },
        Until(Settled, "the list drawn with row 3 current"),
        [&] {
            look();
            Key(Qt::Key_Home);
        },
        Until(Settled, "Home taken and the list drawn"),
        [&] {
            look();
            Grab(g.mainWindow, "selected-row-after-home.png");
            redraw(3);
        },
        Until(Settled, "the list drawn with row 3 current again"),
        [&] { Key(Qt::Key_F, Qt::ControlModifier, QStringLiteral("f")); },
        Until([] { return SessionRun::Settled() && g.findDialog && FrontWindow() == g.findDialog; }, "the Find dialog"),
        [&] {
            Str255 text;
            SetPString(text, "Acme");
            SetDialogItemText(g.findDialog, 3, text);
            Key(Qt::Key_Return);
        },
        Until([] { return SessionRun::Settled() && FrontWindow() == g.mainWindow; }, "Find taken and the list drawn"),
        [&] {
            look();
            Grab(g.mainWindow, "selected-row-after-find.png");
        },
    });
    EXPECT_EQ(status, 0);
    ASSERT_EQ(seen.size(), 3u);
    const char* after[] = {"a full redraw", "Home", "Find"};
    const int16_t current[] = {3, 1, 1};
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].current, current[i]) << after[i];
        EXPECT_EQ(seen[i].bandNotInverted, 0) << "pixels of the current row's band not inverted after " << after[i];
        EXPECT_TRUE(seen[i].othersChanged.empty()) << "columns of other rows changed after " << after[i] << ": "
                                                   << ::testing::PrintToString(seen[i].othersChanged);
    }
}
