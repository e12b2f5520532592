// The main list window in an offscreen session: a preferences file, a palette of distinct
// colours, the main window made by InitMainWindow, and lists of data files built here.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <filesystem>

#include "database/listedit.h"
#include "database/listfile.h"
#include "records/securityrec.h"
#include "platform/events.h"
#include "platform/quickdraw.h"
#include "shell/menus/handlers.h"
#include "shell/mainlist/mainlist.h"
#include "shell/start/clicks.h"
#include "shell/settings/settingsdialogs.h"
#include "platform/controls.h"
#include "ui/windows.h"
#include "tests/database/list_fixture.h"
#include "tests/shell/test_window_fixture.h"

struct MainListTest : WindowTest {
    std::vector<RGBColor> colours;
    void SetUp() override {
        WindowTest::SetUp();
        KWResetFolderTable();  // folder ids of this test's home only
        FSSpec prefs{};
        KWFSSpecFromPath(home.Path("Prefs"), &prefs);
        FSpCreateResFile(&prefs, FOUR_CC("KSWV"), FOUR_CC("pref"), 0);
        g.prefsResFile = KWOpenResFile(prefs);
        ASSERT_NE(g.prefsResFile, -1);
        for (int i = 0; i < 80; ++i)
            colours.push_back(RGBColor{uint16_t(i * 800), uint16_t(65535 - i * 700), uint16_t((i * 37 % 80) * 800)});
        colours[0] = RGBColor{65535, 65535, 65535};
        g.palette = NewPalette(int16_t(colours.size()), colours.data());
        const int16_t metrics[5] = {26, 16, 17, 12, 11};
        std::copy(metrics, metrics + 5, g.listMetrics);
        g.listColors[0] = 70;
        g.listColors[1] = 71;
        g.listColors[2] = 72;
        g.listColors[3] = 73;
        g.screenRect = Rect{22, 0, 768, 1024};
        EventRecord key{};
        key.what = keyDown;
        KWPostEvent(key);  // ends the splash at once
    }
    void TearDown() override {
        if (demoServices) ResetListServices();
        KWSetDragTracker(nullptr);
        KWSetChartOpener(nullptr);
        DisposeMain();
        WindowTest::TearDown();
        if (g.prefsResFile != -1) CloseResFile(g.prefsResFile);
        DisposePalette(g.palette);
        g.palette = nullptr;
    }
    KWWindowRec* Main() { return GetKWWindowPtr(g.mainWindow); }
    // A copy of the demo list opened into the main window (made first) as the program opens
    // it: drawn, measured in the list's font, its columns fitted.
    bool demoServices = false;
    void OpenDemoList() {
        demoServices = true;
        gListServices.refreshWindow = RefreshWindow;
        gListServices.applyListSizeAndFont = KWApplyListSizeAndFont;
        gListServices.textWidth = [](const uint8_t* text, int16_t first, int16_t count) {
            return TextWidth(text, first, count);
        };
        std::filesystem::copy(std::string(getenv("ORRAVEL_BINARY_DIR")) + "/bin/Demo Data", home.Path("Demo"),
                              std::filesystem::copy_options::recursive);
        FSSpec list{};
        KWFSSpecFromPath(home.Path("Demo/A Tour List"), &list);
        ASSERT_EQ(OpenList(list, g.mainWindow), noErr);
    }
    // Readable colours for grabs: white and pale rows, black and red text, a grey band.
    void ReadableColours() {
        const RGBColor pale{0xEEEE, 0xF4F4, 0xFFFF}, black{0, 0, 0}, red{0xCCCC, 0, 0}, band{0xD8D8, 0xD8D8, 0xD8D8};
        SetEntryColor(g.palette, 74, &pale);
        SetEntryColor(g.palette, 75, &black);
        SetEntryColor(g.palette, 76, &red);
        SetEntryColor(g.palette, 77, &band);
        SetEntryColor(g.palette, 34, &black);
        g.listColors[0] = 0;
        g.listColors[1] = 74;
        g.listColors[2] = 75;
        g.listColors[3] = 76;
    }
    // The main window and its record gone, as at the end of a run.
    void DisposeMain() {
        if (!g.mainWindow) return;
        KWWindowRec* r = GetKWWindowPtr(g.mainWindow);
        RemoveWindowFromMenu(g.mainWindow);
        KillControls(g.mainWindow);
        DisposeWindow(g.mainWindow);
        if (r) {
            DisposeListBlock(r->listBlock);
            delete r;
        }
        g.mainWindow = nullptr;
    }
    // Entries named S1.. with row cells; last, high and low as given for every row.
    void FillEntries(int count, float last = 10, float high = 11, float low = 9) {
        ListBlock* b = Main()->listBlock;
        b->entryCount = int16_t(count);
        for (int i = 1; i <= count; ++i) {
            SecurityRec& e = b->entries[i];
            listtest::SetP(e.name, "S" + std::to_string(i));
            for (int k = 0; k < 13; ++k) listtest::SetP(e.cells[k], k == 0 ? "S" + std::to_string(i) : "12.50");
            e.last = last;
            e.high = high;
            e.low = low;
            e.open = 0;
        }
    }
    // n entries S1.. whose data files (in the home folder) hold `bars` weekday bars each, as
    // stocks of tick 0.01; entry 1 current.
    void Files(int n, int bars) {
        FillEntries(n);
        for (int i = 1; i <= n; ++i) {
            SecurityRec& e = Main()->listBlock->entries[i];
            e.dataFile = listtest::MakeDataFile(home, "S" + std::to_string(i), bars);
            e.barCount = bars;
            e.kind = 1;
            e.tick = 0.01f;
            e.priceFormat = 2;
            listtest::SetP(e.symbol, "S" + std::to_string(i));
        }
        Main()->listBlock->currentRow = 1;
        Main()->listBlock->latestDate = 7000;
    }
    void LayOutColumns() {
        Rect* r = Main()->columnRects;
        int16_t left = 16;
        for (int k = 1; k <= 13; ++k) {
            r[k] = Rect{1, left, 16, int16_t(left + 50)};
            left = int16_t(left + 51);
        }
        Main()->controlRect.right = r[13].right;
    }
    RGBColor Pixel(int16_t h, int16_t v) {
        RGBColor c;
        KWGetPixel(GetWindowPort(g.mainWindow), h, v, &c);
        return c;
    }
    static bool Same(const RGBColor& a, const RGBColor& b) {
        return (a.red >> 8) == (b.red >> 8) && (a.green >> 8) == (b.green >> 8) && (a.blue >> 8) == (b.blue >> 8);
    }
    // Pixels in r not of the colour c.
    int Ink(const Rect& r, const RGBColor& c) {
        int n = 0;
        for (int16_t v = r.top; v < r.bottom; ++v)
            for (int16_t h = r.left; h < r.right; ++h) n += !Same(Pixel(h, v), c);
        return n;
    }
};
