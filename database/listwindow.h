// What the list routines need of the main list window beyond the window record's first
// fields, and the services of later layers they call, reached through replaceable procs.
#pragma once

#include "foundation/status.h"
#include <cstdint>

#include "platform/types.h"

struct KWWindowRec;
struct ListBlock;
struct SecurityRec;

constexpr int kColumnRectCount = 25;  // label rectangles of the main list ('wind' 2023)

// The main list window's label rectangles and content height: the record's own fields.
Rect* MainColumnRects(KWWindowRec* main);
int16_t* MainContentHeight(KWWindowRec* main);

// Main list record and block of g.mainWindow, null when there is none. A program without
// windows (the demo-data maker, tests) registers its record instead.
void RegisterMainListRecord(KWWindowRec* main);
KWWindowRec* MainListRecord();
// The record of w; the registered record when w is the main window and has none yet.
KWWindowRec* ListRecordOf(WindowRef w);
ListBlock* MainListBlock();

// Services of the windows, menus, dialogs and feed that the list and data-file code calls.
// Until their layers install the real ones, each does nothing and answers "not available".
struct ListServices {
    int16_t (*textWidth)(const uint8_t* text, int16_t first, int16_t count);  // pixels
    int16_t (*askCopyDataFiles)();                 // caution alert 309: 1 copy, 2 move, 3 skip
    int16_t (*askSaveList)();                      // caution alert 306: 1 save, 2 don't, 3 cancel
    OSErr (*doSave)(WindowRef main);               // 1028: not saved
    void (*stopAlert)(ConstStr255Param message);   // stop alert 307 with a message
    int16_t (*askReplaceIntraday)(ConstStr255Param text1, ConstStr255Param text2);  // alert 301
    void (*forceRedraw)(WindowRef w);
    void (*refreshWindow)(WindowRef w);
    void (*adjustMenusMain)();
    void (*applyListSizeAndFont)(WindowRef main);  // HandleSizeMenu, HandleFontsMenu
    void (*closeAllWindows)();
    int16_t (*progressEvent)(uint16_t mask);       // 0, or nonzero to stop
    int16_t (*askRemoveCount)(int16_t* count);     // dialog 538: 1 OK
    void (*setWindowTitle)(WindowRef w, ConstStr255Param title);
    // Feed requests (the feed layer installs them): results are FeedResult codes.
    int32_t (*askForQuote)(int32_t slot, const SecurityRec* entry);
    int32_t (*stopTicks)(int32_t slot, const SecurityRec* entry);
    void (*moneyText)(double value, Str255 out);   // FloatToDollars
    OSErr (*membershipDialog)(FSSpec list);        // dialog 298 (the ui layer installs it); 1028: not run
    // Alert 301 before a data file is replaced: 1 replace, else keep the existing file.
    int16_t (*askReplaceFile)(ConstStr255Param text1, ConstStr255Param text2);
    void (*dataFileAlert)(OSErr status);           // a data file's status shown to the user (1060)
    void (*recentListsChanged)();                  // the recent-lists submenu follows its slots
};
extern ListServices gListServices;
void ResetListServices();  // back to the "not available" stand-ins

