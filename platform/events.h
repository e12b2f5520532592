// The event queue of the toolbox layer: classic event records, kinds, masks, modifier bits and
// key messages, filled from the Qt widgets and drained by WaitNextEvent.
#pragma once

#include <cstdint>

#include "platform/quickdraw.h"
#include "platform/ticks.h"
#include "platform/types.h"

struct EventRecord {
    uint16_t what;       // event kind
    uintptr_t message;   // key: char | key code << 8 | keyboard << 16; update, activate: the WindowRef
    uint32_t when;       // ticks
    Point where;         // global coordinates
    uint16_t modifiers;  // bits below
};

enum : uint16_t {
    nullEvent = 0,
    mouseDown = 1,
    mouseUp = 2,
    keyDown = 3,
    keyUp = 4,
    autoKey = 5,
    updateEvt = 6,
    diskEvt = 7,
    activateEvt = 8,
    osEvt = 15,
    kHighLevelEvent = 23,
    // A turn of the mouse wheel, in the slot the classic toolbox left to applications (app3):
    // message = notches as a signed 16-bit number, positive away from the user; where = the pointer.
    kKWWheelEvt = 14,
};
enum : uint16_t {
    mDownMask = 0x0002,
    mUpMask = 0x0004,
    keyDownMask = 0x0008,
    keyUpMask = 0x0010,
    autoKeyMask = 0x0020,
    updateMask = 0x0040,
    diskMask = 0x0080,
    activMask = 0x0100,
    highLevelEventMask = 0x0400,
    kKWWheelMask = 0x4000,
    osMask = 0x8000,
    everyEvent = 0xFFFF,
};
enum : uint16_t {
    activeFlag = 0x0001,
    btnState = 0x0080,  // btnState is set while the button is up
    cmdKey = 0x0100,
    shiftKey = 0x0200,
    alphaLock = 0x0400,
    optionKey = 0x0800,
    controlKey = 0x1000,
};
enum : uint32_t {
    charCodeMask = 0x000000FF,
    keyCodeMask = 0x0000FF00,
    adbAddrMask = 0x00FF0000,
    osEvtMessageMask = 0xFF000000,
    suspendResumeMessage = 0x01,
    mouseMovedMessage = 0xFA,  // in the message's high byte
    resumeFlag = 1,
    convertClipboardFlag = 2,
};
constexpr uint32_t kKeyboardAddress = 2;  // third byte of every key message

// Key codes of the US keyboard the program tests.
enum : uint8_t {
    kVKReturn = 0x24,
    kVKTab = 0x30,
    kVKSpace = 0x31,
    kVKDelete = 0x33,
    kVKEscape = 0x35,
    kVKCommand = 0x37,
    kVKShift = 0x38,
    kVKCapsLock = 0x39,
    kVKOption = 0x3A,
    kVKControl = 0x3B,
    kVKEnter = 0x4C,
    kVKF5 = 0x60,
    kVKF6 = 0x61,
    kVKF7 = 0x62,
    kVKF3 = 0x63,
    kVKF8 = 0x64,
    kVKF9 = 0x65,
    kVKF11 = 0x67,
    kVKF13 = 0x69,
    kVKF14 = 0x6B,
    kVKF10 = 0x6D,
    kVKF12 = 0x6F,
    kVKF15 = 0x71,
    kVKHelp = 0x72,
    kVKHome = 0x73,
    kVKPageUp = 0x74,
    kVKForwardDelete = 0x75,
    kVKF4 = 0x76,
    kVKEnd = 0x77,
    kVKF2 = 0x78,
    kVKPageDown = 0x79,
    kVKF1 = 0x7A,
    kVKLeftArrow = 0x7B,
    kVKRightArrow = 0x7C,
    kVKDownArrow = 0x7D,
    kVKUpArrow = 0x7E,
};

// One bit per key code: key k is bit (k & 7) of byte k >> 3.
using KeyMap = uint8_t[16];

// While set, data arriving on the descriptor ends a WaitNextEvent sleep at once (-1: none).
void KWWakeOnReadable(int fd);
Boolean WaitNextEvent(uint16_t mask, EventRecord* event, uint32_t sleepTicks, RgnHandle mouseRgn);
Boolean GetNextEvent(uint16_t mask, EventRecord* event);
Boolean EventAvail(uint16_t mask, EventRecord* event);
// Whether events of the mask wait in the queue now, without turning the toolkit's loop.
Boolean KWEventsQueued(uint16_t mask);
void FlushEvents(uint16_t whichMask, uint16_t stopMask);
void GetKeys(KeyMap keys);
// Every key of the key map up: the window system will not tell of the releases that follow a
// loss of focus or the closing of the window that took the presses.
void KWReleaseHeldKeys();
Boolean KWKeyIsDown(const KeyMap keys, int keyCode);
Boolean StillDown();
Boolean WaitMouseUp();
void GetMouse(Point* local);  // in the current port's coordinates
// Test hook for the tracking loops: while a script is set, each GetMouse takes the next sample
// (a point in the current port's coordinates) and StillDown reports that sample's
// button; after the last sample the button is up at the last point. An empty script ends it.
struct KWMouseSample {
    Point where;
    Boolean down;
};
void KWSetMouseScript(const KWMouseSample* samples, int count);
uint32_t GetDblTime();  // ticks
// A held scroll arrow or page area steps again after the delay, then once every rate (ticks):
// the toolkit's own scroll bars' delay and the keyboard's repeat rate.
uint32_t KWScrollRepeatDelay();
uint32_t KWScrollRepeatRate();
// A tracking loop's idle wait: runs the toolkit until input arrives or the ticks pass, so that
// a held button does not spin; at once while a mouse script plays.
void KWTrackingWait(uint32_t ticks);
uint16_t KWCurrentModifiers();

// The user's number settings (the system's international number parts): separators and the
// currency symbol as Mac Roman text, from the locale. False when the locale gives none.
struct KWNumberParts {
    uint8_t decimalSeparator;
    uint8_t thousandsSeparator;
    Str15 currency;         // length-prefixed
    Boolean currencyLeads;  // the symbol stands before the number
};
Boolean KWGetNumberParts(KWNumberParts* parts);

// Queue access for the widgets and the other toolbox services.
void KWPostEvent(const EventRecord& event);
// Puts an event back at the head of the queue: a loop that ends on an event it does not use
// leaves it for the main event handler.
void KWPostEventFirst(const EventRecord& event);
void KWPumpEvents(uint32_t waitMs);  // runs Qt's loop once, waiting at most waitMs for work
