// Windows in an offscreen session: one 1024 x 768 test screen, the application's resources,
// a Windows menu, the pool set up, a save prompt that answers as told, and chart records
// backed by security data files built here.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/resfile.h"
#include "platform/files.h"
#include "platform/menus.h"
#include "platform/messagebox.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "ui/windows.h"
#include "tests/support/forkbytes.h"
#include "tests/support/qt_app.h"
#include "shell/start/startup.h"

// A test starts from cleared globals, an empty pool and a menu of its own. The scratch home is a
// member, so it outlives TearDown and its files are still there while windows close.
struct WindowTest : ::testing::Test {
    ScratchHome home;
    // 1 saves, 2 discards, 3 keeps the window open. It is read at each prompt, so a test may
    // change it between closes.
    int16_t answer = 3;  // what the save prompt answers
    int prompts = 0;
    std::vector<WindowRef> opened;

    void SetUp() override {
        KWTestApp();
        ::setenv("HOME", home.root.c_str(), 1);
        // Clears what an earlier test left, so it has to come before the pool and the fields set
        // below.
        g = GlobalRec{};
        g.hasColorQD = 1;
        g.listColumnCount = 13;
        Rect screen{0, 0, 768, 1024};
        KWSetTestScreens(&screen, 1);
        InstallWindowProcs();
        InitWindowPool();
        g.appResFile = KWOpenResForkFile(std::string(getenv("ORRAVEL_BINARY_DIR")) + "/bin/Orravel.rsrc", 1);
        ASSERT_NE(g.appResFile, -1);
        g.menuWindows = NewMenu(133, reinterpret_cast<const uint8_t*>("\x07Windows"));
        // A Pascal string: the first byte, 14, counts the text after it. Semicolons part the items
        // and (- makes a dividing line.
        AppendMenu(g.menuWindows, reinterpret_cast<const uint8_t*>("\x0ETile;Stack;(-;"));
        KWSetMessageBoxHook([this](const std::string&) {
            ++prompts;
            return answer;
        });
    }
    void TearDown() override {
        while (g.firstWindow) {  // close what the test left open, without prompting
            WindowRef w = g.firstWindow;
            if (KWWindowRec* r = GetKWWindowPtr(w)) {
                // An unchanged record brings no prompt, and one without a file has no frame to
                // store.
                r->modified = 0;
                r->hasFile = 0;
            }
            if (w == g.mainWindow) {
                RemoveWindowFromMenu(w);
                DisposeWindow(w);
                delete GetKWWindowPtr(w);
                continue;
            }
            CloseAnyWindow(w);
            // A window that is still first after its close would be taken again for ever, so the
            // loop ends here.
            if (g.firstWindow == w) break;
        }
        // Comes after the loop, since closing puts windows into the pool.
        DisposeWindowPool();
        if (g.appResFile != -1) CloseResFile(g.appResFile);
        DisposeMenu(g.menuWindows);
        KWSetMessageBoxHook(nullptr);
        KWSetTestScreens(nullptr, 0);
    }

    // A security data file with an optional saved frame 'wind' 129 (daily).
    FSSpec DataFile(const std::string& name, const Rect* saved = nullptr) {
        FSSpec spec{};
        KWFSSpecFromPath(home.Path(name), &spec);
        FSpCreate(&spec, FOUR_CC("KSWV"), FOUR_CC("KSW1"), 0);
        FSpCreateResFile(&spec, FOUR_CC("KSWV"), FOUR_CC("KSW1"), 0);
        if (saved) {
            int16_t ref = KWOpenResFile(spec);
            uint8_t b[8];
            const int16_t v[4] = {saved->top, saved->left, saved->bottom, saved->right};
            // High byte first, in the order top, left, bottom, right: 300 is stored as 01 2C. The
            // cast to uint16_t lets a negative coordinate shift as plain bits.
            for (int i = 0; i < 4; ++i) {
                b[2 * i] = uint8_t(uint16_t(v[i]) >> 8);
                b[2 * i + 1] = uint8_t(v[i]);
            }
            EXPECT_EQ(SaveArray(ref, FOUR_CC("wind"), 129, b, 8), noErr);
            CloseResFile(ref);
        }
        return spec;
    }
    // The caller owns the record until a window takes it. The title's length goes into one byte,
    // so it must stay under 256 characters.
    KWWindowRec* ChartRecord(const FSSpec& spec, const char* title = "Chart") {
        auto* rec = new KWWindowRec{};
        rec->windowKind = kindChart;
        rec->signature = kProgramSignature;
        rec->periodicity = 1;
        rec->hasFile = 1;
        rec->fileSpec = spec;
        std::memcpy(rec->fileName, spec.name, size_t(spec.name[0]) + 1);
        rec->title[0] = uint8_t(std::strlen(title));
        std::memcpy(rec->title + 1, title, rec->title[0]);
        return rec;
    }
    WindowRef OpenChart(const FSSpec& spec, const char* title = "Chart", bool show = true) {
        // A pooled window's record is filled in place, because GetWindex finds the window by its
        // record; fresh only lends its contents and is deleted. With an empty pool, a new record
        // gets a new window.
        KWWindowRec* rec = g.windowPoolTop >= 0 ? GetKWWindowPtr(g.windowPool[g.windowPoolTop]) : nullptr;
        if (rec) {
            KWWindowRec* fresh = ChartRecord(spec, title);
            *rec = *fresh;
            delete fresh;
        } else {
            rec = ChartRecord(spec, title);
        }
        WindowRef w = rec && g.windowPoolTop >= 0 ? GetWindex(rec) : CreateWindow(rec);
        if (!w) {
            delete rec;
            return nullptr;
        }
        if (show) ShowWindow(w);
        return w;
    }
    static Rect Frame(WindowRef w) {
        Rect r;
        GetWindowStructureRect(&r, w, false);
        return r;
    }
};
