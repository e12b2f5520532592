// The main loop: one thread waits for events, hands each to HandleEvent and gives the front
// window its idle work; long tasks poll ProgressEvent; quitting ends in HandleShutDown.
#include "shell/start/mainloop.h"
#include "shell/menus/listmenus.h"

#include "database/dataload.h"
#include "database/listfile.h"
#include "database/listwindow.h"
#include "records/securityrec.h"
#include "feed/gmchains.h"
#include "feed/services.h"
#include "feed/transport.h"
#include "foundation/fileutil.h"
#include "platform/appevents.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/alerts.h"
#include "platform/cursors.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/quickdraw.h"
#include "platform/sound.h"
#include "platform/windows.h"
#include "shell/settings/clock.h"
#include "ui/errors.h"
#include "records/globals.h"
#include "shell/menus/handlers.h"
#include "ui/textwindows.h"
#include "shell/menus/find.h"
#include "shell/menus/menubar.h"
#include "shell/settings/prefs.h"
#include "ui/windows.h"
#include "analysis/calculator.h"
#include "analysis/statistics.h"
#include "charts/datalist.h"
#include "charts/drawnlines.h"
#include "charts/graph.h"
#include "charts/marquee.h"
#include "charts/opener.h"
#include "charts/quoteline.h"
#include "charts/settings.h"
#include "charts/shifting.h"
#include "records/windowrec.h"
#include "shell/chartpanes/drawer.h"
#include "shell/mainlist/mainlist.h"
#include "shell/start/clicks.h"
#include "ui/save.h"
#include "ui/textwindows.h"
#include "ui/dialogkit.h"
#include "records/resourceids.h"

namespace {
constexpr int16_t kStartupMessage = 136;
constexpr uint16_t kStartupAnswerMask = mDownMask | keyDownMask | autoKeyMask | diskMask;
constexpr int16_t kGrowMin = 80;
bool gAnswerStartup = false;
std::function<void()> gFirstIdle;
bool gWaiting = false;

void StartupMessage() {
    (void)HandleOurTextMessage(kStartupMessage);
    RefreshWindow(FrontWindow());
    if (g.mainWindow && g.mainWindow != FrontWindow() && IsWindowVisible(g.mainWindow)) RefreshWindow(g.mainWindow);
    // The message stays until a click or a key; there is nothing to wait for when it could not be shown.
    // A quit (a logout's SIGTERM) ends the wait too, and the loop then takes it. Meanwhile the
    // start list the message names is opened (the open-application event) and drawn behind it.
    if (!gAnswerStartup && g.infoTextWindow && IsWindowVisible(g.infoTextWindow)) {
        EventRecord ev{};
        while (!g.quitRequested && !KWQuitPending()) {
            if (!WaitNextEvent(kStartupAnswerMask | updateMask | highLevelEventMask, &ev, 6, nullptr)) continue;
            if (ev.what != updateEvt && ev.what != kHighLevelEvent) break;
            HandleEvent(&ev);
        }
    }
    if (g.infoTextWindow) CloseAnyWindow(g.infoTextWindow);
    if (g.mainWindow) ShowWindow(g.mainWindow);
}

void IdleWork() {
    WindowRef front = FrontWindow();
    CheckKeyMod();
    KWSyncWindowItems();
    KWWindowRec* rec = GetKWWindowPtr(front);
    if (!front || !IsAppWindow(front) || !rec) return;
    switch (rec->windowKind) {
        case kindText:
        case kindChartDataList: AdjustMenusText(); break;
        case kindReportViewer: EnableMenuItem(g.menuFile, kFileCloseItem); break;
        case kindChart:
            UpdateLastWindowMeta();
            VerifyWindowInList(front);
            AdjustCursors();
            break;
        default:
            if (front == g.mainWindow) AdjustCursors();
            else if (rec->windowKind == kindModeless) AdjustMenusModeless();
            break;
    }
}

// The start list the open-application event asks for.
[[nodiscard]] OSErr OpenStartList() {
    if (g.startListSpec.name[0] == 0) {
        CautionAlert(kNoStartListAlert, nullptr);
        return noErr;
    }
    g.alertAutoDismiss = 1;
    OSErr err = OpenList(g.startListSpec, g.mainWindow);
    g.alertAutoDismiss = 0;
    return err;
}
}  // namespace

void KWSetAnswerStartupMessage(bool answer) { gAnswerStartup = answer; }
void KWSetFirstIdleHook(std::function<void()> hook) { gFirstIdle = std::move(hook); }
bool KWMainLoopWaiting() { return gWaiting; }

void MainLoop() {
    GetKeys(g.keyMap);
    KeyMap controlOnly{}, controlCaps{};
    controlOnly[kVKControl >> 3] |= uint8_t(1 << (kVKControl & 7));
    std::memcpy(controlCaps, controlOnly, sizeof controlCaps);
    controlCaps[kVKCapsLock >> 3] |= uint8_t(1 << (kVKCapsLock & 7));
    auto same = [](const uint8_t* a, const uint8_t* b) {
        return std::memcmp(a, b, 8) == 0;
    };  // bytes 0..7: key codes 0..63
    if (same(g.keyMap, controlOnly) || same(g.keyMap, controlCaps)) g.autoPilotOn = 0;
    g.sleepTicks = 10;
    g.today = GetToday();
    int r = ((g.today % 7) + 7) % 7;
    g.tradingDay = int16_t(r == 5 ? g.today - 1 : r == 6 ? g.today + 1 : g.today);
    StartupMessage();
    bool idled = false;
    for (;;) {
        if (g.quitRequested) {
            HandleShutDown();
            return;
        }
        KWTimedStepTurn();
        EventRecord ev{};
        // While the feed is live the loop never sleeps on waiting replies, and data arriving
        // on the link ends the sleep.
        const bool live = g.feedConnected || g.quoteMonitorOn;
        KWWakeOnReadable(live ? fdDescriptor() : -1);
        // Nor past the time a breadth chain's held ask falls due.
        uint32_t sleep = uint32_t(g.sleepTicks);
        if (live) sleep = fdResponsesWaiting() > 0 ? 0 : std::min(sleep, ChainAskDueIn());
        gWaiting = true;
        const bool taken = WaitNextEvent(everyEvent, &ev, sleep, g.mouseRegion);
        gWaiting = false;
        if (taken) {
            if (!CarriesModifiers(ev)) CheckKeyMod();  // HandleEvent takes an input event's own
            HandleEvent(&ev);
        } else if (!g.inBackground) {
            // A resume that a modal dialog or a long task took leaves its held alerts to here.
            if (HasHeldErrors()) ShowHeldErrors();
            IdleWork();
            RunPendingYearStores();  // what a chart's open left for after its paint
            if (!idled) {
                idled = true;
                if (gFirstIdle) gFirstIdle();
            }
        }
        if (g.feedConnected || g.quoteMonitorOn) ProcessAmbrel();
        g.today = GetToday();
    }
}

// A wheel notch over a chart shifts it as the left and right arrow keys do (a notch away from
// the user goes back in time); over other windows it works their scroll bar.
static void HandleWheelEvent(EventRecord* ev) {
    WindowRef w = nullptr;
    KWWindowRec* rec = FindWindow(ev->where, &w) == inContent && w ? GetKWWindowPtr(w) : nullptr;
    if (!rec || rec->windowKind != kindChart) {
        HandleWheel(ev);
        return;
    }
    const int notches = int16_t(uint16_t(ev->message & 0xFFFF));
    OSErr status = noErr;
    for (int i = 0; i < std::min(std::abs(notches), 100) && status == noErr; ++i)
        status = ShiftChart(rec, notches > 0 ? 0 : 1);
    KWInvalRect(w);
    ErrorHandler(status);
}

void HandleEvent(EventRecord* ev) {
    if (!ev) return;
    // A chart's open stores its new 52-week texts once the loop is idle, and before anything
    // the user or another program asks next: that may write the same file, or read it back.
    if (ev->what != updateEvt && ev->what != activateEvt && YearStoresPending()) RunPendingYearStores();
    // A click or a key acts with the modifiers held when it happened: by the time it is handled
    // the keys may have changed (a queue that waited behind a long task, a script's events).
    if (CarriesModifiers(*ev)) SetModifierMode(ModifierModeOfEvent(*ev));
    if (IsDialogEvent(ev) && ModelessEventHandler(ev)) return;
    switch (ev->what) {
        case mouseDown: HandleMouseDown(ev); break;
        case mouseUp: g.lastMouseUpTicks = ev->when; break;
        case keyDown:
        case autoKey: HandleKeyPress(ev); break;
        case updateEvt: HandleUpdate(ev); break;
        case activateEvt: HandleActivate(ev); break;
        case osEvt: HandleOSEvent(ev); break;
        case kKWWheelEvt: HandleWheelEvent(ev); break;
        case kHighLevelEvent: {
            if (g.progressWindowOpen) {
                KWPostEvent(*ev);  // waits in the queue until the long task ends
                break;
            }
            OSErr result = AEProcessAppleEvent(ev);
            if (result == errOpenApplication) result = OpenStartList();
            ErrorHandler(result);
            break;
        }
        default: break;
    }
}

void HandleMouseDown(EventRecord* ev) {
    WindowRef w = nullptr;
    int16_t part = FindWindow(ev->where, &w);
    OSErr status = noErr;
    Rect gray{-32000, -32000, 32000, 32000};
    CloseDrawersOutside(part == inContent ? w : nullptr, ev);
    switch (part) {
        case inMenuBar: HandleMenuChoice(MenuSelect(ev->where)); break;
        case inContent:
            if (w != FrontWindow()) {
                g.selectedOverlay = 0;
                if (IsItaDrawer(w, ev)) break;
                if (w == g.tickerWindow || w == g.tickerBugWindow) {
                    DragWindow(w, ev->where, &gray);
                    KWSelectWindow(g.tickerWindow);
                } else if (g.progressWindowOpen) {
                    SysBeep(30);
                } else {
                    KWSelectWindow(w);
                    // The click that brought the window forward is the first of a double click
                    // in it: a row of the main list opens its chart whichever window was in front.
                    g.lastClickPoint = ev->where;
                }
            } else if (w == g.tickerWindow || w == g.tickerBugWindow) {
                DragWindow(w, ev->where, &gray);
            } else {
                // The controls note this click's point for their pop-ups; the double-click test
                // of the content compares with the click before it.
                const Point previous = g.lastClickPoint;
                if (HandleControls(w, ev)) {
                    g.selectedOverlay = 0;
                } else {
                    g.lastClickPoint = previous;
                    status = ContentClick(w, ev);
                }
            }
            break;
        case inDrag: DragWindow(w, ev->where, &gray); break;
        case inGrow: {
            Rect limits{kGrowMin, kGrowMin, 32000, 32000};
            int32_t size = GrowWindow(w, ev->where, &limits);
            if (size) {
                InvalidateScrollbars(w);
                SizeWindow(w, int16_t(size & 0xFFFF), int16_t(size >> 16), true);
                InvalidateScrollbars(w);
                KWEraseRect(w);
                KWInvalRect(w);
            }
            break;
        }
        case inGoAway:
            if (TrackGoAway(w, ev->where)) CloseWindowCommand(w);
            break;
        case inZoomIn:
        case inZoomOut:
            if (TrackBox(w, ev->where, part)) {
                KWEraseRect(w);
                ZoomWindow(w, part, false);
                KWInvalRect(w);
            }
            break;
        default: break;
    }
    ErrorHandler(status);
}

void HandleOSEvent(EventRecord* ev) {
    WindowRef front = FrontWindow();
    uint32_t kind = uint32_t(ev->message >> 24) & 0xFF;
    if (kind == mouseMovedMessage) {
        AdjustCursors();
    } else if (kind == suspendResumeMessage) {
        if (!(ev->message & resumeFlag)) {
            g.inBackground = 1;
            DoActivate(front, false);
        } else {
            g.inBackground = 0;
            if (front) DoActivate(front, true);
            else if (g.companionPSN == 0) AdjustMenusNoWindow();
            ShowHeldErrors();  // what failed meanwhile, now that the user is back
        }
    }
}

void HandleUpdate(EventRecord* ev) {
    WindowRef w = reinterpret_cast<WindowRef>(ev->message);
    if (!w || !IsAppWindow(w)) return;
    BeginUpdate(w);
    if (IsWindowVisible(w)) RefreshWindow(w);
    EndUpdate(w);
}

void HandleActivate(EventRecord* ev) {
    WindowRef w = reinterpret_cast<WindowRef>(ev->message);
    if (w && IsAppWindow(w)) DoActivate(w, (ev->modifiers & activeFlag) != 0);
}

int16_t ModifierModeFromKeys(const KeyMap keys) {
    auto down = [&](int k) { return KWKeyIsDown(keys, k) != 0; };
    // Any other key of the modifiers' group (codes 0x30..0x3F: Tab, Space, Delete, Escape,
    // Command ...) makes the mode 0.
    for (int k = 0x30; k <= 0x3F; ++k)
        if (down(k) && k != kVKShift && k != kVKOption && k != kVKControl && k != kVKCapsLock) return modeNone;
    int mode = (down(kVKShift) ? modeShift : modeNone) | (down(kVKOption) ? modeOption : modeNone) |
               (down(kVKControl) ? modeControl : modeNone);
    switch (mode) {
        case modeShift:
        case modeOption:
        case modeOptionShift:
        case modeControl:
        case modeControlShift:
        case modeControlOption: return int16_t(mode);
        default: return modeNone;
    }
}

int16_t ModifierModeOfEvent(const EventRecord& ev) {
    KeyMap keys;
    GetKeys(keys);
    // The modifier keys as the event records them; the other keys of their group count as held
    // now, since no event records those.
    auto put = [&](int code, bool down) {
        const uint8_t bit = uint8_t(1u << (code & 7));
        keys[code >> 3] = uint8_t(down ? keys[code >> 3] | bit : keys[code >> 3] & ~bit);
    };
    put(kVKCommand, ev.modifiers & cmdKey);
    put(kVKShift, ev.modifiers & shiftKey);
    put(kVKCapsLock, ev.modifiers & alphaLock);
    put(kVKOption, ev.modifiers & optionKey);
    put(kVKControl, ev.modifiers & controlKey);
    return ModifierModeFromKeys(keys);
}

bool CarriesModifiers(const EventRecord& ev) {
    switch (ev.what) {
        case mouseDown:
        case mouseUp:
        case keyDown:
        case keyUp:
        case autoKey:
        case kKWWheelEvt: return true;
        default: return false;
    }
}

void SetModifierMode(int16_t mode) {
    if (mode != g.modifierMode) {
        g.modifierMode = mode;
        AdjustCursors();
        AdjustMenusModified();
    }
    if (g.listMetrics[kListRowHeight] == 0) g.listMetrics[kListRowHeight] = 12;
}

void CheckKeyMod() {
    GetKeys(g.keyMap);
    SetModifierMode(ModifierModeFromKeys(g.keyMap));
}

void UpdateLastWindowMeta() {
    if (!g.menuWindows) return;
    int16_t k = int16_t(CountMenuItems(g.menuWindows) - 1);
    int key = '0' + k - g.windowsMenuFixedItems;
    if (key > '9' || k < 1) return;
    int16_t cmd = 0;
    GetItemCmd(g.menuWindows, k, &cmd);
    if (cmd == 0) {
        SetItemCmd(g.menuWindows, k, int16_t(key));
        return;
    }
    for (int16_t item = k; item >= 1 && key >= '0'; --item, --key) SetItemCmd(g.menuWindows, item, int16_t(key));
}

void VerifyWindowInList(WindowRef window) {
    for (WindowRef w = g.firstWindow; w; w = GetKWWindowPtr(w) ? GetKWWindowPtr(w)->nextWindow : nullptr)
        if (w == window) return;
    KWWindowRec* rec = GetKWWindowPtr(window);
    if (!rec) return;
    rec->nextWindow = g.firstWindow;
    if (KWWindowRec* head = GetKWWindowPtr(g.firstWindow)) head->prevWindow = window;
    g.firstWindow = window;
}

int16_t ProgressEvent(uint16_t mask, WindowRef progressWindow) {
    if (KWTerminating()) return errStopped;  // the run is ending: the task stops as at the user's cancel
    EventRecord ev{};
    int16_t result = 0;
    // The events handled here act with their own modifiers; the task that polls keeps the mode
    // it was started with.
    struct KeepMode {
        int16_t mode = g.modifierMode;
        ~KeepMode() { g.modifierMode = mode; }
    } keep;
    // Only the kinds the mask names are taken; a click in the menu bar is dropped with a beep.
    if (GetNextEvent(mask, &ev)) {
        if (ev.what == keyDown || ev.what == autoKey) {
            char ch = char(ev.message & charCodeMask);
            if (ch == g.cancelKey || (ch == g.commandCancelKey && (ev.modifiers & cmdKey))) {
                FlushEvents(keyDownMask | autoKeyMask, 0);
                result = errStopped;
            }
        } else if (ev.what == updateEvt && reinterpret_cast<WindowRef>(ev.message) == progressWindow) {
            result = errUpdateRunning;
        } else if (ev.what == mouseDown && g.progressWindowOpen) {
            WindowRef w = nullptr;
            int16_t part = FindWindow(ev.where, &w);
            if (part == inMenuBar || (part == inContent && w != FrontWindow())) {
                MenuSelect(ev.where);  // the choice is dropped
                SysBeep(30);
            } else {
                HandleEvent(&ev);
            }
        } else {
            HandleEvent(&ev);
        }
    }
    if (!g.inBackground && TickCount() - g.progressCursorTicks > 30) {
        if (g.progressCursorId < 6500 || g.progressCursorId > 6506) g.progressCursorId = 6500;
        Cursor frame{};
        if (KWGetCursor(g.progressCursorId, &frame) == noErr) SetCursor(&frame);
        ++g.progressCursorId;
        g.progressCursorTicks = TickCount();
    }
    return result;
}

void HandleShutDown() {
    RunPendingYearStores();  // a quit straight after a chart's open still stores its figures
    ForgetHeldErrors();
    (void)ClosePrefsFiles();  // writes 'GNRL' 3900 first, then closes what the set-up opened
    if (g.palette) DisposePalette(g.palette);
    g.palette = nullptr;
    if (g.mouseRegion) DisposeRgn(g.mouseRegion);  // a run in the same process would lose it
    g.mouseRegion = nullptr;
}

OSStatus XebMainWindowEventHandler(EventHandlerCallRef, EventRef event, void* window) {
    WindowRef w = static_cast<WindowRef>(window);
    switch (GetEventKind(event)) {
        case kEventWindowDrawContent: RefreshWindow(w); return noErr;
        case kEventWindowClose: CloseWindowCommand(w); return noErr;
        case kEventWindowHide: HideWindow(w); return noErr;
        case kEventCommandProcess:
            if (KWGetEventCommand(event) == kHICommandQuit) return noErr;
            break;
        default: break;
    }
    return eventNotHandledErr;
}
