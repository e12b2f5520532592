// Stand-ins for the services of later layers that the list routines call, and the way to
// the main list window's record, its column rectangles and content height.
#include "database/listwindow.h"

#include "records/globals.h"
#include "records/windowrec.h"

namespace {
Rect gColumnRects[kColumnRectCount];  // only for a caller without a record
int16_t gContentHeight = 0;
KWWindowRec* gRegisteredMain = nullptr;
}  // namespace

namespace liststandin {
// The main list's font is fixed-pitch; 6 pixels a character until QuickDraw measures.
int16_t FixedWidth(const uint8_t*, int16_t, int16_t count) { return int16_t(count * 6); }
int16_t Skip() { return 3; }
OSErr NotSaved(WindowRef) { return errCancelled; }
void Nothing() {}
void Nothing(WindowRef) {}
void Nothing(ConstStr255Param) {}
void Nothing(WindowRef, ConstStr255Param) {}
void Nothing(OSErr) {}
int16_t Keep(ConstStr255Param, ConstStr255Param) { return 2; }
int16_t GoOn(uint16_t) { return 0; }
int16_t NotRemoved(int16_t*) { return 2; }
int32_t NoFeed(int32_t, const SecurityRec*) { return -1; }
void NoText(double, Str255 out) { out[0] = 0; }
OSErr NotRun(FSSpec) { return errCancelled; }
}  // namespace liststandin

ListServices gListServices;
void ResetListServices() { gListServices = ListServices{}; }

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
