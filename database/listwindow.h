// What the list routines need of the main list window beyond the window record's first
// fields, and the services of later layers they call, reached through replaceable procs.
#pragma once

#include "foundation/status.h"
#include <cstdint>

#include "platform/messagebox.h"
#include "platform/types.h"
#include "records/hook.h"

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
// Until start-up installs the real ones, each does nothing and answers "not available".
namespace liststandin {
int16_t FixedWidth(const uint8_t* text, int16_t first, int16_t count);  // 6 pixels a character
int16_t Skip();                                                         // 3: skip, cancel
[[nodiscard]] OSErr NotSaved(WindowRef main);                           // 1028
void Nothing();
void Nothing(WindowRef w);
void Nothing(ConstStr255Param message);
void Nothing(WindowRef w, ConstStr255Param title);
void Nothing(OSErr status);
int16_t Keep(ConstStr255Param text1, ConstStr255Param text2);  // 2: keep the existing file
int16_t GoOn(uint16_t mask);                                   // 0
int16_t NotRemoved(int16_t* count);                            // 2
int32_t NoFeed(int32_t slot, const SecurityRec* entry);        // -1
void NoText(double value, Str255 out);                         // empty
[[nodiscard]] OSErr NotRun(FSSpec list);                       // 1028
}  // namespace liststandin

struct ListServices {
    template <class Signature, Signature* StandIn>
    using Hook = KWHook<Signature, StandIn>;
    Hook<int16_t(const uint8_t* text, int16_t first, int16_t count), liststandin::FixedWidth> textWidth;  // pixels
    Hook<int16_t(), liststandin::Skip> askCopyDataFiles;  // caution alert 309: 1 copy, 2 move, 3 skip
    Hook<int16_t(), liststandin::Skip> askSaveList;       // caution alert 306: 1 save, 2 don't, 3 cancel
    // Alert 306 with the text: 1 saves the list that did not load whole. The stand-in is the
    // platform's caution box (3 without an application object), which is also the program's.
    Hook<int16_t(ConstStr255Param text), KWAskSaveChangesBox> askSaveLeftOut;
    Hook<OSErr(WindowRef main), liststandin::NotSaved> doSave;             // 1028: not saved
    Hook<void(ConstStr255Param message), liststandin::Nothing> stopAlert;  // stop alert 307 with a message
    Hook<int16_t(ConstStr255Param text1, ConstStr255Param text2), liststandin::Keep> askReplaceIntraday;  // alert 301
    Hook<void(WindowRef w), liststandin::Nothing> forceRedraw;
    Hook<void(WindowRef w), liststandin::Nothing> refreshWindow;
    Hook<void(), liststandin::Nothing> adjustMenusMain;
    Hook<void(WindowRef main), liststandin::Nothing> applyListSizeAndFont;  // HandleSizeMenu, HandleFontsMenu
    Hook<void(), liststandin::Nothing> closeAllWindows;
    Hook<int16_t(uint16_t mask), liststandin::GoOn> progressEvent;          // 0, or nonzero to stop
    Hook<int16_t(int16_t* count), liststandin::NotRemoved> askRemoveCount;  // dialog 538: 1 OK
    Hook<void(WindowRef w, ConstStr255Param title), liststandin::Nothing> setWindowTitle;
    // Feed requests: results are FeedResult codes.
    Hook<int32_t(int32_t slot, const SecurityRec* entry), liststandin::NoFeed> askForQuote;
    Hook<int32_t(int32_t slot, const SecurityRec* entry), liststandin::NoFeed> stopTicks;
    Hook<void(double value, Str255 out), liststandin::NoText> moneyText;  // FloatToDollars
    Hook<OSErr(FSSpec list), liststandin::NotRun> membershipDialog;       // dialog 298; 1028: not run
    // Alert 301 before a data file is replaced: 1 replace, else keep the existing file.
    Hook<int16_t(ConstStr255Param text1, ConstStr255Param text2), liststandin::Keep> askReplaceFile;
    Hook<void(OSErr status), liststandin::Nothing> dataFileAlert;  // a data file's status shown to the user (1060)
    Hook<void(), liststandin::Nothing> recentListsChanged;         // the recent-lists submenu follows its slots
};
extern ListServices gListServices;
void ResetListServices();  // back to the "not available" stand-ins
