// The table of the window services' upward procedures and the stand-ins it starts with, so
// that a window layer run without the layers above it (tests, tools) never calls through null.
#include "ui/windowprocs.h"

#include "foundation/status.h"

namespace {

void Nothing() {}
void NothingGraph(uint8_t, int16_t) {}
void NothingRec(KWWindowRec*) {}
void NothingRecWindow(KWWindowRec*, WindowRef) {}
void NothingScroll(ControlRef, ControlPartCode) {}
WindowRef NoDrawer(WindowRef) { return nullptr; }
void NothingWindow(WindowRef) {}
OSErr NoPref(KWWindowRec*) { return errNotAvailable; }
OSErr NoChartsMenu(FSSpec, int16_t, int16_t, WindowRef) { return errNotAvailable; }
void NoLines(KWWindowRec*, int16_t) {}
void NoQuoteLine(SecurityRec*, KWWindowRec*, WindowRef) {}
OSErr NoStats(FSSpec, WindowRef) { return errNotAvailable; }
int32_t NoNews(uint32_t, uint8_t) { return 3; }  // not connected
int16_t NoEvent(uint16_t, WindowRef) { return 0; }
Boolean NoPick(FSSpec*, OSType, int16_t, int16_t, int16_t) { return false; }
int16_t NoBump(KWWindowRec*, WindowRef) { return 0; }

constexpr WindowProcs kStandIns{
    Nothing, Nothing, NothingGraph, Nothing, Nothing, Nothing, Nothing,
    NothingRec, NothingRecWindow, NothingScroll,
    NoDrawer, NothingWindow,
    NothingWindow, NoPref, NoChartsMenu, NothingRecWindow, NoLines, NoQuoteLine, Nothing, NothingWindow, NothingWindow,
    NoStats, Nothing, NoNews,
    nullptr, nullptr,
    NoEvent, NoPick, NoBump, NothingRec,
};

}  // namespace

WindowProcs gWindowProcs = kStandIns;
void ResetWindowProcs() { gWindowProcs = kStandIns; }
