// The table of the window services' upward procedures and the stand-ins it starts with, so
// that a window layer run without the layers above it (tests, tools) never calls through null.
#include "ui/windowprocs.h"

#include "foundation/status.h"
#include "platform/windows.h"

namespace windowstandin {
void Nothing() {}
void Nothing(uint8_t, int16_t) {}
void Nothing(KWWindowRec*) {}
void Nothing(KWWindowRec*, WindowRef) {}
void Nothing(KWWindowRec*, int16_t) {}
void Nothing(ControlRef, ControlPartCode) {}
void Nothing(WindowRef) {}
void Nothing(SecurityRec*, KWWindowRec*, WindowRef) {}
WindowRef NoWindow(WindowRef) { return nullptr; }
OSErr NotAvailable(KWWindowRec*) { return errNotAvailable; }
OSErr NotAvailable(FSSpec, int16_t, int16_t, WindowRef) { return errNotAvailable; }
OSErr NotAvailable(FSSpec, WindowRef) { return errNotAvailable; }
int32_t NotConnected(uint32_t, uint8_t) { return 3; }
void DragOnly(EventRecord* event) {
    WindowRef w = nullptr;
    if (event->what == mouseDown && FindWindow(event->where, &w) == inDrag && w) DragWindow(w, event->where, nullptr);
}
int16_t NoEvent(uint16_t, WindowRef) { return 0; }
Boolean NoPick(FSSpec*, OSType, int16_t, int16_t, int16_t) { return false; }
int16_t NoStep(KWWindowRec*, WindowRef) { return 0; }
OSErr NoTrades(FSSpec, int16_t, WindowRef) { return noErr; }
}  // namespace windowstandin

WindowProcs gWindowProcs;
void ResetWindowProcs() { gWindowProcs = WindowProcs{}; }
