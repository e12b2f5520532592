// Charts opened from the demo list through the opener: rendering, picture replay, drawn-line
// storage, refused periodicities, and grabs of each kind of chart for a person to look at.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "charts/scales.h"
#include "charts/drawnlines.h"
#include "charts/graph.h"
#include "charts/opener.h"
#include "charts/settings.h"
#include "charts/studytables.h"
#include "studies/studyprocs.h"
#include "records/barblock.h"
#include "database/datafile.h"
#include "database/dataload.h"
#include "database/intraday.h"
#include "database/listblock.h"
#include "database/listfile.h"
#include "database/listwindow.h"
#include "foundation/fileutil.h"
#include "foundation/resfile.h"
#include "platform/bigendian.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "shell/settings/clock.h"
#include "analysis/calculator.h"
#include "analysis/statistics.h"
#include "charts/datalist.h"
#include "charts/marquee.h"
#include "charts/quoteline.h"
#include "charts/pointfigure.h"
#include "charts/layouts.h"
#include "charts/compare.h"
#include "platform/navservices.h"
#include "shell/menus/handlers.h"
#include "ui/windowprocs.h"
#include "ui/windows.h"
#include "records/resourceids.h"
#include "platform/dialogs.h"
#include "platform/aliases.h"
#include "foundation/strings.h"
#include "platform/alerts.h"
#include <algorithm>
#include <set>
#include <tuple>
#include "charts/volumebar.h"
#include "foundation/prices.h"
#include "platform/lists.h"
#include "records/studyrec.h"
#include <cstring>
#include "records/windowrec.h"
#include "shell/chartpanes/drawer.h"
#include "shell/mainlist/mainlist.h"
#include "shell/menus/menubar.h"
#include "ui/save.h"
#include "ui/textwindows.h"
#include "tests/shell/test_window_fixture.h"
#include "records/menuitems.h"

namespace {
// Fixture that opens demo charts as the menus do. SetUp builds a main list record over a private
// ListBlock and reads the copied list into it; Open then sends a row's data file through
// HandleChartsMenu, and the tests look at the window record that results. Much of the setting
// lives in the global g, so a test that changes a palette, a resource file or a hook there has to
// put it back itself.
struct ChartsOpen : WindowTest {
    // Owned by the fixture while the program holds raw pointers to it: main->listBlock points into
    // block, and RegisterMainListRecord is handed main. TearDown therefore unregisters the record
    // before these members are destroyed.
    std::unique_ptr<KWWindowRec> main{new KWWindowRec{}};
    std::unique_ptr<ListBlock> block{new ListBlock()};
    PaletteHandle palette = nullptr;
    void SetUp() override {
        WindowTest::SetUp();
        g.chartTextSize = 9;
        g.barsToLoad = 999;
        g.generalPrefs.rightMarginBars = 3;
        // The periodicity a chart gets when Open is called with period 0 through kChartsMenuID; 1
        // is daily.
        g.generalPrefs.defaultPeriodicity = 1;
        // A reference of -1 stands for no open file, here as for intradayFileRef below, which
        // TearDown tests before closing.
        g.prefsResFile = -1;
        g.genevaFont = kFontIDGeneva;
        g.intradayFileRef = -1;
        // Both dates are the same day, so the sessions IntradayStore writes end today.
        g.today = g.tradingDay = GetToday();
        InitStudyTables();
        // A small palette: white, black, blue, red, green; bars blue, candles red and green.
        const RGBColor colours[] = {{65535, 65535, 65535}, {0, 0, 0}, {0, 0, 40000}, {50000, 0, 0}, {0, 40000, 0}};
        palette = NewPalette(5, colours);
        g.palette = palette;
        // elemColor maps a chart element's number to an index in the five-colour palette above:
        // element 6 gets index 3, which is red. Indices past 4 would have no colour in this
        // palette.
        g.elemColor[0] = 0, g.elemColor[1] = 1, g.elemColor[2] = 2, g.elemColor[3] = 3, g.elemColor[4] = 4;
        g.elemColor[5] = 4, g.elemColor[6] = 3, g.elemColor[90] = 2, g.elemColor[55] = 2;
        main->windowKind = kindMainList;
        main->listBlock = block.get();
        RegisterMainListRecord(main.get());
        // The demo list, copied so that closing charts writes into the copy.
        std::string from = std::string(getenv("ORRAVEL_BINARY_DIR")) + "/bin/Demo Data";
        // The recursive copy also brings the "._" companions of the data files and the demo's
        // Intraday1 store, which later tests copy, read or remove. ORRAVEL_BINARY_DIR must be set
        // in the environment for the source path to exist.
        std::filesystem::copy(from, home.Path("Demo"), std::filesystem::copy_options::recursive);
        FSSpec list{};
        KWFSSpecFromPath(home.Path("Demo/A Tour List"), &list);
        ListFileReport report;
        // A fatal failure here ends SetUp, and googletest then skips the test body but still runs
        // TearDown, so TearDown must cope with a list that was never read.
        ASSERT_EQ(ReadListInto(list, main.get(), &report), noErr);
        ASSERT_GT(block->entryCount, 10);
    }
    // The base class is torn down first, while the list block, its chains and the palette still
    // exist. Only then are the store closed, the record unregistered and the remaining nodes
    // freed.
    void TearDown() override {
        WindowTest::TearDown();
        if (g.intradayFileRef != -1) FSClose(g.intradayFileRef);
        g.intradayFileRef = -1;
        RegisterMainListRecord(nullptr);
        // The loop runs from entry 0 to entryCount inclusive, since rows count from 1 and entry 0
        // can be scanned too. The chain head is moved to the next node before the current one is
        // deleted.
        for (int i = 0; i <= block->entryCount; ++i)
            while (ChartWindowNode* n = block->entries[i].chartWindowChain)
                block->entries[i].chartWindowChain = n->next, delete n;
        DisposePalette(palette);
        g.palette = nullptr;
    }
    // Looks a row up by its exact name and returns its 1-based index, or 0 when the name is not in
    // the list. Names are Pascal strings, with the length in byte 0 and the text from byte 1.
    int Row(const char* name) {
        for (int i = 1; i <= block->entryCount; ++i) {
            const uint8_t* n = block->entries[i].name;
            if (std::string(reinterpret_cast<const char*>(n + 1), n[0]) == name) return i;
        }
        return 0;
    }
    // Opens a chart as a choice from the Charts menu would and returns its window. The new window
    // is recognised by the front window having changed, so an open that fails or adds nothing in
    // front gives null, which the callers assert on.
    WindowRef Open(const char* name, int16_t item, int16_t period) {
        int row = Row(name);
        EXPECT_GT(row, 0) << name;
        // Row 0 is the not-found answer and not a listed security, so the open is not tried with
        // it.
        if (!row) return nullptr;
        WindowRef before = FrontWindow();
        EXPECT_EQ(HandleChartsMenu(block->entries[row].dataFile, item, period, nullptr), noErr) << name;
        EXPECT_EQ(g.modifierMode, 0);
        WindowRef w = FrontWindow();
        return w != before ? w : nullptr;
    }
    // An intraday store made new for the demo list (in place of the demo's own), with `days`
    // sessions of one-minute records 9:30 .. 15:59 in the slot of `name` (the newest of them up
    // to lastMinute): high = close + 0.05, low = close - 0.05, volume 100 + the minute's place.
    int32_t IntradayStore(const char* name, int days, int32_t lastMinute = 959) {
        // With the store and its companion file gone, SetUpIntraDayFile has to make a new one, and
        // that is why errFullUpdateDue is the status expected from it below.
        for (const char* f : {"Demo/Intraday1", "Demo/._Intraday1"}) std::filesystem::remove(home.Path(f));
        // Session times are minutes after midnight: 570 is 9 x 60 + 30, or 9:30, and 960 is 16:00.
        g.sessionTimes[0] = 570, g.sessionTimes[1] = 960, g.sessionTimes[2] = 570, g.sessionTimes[3] = 960;
        g.nowMinute = 600;  // during the session: no question about the end-of-day update
        g.hoursFromEastern = 0;
        FSSpec folder{};
        // The leaf "x" need not exist. The spec is made for its parID, which names the Demo
        // folder, and PathNameFromDirID turns that into the folder path in which the store is set
        // up.
        KWFSSpecFromPath(home.Path("Demo/x"), &folder);
        PathNameFromDirID(folder.vRefNum, folder.parID, g.appFolderPath);
        EXPECT_EQ(SetUpIntraDayFile(nullptr, nullptr), errFullUpdateDue);
        int32_t slot = block->entries[Row(name)].slot;
        EXPECT_GE(slot, 1);
        // Runs on over all the sessions, so the slot's records are contiguous: three days with
        // lastMinute 659 give 390 + 390 + 90 = 870 records.
        int32_t r = 0;
        for (int d = 0; d < days; ++d)
            for (int32_t m = 570; m <= (d == days - 1 ? lastMinute : 959); ++m) {
                float close = MinuteClose(d, m);
                // The fields go in the order high, low, close, volume, day, open, minute. The open
                // is given the low's value, so a bar's open can be told from its close. With days
                // = 3 the day runs from tradingDay - 2 for d = 0 to tradingDay for d = 2.
                BarRecord rec{close + 0.05f,
                              close - 0.05f,
                              close,
                              float(100 + m % 7),
                              int16_t(g.tradingDay - days + 1 + d),
                              close - 0.05f,
                              m};
                uint8_t raw[kBarRecordStoredSize];
                PackBar(rec, raw);
                // FSWrite takes the byte count by pointer and writes back the count it achieved,
                // so it is set afresh for each record.
                int32_t n = kBarRecordStoredSize;
                // The record number is raised before use because records in a slot count from 1.
                EXPECT_EQ(SetFPos(g.intradayFileRef, fsFromStart, IntradayRecordOffset(slot, ++r)), noErr);
                EXPECT_EQ(FSWrite(g.intradayFileRef, &n, raw), noErr);
            }
        // The in-memory index has to agree with what was just written to the file: the slot's
        // records start at 1 and there are r of them.
        g.slotFirstRecord[slot] = 1;
        g.slotRecordCount[slot] = r;
        return slot;
    }
    // The slot's one-minute records as the store's layout holds them, read from the file
    // (record r of slot s at ((s - 1) x 12,000 + r) x 26 bytes), up to the first empty one.
    struct Minute {
        // Member order is that of the aggregate built in StoredMinutes, not that of the file,
        // where the day comes before the open.
        float high, low, close, volume, open;
        int day, minute;
    };
    // Reads the file's bytes directly instead of going through the program's loader, so a fault
    // shared by the program's writer and reader cannot hide in the comparison.
    std::vector<Minute> StoredMinutes(int32_t slot) {
        std::vector<uint8_t> data = ReadBytes(home.Path("Demo/Intraday1"));
        std::vector<Minute> out;
        for (size_t r = 1; r <= 12000; ++r) {
            // Slot 1 starts at the file's beginning and its record 1 lies 26 bytes in. For slot 2,
            // record 1, the offset is (12,000 + 1) x 26 = 312,026.
            const size_t at = (size_t(slot - 1) * 12000 + r) * 26;
            // The length test comes first so that the day at offset 16 is not read beyond the end
            // of the data. A day of 0 marks a record never filled in, which ends the slot's run.
            if (at + 26 > data.size() || GetI16BE(&data[at + 16]) == 0) break;
            const uint8_t* p = &data[at];
            out.push_back({GetF32BE(p), GetF32BE(p + 4), GetF32BE(p + 8), GetF32BE(p + 12), GetF32BE(p + 18),
                           GetI16BE(p + 16), GetI32BE(p + 22)});
        }
        return out;
    }
    // The chart's bars against the store's minutes grouped here: the bar ending at E holds the
    // minutes E - n .. E - 1 of a day counted from 9:30, and the day's last one ends at 16:00
    // (an hour's bar of 15:30 .. 15:59 too); every bar is drawn, the oldest and newest too.
    void ExpectBarsGroupTheMinutes(const KWWindowRec* c, int32_t slot, const std::string& what) {
        // The bar as worked out by the test. Volume is summed as a double, which holds these whole
        // numbers exactly, and is cut to int32_t only for the comparison.
        struct Bar {
            float high, low, close, open;
            double volume;
            int day, end;
        };
        std::vector<Bar> want;
        const int n = c->minutesPerBar;
        for (const Minute& m : StoredMinutes(slot)) {
            if (m.minute < 570 || m.minute >= 960) continue;
            // The bar's nominal end, held to the close of the session. With n = 5, minute 577
            // gives 570 + (7 / 5 + 1) x 5 = 580. With n = 60, minute 935 gives 570 + 7 x 60 = 990,
            // which becomes 960.
            const int end = std::min(570 + ((m.minute - 570) / n + 1) * n, 960);
            // The day has to be compared as well as the end, because the same ending minute comes
            // round again in the next session.
            if (want.empty() || want.back().day != m.day || want.back().end != end) {
                want.push_back({m.high, m.low, m.close, m.open, double(m.volume), m.day, end});
            } else {
                Bar& b = want.back();
                // The open is left as the first minute set it, while the close is overwritten each
                // time and so ends as the last minute's. This relies on the records being in time
                // order.
                b.high = std::max(b.high, m.high), b.low = std::min(b.low, m.low), b.close = m.close;
                b.volume += double(m.volume);
            }
        }
        // Without this an empty store would let the comparison pass with nothing compared.
        ASSERT_FALSE(want.empty()) << what;
        // A chart holds at most kMaxBuiltBars bars, and it is the oldest that are dropped. This is
        // the index of the first bar that should have survived.
        const size_t from = want.size() > size_t(kMaxBuiltBars) ? want.size() - size_t(kMaxBuiltBars) : 0;
        ASSERT_EQ(size_t(c->lastBar), want.size() - from) << what << ": every bar drawn, the newest too";
        const BarBlock* b = c->bars;
        int wrong = 0;
        // Stops after five wrong bars, so that one shifted bar does not fill the log with a
        // message for every bar after it.
        for (size_t k = from; k < want.size() && wrong < 5; ++k) {
            // Chart arrays count from 1, so the first surviving bar, k = from, is compared with
            // index 1.
            const int i = int(k - from) + 1;
            const Bar& w = want[k];
            // In an intraday chart the openInterest array carries the bar's ending minute. Prices
            // are compared with exact equality because a bar's open, high, low and close are each
            // a stored minute's value, picked out and not computed.
            const bool same = b->date[i] == w.day && b->openInterest[i] == w.end && b->high[i] == w.high &&
                              b->low[i] == w.low && b->open[i] == w.open && b->close[i] == w.close &&
                              b->volume[i] == int32_t(w.volume);
            wrong += !same;
            EXPECT_TRUE(same) << what << " bar " << i << ": day " << b->date[i] << " end " << b->openInterest[i]
                              << " O " << b->open[i] << " H " << b->high[i] << " L " << b->low[i] << " C "
                              << b->close[i] << " V " << b->volume[i] << ", the minutes give day " << w.day << " end "
                              << w.end << " O " << w.open << " H " << w.high << " L " << w.low << " C " << w.close
                              << " V " << w.volume;
        }
    }
    // A repeatable price curve: 1.5 higher each day, a sine wave of 1.2 either way, and a rise of
    // about 2.6 over the session (389 / 150). Being a function of day and minute alone, it lets a
    // test work out a bar's expected prices without reading the store.
    static float MinuteClose(int day, int32_t minute) {
        return 120.0f + float(day) * 1.5f + 1.2f * float(std::sin(minute / 25.0)) + float(minute - 570) / 150.0f;
    }
    // Writes the window's pixels as a PNG under the build directory's grabs folder, making the
    // folder if needed. The picture is not compared with anything; the test fails only if it
    // cannot be written.
    void Grab(WindowRef w, const char* file) {
        std::string dir = std::string(getenv("ORRAVEL_BINARY_DIR")) + "/grabs";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(KWGrabWindowToPNG(w, (dir + "/" + file).c_str()));
    }
};

// Takes several kinds of chart through one set of checks. The windows are left open, so the Acme
// row gathers a chain of five charts as the table is worked through.
TEST_F(ChartsOpen, DemoChartsOpenRenderAndGrab) {
    struct Case {
        const char* name;
        int16_t item, period;
        const char* file;
    } rows[] = {
        {"Acme Industries", kBarsMenuID, 1, "chart_stock_bars.png"},
        {"Acme Industries", kCandlesMenuID, 1, "chart_stock_candles.png"},
        {"Acme Industries", kCloseLineMenuID, 1, "chart_stock_line.png"},
        {"Acme Industries", kBarsMenuID, 2, "chart_stock_weekly.png"},
        {"Acme Industries", kBarsMenuID, 3, "chart_stock_monthly.png"},
        {"Dow Industrials", kChartsMenuID, 0, "chart_index.png"},
        {"Meridian Growth Fund", kChartsMenuID, 0, "chart_fund.png"},
    };
    for (const Case& r : rows) {
        WindowRef w = Open(r.name, r.item, r.period);
        ASSERT_NE(w, nullptr) << r.name;
        KWWindowRec* c = GetKWWindowPtr(w);
        EXPECT_EQ(c->windowKind, kindChart);
        // A reference of -1 means that the loader has finished with the security's file; nothing
        // may hold it open while the chart is merely shown.
        EXPECT_EQ(c->dataRefNum, -1) << "the data part is closed after loading";
        // After an open the record keeps the recorded picture for replay and no offscreen world.
        EXPECT_NE(c->picture, nullptr);
        EXPECT_EQ(c->offscreen, nullptr);
        EXPECT_GE(c->firstBar, 1);
        EXPECT_LE(c->lastBarX, c->plotRight) << "bars inside the plot";
        EXPECT_GT(c->lastBar, 10);
        Grab(w, r.file);
        if (r.name == std::string("Meridian Growth Fund")) EXPECT_EQ(c->hasVolume, 0) << "a fund never sets hasVolume";
        int row = Row(r.name);
        ASSERT_NE(block->entries[row].chartWindowChain, nullptr) << "hung on its list entry";
        // Hung again (a reload hangs the chart it reloads): still one node for the window.
        AddWindowToList(w);
        int held = 0;
        // Counts only the nodes that name this window, as the row's chain also holds the charts
        // opened earlier for the same security.
        for (ChartWindowNode* n = block->entries[row].chartWindowChain; n; n = n->next) held += n->window == w;
        EXPECT_EQ(held, 1) << r.name;
    }
}

// A new chart's window, made or taken back from the pool after a close, hangs on its own row
// alone: the close took it off the row it hung on.
TEST_F(ChartsOpen, ReusedWindowHangsOnItsNewRowOnly) {
    // Acme comes back in third place, so a window taken over from Dow Industrials is also tried on
    // a row that had a chart before and lost it.
    const char* names[] = {"Acme Industries", "Dow Industrials", "Acme Industries"};
    int previous = 0;
    for (const char* name : names) {
        WindowRef w = Open(name, kChartsMenuID, 0);
        ASSERT_NE(w, nullptr) << name;
        std::vector<int> rows;
        // Searches the whole table, entry 0 and the unused rows included, so that a node left on
        // an unexpected row is found as well.
        for (int i = 0; i < kListEntryCount; ++i)
            for (ChartWindowNode* n = block->entries[i].chartWindowChain; n; n = n->next)
                if (n->window == w) rows.push_back(i);
        EXPECT_EQ(rows, std::vector<int>{Row(name)}) << name;
        // Looked at after the next chart has opened, so it covers both the close and the reuse:
        // neither may leave a node on the row used before.
        if (previous) EXPECT_EQ(block->entries[previous].chartWindowChain, nullptr) << "closed on " << name;
        KWWindowRec* c = GetKWWindowPtr(w);
        // Both flags are cleared so that the chart goes into CloseAnyWindow as one without a file
        // or unsaved changes.
        c->hasFile = 0, c->modified = 0;
        CloseAnyWindow(w);
        previous = Row(name);
    }
}

TEST_F(ChartsOpen, FiveMinuteChartFromTheIntradayStore) {
    // Two whole sessions and a third stopped at 10:59, offline.
    int32_t slot = IntradayStore("Acme Industries", 3, 659);
    WindowRef w = Open("Acme Industries", kBarsMenuID, 5);
    ASSERT_NE(w, nullptr);
    KWWindowRec* c = GetKWWindowPtr(w);
    EXPECT_EQ(c->periodicity, 5);
    EXPECT_EQ(c->minutesPerBar, 5);
    EXPECT_EQ(c->intradaySlot, slot);
    EXPECT_EQ(c->dataRefNum, -1);
    // 78 bars a whole day, ending 9:35 .. 16:00, then the third day's 18 to 11:00.
    EXPECT_EQ(c->lastBar, 78 + 78 + 18);
    const BarBlock* b = c->bars;
    // Ending minutes show where the sessions divide: bar 1 ends at 575 (9:35), bar 78 at 960
    // (16:00), and bar 79 starts the count again at 575 on the next day.
    EXPECT_EQ(b->openInterest[1], 575);
    EXPECT_EQ(b->openInterest[78], 960);
    EXPECT_EQ(b->openInterest[79], 575);
    EXPECT_EQ(b->date[79], b->date[78] + 1);
    EXPECT_EQ(b->openInterest[c->lastBar], 660) << "the newest bar, 10:55 .. 10:59, is drawn offline";
    // Bar 2 covers 9:35 to 9:39. Its extremes are worked out from the price curve itself, so this
    // check does not depend on the store having been read back correctly.
    float high = 0, low = 1e9f;
    for (int32_t m = 575; m <= 579; ++m)
        high = std::max(high, MinuteClose(0, m) + 0.05f), low = std::min(low, MinuteClose(0, m) - 0.05f);
    EXPECT_FLOAT_EQ(b->high[2], high);
    EXPECT_FLOAT_EQ(b->low[2], low);
    // The store gives each minute an open 0.05 below its close, so the bar's open is that of
    // minute 575, not the close of the bar before.
    EXPECT_FLOAT_EQ(b->open[2], MinuteClose(0, 575) - 0.05f);
    EXPECT_FLOAT_EQ(b->close[2], MinuteClose(0, 579));
    ExpectBarsGroupTheMinutes(c, slot, "5 minutes");
    EXPECT_NE(c->picture, nullptr);
    EXPECT_GE(c->firstBar, 1);
    EXPECT_LE(c->lastBarX, c->plotRight) << "bars inside the plot";
    Grab(w, "chart_5min.png");
    c->hasFile = 0, c->modified = 0;
    CloseAnyWindow(w);
    // Hourly: the oldest day's first hour (9:30 .. 10:29) is a whole period, and drawn.
    w = Open("Acme Industries", kBarsMenuID, 8);
    ASSERT_NE(w, nullptr);
    c = GetKWWindowPtr(w);
    EXPECT_EQ(c->bars->openInterest[1], 630);
    // Six whole hours from 9:30 end at 15:30, so bar 7 holds just the last thirty minutes, and its
    // end is 960 instead of the nominal 990.
    EXPECT_EQ(c->bars->openInterest[7], 960) << "15:30 .. 15:59 ends at the session's end";
    ExpectBarsGroupTheMinutes(c, slot, "60 minutes");
    // The third day stops at 10:59, halfway through its second hour, yet that bar carries its full
    // nominal end, 570 + 2 x 60 = 690. Only the end of the session shortens an end.
    EXPECT_EQ(c->bars->openInterest[c->lastBar], 690);
}

TEST_F(ChartsOpen, TheDemoStoreOpensFiveFifteenThirtyAndSixtyMinuteCharts) {
    // The store the demo maker leaves beside the demo list (the copy holds it), set up as
    // starting the feed does.
    ASSERT_TRUE(std::filesystem::exists(home.Path("Demo/Intraday1")));
    g.sessionTimes[0] = 570, g.sessionTimes[1] = 960, g.sessionTimes[2] = 570, g.sessionTimes[3] = 960;
    g.nowMinute = 600;
    g.hoursFromEastern = 0;
    FSSpec folder{};
    KWFSSpecFromPath(home.Path("Demo/x"), &folder);
    PathNameFromDirID(folder.vRefNum, folder.parID, g.appFolderPath);
    OSErr setUp = SetUpIntraDayFile(nullptr, nullptr);
    // Three statuses are accepted, as the test is not about how up to date the demo's store is.
    // What it needs is the open file, asserted next.
    EXPECT_TRUE(setUp == noErr || setUp == errNotAvailable || setUp == errFullUpdateDue) << setUp;
    ASSERT_NE(g.intradayFileRef, -1);
    struct Case {
        // Pairs the menu's periodicity code with the bar length in minutes that it stands for; the
        // codes 5 to 8 are not minutes.
        int16_t period, minutes;
    } rows[] = {{5, 5}, {6, 15}, {7, 30}, {8, 60}};
    for (const char* name : {"Acme Industries", "Dow Industrials"})
        for (const Case& r : rows) {
            WindowRef w = Open(name, kBarsMenuID, r.period);
            ASSERT_NE(w, nullptr) << name << " " << r.minutes;
            KWWindowRec* c = GetKWWindowPtr(w);
            EXPECT_EQ(c->minutesPerBar, r.minutes);
            // Five sessions of 390 minutes, in bars of the chart's length, each as the store's
            // minutes grouped give it.
            EXPECT_GE(c->lastBar, 5 * 390 / r.minutes) << name << " " << r.minutes;
            // The slot is looked up from the list entry, because the demo's store holds several
            // securities, each with its own range of records.
            ExpectBarsGroupTheMinutes(c, block->entries[Row(name)].slot,
                                      std::string(name) + " " + std::to_string(r.minutes) + " minutes");
            // A check that does not rest on the grouping above: in a bar built properly the close
            // lies between the low and the high.
            for (int16_t i = 1; i <= c->lastBar; ++i) {
                EXPECT_LE(c->bars->low[i], c->bars->close[i]) << i;
                EXPECT_GE(c->bars->high[i], c->bars->close[i]) << i;
            }
            if (r.minutes == 15 && name == std::string("Acme Industries")) Grab(w, "chart_demo_15min.png");
        }
}

TEST_F(ChartsOpen, IntradayDefaultFallsBackToDailyOffline) {
    IntradayStore("Acme Industries", 2);
    // Makes 5 minutes the default, so that period 0 asks for an intraday chart without naming one.
    // The outcome depends on that: an implied intraday choice may fall back to daily, while an
    // explicit one is either met or refused.
    g.generalPrefs.defaultPeriodicity = 5;
    g.feedConnected = 0;
    WindowRef w = Open("Acme Industries", kChartsMenuID, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(GetKWWindowPtr(w)->periodicity, 1) << "offline the default 5-minute chart opens daily";
    // The same call with the feed on shows that the fallback came from the connection and not from
    // the store.
    g.feedConnected = 1;
    w = Open("Acme Industries", kChartsMenuID, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(GetKWWindowPtr(w)->periodicity, 5);
    EXPECT_EQ(GetKWWindowPtr(w)->lastBar, 78 + 78) << "two whole sessions, the newest bar too";
    // The feed stopped, the store's data part closed: the explicit 5-minute chart opens from the
    // stored minutes all the same; with no store known it is refused, no window left.
    const int16_t connectedBars = GetKWWindowPtr(w)->lastBar;
    g.feedConnected = 0;
    // The test closes the file itself and sets the reference to -1, so that the chart has to find
    // the store through intradayFileSpec and TearDown does not close the file a second time.
    FSClose(g.intradayFileRef);
    g.intradayFileRef = -1;
    w = Open("Acme Industries", kBarsMenuID, 5);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(GetKWWindowPtr(w)->lastBar, connectedBars);
    // An empty spec means that no store is known, which leaves even the explicit 5-minute chart
    // nothing to read.
    g.intradayFileSpec = FSSpec{};
    int16_t windows = 0, after = 0;
    // The window chain is counted before and after the refused open, because a window made and
    // then abandoned would not show in the returned status.
    for (WindowRef x = g.firstWindow; x; x = GetKWWindowPtr(x)->nextWindow) ++windows;
    EXPECT_EQ(HandleChartsMenu(block->entries[Row("Acme Industries")].dataFile, kBarsMenuID, 5, nullptr),
              errNoIntradaySlot);
    for (WindowRef x = g.firstWindow; x; x = GetKWWindowPtr(x)->nextWindow) ++after;
    EXPECT_EQ(after, windows);
}

// The offscreen render fills solid rectangles itself; the recorded picture replays them
// through the painter. Both must give the same pixels.
TEST_F(ChartsOpen, RenderedPixelsEqualThePictureReplayed) {
    // The three styles are taken in turn because bars, candles and a line are drawn with different
    // shapes, and so put different parts of the drawing code to the test.
    for (int16_t item : {kBarsMenuID, kCandlesMenuID, kCloseLineMenuID}) {
        WindowRef w = Open("Acme Industries", item, 1);
        ASSERT_NE(w, nullptr);
        KWWindowRec* c = GetKWWindowPtr(w);
        Graph(w);  // the window now holds the offscreen pixels, not a replay
        // A world of the content's own size lets the picture be replayed at one to one, so that
        // pixels can be compared by position.
        GrafPort* world = GetMyGWorld(c->contentWidth, c->contentHeight);
        ASSERT_NE(world, nullptr);
        CGrafPtr savedPort;
        GDHandle savedDevice;
        // DrawPicture draws into the current port. Port and device are therefore saved, switched
        // to the world for the replay, and restored before the comparison.
        GetGWorld(&savedPort, &savedDevice);
        SetGWorld(world, nullptr);
        // A Rect is given as top, left, bottom, right, so the height comes before the width. Were
        // they swapped, the picture would be scaled and no longer match.
        Rect content{0, 0, c->contentHeight, c->contentWidth};
        DrawPicture(c->picture, &content);
        SetGWorld(savedPort, savedDevice);
        int differ = 0;
        for (int16_t v = 0; v < c->contentHeight; ++v)
            for (int16_t h = 0; h < c->contentWidth; ++h) {
                RGBColor a{}, b{};
                KWGetPixel(GetWindowPort(w), h, v, &a);
                KWGetPixel(world, h, v, &b);
                // A pixel counts once however many of its components differ, and the comparison is
                // exact, without any tolerance.
                differ += a.red != b.red || a.green != b.green || a.blue != b.blue;
            }
        EXPECT_EQ(differ, 0) << "style item " << item;
        // The world belongs to the test and a new one is made for each style, so it is released
        // within the loop.
        DisposeGWorld(world);
    }
}

// Settings blocks looked for in the data file, then the preferences, then the application.
TEST_F(ChartsOpen, SettingsBlocksFallBackInTheirOrder) {
    // Makes a data file and opens its resource part. The spec is returned with the reference, as
    // GetPref finds the data file by its spec.
    auto resFile = [&](const char* name) {
        FSSpec spec = DataFile(name);
        return std::make_pair(spec, KWOpenResFile(spec));
    };
    auto [dataSpec, data] = resFile("Settings Data");
    auto [prefsSpec, prefs] = resFile("Settings Prefs");
    auto [appSpec, app] = resFile("Settings App");
    ASSERT_TRUE(data != -1 && prefs != -1 && app != -1);
    // The application's resource file is swapped for a test file and has to be restored at the
    // end, since later code looks up its resources there.
    int16_t savedApp = g.appResFile;
    g.prefsResFile = prefs, g.appResFile = app;
    // Fills a whole parameter block with one number, so that the first and the last element tell
    // which file the block came from and that it was read in full. Inside this test the name hides
    // the fixture's list block.
    auto block = [](int16_t tag) {
        std::array<int16_t, 100> b{};
        b.fill(tag);
        return b;
    };
    // Builds a display block by hand in 24 big-endian bytes: the scale step at 0, the bar spacing
    // at 8, the top at 12 and the bottom at 16. Bytes not set here stay zero.
    auto display = [](int16_t ref, int16_t id, float zoom, float top, float bottom) {
        uint8_t raw[24] = {};
        PutF32BE(raw, 0.5f), PutF32BE(raw + 8, zoom), PutF32BE(raw + 12, top), PutF32BE(raw + 16, bottom);
        return SaveArray(ref, FOUR_CC("GNRL"), id, raw, 24);
    };
    // Daily candles (3100) in the data file and the preferences; weekly candles (3101) only in
    // the preferences; the application holds 3000 and, never to be used, 3102.
    EXPECT_EQ(SaveStudyParams(data, 3100, block(1).data()), noErr);
    EXPECT_EQ(SaveStudyParams(prefs, 3100, block(2).data()), noErr);
    EXPECT_EQ(SaveStudyParams(prefs, 3101, block(2).data()), noErr);
    EXPECT_EQ(SaveStudyParams(app, 3000, block(3).data()), noErr);
    EXPECT_EQ(SaveStudyParams(app, 3102, block(4).data()), noErr);
    // Display blocks: 3150 in the data file, 3151 only in the application, 3152 only in the
    // preferences (never read there).
    EXPECT_EQ(display(data, 3150, 7, 90, 40), noErr);
    EXPECT_EQ(display(app, 3151, 5, 0.5f, 40), noErr);
    EXPECT_EQ(display(prefs, 3152, 9, 90, 40), noErr);
    // Closed before GetPref is called, so that GetPref has to open the data file itself from the
    // spec in the record.
    CloseResFile(data);
    // Each case names the values expected after the search: tag tells which file gave the
    // parameters, and spacing, top and bottom tell where the display block came from.
    struct Case {
        int16_t period;
        OSErr status;
        int16_t tag;
        int16_t spacing;
        float top, bottom;
    } cases[] = {
        {1, noErr, 1, 7, 90, 40},  // all from the data file
        {2, noErr, 2, 5, 0,
         0},  // parameters from the preferences; display from the application, a top below 1 is automatic
        {3, noErr, 3, 2, 0, 0},  // parameters from the application's 3000; no display block: the spacing stays
    };
    for (const Case& k : cases) {
        KWWindowRec c{};
        c.fileSpec = dataSpec;
        c.chartStyle = 1;
        // Style and periodicity choose the resource numbers. With style 1, periodicity 1 looks for
        // 3100 and 3150, 2 for 3101 and 3151, and 3 for 3102 and 3152.
        c.periodicity = k.period;
        // A spacing that no stored block uses, so a result of 2 shows that no display block was
        // applied, as in the third case.
        c.barSpacing = 2;
        EXPECT_EQ(GetPref(&c), k.status) << k.period;
        EXPECT_EQ(c.studyParams[0], k.tag) << k.period;
        EXPECT_EQ(c.studyParams[99], k.tag) << k.period;
        EXPECT_EQ(c.barSpacing, k.spacing) << k.period;
        EXPECT_FLOAT_EQ(c.userTop, k.top) << k.period;
        EXPECT_FLOAT_EQ(c.userBottom, k.bottom) << k.period;
        // The stored blocks all carry a step of 0.5, and a fresh record has 0. Periodicity 3 must
        // keep the 0, because its only display block is in the preferences.
        EXPECT_FLOAT_EQ(c.scaleStep, k.period == 3 ? 0.0f : 0.5f) << k.period;
    }
    // Found nowhere: the parameters stay and the absent status comes back.
    UseResFile(app);
    // Get1Resource searches the current resource file alone, which is why the application's file
    // was made current just before.
    Handle gone = Get1Resource(FOUR_CC("GNRL"), 3000);
    RemoveResource(gone);
    DisposeHandle(gone);  // removed, the handle is ours
    UpdateResFile(app);
    KWWindowRec c{};
    c.fileSpec = dataSpec, c.chartStyle = 1, c.periodicity = 3;
    // A mark in the record that must survive, showing that a search without result does not clear
    // or partly fill the parameters.
    c.studyParams[5] = 77;
    EXPECT_EQ(GetPref(&c), resNotFound);
    EXPECT_EQ(c.studyParams[5], 77);
    // A data file without a resource part: 1044, the record unchanged.
    FSSpec bare{};
    KWFSSpecFromPath(home.Path("No Resources"), &bare);
    // FSpCreate makes the file without a resource part, which is the condition the next GetPref
    // call has to report.
    FSpCreate(&bare, FOUR_CC("KSWV"), FOUR_CC("KSW1"), 0);
    c.fileSpec = bare, c.barSpacing = 6, c.userTop = 12;
    EXPECT_EQ(GetPref(&c), errResFileNotOpen);
    EXPECT_EQ(c.barSpacing, 6);
    EXPECT_FLOAT_EQ(c.userTop, 12);
    CloseResFile(prefs);
    CloseResFile(app);
    g.prefsResFile = -1, g.appResFile = savedApp;
}

TEST_F(ChartsOpen, UpdatesReplayThePictureUntilTheSizeChanges) {
    WindowRef w = Open("Acme Industries", kChartsMenuID, 0);
    ASSERT_NE(w, nullptr);
    // The count runs on across windows and tests, so only its change from this point means
    // anything.
    int32_t renders = KWGraphRenderCount();
    for (int i = 0; i < 3; ++i) RefreshWindow(w);
    EXPECT_EQ(KWGraphRenderCount(), renders) << "an unchanged chart is replayed, not rendered";
    // A picture made for the old size cannot fill the new content, so a single fresh rendering is
    // due; a second one would be wasted work.
    SizeWindow(w, 500, 300, true);
    RefreshWindow(w);
    EXPECT_EQ(KWGraphRenderCount(), renders + 1);
}

TEST_F(ChartsOpen, RefusedPeriodicityAndBadFilesLeaveNothingOpen) {
    int row = Row("Acme Industries");
    int16_t windows = 0;
    for (WindowRef w = g.firstWindow; w; w = GetKWWindowPtr(w)->nextWindow) ++windows;
    // Periodicity 9 is turned down with a status, and the check after it shows that the placement
    // mode is reset on this path too.
    EXPECT_EQ(HandleChartsMenu(block->entries[row].dataFile, kBarsMenuID, 9, nullptr), errNotAvailable);
    EXPECT_EQ(g.modifierMode, 0);
    FSSpec missing{};
    KWFSSpecFromPath(home.Path("Demo/Nothing Here"), &missing);
    // Set by hand to show that it is cleared even when the file cannot be opened at all. Left at
    // 1, it would be applied to the next chart opened.
    g.modifierMode = 1;
    EXPECT_NE(HandleChartsMenu(missing, kChartsMenuID, 0, nullptr), noErr);
    EXPECT_EQ(g.modifierMode, 0) << "the placement mode is consumed on every return";
    int16_t after = 0;
    for (WindowRef w = g.firstWindow; w; w = GetKWWindowPtr(w)->nextWindow) ++after;
    EXPECT_EQ(after, windows);
}

TEST_F(ChartsOpen, FailedReplaceKeepsTheChartOnItsOwnFile) {
    WindowRef w = Open("Acme Industries", kChartsMenuID, 0);
    ASSERT_NE(w, nullptr);
    KWWindowRec* c = GetKWWindowPtr(w);
    // A drawn line gives the chart something of its own to lose: a replace that let go of the old
    // contents before the new file had opened would drop it.
    AppendManualLine(c, ManualLine{c->bars->date[c->lastBar - 5], 5, 10, 12, 0, 0});
    // Copied before the call, since the replace works on this same record and could overwrite the
    // spec in place.
    FSSpec own = c->fileSpec;
    FSSpec missing{};
    KWFSSpecFromPath(home.Path("Demo/Nothing Here"), &missing);
    g.modifierMode = 1;
    EXPECT_NE(HandleChartsMenu(missing, kChartsMenuID, 0, w), noErr);
    // Compares the whole structure, the unused end of the name included, so the spec must be
    // exactly the one the chart had before.
    EXPECT_EQ(std::memcmp(&c->fileSpec, &own, sizeof own), 0);
    ASSERT_NE(c->manualLines, nullptr) << "its lines stay with it";
    EXPECT_EQ(c->dataRefNum, -1);
}

// Puts another security into a chart's window and then brings the first one back, checking what
// the window frame does at both steps.
TEST_F(ChartsOpen, AChartReplacedByAnotherSecurityOpensAgainInItsFrame) {
    WindowRef w = Open("Acme Industries", kChartsMenuID, 0);
    ASSERT_NE(w, nullptr);
    KWWindowRec* c = GetKWWindowPtr(w);
    const FSSpec acme = c->fileSpec;
    // The number under which the frame is saved in the security's file. It depends on the
    // periodicity, so daily and weekly charts of one security keep separate frames.
    const int16_t id = int16_t(kWindBase + c->periodicity);
    Rect before;
    GetWindowStructureRect(&before, w, false);
    const int row = Row("Cobalt Systems");
    // Three rounds are made because a small error in saving or restoring a frame, such as a border
    // counted twice, would add up and show more clearly with each one.
    for (int round = 0; round < 3; ++round) {
        // The mode is consumed by each call to HandleChartsMenu, so it has to be set again before
        // each replacement.
        g.modifierMode = 1;
        ASSERT_EQ(HandleChartsMenu(block->entries[row].dataFile, kChartsMenuID, 0, w), noErr);
        Rect saved;
        // Read from Acme's file after Cobalt has taken the window, which proves that the frame was
        // written as Acme left and not at some later close.
        ASSERT_EQ(KWReadSavedFrame(&acme, id, &saved), noErr);
        EXPECT_EQ(saved.top, before.top) << "round " << round;
        EXPECT_EQ(saved.left, before.left) << "round " << round;
        EXPECT_EQ(saved.bottom, before.bottom) << "round " << round;
        EXPECT_EQ(saved.right, before.right) << "round " << round;
        // Back to Acme in the same window: it takes its saved frame and keeps its size.
        g.modifierMode = 1;
        ASSERT_EQ(HandleChartsMenu(acme, kChartsMenuID, 0, w), noErr);
        Rect now;
        GetWindowStructureRect(&now, w, false);
        // The size alone is compared here; the position was checked through the saved frame.
        EXPECT_EQ(now.bottom - now.top, before.bottom - before.top) << "round " << round;
        EXPECT_EQ(now.right - now.left, before.right - before.left) << "round " << round;
    }
}

TEST_F(ChartsOpen, DrawnLinesAreStoredPerPeriodicity) {
    WindowRef w = Open("Acme Industries", kChartsMenuID, 0);
    ASSERT_NE(w, nullptr);
    KWWindowRec* c = GetKWWindowPtr(w);
    FSSpec spec = c->fileSpec;
    // Three lines of lengths 4, 3 and 2 are added in that order, so the lengths can show
    // afterwards whether the order was kept.
    for (int i = 0; i < 3; ++i)
        AppendManualLine(c, ManualLine{c->bars->date[c->lastBar - 10 + i], int16_t(4 - i), 10, 11, 0, 0});
    Graph(w);
    // Graph builds the projection when the chart has drawn lines, and the check further down shows
    // it gone once they are removed.
    EXPECT_NE(c->projection, nullptr);
    int16_t ref = KWOpenResFile(spec);
    ASSERT_NE(ref, -1);
    StoreManualLines(c, ref);
    // Count1Resources looks only in the current resource file, so the data file must be made
    // current before counting.
    UseResFile(ref);
    EXPECT_EQ(Count1Resources(FOUR_CC("utld")), 3);
    // Lines of one type are numbered from 128 upwards without gaps, one resource of 22 bytes for
    // each.
    for (int16_t id : {128, 129, 130}) {
        uint8_t raw[22];
        EXPECT_EQ(LoadArray(ref, FOUR_CC("utld"), 22, id, raw), noErr) << id;
    }
    CloseResFile(ref);
    // The lines in memory are thrown away first, so those found after loading can only have come
    // from the file.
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
    // The close is made on a chart not marked as changed, so the removal of the stored lines must
    // not depend on that mark.
    c->modified = 0;
    CloseAnyWindow(w);
    ref = KWOpenResFile(spec);
    UseResFile(ref);
    EXPECT_EQ(Count1Resources(FOUR_CC("utld")), 0);
    CloseResFile(ref);
    // The resource type follows the periodicity: daily lines are 'utld', while code 5 gives 'utl1'
    // and code 8 gives 'utl4'. A code without a type, such as 10, gives 0.
    EXPECT_EQ(ManualLineType(8), FOUR_CC("utl4"));
    EXPECT_EQ(ManualLineType(5), FOUR_CC("utl1"));
    EXPECT_EQ(ManualLineType(10), 0u);
    EXPECT_EQ(LineSlope(5, 5, 5, 9), 0.0f) << "a line shorter than one bar divides by nothing";
}
}  // namespace

TEST_F(ChartsOpen, BreadthChartsDrawTheirStudyOverTheWholePlot) {
    // The study procedures have to be installed before a breadth chart opens, because its
    // rendering computes the study.
    InstallStudyProcs();
    for (int e = 85; e <= 89; ++e)
        g.elemColor[e] = 2, g.elemPenHeight[e] = g.elemPenWidth[e] = 1;  // breadth lines in blue
    struct Case {
        int16_t item;
        int16_t style;
        // Index into overStudies, which is the style less 10: style 10 uses slot 0 and style 12
        // uses slot 2.
        int slot;
        const char* file;
    } rows[] = {
        {kChartsMenuID, 10, 0, "chart_breadth_adline.png"},
        {12, 12, 2, "chart_breadth_trin.png"},
    };
    for (const Case& r : rows) {
        WindowRef w = Open("NYSE Breadth", r.item, 0);
        ASSERT_NE(w, nullptr) << r.item;
        KWWindowRec* c = GetKWWindowPtr(w);
        EXPECT_EQ(c->chartStyle, r.style);
        StudyRec* s = c->overStudies[r.slot];
        ASSERT_NE(s, nullptr) << "the series record sits in slot style - 10";
        bool computed = false;
        // Any filled series is enough, since the number of series a study uses differs from one
        // breadth style to another.
        for (float* series : s->series) computed = computed || series != nullptr;
        EXPECT_TRUE(computed) << "the renderer ran the breadth study of style " << r.style;
        Grab(w, r.file);
    }
}

namespace {
// Changes an open chart's view and draws it again. The spacing and first bar of the old view are
// zeroed so that Graph has to work them out for the new one, as the regression check on firstBar
// below relies on.
void Restyle(WindowRef w, int16_t style) {
    KWWindowRec* c = GetKWWindowPtr(w);
    c->chartStyle = style;
    c->barSpacing = 0;
    c->firstBar = 0;
    Graph(w);
}
// Writes C text into a list cell as a Pascal string, without a terminating zero. The text has to
// fit the cell, as its length is not checked; an empty text just sets the length to 0.
void SetCell(SecurityRec& e, int i, const char* text) {
    e.cells[i][0] = uint8_t(std::strlen(text));
    std::memcpy(e.cells[i] + 1, text, e.cells[i][0]);
}
}  // namespace

// Point and figure, compare, regression, the quote box and the live volume bar on the demo
// charts, grabbed for a person to look at.
TEST_F(ChartsOpen, LaterViewsRenderAndGrab) {
    g.elemColor[91] = 2;
    WindowRef w = Open("Acme Industries", kBarsMenuID, 1);
    ASSERT_NE(w, nullptr);
    KWWindowRec* c = GetKWWindowPtr(w);
    // Set before Restyle because Graph builds the columns during that call and needs the reversal
    // by then.
    c->pfReversal = 3;
    Restyle(w, stylePointFigure);
    const auto* p = reinterpret_cast<const PFColumnBlock*>(c->pfBlock);
    ASSERT_NE(p, nullptr);
    EXPECT_GE(p->columnCount, 3);
    EXPECT_LE(c->lastBarX, c->plotRight);
    EXPECT_EQ(c->noSavePrompt, 1);
    Grab(w, "chart_pf_daily.png");
    HandleListEdit(w);  // the data-list command hands a point-and-figure chart its column list
    ASSERT_NE(c->listHandle, nullptr);
    EXPECT_EQ(c->windowKind, kindChartDataList);
    // Both end columns are shown, hence the + 1: with firstColumn 4 and columnCount 10 the list
    // has 7 rows.
    EXPECT_EQ(KWListRows(c->listHandle), p->columnCount - p->firstColumn + 1) << "the columns shown";
    char cell[40];
    // LGetCell takes the buffer size through len and returns the text's length in it. The text has
    // no terminating zero, so the string is built with len.
    int16_t len = sizeof cell;
    // A Cell gives its vertical part first, so this is row 0, column 1. It is compared with the
    // end price of the last column, formatted as the chart formats its prices.
    LGetCell(cell, &len, Cell{0, 1}, c->listHandle);
    Str255 last;
    FloatToString(p->colEnd[p->columnCount], c->priceFormat, last);
    EXPECT_EQ(std::string(cell, len), std::string(reinterpret_cast<char*>(last + 1), last[0])) << "newest column first";
    // A rectangle much larger than the window, so that nothing of the chart stays visible behind
    // the list in the grab.
    Rect all{0, 0, 2000, 2000};
    EraseRect(&all);
    LUpdate(nullptr, c->listHandle);
    Grab(w, "chart_pf_list.png");
    // The same command switches back, and the list must be gone with the switch, as the window
    // returns to being a chart.
    HandleListEdit(w);
    EXPECT_EQ(c->windowKind, kindChart) << "and back to the chart";
    EXPECT_EQ(c->listHandle, nullptr);

    IntradayStore("Acme Industries", 3);
    WindowRef m5 = Open("Acme Industries", kBarsMenuID, 5);
    ASSERT_NE(m5, nullptr);
    GetKWWindowPtr(m5)->pfReversal = 3;
    Restyle(m5, stylePointFigure);
    EXPECT_LT(GetKWWindowPtr(m5)->pfBoxSize, 1.0f) << "a tenth of the daily box";
    Grab(m5, "chart_pf_5min.png");

    WindowRef cw = Open("Dow Industrials", kBarsMenuID, 1);
    ASSERT_NE(cw, nullptr);
    KWWindowRec* cc = GetKWWindowPtr(cw);
    // The list of compared securities is filled in, count and specs, before LoadMVData, which
    // reads it to know which files to load. The chart is restyled only once that data is there.
    cc->compareList = new CompareList{};
    const char* names[] = {"Acme Industries", "Borealis Energy", "Cobalt Systems"};
    cc->compareList->count = 3;
    for (int s = 0; s < 3; ++s) cc->compareList->specs[s] = block->entries[Row(names[s])].dataFile;
    ASSERT_EQ(LoadMVData(cc), noErr);
    Restyle(cw, styleCompare);
    EXPECT_EQ(cc->priceFormat, 2);
    // The two checks together say that zero lies within the scale, whichever way the compared
    // securities moved.
    EXPECT_LE(cc->scaleBottom, 0.0f);
    EXPECT_GE(cc->scaleTop, 0.0f);
    Grab(cw, "chart_compare_three.png");

    WindowRef rw = Open("Dow Industrials", kBarsMenuID, 1);
    ASSERT_NE(rw, nullptr);
    Restyle(rw, styleRegression);
    KWWindowRec* rc = GetKWWindowPtr(rw);
    EXPECT_GT(rc->firstBar, 1);
    Grab(rw, "chart_regression.png");

    // The quote box of an index and of a future, drawn over the rendered chart.
    const char* cells[] = {"Dow Industrials", "", "10512.30", "+45.20",   "0.43",     "10530.10", "10440.00",
                           "10466.00",        "", "",         "10512.00", "10513.00", "",         ""};
    for (const char* name : {"Dow Industrials", "Crude Oil"}) {
        // A reference into the list itself, so that the cell texts written below are those the
        // quote box reads.
        SecurityRec& e = block->entries[Row(name)];
        WindowRef qw = Open(name, kBarsMenuID, 1);
        ASSERT_NE(qw, nullptr);
        for (int i = 0; i < 14; ++i) SetCell(e, i, i == 0 ? name : cells[i]);  // after the opener's row refresh
        KWWindowRec* qc = GetKWWindowPtr(qw);
        qc->quoteLine = 1;
        // Cleared so that the width checked afterwards is one that UpdateQuoteLine has just
        // measured.
        qc->quoteLineWidth = 0;
        UpdateQuoteLine(nullptr, qc, qw);
        // The longest of cells 1 to 13 has 8 characters, such as "10512.30", and (8 + 2) x 6 + 2
        // is 62. Had the heading been measured, the 15 characters of "Dow Industrials" would give
        // 104.
        EXPECT_EQ(qc->quoteLineWidth, (8 + 2) * 6 + 2) << "cells 1-13 measured, not the heading: " << name;
        // The Charts menu's switch turns it off and asks for a fresh rendering.
        ToggleQuoteLine(qw);
        EXPECT_EQ(qc->quoteLine, 0);
        // A content height of 0 no longer matches the window, and that mismatch is what makes the
        // next drawing a new rendering and not a replay of the picture.
        EXPECT_EQ(qc->contentHeight, 0);
        ToggleQuoteLine(qw);
        EXPECT_EQ(qc->quoteLine, 1);
        // The chart is drawn before the quote box, which lies on top of it and would otherwise be
        // painted over.
        Graph(qw);
        UpdateQuoteLine(nullptr, qc, qw);
        Grab(qw, e.kind == 2 ? "chart_quotebox_future.png" : "chart_quotebox_index.png");
    }

    // A trade far above the volume pane's maximum: drawn clipped at its top.
    WindowRef vw = Open("Acme Industries", kBarsMenuID, 1);
    ASSERT_NE(vw, nullptr);
    KWWindowRec* vc = GetKWWindowPtr(vw);
    InstallStudyProcs();
    ASSERT_EQ(ToggleUnderStudy(vc, underVolume), noErr);
    // Toggling the study only asks for it. The drawing that follows gives it the pane, the
    // scaleMax and the lastBarX used below.
    Graph(vw);
    StudyRec* vol = vc->underStudies[underVolume];
    ASSERT_NE(vol, nullptr);
    vol->lineOn[0] = 1;
    vol->lineColour[0] = 2;  // the fixture palette leaves the volume elements white
    // The live bar is drawn straight into the current port, so the chart's window has to be
    // current first.
    SetPortWindowPort(vw);
    // Three times the pane's maximum would reach far above the pane, which makes any missing
    // clipping plain to see.
    AddToVolume(vol, 0, vc->lastBarX, int32_t(vol->scaleMax * 3), vc->lastBar);
    EXPECT_EQ(vol->computedFrom, 0);
    Grab(vw, "chart_volume_live.png");
    // The region the live bar keeps for the next one outlives a redraw of the chart's scale
    // (written over, it was lost).
    RgnHandle kept = g.savedClipRgn;
    ASSERT_NE(kept, nullptr);
    DrawScale(vc, vc->scaleStep);
    EXPECT_EQ(g.savedClipRgn, kept);
    // The region is held in a global and would outlive the window, so the test releases it and
    // clears the pointer to keep later drawing from using it.
    DisposeRgn(g.savedClipRgn);
    g.savedClipRgn = nullptr;
}

namespace {
// Turns a Pascal string into a std::string by its length byte, for comparisons and readable
// failure messages.
std::string Text(ConstStr255Param s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

// Layout bytes written here field by field, independently of the program's own writer.
struct LayoutBytes {
    // The file image grows in blocks of 484 bytes: first a header, then one block for each call to
    // Chart. It is public so that tests can cut it short or damage single bytes.
    std::vector<uint8_t> bytes;
    // Stores 16 bits with the high byte first whatever the machine's own order: 484 becomes 1,
    // 228. Negative values go in as two's complement.
    static void U16(uint8_t* p, int v) { p[0] = uint8_t(uint16_t(v) >> 8), p[1] = uint8_t(v); }
    // Writes a file spec as it lies in a layout: volume at 0, folder in four bytes from 2, name
    // from 6 with its length byte first. Only the used part of the name is copied; the rest stays
    // zero.
    static void Spec(uint8_t* p, const FSSpec& s) {
        U16(p, s.vRefNum);
        for (int i = 0; i < 4; ++i) p[2 + i] = uint8_t(uint32_t(s.parID) >> (24 - 8 * i));
        std::memcpy(p + 6, s.name, size_t(s.name[0]) + 1);
    }
    // The header has the version at 0, the signature as a Pascal string at 6 and the chart count
    // at 70. The count is whatever the caller states and is not tied to the number of Chart calls,
    // so a test can make the two disagree.
    explicit LayoutBytes(int count, const char* signature = "Orravel Pro", int version = 1) : bytes(484, 0) {
        U16(&bytes[0], version);
        bytes[6] = uint8_t(std::strlen(signature));
        std::memcpy(&bytes[7], signature, bytes[6]);
        U16(&bytes[70], count);
    }
    // One chart: style, periodicity, bounds, overlay and pane kinds set, compared securities.
    uint8_t* Chart(const FSSpec& file, int style, int period, Rect bounds, std::vector<int> overlays = {},
                   std::vector<int> panes = {}, std::vector<FSSpec> compared = {}) {
        size_t at = bytes.size();
        // New bytes are zero, so flags, slots and counts that are not written below read as unset.
        bytes.resize(at + 484, 0);
        uint8_t* r = &bytes[at];
        Spec(r, file);
        U16(r + 70, style), U16(r + 72, period), U16(r + 74, period == 5 ? 5 : 0);
        // Weekly and monthly charts get their own type code; daily and the remaining periodicities
        // share "dprf".
        const char* type = period == 2 ? "wprf" : period == 3 ? "mprf" : "dprf";
        std::memcpy(r + 76, type, 4);
        U16(r + 80, bounds.top), U16(r + 82, bounds.left), U16(r + 84, bounds.bottom), U16(r + 86, bounds.right);
        // Overlay flags take two bytes each from 88 and pane flags the same from 138. An overlay
        // kind of 25 or more would therefore land among the pane flags.
        for (int k : overlays) U16(r + 88 + 2 * k, 1);
        for (int k : panes) U16(r + 138 + 2 * k, 1);
        // Each compared security takes 70 bytes from 202. Four fit exactly, since 202 + 4 x 70 =
        // 482, where their count is stored.
        for (size_t s = 0; s < compared.size(); ++s) Spec(r + 202 + 70 * s, compared[s]);
        U16(r + 482, int(compared.size()));
        // Points into the vector, so it holds only until the next Chart call or resize, either of
        // which may move the bytes. It lets a test overwrite a field of the new record at once.
        return r;
    }
};
}  // namespace

// Adds layout files to the chart fixture: a layout is described with LayoutBytes, put on disk by
// Write, opened with UseLayout, and the windows that result are gathered by Charts.
struct ChartsLayouts : ChartsOpen {
    std::vector<std::string> alerts;
    void SetUp() override {
        ChartsOpen::SetUp();
        InstallStudyProcs();
        // Alerts are collected and answered with 1 at once, so no test waits for a person and a
        // test can check both the text and the absence of an alert.
        KWSetMessageBoxHook([this](const std::string& s) {
            alerts.push_back(s);
            return int16_t(1);
        });
    }
    FSSpec Spec(const char* name) { return block->entries[Row(name)].dataFile; }
    // Writes the layout file with an alias per chart record of `aliases` (1-based record order).
    FSSpec Write(const char* name, const LayoutBytes& l, const std::vector<FSSpec>& aliases = {}) {
        FSSpec spec{};
        KWFSSpecFromPath(home.Path(name), &spec);
        // Removes a file left under the same name, so that the create below succeeds. A missing
        // file is the usual case, so the result is not looked at.
        FSpDelete(&spec);
        EXPECT_EQ(FSpCreate(&spec, kProgramSignature, kLayoutFileType, 0), noErr);
        int16_t ref = -1;
        EXPECT_EQ(FSpOpenDF(&spec, fsRdWrPerm, &ref), noErr);
        int32_t n = int32_t(l.bytes.size());
        EXPECT_EQ(FSWrite(ref, &n, l.bytes.data()), noErr);
        FSClose(ref);
        // Without aliases the layout gets no resource part at all, and the charts have to be found
        // by the specs in their records.
        if (!aliases.empty()) {
            FSpCreateResFile(&spec, kProgramSignature, kLayoutFileType, 0);
            int16_t res = KWOpenResFile(spec);
            for (size_t i = 0; i < aliases.size(); ++i) {
                Handle alias = nullptr;
                EXPECT_EQ(NewAlias(nullptr, &aliases[i], &alias), noErr);
                Str255 aliasName;
                CopyPStrings(aliases[i].name, aliasName);
                // Alias numbers follow the records: the first chart's alias is 1, the second's is
                // 2, and so on. That number alone ties an alias to its chart.
                EXPECT_EQ(RandRResource(res, kAlisType, int16_t(i + 1), alias, aliasName), noErr);
                DisposeHandle(alias);
            }
            CloseResFile(res);
        }
        return spec;
    }
    // Lists the chart records in window-chain order, which changes as windows open. Tests that
    // need a fixed order sort the result.
    std::vector<KWWindowRec*> Charts() {
        std::vector<KWWindowRec*> out;
        for (WindowRef w = g.firstWindow; w; w = GetKWWindowPtr(w)->nextWindow)
            if (GetKWWindowPtr(w)->windowKind == kindChart) out.push_back(GetKWWindowPtr(w));
        return out;
    }
    // Finds the window that carries a given record by walking the chain; null when no window does.
    WindowRef WindowOf(const KWWindowRec* c) {
        for (WindowRef w = g.firstWindow; w; w = GetKWWindowPtr(w)->nextWindow)
            if (GetKWWindowPtr(w) == c) return w;
        return nullptr;
    }
};

TEST_F(ChartsLayouts, ThreeDailyChartsAndACompareReopenAtTheirPlaces) {
    LayoutBytes l(4);
    // The tops increase from record to record, so sorting the open windows by their top edge gives
    // back the layout's order whatever the window chain looks like.
    Rect places[4] = {{60, 20, 360, 520}, {100, 60, 400, 560}, {140, 100, 440, 600}, {180, 140, 480, 700}};
    l.Chart(Spec("Acme Industries"), styleBars, periodDaily, places[0], {}, {underVolume});
    l.Chart(Spec("Borealis Energy"), styleCandles, periodDaily, places[1], {overMovingAverages});
    l.Chart(Spec("Cobalt Systems"), styleLine, periodDaily, places[2]);
    l.Chart(Spec("Acme Industries"), styleCompare, periodDaily, places[3], {}, {},
            {Spec("Acme Industries"), Spec("Borealis Energy"), Spec("Cobalt Systems")});
    FSSpec file =
        Write("Four.layout", l,
              {Spec("Acme Industries"), Spec("Borealis Energy"), Spec("Cobalt Systems"), Spec("Acme Industries")});
    ASSERT_EQ(UseLayout(file), noErr);
    std::vector<KWWindowRec*> charts = Charts();
    ASSERT_EQ(charts.size(), 4u);
    std::sort(charts.begin(), charts.end(), [&](KWWindowRec* a, KWWindowRec* b) {
        Rect ra, rb;
        GetWindowStructureRect(&ra, WindowOf(a), false);
        GetWindowStructureRect(&rb, WindowOf(b), false);
        return ra.top < rb.top;
    });
    for (int i = 0; i < 4; ++i) {
        Rect r;
        GetWindowStructureRect(&r, WindowOf(charts[i]), false);
        EXPECT_EQ(r.top, places[i].top) << i;
        EXPECT_EQ(r.left, places[i].left) << i;
        EXPECT_EQ(charts[i]->dataRefNum, -1);
    }
    EXPECT_EQ(charts[0]->chartStyle, styleBars);
    EXPECT_NE(charts[0]->underStudies[underVolume], nullptr);
    EXPECT_EQ(charts[1]->chartStyle, styleCandles);
    EXPECT_NE(charts[1]->overStudies[overMovingAverages], nullptr);
    EXPECT_EQ(charts[3]->chartStyle, styleCompare);
    ASSERT_NE(charts[3]->compareList, nullptr);
    EXPECT_EQ(charts[3]->compareList->count, 3);
    EXPECT_EQ(charts[3]->noSavePrompt, 1);
    EXPECT_EQ(charts[3]->hasFile, 0);
    Str255 compareTitle;
    GetIndString(compareTitle, kStyleNamesList, 15);
    // Compares only as many characters as the style's name has, so the title must begin with that
    // name and may go on after it.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(charts[3]->title + 1), compareTitle[0]),
              std::string(reinterpret_cast<char*>(compareTitle + 1), compareTitle[0]));
    Grab(WindowOf(charts[3]), "layout_compare.png");

    // Saved again, the file holds the same four charts at the same offsets, written in chain order.
    FSSpec again{};
    KWFSSpecFromPath(home.Path("Again.layout"), &again);
    ASSERT_EQ(SaveLayoutTo(again), noErr);
    // The second save meets the file made by the first one, so it covers replacing an existing
    // layout as well as creating one.
    ASSERT_EQ(SaveLayoutTo(again), noErr) << "saving over an existing layout";
    int16_t ref = -1;
    ASSERT_EQ(FSpOpenDF(&again, fsRdPerm, &ref), noErr);
    int32_t size = 0;
    GetEOF(ref, &size);
    // One header and four chart records of 484 bytes each make 2,420 bytes.
    EXPECT_EQ(size, 5 * 484);
    std::vector<uint8_t> raw(static_cast<size_t>(size));
    FSRead(ref, &size, raw.data());
    FSClose(ref);
    EXPECT_EQ(raw[6], 11);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&raw[7]), 11), "Orravel Pro");
    // The count is stored high byte first at 70, so for small numbers the low byte at 71 holds all
    // of it. The checks on bytes 71 and 483 of a record read their fields the same way.
    EXPECT_EQ(raw[71], 4);
    int n = 0;
    for (WindowRef w = g.firstWindow; w && GetKWWindowPtr(w)->signature == kProgramSignature;
         w = GetKWWindowPtr(w)->nextWindow) {
        KWWindowRec* c = GetKWWindowPtr(w);
        if (c->windowKind != kindChart) continue;
        // The index is raised before use, because block 0 is the header and the first chart starts
        // at byte 484.
        const uint8_t* r = &raw[size_t(484 * ++n)];
        EXPECT_EQ(r[71], c->chartStyle) << n;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + 7), r[6]),
                  std::string(reinterpret_cast<char*>(c->fileSpec.name + 1), c->fileSpec.name[0]));
        if (c->chartStyle == styleCompare) EXPECT_EQ(r[483], 3);
        if (c->underStudies[underVolume]) EXPECT_EQ(r[138 + 2 * underVolume + 1], 1);
    }
    EXPECT_EQ(n, 4);
    // The inspector shows the layout it is given.
    std::string cmd =
        std::string(getenv("ORRAVEL_BINARY_DIR")) + "/bin/orravel-inspect '" + home.Path("Again.layout") + "' 2>&1";
    std::string shown;
    // If the tool cannot be started, the collected output stays empty and the searches below fail,
    // so a missing tool does not pass unnoticed.
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        for (size_t got; (got = fread(buf, 1, sizeof buf, p)) > 0;) shown.append(buf, got);
        pclose(p);
    }
    EXPECT_NE(shown.find("layout: version 1, signature \"Orravel Pro\", 4 chart records (4 held)"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("compared 3: \"Cobalt Systems\""), std::string::npos) << shown;
    // The check works by failure: looking up the temporary name must not give noErr, which would
    // mean that a file of that name exists.
    FSSpec temp{};
    EXPECT_NE(FSMakeFSSpec(again.vRefNum, again.parID, reinterpret_cast<const uint8_t*>("\x0d~Again.layout"), &temp),
              noErr)
        << "no temporary file is left";
}

TEST_F(ChartsLayouts, HeadersCountsAndOfflineCharts) {
    auto windows = [&] { return Charts().size(); };
    LayoutBytes capitals(0, "ORRAVEL PRO");
    // An accepted signature with a count of 0 still ends in a status other than noErr, one that
    // differs from the status for a bad header.
    EXPECT_EQ(UseLayout(Write("Caps", capitals)), errNoChartsOpened) << "the signature's case is ignored; no charts";
    LayoutBytes v2(1, "Orravel Pro", 2);
    v2.Chart(Spec("Acme Industries"), styleBars, periodDaily, Rect{60, 20, 360, 520});
    EXPECT_EQ(UseLayout(Write("V2", v2)), errBadLayoutFile);
    LayoutBytes other(1, "Orravel Pri");
    other.Chart(Spec("Acme Industries"), styleBars, periodDaily, Rect{60, 20, 360, 520});
    EXPECT_EQ(UseLayout(Write("Other", other)), errBadLayoutFile);
    EXPECT_EQ(windows(), 0u);

    // Offline with the list's store: the intraday chart opens from the minutes it holds.
    g.feedConnected = 0;
    LayoutBytes mixed(2);
    mixed.Chart(Spec("Acme Industries"), styleBars, period5Min, Rect{60, 20, 360, 520});
    mixed.Chart(Spec("Borealis Energy"), styleBars, periodDaily, Rect{80, 40, 380, 540});
    const FSSpec mixedFile = Write("Mixed", mixed);
    EXPECT_EQ(UseLayout(mixedFile), noErr);
    EXPECT_EQ(windows(), 2u);
    // The message is evaluated only when the expectation fails, and in that case there is a first
    // alert to show.
    EXPECT_TRUE(alerts.empty()) << alerts.front();
    CloseAllWindows(false);
    // Offline without a store to chart from: it is skipped with the alert and not counted as
    // a failure.
    const FSSpec store = g.intradayFileSpec;
    // Clearing the spec takes the store away from the 5-minute chart, while the daily chart in the
    // same layout does not need it. It is restored straight after the call.
    g.intradayFileSpec = FSSpec{};
    EXPECT_EQ(UseLayout(mixedFile), noErr);
    g.intradayFileSpec = store;
    EXPECT_EQ(windows(), 1u);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(
        alerts[0].find(
            "This Layout contained charts that require connection to the server and you are not currently connected."),
        std::string::npos)
        << alerts[0];
}

TEST_F(ChartsLayouts, AMissingSecurityJoinsTheList) {
    std::filesystem::create_directories(home.Path("Elsewhere"));
    FSSpec from = Spec("Acme Industries");
    std::string src = home.Path("Demo/Acme Industries");
    std::filesystem::copy_file(src, home.Path("Elsewhere/Zephyr Corp"));
    // The "._" companion carries the file's resource part, so it has to be copied under the
    // matching name for the new security to be complete.
    std::filesystem::copy_file(home.Path("Demo/._Acme Industries"), home.Path("Elsewhere/._Zephyr Corp"));
    FSSpec zephyr{};
    KWFSSpecFromPath(home.Path("Elsewhere/Zephyr Corp"), &zephyr);
    (void)from;
    int before = block->entryCount;
    LayoutBytes l(1);
    // No alias is written for this record, so the security is found by its spec. UseLayout then
    // has to add it to the list before its chart can hang on a row.
    l.Chart(zephyr, styleBars, periodDaily, Rect{60, 20, 360, 520});
    EXPECT_EQ(UseLayout(Write("Zephyr", l)), noErr);
    EXPECT_EQ(block->entryCount, before + 1);
    EXPECT_EQ(Charts().size(), 1u);
}

TEST_F(ChartsLayouts, DamagedLayoutsOpenNothingFromAWrongFile) {
    // A text file a record's alias points to.
    FSSpec text{};
    KWFSSpecFromPath(home.Path("notes.txt"), &text);
    FSpCreate(&text, FOUR_CC("ttxt"), kTextFileType, 0);
    FSpCreateResFile(&text, FOUR_CC("ttxt"), kTextFileType, 0);

    LayoutBytes truncated(1);
    truncated.Chart(Spec("Acme Industries"), styleBars, periodDaily, Rect{60, 20, 360, 520});
    // Cuts the file 200 bytes into the only chart record, so the header promises a chart that is
    // not held in full.
    truncated.bytes.resize(484 + 200);
    // The count claims 30,000 charts while the file holds one complete record. Reading has to stop
    // at the file's end, and the one good chart still opens.
    LayoutBytes huge(30000);
    huge.Chart(Spec("Acme Industries"), styleBars, periodDaily, Rect{60, 20, 360, 520});
    LayoutBytes longName(1);
    // Byte 6 is the length of the file name. The name field has 64 bytes with its length byte, so
    // 200 would run into the fields that follow.
    longName.Chart(Spec("Acme Industries"), styleBars, periodDaily, Rect{60, 20, 360, 520})[6] = 200;
    // The record itself is sound, but its alias leads to a text file. The chart must be refused
    // for what the alias finds, not opened from that file.
    LayoutBytes toText(1);
    toText.Chart(Spec("Acme Industries"), styleBars, periodDaily, Rect{60, 20, 360, 520});
    LayoutBytes header(1);
    // Leaves 100 of the header's 484 bytes. The version, signature and count are still there, so
    // the length alone makes the file unusable.
    header.bytes.resize(100);

    EXPECT_EQ(UseLayout(Write("Truncated", truncated)), errNoChartsOpened);
    EXPECT_EQ(UseLayout(Write("Long name", longName)), errNoChartsOpened);
    EXPECT_EQ(UseLayout(Write("To text", toText, {text})), errNoChartsOpened);
    EXPECT_EQ(UseLayout(Write("Header", header)), errBadLayoutFile);
    EXPECT_EQ(Charts().size(), 0u) << "nothing opened from a wrong file";
    EXPECT_EQ(UseLayout(Write("Huge", huge)), noErr) << "the count is bounded by the records held";
    EXPECT_EQ(Charts().size(), 1u);
    FSSpec missing{};
    KWFSSpecFromPath(home.Path("no such layout"), &missing);
    EXPECT_NE(UseLayout(missing), noErr);
}

// Adds an open preferences file, where suites are kept. SaveSuite and OpenSuite find it through
// g.prefsResFile, and Saved reads its records back directly.
struct ChartsSuites : ChartsLayouts {
    int16_t prefs = -1;
    void SetUp() override {
        ChartsLayouts::SetUp();
        FSSpec spec{};
        KWFSSpecFromPath(home.Path("Prefs"), &spec);
        FSpCreate(&spec, kProgramSignature, FOUR_CC("pref"), 0);
        FSpCreateResFile(&spec, kProgramSignature, FOUR_CC("pref"), 0);
        prefs = KWOpenResFile(spec);
        g.prefsResFile = prefs;
    }
    void TearDown() override {
        // The global is cleared and the file closed before the base classes are torn down. A test
        // that reopens the file must store the new reference in prefs, so that this closes the
        // right one.
        g.prefsResFile = -1;
        if (prefs != -1) CloseResFile(prefs);
        ChartsLayouts::TearDown();
    }
    std::vector<std::pair<int16_t, int16_t>> Saved(ResType type) {  // id and periodicity of each record
        std::vector<std::pair<int16_t, int16_t>> out;
        for (int16_t id = 128; id < 140; ++id) {
            uint8_t raw[132];
            // Records are numbered from 128 without gaps, so the first one missing ends the
            // search. At most twelve are read.
            if (LoadArray(prefs, type, 132, id, raw) != noErr) break;
            // The periodicity sits in bytes 2 and 3 of the 132-byte record, high byte first.
            out.emplace_back(id, int16_t(raw[2] << 8 | raw[3]));
        }
        return out;
    }
};

TEST_F(ChartsSuites, SavedInChainOrderAndOpenedForAnotherSecurity) {
    // The feed's state selects the suite: offline it is kept under 'ste0', and the connected one
    // under 'ste1'.
    g.feedConnected = 0;
    WindowRef daily = Open("Acme Industries", kBarsMenuID, 1);
    ASSERT_NE(Open("Acme Industries", kBarsMenuID, 2), nullptr);
    ASSERT_NE(Open("Borealis Energy", kBarsMenuID, 1), nullptr);
    ASSERT_NE(Open("Acme Industries", kCandlesMenuID, 3), nullptr);
    ASSERT_NE(daily, nullptr);
    // Taken from the window chain itself, because the records must follow that order and not the
    // order in which the charts were opened.
    std::vector<int16_t> chain;  // periodicities of Acme's charts in chain order
    for (WindowRef w = g.firstWindow; w; w = GetKWWindowPtr(w)->nextWindow) {
        KWWindowRec* c = GetKWWindowPtr(w);
        if (c->windowKind == kindChart && Text(c->fileSpec.name) == "Acme Industries") chain.push_back(c->periodicity);
    }
    ASSERT_EQ(chain.size(), 3u);
    ASSERT_EQ(SaveSuite(GetKWWindowPtr(daily)), noErr);
    auto saved = Saved(FOUR_CC("ste0"));
    ASSERT_EQ(saved.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(saved[i], std::make_pair(int16_t(128 + i), chain[i]));
    EXPECT_TRUE(Saved(FOUR_CC("ste1")).empty()) << "the connected suite is another";

    // A smaller suite replaces it whole: no old record is left beyond the new ones.
    WindowRef other = nullptr;
    for (WindowRef w = g.firstWindow; w; w = GetKWWindowPtr(w)->nextWindow)
        if (Text(GetKWWindowPtr(w)->fileSpec.name) == "Borealis Energy") other = w;
    ASSERT_EQ(SaveSuite(GetKWWindowPtr(other)), noErr);
    // One record, where the suite saved before had three: records 129 and 130 must be deleted and
    // not merely left behind 128.
    EXPECT_EQ(Saved(FOUR_CC("ste0")).size(), 1u);
    // Puts Acme's three charts back as the stored suite, which the next step opens for another
    // security.
    ASSERT_EQ(SaveSuite(GetKWWindowPtr(daily)), noErr);

    // Opened for Cobalt Systems: three charts of it with Acme's periodicities.
    size_t before = Charts().size();
    ASSERT_EQ(OpenSuite(Spec("Cobalt Systems")), noErr);
    std::vector<int16_t> opened;
    for (KWWindowRec* c : Charts())
        if (Text(c->fileSpec.name) == "Cobalt Systems") opened.push_back(c->periodicity);
    EXPECT_EQ(Charts().size(), before + 3);
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(opened, (std::vector<int16_t>{1, 2, 3}));
}

TEST_F(ChartsSuites, WithoutASuiteTheDefaultPeriodicitiesOpen) {
    g.feedConnected = 0;
    ASSERT_EQ(OpenSuite(Spec("Cobalt Systems")), noErr);
    std::vector<int16_t> periods;
    for (KWWindowRec* c : Charts()) periods.push_back(c->periodicity);
    std::sort(periods.begin(), periods.end());
    // With no suite stored and the feed off, one chart each opens for daily, weekly and monthly.
    EXPECT_EQ(periods, (std::vector<int16_t>{1, 2, 3}));
}

TEST_F(ChartsSuites, AReadOnlyPreferencesFileKeepsTheOldSuite) {
    g.feedConnected = 0;
    WindowRef daily = Open("Acme Industries", kBarsMenuID, 1);
    ASSERT_NE(daily, nullptr);
    ASSERT_EQ(SaveSuite(GetKWWindowPtr(daily)), noErr);
    CloseResFile(prefs);
    FSSpec spec{};
    KWFSSpecFromPath(home.Path("Prefs"), &spec);
    // The same file is opened again for reading only, and prefs is updated so that TearDown closes
    // this reference and not the old one.
    prefs = FSpOpenResFile(&spec, fsRdPerm);
    ASSERT_NE(prefs, -1);
    g.prefsResFile = prefs;
    // A second chart is opened so that a successful save would give two records. Finding one
    // afterwards shows that the old suite was neither replaced nor deleted.
    ASSERT_NE(Open("Acme Industries", kBarsMenuID, 2), nullptr);
    EXPECT_NE(SaveSuite(GetKWWindowPtr(daily)), noErr) << "the failed write is reported";
    EXPECT_EQ(Saved(FOUR_CC("ste0")).size(), 1u) << "the old suite stays";
}

TEST_F(ChartsLayouts, CompareSlotsFromTheOpenChartsAndTheList) {
    WindowRef daily = Open("Acme Industries", kBarsMenuID, 1);
    ASSERT_NE(Open("Acme Industries", kBarsMenuID, 2), nullptr) << "a second chart of the same security";
    ASSERT_NE(daily, nullptr);
    // The current row is set to Borealis, yet slot 2 must stay empty, because the list counts only
    // when its window is in the window chain.
    block->currentRow = int16_t(Row("Borealis Energy"));
    FSSpec picks[kCompareSlots];
    int16_t period = 0;
    // Given no chart, the slots are collected from the open windows and the result is true. Given
    // a compare chart, as further down, they come from that chart and the result is false.
    EXPECT_TRUE(CollectCompareSlots(nullptr, picks, &period));
    EXPECT_EQ(Text(picks[0].name), "Acme Industries");
    EXPECT_EQ(picks[1].name[0], 0) << "the second chart of Acme gives it once; no list window in the chain";

    // Chosen by hand: the list's Borealis in slot 2, then OK makes the chart of the two.
    ChooseCompareSlot(picks, 1, &block->entries[Row("Borealis Energy")].dataFile);
    WindowRef made = nullptr;
    ASSERT_EQ(MakeCompareChart(nullptr, nullptr, picks, periodDaily, &made), noErr);
    ASSERT_NE(made, nullptr);
    KWWindowRec* c = GetKWWindowPtr(made);
    EXPECT_EQ(c->chartStyle, styleCompare);
    EXPECT_EQ(c->compareList->count, 2);
    EXPECT_EQ(c->dataRefNum, -1);
    EXPECT_EQ(c->hasFile, 0);
    EXPECT_EQ(c->noSavePrompt, 1);
    Graph(made);

    // Emptying slot 1 and filling slot 3 puts slot 3 first.
    ChooseCompareSlot(picks, 0, nullptr);
    ChooseCompareSlot(picks, 2, &block->entries[Row("Cobalt Systems")].dataFile);
    // Passing the record and its window changes the existing compare chart in place, so c remains
    // valid. The empty slot 1 is closed up, and Borealis, first in line now, also gives the chart
    // its file name.
    ASSERT_EQ(MakeCompareChart(c, made, picks, periodWeekly, &made), noErr);
    EXPECT_EQ(c->compareList->count, 2);
    EXPECT_EQ(Text(c->compareList->specs[0].name), "Borealis Energy");
    EXPECT_EQ(Text(c->compareList->specs[1].name), "Cobalt Systems");
    EXPECT_EQ(c->compareList->specs[2].name[0], 0);
    EXPECT_EQ(Text(c->fileName), "Borealis Energy");
    EXPECT_EQ(c->periodicity, periodWeekly);
    EXPECT_TRUE(CollectCompareSlots(c, picks, &period) == false);
    EXPECT_EQ(period, periodWeekly);

    // A security from outside the list joins it.
    std::filesystem::create_directories(home.Path("Elsewhere"));
    std::filesystem::copy_file(home.Path("Demo/Acme Industries"), home.Path("Elsewhere/Zephyr Corp"));
    std::filesystem::copy_file(home.Path("Demo/._Acme Industries"), home.Path("Elsewhere/._Zephyr Corp"));
    FSSpec zephyr{};
    KWFSSpecFromPath(home.Path("Elsewhere/Zephyr Corp"), &zephyr);
    int before = block->entryCount;
    ChooseCompareSlot(picks, 3, &zephyr);
    EXPECT_EQ(block->entryCount, before + 1);
}

// The dialogs of this module, drawn for a person to look at.
TEST_F(ChartsLayouts, DialogsGrabbed) {
    // Shows, draws, grabs and then disposes of the dialog, so a dialog handed to it must not be
    // used afterwards.
    auto grab = [&](DialogRef d, const char* file) {
        ASSERT_NE(d, nullptr) << file;
        ShowWindow(d);
        DrawDialog(d);
        Grab(d, file);
        DisposeDialog(d);
    };
    ParamText(reinterpret_cast<const uint8_t*>("\x0f"
                                               "Acme Industries"),
              nullptr, nullptr, nullptr);
    grab(GetNewDialog(143, nullptr, reinterpret_cast<WindowRef>(-1)), "dialog_143_suite.png");
    DialogRef compare = GetNewDialog(kCompareDialogID, nullptr, reinterpret_cast<WindowRef>(-1));
    // The length byte and the text are separate literals because a hex escape takes in as many hex
    // digits as follow it: written together, the A and c of "Acme" would be read as part of the
    // number.
    SetDialogItemText(compare, 9,
                      reinterpret_cast<const uint8_t*>("\x0f"
                                                       "Acme Industries"));
    SetDialogItemText(compare, 10,
                      reinterpret_cast<const uint8_t*>("\x0f"
                                                       "Borealis Energy"));
    grab(compare, "dialog_236_compare.png");
    DialogRef bug = GetNewDialog(kQuoteBugDialogID, nullptr, reinterpret_cast<WindowRef>(-1));
    for (int16_t i = 1; i <= 3; ++i) SetDialogItemText(bug, i, block->entries[i].name);
    grab(bug, "dialog_800_quotebug.png");
}

// A second start of the ticker while one stands keeps the one there: two would share one record
// between four windows, freed with whichever closed first.
TEST_F(ChartsOpen, ASecondTickerIsTheFirst) {
    WindowRef first = SetTickerWindow();
    ASSERT_NE(first, nullptr);
    // The other two windows are remembered as well, since a second start that made new ones would
    // still pass if only the returned window were compared.
    WindowRef side = g.tickerBugWindow;
    DialogRef bug = g.quoteBugDialog;
    EXPECT_EQ(SetTickerWindow(), first);
    EXPECT_EQ(g.tickerBugWindow, side);
    EXPECT_EQ(g.quoteBugDialog, bug);
    // The two windows share one record, which is why a second set of windows must not be made
    // around it.
    EXPECT_EQ(GetKWWindowPtr(g.tickerBugWindow), GetKWWindowPtr(first));
    CloseTickerTape();
    EXPECT_EQ(g.tickerWindow, nullptr);
}

// The quote bug: the symbols of the first three securities of the list (their first cell is
// the trade time while quotes are live), and their quote texts with a change below 0 in colour
// 35 and one of 0 in colour 1.
TEST_F(ChartsOpen, QuoteBugColoursByChange) {
    // The palette is white apart from entries 1 and 35, so text drawn in a wrong colour entry
    // would leave no ink that the checks below could mistake for the right one.
    std::vector<RGBColor> colours(40, RGBColor{65535, 65535, 65535});
    colours[1] = {0, 0, 0};
    colours[35] = {60000, 0, 0};
    PaletteHandle big = NewPalette(40, colours.data());
    g.palette = big;
    for (int i = 1; i <= 3; ++i) {
        SecurityRec& e = block->entries[i];
        // The count byte and five characters, six bytes in all. The cell is filled with a time so
        // that a symbol check would fail if the first cell were used for the name.
        std::memcpy(e.cells[kLiveTime],
                    "\x05"
                    "15:31",
                    6);  // the live layout's time column
        if (e.symbol[0] == 0)
            std::memcpy(e.symbol,
                        "\x03"
                        "SYM",
                        4);
    }
    WindowRef ticker = SetTickerWindow();
    ASSERT_NE(ticker, nullptr);
    ASSERT_NE(g.quoteBugDialog, nullptr);
    ASSERT_NE(g.tickerBugWindow, nullptr);
    for (int16_t item = 1; item <= 3; ++item) {
        Str255 text;
        GetDialogItemText(g.quoteBugDialog, item, text);
        EXPECT_EQ(Text(text), Text(block->entries[item].symbol)) << "item " << item;
    }
    SetBugSymbols();
    SetBugString(-0.5f, 5,
                 reinterpret_cast<const uint8_t*>("\x05"
                                                  "-0.50"));
    SetBugString(0, 6,
                 reinterpret_cast<const uint8_t*>("\x04"
                                                  "0.00"));
    // The item's box comes from g.quoteBugDialog, while the pixels are read from
    // g.tickerBugWindow, so the box is taken as a place in that window.
    auto inks = [&](int16_t item) {  // the colours drawn in the item's rectangle
        DialogItemType type;
        void* handle;
        Rect box;
        GetDialogItem(g.quoteBugDialog, item, &type, &handle, &box);
        std::set<std::tuple<int, int, int>> seen;
        for (int16_t v = box.top; v < box.bottom; ++v)
            for (int16_t h = box.left; h < box.right; ++h) {
                RGBColor c{};
                KWGetPixel(GetWindowPort(g.tickerBugWindow), h, v, &c);
                // White is the background and is left out. The rest is cut to its top 4 bits, so
                // near shades count as one: 60,000 becomes 14.
                if (c.red != 65535 || c.green != 65535 || c.blue != 65535)
                    seen.insert({c.red >> 12, c.green >> 12, c.blue >> 12});
            }
        return seen;
    };
    auto down = inks(5), unchanged = inks(6);  // the quote texts of rows 2 and 3
    EXPECT_TRUE(down.count({60000 >> 12, 0, 0})) << "a negative change in colour 35";
    EXPECT_FALSE(unchanged.count({60000 >> 12, 0, 0}));
    EXPECT_TRUE(unchanged.count({0, 0, 0})) << "no change in colour 1";
    // The fixture's palette is made current again before the larger one is disposed of, so that
    // g.palette does not point at a released palette.
    g.palette = palette;
    DisposePalette(big);
}

// Windows > Save Layout asks where to write the open charts; Windows > Open Layout closes
// the charts and reopens those the chosen file holds, at their places.
TEST_F(ChartsLayouts, TheWindowsMenuSavesAndOpensALayout) {
    WindowRef a = Open("Acme Industries", kBarsMenuID, 1);
    WindowRef b = Open("Borealis Energy", kCandlesMenuID, 1);
    ASSERT_TRUE(a && b);
    // Moved away from where it opened, so that finding it there later shows the place came from
    // the file and not from the usual placement of new windows.
    MoveWindow(b, 140, 90, false);
    Rect placed;
    GetWindowStructureRect(&placed, b, false);
    const std::string file = home.Path("Menu.layout");
    int asked = 0;
    KWSetNavHook([&](const KWNavRequest& request, std::string* path) {
        ++asked;
        // The first question comes from Save Layout and must be a save request, and the second
        // comes from Open Layout and must not be.
        EXPECT_EQ(request.save, asked == 1);
        *path = file;
        return true;
    });
    HandleWindowsMenu(kWindowsSaveLayoutItem);
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(alerts.empty());
    CloseAllWindows(false);
    ASSERT_TRUE(Charts().empty());
    // Static because the function stored in gWindowProcs is a plain pointer, and a lambda can
    // become one only if it captures nothing. It is set to 0 separately so that a repeated run
    // starts afresh.
    static int scrolled;
    scrolled = 0;
    gWindowProcs.autoAdjustMainScroll = [](KWWindowRec*) { ++scrolled; };
    HandleWindowsMenu(kWindowsOpenLayoutItem);
    // Both replacements are undone before the checks. The file-dialog hook refers to local
    // variables of this test and must not remain once the test has returned.
    ResetWindowProcs();
    KWSetNavHook(nullptr);
    EXPECT_EQ(scrolled, 1) << "the list is scrolled to its current row once the charts are open";
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(alerts.empty());
    std::vector<KWWindowRec*> charts = Charts();
    ASSERT_EQ(charts.size(), 2u);
    bool candles = false;
    for (KWWindowRec* c : charts) {
        if (c->chartStyle != styleCandles) continue;
        candles = true;
        Rect r;
        GetWindowStructureRect(&r, WindowOf(c), false);
        EXPECT_EQ(r.left, placed.left);
        EXPECT_EQ(r.top, placed.top);
    }
    // Without this, a layout that reopened two charts in the wrong style would pass, since the
    // place is checked only for a candle chart.
    EXPECT_TRUE(candles);
}

// The regression view chosen from the Charts menu shows one "Chart" button where a chart has
// its zoom strip; a click on it brings back the security's bar chart with its own controls.
TEST_F(ChartsOpen, TheRegressionViewsChartButtonGoesBackToTheBars) {
    WindowRef w = Open("Acme Industries", 15, 15);  // as Charts > Regression View opens it
    ASSERT_NE(w, nullptr);
    KWWindowRec* c = GetKWWindowPtr(w);
    ASSERT_EQ(c->chartStyle, styleRegression);
    RefreshWindow(w);
    ASSERT_NE(c->zoomControl, nullptr);
    EXPECT_EQ(c->hScroll, nullptr) << "no style pop-up in this view";
    Grab(w, "chart_regression_menu.png");
    // LocalToGlobal works from the current port, so the chart's window has to be current when the
    // point is converted below.
    SetPortWindowPort(w);
    Rect b;
    GetControlBounds(c->zoomControl, &b);
    // The centre of the button, vertical part first. The event needs it in screen coordinates, as
    // a real mouse click would carry it.
    Point at{int16_t((b.top + b.bottom) / 2), int16_t((b.left + b.right) / 2)};
    LocalToGlobal(&at);
    EventRecord click{};
    click.what = mouseDown;
    click.where = at;
    EXPECT_TRUE(HandleControls(w, &click));
    EXPECT_EQ(c->chartStyle, 0) << "bars";
    ASSERT_NE(c->hScroll, nullptr) << "the style pop-up is back";
    EXPECT_NE(c->folderControl, nullptr);
    // The pop-up must show the style in use as well as be there: item 1 stands for bars, which is
    // chart style 0.
    EXPECT_EQ(GetControlValue(c->hScroll), 1);
    EXPECT_LE(c->lastBarX, c->plotRight);
    Grab(w, "chart_regression_back_to_bars.png");
}
