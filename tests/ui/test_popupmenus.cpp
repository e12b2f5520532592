// The colour, pattern and pen pop-ups on a pinned test screen: grids by depth and pattern
// count, placement at the screen's edge, scripted mouse paths choosing items, damaged input.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/menus.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "platform/toolboxres.h"
#include "records/globals.h"
#include "tests/support/qt_app.h"
#include "ui/dialogwindows.h"
#include "ui/popupmenus.h"

namespace {
// A Rect lists top, left, bottom, right, so this screen is 768 high and 1024 wide. The edge tests
// take their limits from it: 1024 - 4 = 1020 and 768 - 4 = 764.
constexpr Rect kScreen{0, 0, 768, 1024};
constexpr int16_t kTestPatterns = 4001;

// Each test starts with fresh globals, one 8-bit screen and the application's resource file open.
// Mouse paths, registered resources and the test screen outlive a single call, so TearDown has to
// clear them or the next test would inherit them.
struct PopUps : ::testing::Test {
    int16_t resFile = -1;
    void SetUp() override {
        KWTestApp();
        g = GlobalRec{};
        KWSetTestScreens(&kScreen, 1, 8);
        // The variable gives the build directory; when it is unset, the path is taken from the
        // working directory. A wrong directory stops the test at the assertion below rather than
        // in some later grid check.
        const char* bin = std::getenv("ORRAVEL_BINARY_DIR");
        resFile = KWOpenResForkFile(std::string(bin ? bin : ".") + "/bin/Orravel.rsrc", 1);
        ASSERT_NE(resFile, -1);
    }
    // GoogleTest calls this even after a fatal failure in SetUp, so resFile may still be -1. A
    // test that closes the file itself must set it back to -1 to prevent a second close.
    void TearDown() override {
        KWSetPopUpMousePath(nullptr, 0);
        KWForgetToolboxResources();
        KWSetTestScreens(nullptr, 0);
        if (resFile != -1) CloseResFile(resFile);
    }
    static MenuRef Menu(int16_t id, KWMenuDefProc proc) {
        MenuRef m = NewMenu(id, reinterpret_cast<const uint8_t*>("\0"));
        KWSetMenuDefProc(m, proc);
        return m;
    }
    // Builds a PAT# list: a two-byte count, high byte first, then 8 bytes for each pattern. With
    // count 200 that is 0, 200 and 1600 bytes of filler. Registering the same id again makes the
    // new list the one the menu reads.
    static void RegisterPatterns(int16_t id, int count) {
        std::vector<uint8_t> v{uint8_t(count >> 8), uint8_t(count)};
        for (int i = 0; i < count * 8; ++i) v.push_back(uint8_t(i * 37));
        KWRegisterToolboxResource(FOUR_CC("PAT#"), id, v.data(), v.size());
    }
    // The title column lies to the left of the swatches, so tests add this width to the menu's
    // left edge to find the grid. It is measured for the screen under (100, 100) at the depth set
    // at the time of the call.
    static int16_t ColorTitleWidth() {
        int16_t count, rows, cols, tw, depth;
        Rect title, device;
        Boolean colour;
        GetMenuInfo(nullptr, Point{100, 100}, &count, &rows, &cols, &tw, &title, &colour, &depth, &device);
        return tw;
    }
    static std::string GrabPath(const char* name) {
        const char* bin = std::getenv("ORRAVEL_BINARY_DIR");
        std::string dir = std::string(bin ? bin : ".") + "/grabs";
        // With -p an existing directory is no error, so every grab can call this. The quotes keep
        // a path with spaces in one piece.
        std::system(("mkdir -p '" + dir + "'").c_str());
        return dir + "/" + name;
    }
    // Pops up the menu at (top, left) with the mouse following the path; the item chosen.
    static int16_t PopUpAlong(int16_t id, int16_t top, int16_t left, std::vector<Point> path,
                              const char* grab = nullptr) {
        // The path and the file name are handed over as bare pointers. Both belong to this
        // function, so they stay valid until KWGraphicPopUp has returned.
        std::string file = grab ? GrabPath(grab) : std::string();
        KWSetPopUpMousePath(path.data(), int(path.size()), grab ? file.c_str() : nullptr);
        return KWGraphicPopUp(id, top, left);
    }
};

TEST_F(PopUps, ColourGridFollowsTheDepthOfTheScreenUnderThePoint) {
    struct Case {
        int16_t depth, rows, cols;
    };
    // At 4, 2 and 1 bits the grid has one swatch for each colour the depth can show: 16, 4 and 2.
    // At 8 and 32 bits it is the same 12 by 11 grid, 132 swatches.
    for (Case c : {Case{32, 12, 11}, Case{8, 12, 11}, Case{4, 4, 4}, Case{2, 1, 4}, Case{1, 1, 2}}) {
        KWSetTestScreens(&kScreen, 1, c.depth);
        int16_t count, rows, cols, tw, depth;
        Rect title, device;
        Boolean colour;
        EXPECT_TRUE(GetMenuInfo(nullptr, Point{300, 300}, &count, &rows, &cols, &tw, &title, &colour, &depth, &device));
        EXPECT_EQ(rows, c.rows) << c.depth;
        EXPECT_EQ(cols, c.cols) << c.depth;
        EXPECT_EQ(count, c.rows * c.cols) << c.depth;
        EXPECT_TRUE(colour);
        EXPECT_GT(tw, 13);
    }
    // No screen holds the point: the full grid.
    int16_t count, rows, cols, tw, depth;
    Rect title, device;
    Boolean colour;
    // Point takes v before h, so this is 2000 down and 3000 across, outside the 768 by 1024
    // screen. The count is still 132, but colour comes back false.
    GetMenuInfo(nullptr, Point{2000, 3000}, &count, &rows, &cols, &tw, &title, &colour, &depth, &device);
    EXPECT_EQ(count, 132);
    EXPECT_FALSE(colour);
}

TEST_F(PopUps, ColourItemOneIsPaletteEntryZeroAndAPathOffTheGridChoosesNothing) {
    int16_t tw = ColorTitleWidth();
    // gl is the left edge of the swatch grid. Swatches are 10 pixels apart, so an offset of 5 hits
    // the middle of the first one and 15 the middle of the second.
    int16_t top = 100, left = 100, gl = int16_t(left + tw);
    EXPECT_EQ(PopUpAlong(kColorMenuID, top, left, {{int16_t(top + 5), int16_t(gl + 5)}}), 1);
    // Row 1, column 3 of 11: entry 14.
    EXPECT_EQ(PopUpAlong(kColorMenuID, top, left, {{int16_t(top + 15), int16_t(gl + 35)}}), 15);
    // The last point of the path decides. It starts on item 15 and ends 3 pixels into the title
    // column, so the earlier hit must not survive.
    EXPECT_EQ(PopUpAlong(kColorMenuID, top, left,
                         {{int16_t(top + 15), int16_t(gl + 35)}, {int16_t(top + 5), int16_t(left + 3)}}),
              0);
    // The last swatch, and the strip below the grid of a 1-bit screen.
    EXPECT_EQ(PopUpAlong(kColorMenuID, top, left, {{int16_t(top + 115), int16_t(gl + 105)}}), 132);
    // One bit leaves a single row of two swatches. 15 across is column 1, item 2; 14 down is
    // already past the 10-pixel row.
    KWSetTestScreens(&kScreen, 1, 1);
    EXPECT_EQ(PopUpAlong(kColorMenuID, top, left, {{int16_t(top + 5), int16_t(gl + 15)}}), 2);
    EXPECT_EQ(PopUpAlong(kColorMenuID, top, left, {{int16_t(top + 14), int16_t(gl + 15)}}), 0);
}

TEST_F(PopUps, LeavingTheGridRemovesTheHighlightAndEmptiesTheSample) {
    // Size, draw and choose are called directly here instead of through KWGraphicPopUp, so that
    // the pixels can be read between two mouse positions.
    MenuRef m = Menu(kColorMenuID, PopupMain);
    Rect menuRect{100, 100, 0, 0};
    // This sets the menu's height and width, so it must run before they are read for menuRect.
    CalculateSize(m);
    menuRect.bottom = int16_t(100 + GetMenuHeight(m));
    menuRect.right = int16_t(100 + GetMenuWidth(m));
    GWorldPtr port = nullptr;
    // The world takes menuRect as its bounds, so its coordinates start at (100, 100) like the
    // menu's. Drawing and pixel reads can then use the same numbers.
    ASSERT_EQ(NewGWorld(&port, 32, &menuRect, nullptr, nullptr, 0), noErr);
    SetPort(port);
    EraseRect(&menuRect);
    DrawTheMenu(m, &menuRect);
    int16_t tw = ColorTitleWidth(), selected = 0;
    // Item numbers start at 1 and palette entries at 0, so entry 5 is the colour expected for item
    // 6.
    PaletteHandle pal = GetNewPalette(0);
    ASSERT_TRUE(pal);
    RGBColor entry5;
    GetEntryColor(pal, 5, &entry5);
    DisposePalette(pal);
    auto pixel = [&](int16_t h, int16_t v) {
        RGBColor c;
        KWGetPixel(port, h, v, &c);
        return c;
    };
    // Column 5 starts 50 pixels into the grid; one pixel further in is the left side of the frame
    // drawn around that swatch.
    int16_t gl = int16_t(100 + tw), frameLeft = int16_t(gl + 5 * 10 + 1);
    // v comes first: 146 down and 106 across, which is inside the title column, where the sample
    // of the current colour is shown.
    Point sampleAt{int16_t(100 + 34 + 8 + 4), int16_t(100 + 6)};
    // Both calls share selected: the first turns 0 into 6, and the second starts from 6 and must
    // leave 0. 55 across the grid is column 5 of row 0.
    ChooseMenu(m, &menuRect, Point{105, int16_t(gl + 55)}, &selected);
    EXPECT_EQ(selected, 6);
    EXPECT_EQ(pixel(frameLeft, 105).red, 0);  // the highlight frame, black
    RGBColor s = pixel(sampleAt.h, sampleAt.v);
    // Only the high bytes are compared, because a 32-bit pixel keeps 8 bits of each 16-bit colour
    // component.
    EXPECT_EQ(s.red >> 8, entry5.red >> 8);
    EXPECT_EQ(s.green >> 8, entry5.green >> 8);
    ChooseMenu(m, &menuRect, Point{105, 102}, &selected);  // over the title column
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(pixel(frameLeft, 105).red, 0xFFFF);  // framed in white again
    EXPECT_EQ(pixel(sampleAt.h, sampleAt.v).green, 0xFFFF);
    // The port is reset first so that the current port does not point at a disposed world.
    SetPort(nullptr);
    DisposeGWorld(port);
    DisposeMenu(m);
}

TEST_F(PopUps, PatternGridsByCount) {
    struct Case {
        int count;
        int16_t rows, cols;
    };
    MenuRef m = Menu(kTestPatterns, PopupMainPat);
    // The grid may have more cells than patterns: 7 patterns get 2 by 4 = 8 cells and 200 get 14
    // by 15 = 210. The reported count stays the number of patterns, unlike the colour grid, where
    // it equals rows times columns.
    for (Case c :
         {Case{4, 1, 12}, Case{6, 1, 12}, Case{7, 2, 4}, Case{38, 4, 10}, Case{35, 3, 12}, Case{200, 14, 15}}) {
        RegisterPatterns(kTestPatterns, c.count);
        int16_t count, rows, cols, tw, depth;
        Rect title, device;
        Boolean colour;
        EXPECT_TRUE(GetMenuInfoPat(m, Point{300, 300}, &count, &rows, &cols, &tw, &title, &colour, &depth, &device));
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(rows, c.rows) << c.count;
        EXPECT_EQ(cols, c.cols) << c.count;
    }
    DisposeMenu(m);
    // The menu's own PAT# 151: the 35 patterns in 3 rows of 12, 56 pixels high.
    MenuRef shown = Menu(kPatternMenuID, PopupMainPat);
    CalculateSizePat(shown);
    // Three rows of 18 pixels make 54, and 2 more give 56.
    EXPECT_EQ(GetMenuHeight(shown), 56);
    DisposeMenu(shown);
}

TEST_F(PopUps, PatternChoiceIsThePatternIndex) {
    int16_t count, rows, cols, tw, depth;
    Rect title, device;
    Boolean colour;
    MenuRef m = Menu(kPatternMenuID, PopupMainPat);
    GetMenuInfoPat(m, Point{100, 100}, &count, &rows, &cols, &tw, &title, &colour, &depth, &device);
    DisposeMenu(m);
    int16_t gl = int16_t(100 + tw);
    EXPECT_EQ(PopUpAlong(kPatternMenuID, 100, 100, {{110, int16_t(gl + 10)}}), 1);
    // Pattern cells are 18 pixels apart, 12 to a row. Row 2, column 10 is 2 * 12 + 10 = 34, so
    // item 35, the last pattern. The next cell belongs to the grid but has no pattern, so it gives
    // 0.
    EXPECT_EQ(PopUpAlong(kPatternMenuID, 100, 100, {{int16_t(100 + 18 * 2 + 10), int16_t(gl + 18 * 10 + 10)}}), 35);
    EXPECT_EQ(PopUpAlong(kPatternMenuID, 100, 100, {{int16_t(100 + 18 * 2 + 10), int16_t(gl + 18 * 11 + 10)}}), 0);
}

TEST_F(PopUps, PenChoiceIsRowPlusHundredTimesColumnAndTheLabelsChooseNothing) {
    int16_t tw;
    Rect frame, device;
    ASSERT_TRUE(GetMenuInfoPen(nullptr, Point{100, 100}, &tw, &frame, &device));
    // 143 is 11 cells of 13 pixels. Row 0 and column 0 hold the labels, which leaves 1 to 10 in
    // each direction for the pens.
    EXPECT_EQ(frame.right, 143);
    EXPECT_EQ(frame.bottom, 143);
    int16_t gl = int16_t(100 + tw);
    // Row 3 and column 2 give 3 + 100 * 2 = 203. The far corner gives 10 + 100 * 10 = 1010.
    EXPECT_EQ(PopUpAlong(kPenMenuID, 100, 100, {{int16_t(100 + 3 * 13 + 6), int16_t(gl + 2 * 13 + 6)}}), 203);
    EXPECT_EQ(PopUpAlong(kPenMenuID, 100, 100, {{int16_t(100 + 10 * 13 + 6), int16_t(gl + 10 * 13 + 6)}}), 1010);
    EXPECT_EQ(PopUpAlong(kPenMenuID, 100, 100, {{int16_t(100 + 6), int16_t(gl + 3 * 13 + 6)}}), 0);
    EXPECT_EQ(PopUpAlong(kPenMenuID, 100, 100, {{int16_t(100 + 3 * 13 + 6), int16_t(gl + 6)}}), 0);
}

TEST_F(PopUps, AMenuPastTheScreenEdgeEndsFourPixelsInside) {
    struct Case {
        int16_t id;
        KWMenuDefProc proc;
    };
    for (Case c : {Case{kColorMenuID, PopupMain}, Case{kPatternMenuID, PopupMainPat}, Case{kPenMenuID, PopupMainPen}}) {
        MenuRef m = Menu(c.id, c.proc);
        Rect r{0, 0, 0, 0};
        // The message carries its point with the axes swapped, so 1010 is a left edge near the
        // right side of the screen. The menu must move left until its right edge is at 1020, while
        // its top stays at 300.
        c.proc(kMenuPopUpMsg, m, &r, Point{1010, 300}, nullptr);  // left 1010 in v, top 300 in h
        EXPECT_EQ(r.right, 1020) << c.id;
        EXPECT_EQ(r.top, 300) << c.id;
        c.proc(kMenuPopUpMsg, m, &r, Point{10, 760}, nullptr);
        EXPECT_EQ(r.bottom, 764) << c.id;
        EXPECT_EQ(r.left, 10) << c.id;
        // A point above and left of the screen is brought in to 4 pixels from both edges.
        c.proc(kMenuPopUpMsg, m, &r, Point{-50, -20}, nullptr);
        EXPECT_EQ(r.left, 4) << c.id;
        EXPECT_EQ(r.top, 4) << c.id;
        DisposeMenu(m);
    }
}

TEST_F(PopUps, DamagedOrMissingResourcesGiveAMenuThatChoosesNothing) {
    // The count promises 3 patterns, which need 24 bytes, but only 4 follow. Trusting the count
    // would read past the end of the resource.
    const uint8_t shortList[6] = {0, 3, 1, 2, 3, 4};
    KWRegisterToolboxResource(FOUR_CC("PAT#"), kPatternMenuID, shortList, sizeof shortList);
    EXPECT_EQ(PopUpAlong(kPatternMenuID, 100, 100, {{110, 200}}), 0);
    // No application resources: no palette, no PAT#, no PICT 128.
    CloseResFile(resFile);
    resFile = -1;
    // Drops the damaged PAT# registered above; otherwise the pattern menu below would still find
    // it.
    KWForgetToolboxResources();
    EXPECT_EQ(PopUpAlong(kPenMenuID, 100, 100, {{150, 200}}), 0);
    EXPECT_EQ(PopUpAlong(kPatternMenuID, 100, 100, {{110, 200}}), 0);
    EXPECT_EQ(PopUpAlong(kColorMenuID, 100, 100, {{105, 160}}), 0);
}

TEST_F(PopUps, TheWindowSystemsMouseChoosesInTheShownPopUp) {
    int16_t tw = ColorTitleWidth();
    bool shown = false;
    // KWGraphicPopUp does not return until the pop-up is finished, so the timer must be set first
    // and fires while the pop-up is showing. No mouse path is set, so real widget events make the
    // choice.
    QTimer::singleShot(50, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || !(w->windowFlags() & Qt::Popup) || qobject_cast<QMenu*>(w)) continue;
            shown = true;
            EXPECT_EQ(w->geometry().topLeft(), QPoint(100, 100));
            KWTestMouseMove(w, QPoint(tw + 15, 15));  // row 1, column 1: entry 12
            KWTestClick(w, QPoint(tw + 15, 15));
        }
    });
    // Row 1, column 1 is entry 1 * 11 + 1 = 12, hence item 13.
    EXPECT_EQ(KWGraphicPopUp(kColorMenuID, 100, 100), 13);
    // Shows that the lambda met a visible window, so its checks did run.
    EXPECT_TRUE(shown);
}

// Nothing is asserted here: the calls write pictures for a person to look at, each with one item
// under the mouse.
TEST_F(PopUps, GrabsToLookAt) {
    int16_t tw = ColorTitleWidth();
    PopUpAlong(kColorMenuID, 100, 100, {{int16_t(100 + 25), int16_t(100 + tw + 45)}}, "popup_colour8.png");
    KWSetTestScreens(&kScreen, 1, 1);
    // The title width is asked for again because the depth has just changed from 8 bits to 1.
    PopUpAlong(kColorMenuID, 100, 100, {{int16_t(100 + 5), int16_t(100 + ColorTitleWidth() + 15)}},
               "popup_colour1.png");
    KWSetTestScreens(&kScreen, 1, 8);
    int16_t count, rows, cols, ptw, depth;
    Rect title, device;
    Boolean colour;
    MenuRef m = Menu(kPatternMenuID, PopupMainPat);
    GetMenuInfoPat(m, Point{100, 100}, &count, &rows, &cols, &ptw, &title, &colour, &depth, &device);
    DisposeMenu(m);
    PopUpAlong(kPatternMenuID, 100, 100, {{int16_t(100 + 28), int16_t(100 + ptw + 60)}}, "popup_pattern.png");
    Rect frame;
    GetMenuInfoPen(nullptr, Point{100, 100}, &ptw, &frame, &device);
    PopUpAlong(kPenMenuID, 100, 100, {{int16_t(100 + 4 * 13 + 6), int16_t(100 + ptw + 3 * 13 + 6)}}, "popup_pen.png");
}
}  // namespace
