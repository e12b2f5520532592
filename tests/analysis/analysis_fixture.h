// The analysis tools in an offscreen session: the main list window with its block, security
// data files of given closes, modal dialogs driven by steps on their idle events, and grabs.
#pragma once

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ui/dialogkit.h"
#include "foundation/dates.h"
#include "platform/dialogs.h"
#include "tests/shell/mainlist_fixture.h"
#include "ui/windowprocs.h"
#include "ui/windows.h"
#include "tests/support/dialog_steps.h"

namespace antest {
using dialogsteps::ClickItem;
// This is a reference to the one shared queue, not a copy: a step pushed here is what RunStep
// later takes while a dialog idles.
inline std::deque<std::function<void(DialogRef)>>& Steps() { return dialogsteps::gSteps; }
inline void SetText(DialogRef d, int16_t item, const std::string& t) {
    Str255 s;
    listtest::SetP(s, t);
    SetDialogItemText(d, item, s);
}
inline std::string Text(DialogRef d, int16_t item) {
    Str255 s;
    GetDialogItemText(d, item, s);
    return listtest::Text(s);
}
// ORRAVEL_BINARY_DIR must be set, because a std::string cannot be built from a null pointer. The
// directory is made when absent, so the path returned can be written to at once.
inline std::string Grab(const char* name) {
    std::string dir = std::string(std::getenv("ORRAVEL_BINARY_DIR")) + "/grabs/";
    std::filesystem::create_directories(dir);
    return dir + name;
}
// Weekday bars from day 6990 with the given closes (high close + 1, low close - 1).
inline FSSpec CloseFile(const ScratchHome& home, const std::string& name, const std::vector<float>& closes) {
    auto v = dftest::Header(int16_t(closes.size()), 0.01f, 0.01f, 2, 1, 1.0f, 0.0f);
    int16_t day = 6990;
    // Day 6990 is a Friday, so the second bar falls on Monday 6993. Stepping the day after each
    // bar keeps the dates rising without repeats.
    for (float c : closes) {
        while (!IsWeekday(day)) ++day;
        dftest::AddBar(v, {c + 1, c - 1, c, 1000.0f, day, c, 0});
        ++day;
    }
    WriteBytes(home.Path(name), v);
    dftest::WriteSidecar(home, name, {{"STR ", 103, nullptr, 0, dftest::Pstr("ABC")}});
    return dftest::Spec(home, name);
}
}  // namespace antest

struct AnalysisTest : MainListTest {
    std::vector<std::string> alerts;
    void SetUp() override {
        MainListTest::SetUp();
        ASSERT_EQ(InitMainWindow(), noErr);
        dftest::PinGlobals();
        // The queue outlives a test, so steps left by one that ended early would otherwise run in
        // the next test's first dialog.
        antest::Steps().clear();
        gWindowProcs.dialogIdle = dialogsteps::RunStep;
        KWSetModalIdleLimit(60);
        // The hook answers 1 to each message and keeps its text, so no box waits for a click and a
        // test can count the alerts.
        KWSetMessageBoxHook([this](const std::string& t) {
            alerts.push_back(t);
            return int16_t(1);
        });
    }
    void TearDown() override {
        for (DialogRef* d : {&g.calculatorDialog, &g.optionChainsDialog}) {
            if (*d) {
                KWWindowRec* r = GetKWWindowPtr(*d);
                KWFreeRecordBlocks(r);
                // The bars go before the record that points to them, and the window's reference is
                // cleared before disposal so that nothing there can reach the deleted record.
                // Nulling the global afterwards lets the next test open a new dialog.
                if (r) delete r->bars;
                delete r;
                SetWRefCon(*d, nullptr);
                DisposeDialog(*d);
            }
            *d = nullptr;
        }
        KWSetModalIdleLimit(0);
        ResetWindowProcs();
        ResetListServices();
        MainListTest::TearDown();
    }
};
