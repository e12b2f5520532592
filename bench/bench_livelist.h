// The live benchmarks' main list: a 32-row window drawn offscreen over a list of stock entries,
// each with its quote slot, and an empty intraday store of as many slots open as a session
// leaves it. The benchmark sets the entries' symbols and prices. ShowLiveWindows adds what
// Start Live Quotes shows beside it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "bench/bench_app.h"
#include "database/listwindow.h"
#include "feed/session.h"
#include "foundation/resfile.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "shell/menus/livecommands.h"
#include "shell/settings/prefs.h"
#include "ui/windows.h"

struct LiveMainList {
    std::unique_ptr<ListBlock> block{new ListBlock()};
    std::unique_ptr<KWWindowRec> rec{new KWWindowRec()};
    std::string folder;

    explicit LiveMainList(int rows) {
        BenchApp();
        char tmpl[] = "/tmp/orravel-bench-live-XXXXXX";
        folder = mkdtemp(tmpl);
        rec->listBlock = block.get();
        rec->windowKind = kindMainList;
        const int16_t metrics[5] = {26, 16, 17, 12, 11};
        std::memcpy(g.listMetrics, metrics, sizeof metrics);
        rec->contentHeight = int16_t(16 + 32 * 12);
        Rect bounds{40, 10, int16_t(40 + 20 + 16 + 32 * 12 + 30), 830};
        WindowRef w = nullptr;
        CreateNewWindow(kDocumentWindowClass, 0, &bounds, &w);
        SetWRefCon(w, rec.get());
        g.mainWindow = w;
        RegisterMainListRecord(rec.get());
        ResetDefaultRects(rec.get());
        g.listColumnCount = 15;
        g.today = g.tradingDay = 7000;
        g.nowMinute = 960;
        const int16_t times[4] = {555, 975, 570, 960};
        std::memcpy(g.sessionTimes, times, sizeof times);
        block->entryCount = int16_t(rows);
        block->topRow = 1;
        for (int i = 1; i <= rows; ++i) {
            SecurityRec& e = block->entries[i];
            e.kind = 1;
            e.tick = 0.01f;
            e.priceFormat = 2;
            e.slot = int16_t(i);
            g.slotToRow[i] = int16_t(i);
        }
        g.quoteSlotCount = int16_t(rows);
        g.updateIndex = int16_t(rows);
        std::string path = folder + "/Intraday1";
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            (void)!ftruncate(fileno(f), off_t(rows) * 12000 * 26);  // sparse: only written bars take room
            std::fclose(f);
        }
        KWFSSpecFromPath(path, &g.intradayFileSpec);
        FSpCreateResFile(&g.intradayFileSpec, kProgramSignature, kIntradayFileType, 0);
        FSpOpenDF(&g.intradayFileSpec, fsRdWrPerm, &g.intradayFileRef);
        g.savedUpTo = 100000;  // the tables' save every 15 minutes is left out of the figure
    }
    // As Start Live Quotes leaves the screen, with the settings the program ships with: the
    // list's window shown with the application's palette, the live icons (arrows and the row
    // marker), and the ticker with its side window and the quote bug; the ticker takes every
    // stock's trades. Each pass of the event loop then paints what changed (Paint).
    bool ShowLiveWindows() {
        const char* dir = std::getenv("ORRAVEL_BINARY_DIR");
        g.appResFile = KWOpenResForkFile(std::string(dir ? dir : ".") + "/bin/Orravel.rsrc", 1);
        if (g.appResFile == kNoResFile) return false;
        UseResFile(g.appResFile);
        g.prefsResFile = g.appResFile;  // no preferences file yet: its defaults
        LoadSettingsBlocks();
        FixGeneralPrefs(&g.generalPrefs);
        g.palette = GetNewPalette(0);
        LoadLiveIcons();
        ShowWindow(g.mainWindow);
        Rect all{0, 0, 2000, 2000};
        SetPortWindowPort(g.mainWindow);
        EraseRect(&all);
        const bool shown = SetTickerWindow() != nullptr && g.quoteBugDialog && g.icons[3];
        Paint();
        return shown;
    }
    // One pass of the event loop as the main loop makes it between its turns of the feed.
    static void Paint() { KWPumpEvents(0); }
    ~LiveMainList() {
        if (g.tickerWindow) CloseTickerTape();
        std::string cmd = "rm -rf '" + folder + "'";
        (void)!std::system(cmd.c_str());
    }
};
