// The trading windows in an offscreen session: the application's resources, a registered main
// list of securities with data files of their own, alerts and beeps caught, modal dialogs
// driven by steps from the modal filter's idle hook, and readers of the stored blocks.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/dates.h"
#include "foundation/resfile.h"
#include "platform/alerts.h"
#include "platform/bigendian.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "platform/sound.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/traderec.h"
#include "tests/database/list_fixture.h"
#include "tests/support/qt_app.h"
#include "ui/dialogkit.h"
#include "ui/windowprocs.h"
#include "ui/windows.h"

#include "tests/support/dialog_steps.h"  // brings in Qt: after the program's headers

namespace tradetest {
using namespace listtest;

using namespace dialogsteps;

inline std::string ItemText(DialogRef d, int16_t item) {
    Str255 t;
    GetDialogItemText(d, item, t);
    return Text(t);
}
inline void SetItem(DialogRef d, int16_t item, const std::string& text) {
    Str255 t;
    SetP(t, text);
    SetDialogItemText(d, item, t);
}
// ASSERT_EQ returns from this function on failure, so SetControlValue is not reached without a
// control.
inline void SetPopUp(DialogRef d, int16_t item, int16_t value) {
    ControlRef c = nullptr;
    ASSERT_EQ(GetDialogItemAsControl(d, item, &c), noErr);
    SetControlValue(c, value);
}
inline int16_t PopUp(DialogRef d, int16_t item) {
    ControlRef c = nullptr;
    GetDialogItemAsControl(d, item, &c);
    // ASSERT_EQ cannot be used in a function that returns a value, so -1 reports a missing
    // control; it matches none of the pop-up values the tests expect.
    return c ? GetControlValue(c) : int16_t(-1);
}
inline std::string CellText(ListHandle list, int16_t row, int16_t column) {
    char buf[256];
    // Capacity going in, the cell's actual length coming out. The string is built from that
    // length, and an empty cell gives an empty string.
    int16_t len = 255;
    LGetCell(buf, &len, Cell{row, column}, list);
    return std::string(buf, size_t(len));
}
inline std::string DateText(int16_t day) {
    Str255 t;
    ReDate(day, t);
    return Text(t);
}
// The path comes back even if the picture could not be written; that failure is reported by the
// expectation here, not by the result.
inline std::string Grab(WindowRef w, const char* name) {
    std::string dir = std::string(std::getenv("ORRAVEL_BINARY_DIR")) + "/grabs";
    std::system(("mkdir -p '" + dir + "'").c_str());
    std::string path = dir + "/" + name;
    EXPECT_TRUE(KWGrabWindowToPNG(w, path.c_str()));
    return path;
}

// The offscreen session the trading windows need: a test screen and the application's
// resources; and the disposal of the two trading dialogs with their records.
inline void OpenTradingSession() {
    KWTestApp();
    // Rect runs top, left, bottom, right: a screen 1024 wide and 768 high.
    Rect screen{0, 0, 768, 1024};
    KWSetTestScreens(&screen, 1);
    g.appResFile = KWOpenResForkFile(std::string(std::getenv("ORRAVEL_BINARY_DIR")) + "/bin/Orravel.rsrc", 1);
    ASSERT_NE(g.appResFile, -1);
    Str255 monaco;
    SetP(monaco, "monaco");
    GetFNum(monaco, &g.monacoFont);
}
inline void CloseTradingDialogs() {
    // Loops over the addresses of the slots, so the null stored at the end lands in g and a second
    // call finds nothing to dispose.
    for (DialogRef* slot : {&g.pmDialog, &g.quickQuoteDialog}) {
        if (!*slot) continue;
        if (KWWindowRec* r = GetKWWindowPtr(*slot)) {
            LDispose(r->listHandle);
            // Cleared before the record's other blocks are freed, so the record no longer carries
            // a disposed list.
            r->listHandle = nullptr;
            KWFreeRecordBlocks(r);
            delete r;
        }
        DisposeDialog(*slot);
        *slot = nullptr;
    }
}
inline void CloseTradingSession() {
    // The dialogs go while the resource file is still open, because closing a file also releases
    // the resources loaded from it.
    CloseTradingDialogs();
    if (g.appResFile != -1) CloseResFile(g.appResFile);
    g.appResFile = -1;
    KWSetTestScreens(nullptr, 0);
}

// Each test starts from fresh globals. SetUp opens the session and installs the hooks; TearDown
// removes the hooks before it closes the session.
struct TradingTest : ::testing::Test {
    ScratchHome home;
    MainList main;
    std::vector<std::string> alerts;
    int32_t beepsAtStart = 0;

    void SetUp() override {
        ::setenv("HOME", home.root.c_str(), 1);
        // Must precede the rest of SetUp: the session stores its resource file and font in g, and
        // a later reset would lose them.
        g = GlobalRec{};
        PinGlobals();
        g.hasColorQD = 1;
        OpenTradingSession();
        // Every alert is recorded and answered with 1. The lambda holds this fixture's address, so
        // TearDown has to remove it before the object dies.
        KWSetMessageBoxHook([this](const std::string& t) {
            alerts.push_back(t);
            return int16_t(1);
        });
        gSteps.clear();
        // Connects the queue to the modal loop: steps pushed by a test run from the dialog's idle
        // hook.
        gWindowProcs.dialogIdle = RunStep;
        KWSetModalIdleLimit(40);
        // KWBeepCount is a running total, so Beeps subtracts this starting value.
        beepsAtStart = KWBeepCount();
    }
    void TearDown() override {
        KWSetModalIdleLimit(0);
        gWindowProcs.dialogIdle = nullptr;
        // SetUp installs no tracking hook; this clears one a test may have set.
        KWSetControlTrackHook(nullptr);
        gSteps.clear();
        KWSetMessageBoxHook(nullptr);
        CloseTradingSession();
    }
    int32_t Beeps() const { return KWBeepCount() - beepsAtStart; }

    // Entry `row` of the list: a stock (or other kind) with a data file of its own.
    SecurityRec& Security(int16_t row, const std::string& symbol, int16_t kind = 1) {
        SecurityRec& e = main.block->entries[row];
        e = SecurityRec{};
        SetP(e.symbol, symbol);
        SetP(e.name, symbol + " Corp");
        e.kind = kind;
        e.tick = 0.01f;
        e.increment = 0.01f;
        e.priceFormat = 2;
        e.pointValue = kind == 2 ? 50.0f : 1.0f;
        e.lastDate = g.tradingDay;
        e.dataFile = MakeDataFile(home, symbol, 5, kind, symbol);
        // The count rises to row itself, not row + 1, so entries are numbered from 1: row 3 on an
        // empty list gives a count of 3. Filling a lower row later does not shrink it.
        main.block->entryCount = std::max<int16_t>(main.block->entryCount, row);
        return e;
    }

    // Stored blocks of a data file, read back by their layouts.
    static std::vector<uint8_t> Stored(const FSSpec& f, ResType type, int16_t id) {
        // Stays empty both when the file does not open and when the resource is absent.
        std::vector<uint8_t> out;
        int16_t ref = KWOpenResFile(f);
        if (ref == -1) return out;
        // Get1Resource searches only the current resource file, so this one must be made current
        // first.
        UseResFile(ref);
        if (Handle h = Get1Resource(type, id)) {
            // Copied out before the release, after which the handle is no longer valid.
            out = h->data;
            ReleaseResource(h);
        }
        CloseResFile(ref);
        return out;
    }
    static void Store(const FSSpec& f, ResType type, int16_t id, const std::vector<uint8_t>& bytes) {
        int16_t ref = KWOpenResFile(f);
        ASSERT_NE(ref, -1);
        // EXPECT rather than ASSERT, so a failed save still reaches the close below.
        EXPECT_EQ(SaveArray(ref, type, id, bytes.data(), int32_t(bytes.size())), noErr);
        CloseResFile(ref);
    }
    static int Count(const FSSpec& f, ResType type) {
        int16_t ref = KWOpenResFile(f);
        // -1 keeps a file that does not open apart from one with no resources of the type, which
        // gives 0.
        if (ref == -1) return -1;
        UseResFile(ref);
        int n = Count1Resources(type);
        CloseResFile(ref);
        return n;
    }
    // k counts 16-bit words, high byte first: k = 3 reads bytes 6 and 7, and FF FE there gives -2.
    static int16_t Word(const std::vector<uint8_t>& b, int k) {
        return int16_t(b[size_t(2 * k)] << 8 | b[size_t(2 * k + 1)]);
    }
    static float Float(const std::vector<uint8_t>& b, int k) { return GetF32BE(b.data() + 4 * k); }
    // Unlike k in Word and Float, at is a byte offset. The high half comes first, and memcpy
    // carries the bits over unchanged.
    static double Double(const std::vector<uint8_t>& b, int at) {
        uint64_t u = uint64_t(GetU32BE(b.data() + at)) << 32 | GetU32BE(b.data() + at + 4);
        double d;
        std::memcpy(&d, &u, 8);
        return d;
    }
};
}  // namespace tradetest
