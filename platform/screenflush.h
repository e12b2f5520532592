// Inside the window services: a frame of window drawing sent to an X server without waiting on
// it. The frame's areas are copied into memory the server shares and put to the windows; the
// next frame goes once the server has read that one, and the loop turns on meanwhile.
#pragma once

#include <QRect>
#include <chrono>
#include <cstdint>
#include <functional>

struct OpaqueWindowPtr;

// Whether w's drawing goes to the screen this way: an X server with shared memory, a window
// of the screen's own 24-bit format at one pixel a point. Elsewhere (offscreen, Wayland, a
// scaled screen) the window's widget paints it.
bool KWScreenDirect(OpaqueWindowPtr* w);
// Whether the server has not yet read the last frame; a frame not answered by `giveUpAt` is
// taken as read (its put failed unseen or the server hangs: the widget repaints at an expose).
bool KWScreenBusy(std::chrono::steady_clock::time_point now);
std::chrono::steady_clock::time_point KWScreenGiveUpAt();
// Adds area (local to w's port image) to the frame being made; KWScreenSend sends the frame,
// one put an area, and with KWScreenDirect false the widgets paint the areas instead.
void KWScreenQueue(OpaqueWindowPtr* w, const QRect& area);
void KWScreenSend();
// Called once the server has read a frame (the next may go).
void KWScreenOnTaken(std::function<void()> taken);
// Repaints w's content at an expose from its port image: what went straight to the screen is
// not in the widget's own backing store.
void KWScreenWatch(OpaqueWindowPtr* w);
uint64_t KWScreenFramesSent();  // frames sent this way since the start
