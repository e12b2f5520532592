// Procedures of the layers above the window services that those services call: menu enabling
// and cursors, the main list's drawing, the drawer, charts, reports, the calculator and news.
// Start-up fills the table once; until then every entry does nothing or answers 1027.
#pragma once

#include <cstdint>

#include "platform/controls.h"
#include "platform/events.h"
#include "platform/types.h"

struct KWWindowRec;
struct StudyRec;
struct SecurityRec;

struct WindowProcs {
    // Menu enabling and cursors (the shell's menus).
    void (*adjustMenusMain)();
    void (*adjustMenusNoWindow)();
    void (*adjustMenusGraph)(uint8_t hasVolume, int16_t chartStyle);
    void (*adjustMenusList)();
    void (*adjustMenusText)();
    void (*adjustMenusModeless)();
    void (*adjustCursors)();
    // The main list window's drawing and scrolling (the shell's main list).
    void (*writeMainHeader)(KWWindowRec* main);
    void (*rewriteMain)(KWWindowRec* main, WindowRef window);
    void (*mainScrollAction)(ControlRef control, ControlPartCode part);
    // A chart's drawer (the shell's drawer).
    WindowRef (*createDrawer)(WindowRef chart);
    void (*fillDrawer)(WindowRef chart);
    // Charts.
    void (*graph)(WindowRef chart);
    OSErr (*getPref)(KWWindowRec* chart);                                           // 1027
    OSErr (*handleChartsMenu)(FSSpec file, int16_t code, int16_t item, WindowRef window);  // 1027
    void (*titleChart)(KWWindowRec* chart, WindowRef window);
    void (*storeManualLines)(KWWindowRec* chart, int16_t refNum);
    void (*updateQuoteLine)(SecurityRec* entry, KWWindowRec* chart, WindowRef window);
    void (*setBugSymbols)();
    void (*handleListEdit)(WindowRef window);
    void (*ants)(WindowRef chart);
    // Reports, the calculator and the news.
    OSErr (*displayStats)(FSSpec file, WindowRef window);                           // 1027
    void (*calculator)();
    int32_t (*newsHeadlines)(uint32_t requestId, uint8_t selector);                 // feed result 3
    // The modal filter's idle work (the feed's sequencer) and the event loop's dispatch of other
    // windows' updates and drags; null: the dialog kit's own handling (drag only).
    void (*dialogIdle)();
    void (*dialogEvent)(EventRecord* event);
    // Long tasks' event polling (0, 1024 to stop, 1048 to redraw) and the security a command
    // means (the shell's main loop and pickers).
    int16_t (*progressEvent)(uint16_t mask, WindowRef progressWindow);
    Boolean (*filePicker)(FSSpec* spec, OSType fileType, int16_t kind, int16_t style, int16_t periodicity);
    // Steps the main list to its next entry as the settings dialogs do (the shell's main list):
    // the new current row; the stand-in leaves the list as it is and answers 0.
    int16_t (*bumpSelectforNext)(KWWindowRec* main, WindowRef dialog);
    // Scrolls the main list so its current row shows (the shell's main list).
    void (*autoAdjustMainScroll)(KWWindowRec* main);
};
extern WindowProcs gWindowProcs;
void ResetWindowProcs();  // back to the stand-ins
