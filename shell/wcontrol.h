// The small control layer the program windows use until the dialog kit's Control Manager
// lands: scroll bars, pop-ups and custom controls with a definition procedure, per window.
#pragma once

#include <functional>

#include "platform/controls.h"  // part codes and procIDs are the Control Manager's
#include "platform/types.h"
#include "shell/windowrec.h"

// Definition procedure of a custom control: message 0 draws, 1 hit-tests (param = the point
// as v << 16 | h); other messages answer 0.
using KWControlDefProc = int32_t (*)(int16_t message, KWControlHandle control, int32_t param);

enum : int16_t { drawCntl = 0, testCntl = 1 };

struct KWControlRec {
    WindowRef owner;
    Rect bounds;           // local coordinates of the owner's port
    int16_t value, minimum, maximum;
    uint8_t visible;
    uint8_t hilite;        // 255 = inactive
    int16_t procID;        // 16 scroll bar, 1008 pop-up, else a plain button
    int32_t refCon;        // custom picture buttons: the 'PICT' id
    KWControlDefProc defProc;  // custom controls; null for the standard ones
    Str255 title;
};

// A control from 'CNTL' id (rect, value, visible, fill, max, min, procID, refCon, title);
// null when the resource is missing or short.
KWControlHandle KWGetNewControl(int16_t id, WindowRef owner);
KWControlHandle KWNewCustomControl(WindowRef owner, const Rect* bounds, KWControlDefProc def, int32_t refCon);
void KWDisposeControl(KWControlHandle c);            // null is fine
void KWDisposeWindowControls(WindowRef owner);     // every control the window still has
int KWControlCount();                              // controls alive, for leak checks

void KWMoveControl(KWControlHandle c, int16_t h, int16_t v);
void KWSizeControl(KWControlHandle c, int16_t width, int16_t height);
void KWShowControl(KWControlHandle c);
void KWHideControl(KWControlHandle c);
void KWDrawOneControl(KWControlHandle c);
void KWUpdateControls(WindowRef w);                // draws every visible control of the window
void KWSetControlValue(KWControlHandle c, int16_t v); // kept within minimum .. maximum
void KWSetControlMaximum(KWControlHandle c, int16_t v);

// The control under a local point (front-most created last) and its part; 0 and null when none.
int16_t KWFindControl(Point local, WindowRef w, KWControlHandle* out);
// Tracks a press on the control; the answer is the part released on. Pop-ups and thumbs
// take their new value from the tracking hook (tests, or the platform once it tracks menus).
int16_t KWTrackControl(KWControlHandle c, Point local);
void KWSetControlTrackHook(std::function<int16_t(KWControlHandle c, int16_t part)> hook);
