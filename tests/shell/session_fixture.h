// The whole program run in this process on the compiled application file and a copy of the
// demo data, and a user's input given to it: keys to the front window, menu items chosen from
// its own menu bar, one step at a time while the program's main loop runs.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "database/listwindow.h"
#include "platform/appevents.h"
#include "platform/dialogs.h"
#include "platform/macroman.h"
#include "platform/menus.h"
#include "platform/quickdraw.h"
#include "platform/windows.h"
#include "platform/windowwidget.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/resourceids.h"
#include "records/windowrec.h"
#include "shell/start/appevents.h"
#include "shell/start/mainloop.h"
#include "shell/menus/menubar.h"
#include "shell/start/startup.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/qt_app.h"

struct SessionRun : ShellFixture {
    void SetUp() override {
        ShellFixture::SetUp();
        UseBuiltProgramFolder();  // the run opens its own application file
    }
    void TearDown() override {
        KWSetFirstIdleHook(nullptr);
        ShellFixture::TearDown();
    }
    // Runs the program; `atIdle` runs at the first idle turn, then File > Quit is chosen.
    int Run(std::function<void()> atIdle) {
        KWLaunchOptions options;
        options.answerStartup = true;
        KWSetFirstIdleHook([atIdle] {
            atIdle();
            HandleMenuChoice((int32_t(kFileMenuID) << 16) | kFileQuitItem);
        });
        return KWRunSession(appFolder + "/Orravel.rsrc", options);
    }
    // Runs the program with a user's steps: each runs `gapMs` after the one before while the
    // main loop (or a modal dialog's loop) handles what the step typed or chose; the run ends
    // after the last step, or once a step calls EndScript. A step that fails an assertion
    // ends the run there. A step that calls WaitFor runs again after the gap, until it no
    // longer waits; one that still waits after kStepDeadlineSeconds fails the run, naming what
    // it waited for and the window in front. Steps that leave a modal dialog waiting for an
    // answer fail the run too, and the dialog is ended as the system's quit ends it.
    static constexpr int kStepDeadlineSeconds = 20;
    static inline bool gScriptEnded = false;
    static inline std::string gWaitingFor;
    static void EndScript() { gScriptEnded = true; }
    static void WaitFor(std::string what) { gWaitingFor = std::move(what); }
    // A step that waits until `ready` holds.
    static std::function<void()> Until(std::function<bool()> ready, std::string what) {
        return [ready = std::move(ready), what = std::move(what)] {
            if (!ready()) WaitFor(what);
        };
    }
    // The program waits for the user: its main loop is between events with none but updates
    // queued, no menu choice waits to be taken and no dialog of its own runs.
    static bool AtRest() {
        return KWMainLoopWaiting() && !KWEventsQueued(everyEvent & ~updateMask) && !KWMenuChoicePending() &&
               !KWModalRunDialog();
    }
    // At rest, and every window's update drawn too.
    static bool Settled() { return AtRest() && !KWEventsQueued(updateMask); }
    // The pixels of a rectangle of a window's port, row by row, as 0xRRGGBB.
    static std::vector<uint32_t> PortPixels(WindowRef w, const Rect& r) {
        std::vector<uint32_t> out;
        for (int16_t v = r.top; v < r.bottom; ++v)
            for (int16_t h = r.left; h < r.right; ++h) {
                RGBColor c;
                KWGetPixel(GetWindowPort(w), h, v, &c);
                out.push_back(uint32_t(c.red >> 8) << 16 | uint32_t(c.green >> 8) << 8 | uint32_t(c.blue >> 8));
            }
        return out;
    }
    // A step that waits until the keys typed have been taken from the queue.
    static std::function<void()> KeyTaken() {
        return Until([] { return !KWEventsQueued(keyDownMask | autoKeyMask); }, "the key typed to be taken");
    }
    // The kind and title of a window, for a failure's words.
    static std::string Describe(WindowRef w) {
        if (!w) return "no window";
        Str255 t;
        GetWTitle(w, t);
        std::string title(reinterpret_cast<const char*>(t + 1), t[0]);
        const KWWindowRec* rec = GetKWWindowPtr(w);
        std::string kind = KWIsDialog(w) ? "dialog"
                           : rec         ? "window of kind " + std::to_string(rec->windowKind)
                                         : "window";
        return kind + " \"" + title + "\"";
    }
    // `documents` are named on the command line, as a launch with files names them.
    int Script(std::vector<std::function<void()>> steps, int gapMs = 150, std::vector<std::string> documents = {}) {
        gScriptEnded = false;
        auto queue = std::make_shared<std::deque<std::function<void()>>>(steps.begin(), steps.end());
        auto next = std::make_shared<std::function<void()>>();
        auto waitingSince = std::make_shared<std::chrono::steady_clock::time_point>();
        auto running = std::make_shared<bool>(true);  // a step still timed when the run ended stays undone
        *next = [queue, next, gapMs, waitingSince, running] {
            if (!*running) return;
            if (queue->empty() || gScriptEnded || ::testing::Test::HasFatalFailure()) {
                g.quitRequested = 1;
                if (WindowRef d = KWModalRunDialog()) {
                    ADD_FAILURE() << "the steps ended with " << Describe(d) << " waiting for an answer";
                    KWTerminate();
                }
                return;
            }
            gWaitingFor.clear();
            queue->front()();
            const auto now = std::chrono::steady_clock::now();
            if (gWaitingFor.empty()) {
                queue->pop_front();
                *waitingSince = {};
            } else if (*waitingSince == std::chrono::steady_clock::time_point{}) {
                *waitingSince = now;
            } else if (now - *waitingSince > std::chrono::seconds(kStepDeadlineSeconds)) {
                ADD_FAILURE() << "waited " << kStepDeadlineSeconds << " s for " << gWaitingFor
                              << "; in front: " << Describe(FrontWindow());
                gScriptEnded = true;
            }
            QTimer::singleShot(gapMs, *next);
        };
        KWLaunchOptions options;
        options.answerStartup = true;
        options.documents = std::move(documents);
        KWSetFirstIdleHook([next, gapMs] { QTimer::singleShot(gapMs, *next); });
        const int status = KWRunSession(appFolder + "/Orravel.rsrc", options);
        *running = false;
        *next = nullptr;  // breaks the cycle of the step chain
        return status;
    }
    // A key typed into the front window, as the keyboard gives it.
    static void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString()) {
        WindowRef front = FrontWindow();
        ASSERT_NE(front, nullptr);
        KWTestKey(front->widget->content, key, mods, text);
    }
    // The chart of a main-list row opened as a user does, with Return on the row.
    static void OpenRowChart(int16_t row) {
        MainListBlock()->currentRow = row;
        Key(Qt::Key_Return);
    }
    // The item of the front window's menu bar, chosen as a click would; false when the window
    // has no menu bar, the menu or item is missing, or the item is disabled.
    static bool Choose(const char* menu, const char* item, WindowRef window = nullptr) {
        WindowRef w = window ? window : FrontWindow();
        if (!w || !w->widget->menuBar) return false;
        for (QAction* title : w->widget->menuBar->actions()) {
            QMenu* m = title->menu();
            if (!m || title->text() != QString::fromUtf8(menu)) continue;
            emit m->aboutToShow();
            for (QAction* a : m->actions()) {
                if (a->text().section(QLatin1Char('\t'), 0, 0) != QString::fromUtf8(item)) continue;
                if (!a->isEnabled()) return false;
                a->trigger();
                return true;
            }
        }
        return false;
    }
    static KWWindowRec* Front() { return GetKWWindowPtr(FrontWindow()); }
    // A window's title as the user reads it (UTF-8); empty for none.
    static std::string WindowTitle(WindowRef w) {
        if (!w) return "";
        Str255 t;
        GetWTitle(w, t);
        return MacRomanToUtf8(t + 1, t[0]);
    }
    // Every item of the menu bar's menus (and the Style menu) that has a Command key, as the
    // menus stand now: its menu, item, key (upper case) and text.
    static void ForEachMenuKey(const std::function<void(int16_t, int16_t, char, const std::string&)>& visit) {
        for (int id :
             {int(kAppleMenuID), int(kFileMenuID), int(kEditMenuID), int(kChartsMenuID), int(kAnalysisMenuID),
              int(kWindowsMenuID), int(kListMenuID), int(kSpecialMenuID), 137, int(kInfoMenuID), int(kStyleMenuID)}) {
            MenuRef m = GetMenuHandle(MenuID(id));
            for (int16_t i = 1; m && i <= CountMenuItems(m); ++i) {
                int16_t cmd = 0;
                GetItemCmd(m, i, &cmd);
                if (cmd <= 0x20 || cmd == kMenuHierarchicalCmd) continue;
                Str255 t;
                GetMenuItemText(m, i, t);
                visit(int16_t(id), i, char(std::toupper(cmd)), MacRomanToUtf8(t + 1, t[0]));
            }
        }
    }
    static int FrontKind() { return Front() ? Front()->windowKind : -1; }
    // An open- or print-documents event for these files, run by its handler as the loop would.
    static OSErr Documents(OSType id, std::vector<std::string> paths) {
        AppleEvent ev{kCoreEventClass, id, std::move(paths), false};
        return id == kAEOpenDocuments ? QVHandleODocAE(&ev, nullptr, 0) : QVHandlePDocAE(&ev, nullptr, 0);
    }
    std::string Demo(const std::string& name) const { return appFolder + "/Demo Data/" + name; }
    // The demo list without an intraday store beside it, as before any live session: its
    // securities then have no slot.
    void DropListStore() const {
        for (const char* f : {"Intraday1", "._Intraday1"}) std::filesystem::remove(Demo(f));
    }
    static std::string Grab(WindowRef w, const char* name) {
        std::string dir = BuildDir() + "/grabs";
        std::filesystem::create_directories(dir);
        std::string path = dir + "/" + name;
        return KWGrabWindowToPNG(w, path.c_str()) ? path : std::string();
    }
};
