// Stand-ins for the services of later layers that the list routines call, and the way to
// the main list window's record, its column rectangles and content height.
#include "database/listwindow.h"

#include "records/globals.h"
#include "records/windowrec.h"

namespace {
Rect gColumnRects[kColumnRectCount];  // only for a caller without a record
int16_t gContentHeight = 0;
KWWindowRec* gRegisteredMain = nullptr;

// The main list's font is fixed-pitch; 6 pixels a character until QuickDraw measures.
int16_t FixedWidth(const uint8_t*, int16_t, int16_t count) { return int16_t(count * 6); }
int16_t SkipCopies() { return 3; }
int16_t CancelQuestion() { return 3; }
OSErr NoSave(WindowRef) { return errCancelled; }
void NoAlert(ConstStr255Param) {}
int16_t KeepIntraday(ConstStr255Param, ConstStr255Param) { return 2; }
void NoWindow(WindowRef) {}
void Nothing() {}
int16_t NoEvent(uint16_t) { return 0; }
int16_t NoCount(int16_t*) { return 2; }
void NoTitle(WindowRef, ConstStr255Param) {}
int32_t NoFeed(int32_t, const SecurityRec*) { return -1; }
void NoMoney(double, Str255 out) { out[0] = 0; }
OSErr NoMembershipDialog(FSSpec) { return errCancelled; }
void NoStatus(OSErr) {}
}  // namespace

ListServices gListServices;

void ResetListServices() {
    gListServices = ListServices{FixedWidth, SkipCopies, CancelQuestion, NoSave, NoAlert,
                                 KeepIntraday, NoWindow, NoWindow, Nothing, NoWindow, Nothing,
                                 NoEvent, NoCount, NoTitle, NoFeed, NoFeed, NoMoney, NoMembershipDialog,
                                 KeepIntraday, NoStatus, Nothing};
}

namespace {
struct InstallStandIns {
    InstallStandIns() { ResetListServices(); }
} gInstall;
}  // namespace

Rect* MainColumnRects(KWWindowRec* main) { return main ? main->columnRects : gColumnRects; }
int16_t* MainContentHeight(KWWindowRec* main) { return main ? &main->contentHeight : &gContentHeight; }

void RegisterMainListRecord(KWWindowRec* main) { gRegisteredMain = main; }

KWWindowRec* MainListRecord() {
    KWWindowRec* main = GetKWWindowPtr(g.mainWindow);
    return main ? main : gRegisteredMain;
}
ListBlock* MainListBlock() {
    KWWindowRec* main = MainListRecord();
    return main ? main->listBlock : nullptr;
}

KWWindowRec* ListRecordOf(WindowRef w) {
    KWWindowRec* rec = GetKWWindowPtr(w);
    return rec ? rec : (w == g.mainWindow ? gRegisteredMain : nullptr);
}
