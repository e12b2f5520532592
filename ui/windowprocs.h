// Procedures of the layers above the window services that those services call: menu enabling
// and cursors, the main list's drawing, the drawer, charts, reports, the calculator and news.
// Start-up fills the table once; until then every entry does nothing or answers 1027.
#pragma once

#include <cstdint>

#include "platform/controls.h"
#include "platform/events.h"
#include "platform/types.h"
#include "records/hook.h"

struct KWWindowRec;
struct StudyRec;
struct SecurityRec;

// The stand-ins: what a window layer run without the layers above it (tests, tools) gets.
namespace windowstandin {
void Nothing();
void Nothing(uint8_t, int16_t);
void Nothing(KWWindowRec*);
void Nothing(KWWindowRec*, WindowRef);
void Nothing(KWWindowRec*, int16_t);
void Nothing(ControlRef, ControlPartCode);
void Nothing(WindowRef);
void Nothing(SecurityRec*, KWWindowRec*, WindowRef);
WindowRef NoWindow(WindowRef);                                          // no drawer
[[nodiscard]] OSErr NotAvailable(KWWindowRec*);                         // 1027
[[nodiscard]] OSErr NotAvailable(FSSpec, int16_t, int16_t, WindowRef);  // 1027
[[nodiscard]] OSErr NotAvailable(FSSpec, WindowRef);                    // 1027
int32_t NotConnected(uint32_t, uint8_t);                                // feed result 3
void DragOnly(EventRecord* event);                           // a Command-drag of another window moves it; nothing else
int16_t NoEvent(uint16_t, WindowRef);                        // 0: go on
Boolean NoPick(FSSpec*, OSType, int16_t, int16_t, int16_t);  // false: none chosen
int16_t NoStep(KWWindowRec*, WindowRef);                     // 0, the list as it is
OSErr NoTrades(FSSpec, int16_t, WindowRef);                  // 0, the list view as it is
}  // namespace windowstandin

struct WindowProcs {
    template <class Signature, Signature* StandIn>
    using Hook = KWHook<Signature, StandIn>;
    // Menu enabling and cursors (the shell's menus).
    Hook<void(), windowstandin::Nothing> adjustMenusMain;
    Hook<void(), windowstandin::Nothing> adjustMenusNoWindow;
    Hook<void(uint8_t hasVolume, int16_t chartStyle), windowstandin::Nothing> adjustMenusGraph;
    Hook<void(), windowstandin::Nothing> adjustMenusList;
    Hook<void(), windowstandin::Nothing> adjustMenusText;
    Hook<void(), windowstandin::Nothing> adjustMenusModeless;
    Hook<void(), windowstandin::Nothing> adjustCursors;
    // The main list window's drawing and scrolling (the shell's main list).
    Hook<void(KWWindowRec* main), windowstandin::Nothing> writeMainHeader;
    Hook<void(KWWindowRec* main, WindowRef window), windowstandin::Nothing> rewriteMain;
    Hook<void(ControlRef control, ControlPartCode part), windowstandin::Nothing> mainScrollAction;
    // A chart's drawer (the shell's drawer).
    Hook<WindowRef(WindowRef chart), windowstandin::NoWindow> createDrawer;
    Hook<void(WindowRef chart), windowstandin::Nothing> fillDrawer;
    // Charts.
    Hook<void(WindowRef chart), windowstandin::Nothing> graph;
    Hook<OSErr(KWWindowRec* chart), windowstandin::NotAvailable> getPref;
    Hook<OSErr(FSSpec file, int16_t code, int16_t item, WindowRef window), windowstandin::NotAvailable>
        handleChartsMenu;
    Hook<void(KWWindowRec* chart, WindowRef window), windowstandin::Nothing> titleChart;
    Hook<void(KWWindowRec* chart, int16_t refNum), windowstandin::Nothing> storeManualLines;
    Hook<void(KWWindowRec* chart, int16_t refNum), windowstandin::Nothing> storeChartStudies;
    Hook<void(SecurityRec* entry, KWWindowRec* chart, WindowRef window), windowstandin::Nothing> updateQuoteLine;
    Hook<void(), windowstandin::Nothing> setBugSymbols;
    Hook<void(WindowRef window), windowstandin::Nothing> handleListEdit;
    Hook<void(WindowRef chart), windowstandin::Nothing> ants;
    // Reports, the calculator and the news.
    Hook<OSErr(FSSpec file, WindowRef window), windowstandin::NotAvailable> displayStats;
    // A list view's trades for a security and a choice of its pop-up (the trading layer's).
    Hook<OSErr(FSSpec file, int16_t choice, WindowRef window), windowstandin::NoTrades> tradeHistory;
    Hook<void(), windowstandin::Nothing> calculator;
    Hook<int32_t(uint32_t requestId, uint8_t selector), windowstandin::NotConnected> newsHeadlines;
    // The modal filter's idle work (the feed's sequencer) and the event loop's dispatch of other
    // windows' updates and drags.
    Hook<void(), windowstandin::Nothing> dialogIdle;
    Hook<void(EventRecord* event), windowstandin::DragOnly> dialogEvent;
    // Long tasks' event polling (0, 1024 to stop, 1048 to redraw) and the security a command
    // means (the shell's main loop and pickers).
    Hook<int16_t(uint16_t mask, WindowRef progressWindow), windowstandin::NoEvent> progressEvent;
    Hook<Boolean(FSSpec* spec, OSType fileType, int16_t kind, int16_t style, int16_t periodicity),
         windowstandin::NoPick>
        filePicker;
    // Steps the main list to its next entry as the settings dialogs do (the shell's main list):
    // the new current row.
    Hook<int16_t(KWWindowRec* main, WindowRef dialog), windowstandin::NoStep> bumpSelectforNext;
    // Scrolls the main list so its current row shows (the shell's main list).
    Hook<void(KWWindowRec* main), windowstandin::Nothing> autoAdjustMainScroll;
};
extern WindowProcs gWindowProcs;
void ResetWindowProcs();  // back to the stand-ins
