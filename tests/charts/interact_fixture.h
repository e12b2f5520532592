// Charts on security data files built here (weekday bars from a start day, optional damage),
// opened through the opener in an offscreen session, with scripted mouse and dialog steps.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "charts/opener.h"
#include "records/resourceids.h"
#include "charts/studytables.h"
#include "database/datafile.h"
#include "database/listwindow.h"
#include "platform/dialogs.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/quickdraw.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "tests/shell/test_window_fixture.h"
#include "ui/windowprocs.h"

// Gives chart tests a session they can drive without a user. SetUp fills the globals the charts
// read, registers an empty main list and a palette of five colours, and hangs a hook on dialog
// idling. A test then writes bars with BarFile, opens them with Open, and moves the mouse through
// Script or queues dialog actions in steps before the dialog runs. TearDown takes the hook, queue,
// record and palette away again.
struct InteractTest : WindowTest {
    std::unique_ptr<KWWindowRec> main{new KWWindowRec{}};
    std::unique_ptr<ListBlock> block{new ListBlock()};
    PaletteHandle palette = nullptr;
    // Static, because TypeThenReturn and the idle hook use it without a fixture object; SetUp and
    // TearDown both clear it, so no step leaks into the next test.
    static inline std::deque<std::function<void(DialogRef)>> steps;

    void SetUp() override {
        WindowTest::SetUp();
        g.chartTextSize = 9;
        g.barsToLoad = 999;
        g.generalPrefs.rightMarginBars = 3;
        g.generalPrefs.defaultPeriodicity = 1;
        g.prefsResFile = -1;
        g.genevaFont = kFontIDGeneva;
        g.monacoFont = kFontIDMonaco;
        g.intradayFileRef = -1;
        g.today = g.tradingDay = 15000;
        g.sessionTimes[0] = 570, g.sessionTimes[1] = 960, g.sessionTimes[2] = 570, g.sessionTimes[3] = 960;
        InitStudyTables();
        const RGBColor colours[] = {{65535, 65535, 65535}, {0, 0, 0}, {0, 0, 40000}, {50000, 0, 0}, {0, 40000, 0}};
        palette = NewPalette(5, colours);
        g.palette = palette;
        for (int i = 0; i < 100; ++i) g.elemColor[i] = 1;
        // Elements not named here stay on colour 1, black; element 0 is white and 2 to 4 are blue,
        // red and green.
        g.elemColor[0] = 0, g.elemColor[2] = 2, g.elemColor[3] = 3, g.elemColor[4] = 4;
        main->windowKind = kindMainList;
        main->listBlock = block.get();
        RegisterMainListRecord(main.get());
        steps.clear();
        gWindowProcs.dialogIdle = [] {
            if (steps.empty()) return;
            // The step leaves the queue before it runs, so a dialog opened by the step starts with
            // the one after it.
            auto step = std::move(steps.front());
            steps.pop_front();
            step(FrontWindow());
        };
        KWSetModalIdleLimit(60);
    }
    void TearDown() override {
        KWSetMouseScript(nullptr, 0);
        KWSetModalIdleLimit(0);
        gWindowProcs.dialogIdle = nullptr;
        steps.clear();
        WindowTest::TearDown();
        RegisterMainListRecord(nullptr);
        DisposePalette(palette);
        g.palette = nullptr;
    }

    // Weekday bars from `first` on, closes rising by 0.1 with a small wave; kind 2 is a future.
    FSSpec BarFile(const std::string& name, int count, DayNumber first = 9000, int16_t kind = 1) {
        FSSpec spec = DataFile(name);
        // Record 0 is the header, so bar i lies at i times the record size and the file holds
        // count + 1 records.
        std::vector<uint8_t> bytes(size_t(count + 1) * kDataRecordSize);
        DataFileHeader h{int16_t(count), 0.01f, 0.01f, 2, kind, 1.0f, 0.0f};
        PackHeader(h, bytes.data());
        DayNumber d = first;
        for (int i = 1; i <= count; ++i) {
            while (((d % 7) + 7) % 7 >= 5) ++d;
            // The rise starts over every 200 bars: bar 199 closes at 70.5 and bar 200 at 50.8.
            float close = 50.0f + 0.1f * float(i % 200) + float(i % 7) * 0.2f;
            BarRecord b{close + 0.5f, close - 0.5f, close, 1000.0f + float(i), d, close - 0.2f, 500 + i};
            PackBar(b, bytes.data() + size_t(i) * kDataRecordSize);
            ++d;
        }
        WriteBytes(home.Path(name), bytes);
        return spec;
    }
    // n counts from 1. Day 9000 falls on a weekend (9000 % 7 is 5), so from there bar 1 is day
    // 9002, bar 5 is 9006 and bar 6 is 9009.
    static DayNumber NthWeekday(DayNumber first, int n) {  // the date of bar n of BarFile
        DayNumber d = first;
        for (int i = 1;; ++d) {
            if (((d % 7) + 7) % 7 >= 5) continue;
            if (i++ == n) return d;
        }
    }
    WindowRef Open(const FSSpec& spec, int16_t style = 0, int16_t period = 1) {
        WindowRef before = FrontWindow();
        EXPECT_EQ(HandleChartsMenu(spec, int16_t(kBarsMenuID + style), period, nullptr), noErr);
        WindowRef w = FrontWindow();
        return w != before ? w : nullptr;
    }
    static void Script(std::vector<KWMouseSample> s) { KWSetMouseScript(s.data(), int(s.size())); }
    static void PressReturn() {
        // The message holds the character code 0x0D in its low byte and the key code 0x24 in the
        // byte above.
        EventRecord e{keyDown, uintptr_t(0x0D) | (uintptr_t(0x24) << 8), TickCount(), Point{0, 0}, btnState};
        KWPostEvent(e);
    }
    // Types text into an edit item of the running dialog, then presses the item by Return.
    static void TypeThenReturn(int16_t item, const std::string& text) {
        // item and text are captured by value, as the step runs after this function has returned.
        steps.push_back([item, text](DialogRef d) {
            Str255 t;
            t[0] = uint8_t(text.size());
            std::memcpy(t + 1, text.data(), text.size());
            SetDialogItemText(d, item, t);
            PressReturn();
        });
    }
    static std::string Text(ConstStr255Param s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }
    void Grab(WindowRef w, const char* file) {
        std::string dir = std::string(getenv("ORRAVEL_BINARY_DIR")) + "/grabs";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(KWGrabWindowToPNG(w, (dir + "/" + file).c_str()));
    }
};
