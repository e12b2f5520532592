// The main loop and the dispatch of events: start-up message, timed stepping, idle work by
// window kind, modifier keys, the progress-event poll of long tasks, shutdown.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/carbonevents.h"
#include "platform/events.h"
#include "platform/types.h"

void MainLoop();
void HandleEvent(EventRecord* event);
void HandleMouseDown(EventRecord* event);
void HandleOSEvent(EventRecord* event);
void HandleUpdate(EventRecord* event);
void HandleActivate(EventRecord* event);
void CheckKeyMod();
// The modifier mode of a key map: Shift 1, Option 4, Option+Shift 5, Control 8,
// Control+Shift 9, Control+Option 12; Caps Lock ignored; anything else 0.
int16_t ModifierModeFromKeys(const KeyMap keys);
// The mode of an input event: its own modifier bits with the other keys held now.
int16_t ModifierModeOfEvent(const EventRecord& event);
// Clicks, keys and wheel turns record their modifiers; HandleEvent sets the mode from them.
bool CarriesModifiers(const EventRecord& event);
// Stores the mode; the cursors and the menus that change with it follow.
void SetModifierMode(int16_t mode);
void UpdateLastWindowMeta();
void VerifyWindowInList(WindowRef window);
int16_t ProgressEvent(uint16_t mask, WindowRef progressWindow);
void HandleShutDown();
[[nodiscard]] OSStatus XebMainWindowEventHandler(EventHandlerCallRef call, EventRef event, void* window);

// Start-up options of the loop: the start-up message answered at once, and a routine run on
// the first idle turn (the ready notice, tests).
void KWSetAnswerStartupMessage(bool answer);
void KWSetFirstIdleHook(std::function<void()> hook);
// The main loop is waiting for the next event, not inside the handling of one (a command, a
// dialog of its own, a long task): what runs now runs between the user's actions.
bool KWMainLoopWaiting();
