// The live benchmarks' main list: a 32-row window drawn offscreen over a list of stock entries,
// each with its quote slot, and an empty intraday store of as many slots open as a session
// leaves it. The benchmark sets the entries' symbols and prices.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "bench/bench_app.h"
#include "database/listwindow.h"
#include "feed/session.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "records/securityrec.h"
#include "records/windowrec.h"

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
    ~LiveMainList() {
        std::string cmd = "rm -rf '" + folder + "'";
        (void)!std::system(cmd.c_str());
    }
};
