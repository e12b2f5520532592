// Charts opened from the demo list through the opener: rendering, picture replay, drawn-line
// storage, refused periodicities, and grabs of each kind of chart for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "charts/drawnlines.h"
#include "charts/graph.h"
#include "charts/opener.h"
#include "charts/studytables.h"
#include "database/dataload.h"
#include "database/listblock.h"
#include "database/listfile.h"
#include "database/listwindow.h"
#include "foundation/resfile.h"
#include "platform/files.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "shell/clock.h"
#include "shell/windowstubs.h"
#include "tests/shell/test_window_fixture.h"

namespace {
struct ChartsOpen : WindowTest {
    std::unique_ptr<KWWindowRec> main{new KWWindowRec{}};
    std::unique_ptr<ListBlock> block{new ListBlock()};
    PaletteHandle palette = nullptr;
    void SetUp() override {
        WindowTest::SetUp();
        g.chartTextSize = 9;
        g.barsToLoad = 999;
        g.generalPrefs.rightMarginBars = 3;
        g.generalPrefs.defaultPeriodicity = 1;
        g.prefsResFile = -1;
        g.genevaFont = kFontIDGeneva;
        g.today = g.tradingDay = GetToday();
        InitStudyTables();
        // A small palette: white, black, blue, red, green; bars blue, candles red and green.
        const RGBColor colours[] = {{65535, 65535, 65535}, {0, 0, 0}, {0, 0, 40000}, {50000, 0, 0}, {0, 40000, 0}};
        palette = NewPalette(5, colours);
        g.palette = palette;
        g.elemColor[0] = 0, g.elemColor[1] = 1, g.elemColor[2] = 2, g.elemColor[3] = 3, g.elemColor[4] = 4;
        g.elemColor[5] = 4, g.elemColor[6] = 3, g.elemColor[90] = 2, g.elemColor[55] = 2;
        main->windowKind = kindMainList;
        main->listBlock = block.get();
        RegisterMainListRecord(main.get());
        // The demo list, copied so that closing charts writes into the copy.
        std::string from = std::string(getenv("ORRAVEL_BINARY_DIR")) + "/bin/Demo Data";
        std::filesystem::copy(from, home.Path("Demo"), std::filesystem::copy_options::recursive);
        FSSpec list{};
        KWFSSpecFromPath(home.Path("Demo/A Tour List"), &list);
        ListFileReport report;
        ASSERT_EQ(ReadListInto(list, main.get(), &report), noErr);
        ASSERT_GT(block->entryCount, 10);
    }
    void TearDown() override {
        WindowTest::TearDown();
        RegisterMainListRecord(nullptr);
        for (int i = 0; i <= block->entryCount; ++i)
            while (ChartWindowNode* n = block->entries[i].chartWindowChain) block->entries[i].chartWindowChain = n->next, delete n;
        DisposePalette(palette);
        g.palette = nullptr;
    }
    int Row(const char* name) {
        for (int i = 1; i <= block->entryCount; ++i) {
            const uint8_t* n = block->entries[i].name;
            if (std::string(reinterpret_cast<const char*>(n + 1), n[0]) == name) return i;
        }
        return 0;
    }
    WindowRef Open(const char* name, int16_t item, int16_t period) {
        int row = Row(name);
        EXPECT_GT(row, 0) << name;
        if (!row) return nullptr;
        WindowRef before = FrontWindow();
        EXPECT_EQ(HandleChartsMenu(block->entries[row].dataFile, item, period, nullptr), noErr) << name;
        EXPECT_EQ(g.modifierMode, 0);
        WindowRef w = FrontWindow();
        return w != before ? w : nullptr;
    }
    void Grab(WindowRef w, const char* file) {
        std::string dir = std::string(getenv("ORRAVEL_BINARY_DIR")) + "/grabs";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(KWGrabWindowToPNG(w, (dir + "/" + file).c_str()));
    }
};

TEST_F(ChartsOpen, DemoChartsOpenRenderAndGrab) {
    struct Case { const char* name; int16_t item, period; const char* file; } rows[] = {
        {"Acme Industries", 105, 1, "chart_stock_bars.png"},
        {"Acme Industries", 106, 1, "chart_stock_candles.png"},
        {"Acme Industries", 107, 1, "chart_stock_line.png"},
        {"Acme Industries", 105, 2, "chart_stock_weekly.png"},
        {"Acme Industries", 105, 3, "chart_stock_monthly.png"},
        {"Dow Industrials", 131, 0, "chart_index.png"},
        {"Meridian Growth Fund", 131, 0, "chart_fund.png"},
    };
    for (const Case& r : rows) {
        WindowRef w = Open(r.name, r.item, r.period);
        ASSERT_NE(w, nullptr) << r.name;
        KWWindowRec* c = GetKWWindowPtr(w);
        EXPECT_EQ(c->windowKind, kindChart);
        EXPECT_EQ(c->dataRefNum, -1) << "the data part is closed after loading";
        EXPECT_NE(c->picture, nullptr);
        EXPECT_EQ(c->offscreen, nullptr);
        EXPECT_GE(c->firstBar, 1);
        EXPECT_LE(c->lastBarX, c->plotRight) << "bars inside the plot";
        EXPECT_GT(c->lastBar, 10);
        Grab(w, r.file);
        if (r.name == std::string("Meridian Growth Fund")) EXPECT_EQ(c->hasVolume, 0) << "a fund never sets hasVolume";
        int row = Row(r.name);
        ASSERT_NE(block->entries[row].chartWindowChain, nullptr) << "hung on its list entry";
    }
}

TEST_F(ChartsOpen, UpdatesReplayThePictureUntilTheSizeChanges) {
    WindowRef w = Open("Acme Industries", 131, 0);
    ASSERT_NE(w, nullptr);
    int32_t renders = KWGraphRenderCount();
    for (int i = 0; i < 3; ++i) RefreshWindow(w);
    EXPECT_EQ(KWGraphRenderCount(), renders) << "an unchanged chart is replayed, not rendered";
    SizeWindow(w, 500, 300, true);
    RefreshWindow(w);
    EXPECT_EQ(KWGraphRenderCount(), renders + 1);
}

TEST_F(ChartsOpen, RefusedPeriodicityAndBadFilesLeaveNothingOpen) {
    int row = Row("Acme Industries");
    int16_t windows = 0;
    for (WindowRef w = g.firstWindow; w; w = GetKWWindowPtr(w)->nextWindow) ++windows;
    EXPECT_EQ(HandleChartsMenu(block->entries[row].dataFile, 105, 9, nullptr), errPeriodRefused);
    EXPECT_EQ(g.modifierMode, 0);
    FSSpec missing{};
    KWFSSpecFromPath(home.Path("Demo/Nothing Here"), &missing);
    g.modifierMode = 1;
    EXPECT_NE(HandleChartsMenu(missing, 131, 0, nullptr), noErr);
    EXPECT_EQ(g.modifierMode, 0) << "the placement mode is consumed on every return";
    int16_t after = 0;
    for (WindowRef w = g.firstWindow; w; w = GetKWWindowPtr(w)->nextWindow) ++after;
    EXPECT_EQ(after, windows);
}

TEST_F(ChartsOpen, FailedReplaceKeepsTheChartOnItsOwnFile) {
    WindowRef w = Open("Acme Industries", 131, 0);
    ASSERT_NE(w, nullptr);
    KWWindowRec* c = GetKWWindowPtr(w);
    AppendManualLine(c, ManualLine{c->bars->date[c->lastBar - 5], 5, 10, 12, 0, 0});
    FSSpec own = c->fileSpec;
    FSSpec missing{};
    KWFSSpecFromPath(home.Path("Demo/Nothing Here"), &missing);
    g.modifierMode = 1;
    EXPECT_NE(HandleChartsMenu(missing, 131, 0, w), noErr);
    EXPECT_EQ(std::memcmp(&c->fileSpec, &own, sizeof own), 0);
    ASSERT_NE(c->manualLines, nullptr) << "its lines stay with it";
    EXPECT_EQ(c->dataRefNum, -1);
}

TEST_F(ChartsOpen, DrawnLinesAreStoredPerPeriodicity) {
    WindowRef w = Open("Acme Industries", 131, 0);
    ASSERT_NE(w, nullptr);
    KWWindowRec* c = GetKWWindowPtr(w);
    FSSpec spec = c->fileSpec;
    for (int i = 0; i < 3; ++i) AppendManualLine(c, ManualLine{c->bars->date[c->lastBar - 10 + i], int16_t(4 - i), 10, 11, 0, 0});
    Graph(w);
    EXPECT_NE(c->projection, nullptr);
    int16_t ref = KWOpenResFile(spec);
    ASSERT_NE(ref, -1);
    StoreManualLines(c, ref);
    UseResFile(ref);
    EXPECT_EQ(Count1Resources(FOUR_CC("utld")), 3);
    for (int16_t id : {128, 129, 130}) {
        uint8_t raw[22];
        EXPECT_EQ(LoadArray(ref, FOUR_CC("utld"), 22, id, raw), noErr) << id;
    }
    CloseResFile(ref);
    DisposeDrawnLines(c);
    LoadManualLines(c);
    int n = 0;
    for (ManualLineNode* m = c->manualLines; m; m = m->next, ++n)
        EXPECT_EQ(GetManualLine(m).lengthBars, 4 - n) << "back in drawing order";
    EXPECT_EQ(n, 3);
    // Closed with no lines, the daily chart leaves no 'utld'.
    DisposeDrawnLines(c);
    Graph(w);
    EXPECT_EQ(c->projection, nullptr);
    c->modified = 0;
    CloseAnyWindow(w);
    ref = KWOpenResFile(spec);
    UseResFile(ref);
    EXPECT_EQ(Count1Resources(FOUR_CC("utld")), 0);
    CloseResFile(ref);
    EXPECT_EQ(ManualLineType(8), FOUR_CC("utl4"));
    EXPECT_EQ(ManualLineType(5), FOUR_CC("utl1"));
    EXPECT_EQ(ManualLineType(10), 0u);
    EXPECT_EQ(LineSlope(5, 5, 5, 9), 0.0f) << "a line shorter than one bar divides by nothing";
}
}  // namespace
