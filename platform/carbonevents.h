// Window event handlers: a program routine installed on a window for its drawing, close and
// hide events (and commands), called in place of the update and close-box events it handles.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "platform/windows.h"

struct KWCarbonEvent;  // carbonevents.cpp
using EventRef = KWCarbonEvent*;
using EventHandlerCallRef = void*;
struct KWEventHandler;
using EventHandlerRef = KWEventHandler*;
using EventHandlerProcPtr = OSStatus (*)(EventHandlerCallRef call, EventRef event, void* userData);
using EventHandlerUPP = EventHandlerProcPtr;

struct EventTypeSpec {
    uint32_t eventClass;
    uint32_t eventKind;
};

enum : uint32_t { kEventClassWindow = FOUR_CC("wind"), kEventClassCommand = FOUR_CC("cmds") };
// Kinds the program's handlers test: drawing the content, the close box, hiding, a command.
enum : uint32_t {
    kEventWindowDrawContent = 2,
    kEventWindowClose = FOUR_CC("cLse"),
    kEventWindowHide = FOUR_CC("hide"),
    kEventCommandProcess = 1,
};
enum : uint32_t { kHICommandQuit = FOUR_CC("quic") };
enum : OSStatus { eventNotHandledErr = -9874 };

[[nodiscard]] OSStatus InstallWindowEventHandler(WindowRef window, EventHandlerUPP handler, uint32_t numTypes,
                                                 const EventTypeSpec* types, void* userData, EventHandlerRef* outRef);
[[nodiscard]] OSStatus RemoveEventHandler(EventHandlerRef handler);
uint32_t GetEventClass(EventRef event);
uint32_t GetEventKind(EventRef event);
uint32_t KWGetEventCommand(EventRef event);  // the command id of a command event, else 0

// Offers the event to the window's handlers; true when one handled it (returned noErr).
bool KWSendWindowEvent(WindowRef window, uint32_t eventClass, uint32_t kind, uint32_t command = 0);
bool KWWindowHandles(WindowRef window, uint32_t eventClass, uint32_t kind);
void KWRemoveWindowHandlers(WindowRef window);  // when the window goes
