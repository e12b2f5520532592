// Inside the toolbox layer: how widgets hand window-system input to the event queue, and how
// the queue asks the windows for update events.
#pragma once

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "platform/events.h"

struct OpaqueWindowPtr;

void KWQueueKey(const QKeyEvent* e, bool down);
void KWQueueMouse(const QMouseEvent* e, bool down);
void KWTrackMouse(const QMouseEvent* e);
void KWQueueWheel(const QWheelEvent* e);
Point KWMouseGlobal();
void KWEnsureEventHooks();
void KWForgetWindowEvents(uintptr_t window);  // drops its queued update and activate events

// windows.cpp: the frontmost visible window with a pending update inside the mask, else null.
OpaqueWindowPtr* KWWindowNeedingUpdate();
