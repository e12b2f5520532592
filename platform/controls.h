// Controls of the toolbox layer: buttons, check boxes, radio buttons, scroll bars, pop-up
// menus and program-defined kinds, each a record owned by a window and drawn into its port.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/toolboxrefs.h"
#include "platform/menus.h"
#include "platform/quickdraw.h"
#include "platform/windows.h"

using ControlPartCode = int16_t;
using ControlActionProcPtr = void (*)(ControlRef control, ControlPartCode part);

// Definition procedures ('CNTL' procID).
enum : int16_t {
    pushButProc = 0,
    checkBoxProc = 1,
    radioButProc = 2,
    scrollBarProc = 16,
    popupMenuProc = 1008,
    kControlTabSmallProc = 129,
    kControlUserPaneProc = 256,
};
// Part codes.
enum : ControlPartCode {
    kControlNoPart = 0,
    kControlLabelPart = 1,
    kControlMenuPart = 2,
    kControlButtonPart = 10,
    kControlCheckBoxPart = 11,
    kControlRadioButtonPart = 12,
    kControlUpButtonPart = 20,
    kControlDownButtonPart = 21,
    kControlPageUpPart = 22,
    kControlPageDownPart = 23,
    kControlIndicatorPart = 129,
    kControlInactivePart = 255,
};
enum : int16_t { kControlScrollBarWidth = 16 };

// A program-defined kind: draws the control into the current port (its owner's) and answers
// which part a local point hits. Registered per procID before the control is made.
struct KWControlDef {
    void (*draw)(ControlRef control);
    ControlPartCode (*hit)(ControlRef control, Point local);
};
void KWRegisterControlDef(int16_t procID, KWControlDef def);
// The messages of a definition procedure written as one routine (message, control, param).
enum : int16_t { drawCntl = 0, testCntl = 1 };

struct ControlID {
    OSType signature;
    int32_t id;
};

ControlRef NewControl(WindowRef owner, const Rect* bounds, ConstStr255Param title, Boolean visible, int16_t value,
                      int16_t min, int16_t max, int16_t procID, int32_t refCon);
// From 'CNTL': rect, i16 value, u8 visible, u8 0, i16 max, i16 min, i16 procID, u32 refCon,
// title. A pop-up's min is its 'MENU' id; once made its range is 1 .. the item count. A pop-up
// whose menu is missing keeps min .. max as its range and takes its value only from the
// tracking hook below.
ControlRef GetNewControl(int16_t resID, WindowRef owner);
void DisposeControl(ControlRef c);
void KillControls(WindowRef owner);
int KWControlCount();  // controls alive in every window, for leak checks

int16_t GetControlValue(ControlRef c);
void SetControlValue(ControlRef c, int16_t value);  // pinned to min .. max
int16_t GetControlMinimum(ControlRef c);
void SetControlMinimum(ControlRef c, int16_t min);
int16_t GetControlMaximum(ControlRef c);
void SetControlMaximum(ControlRef c, int16_t max);
void SetControlTitle(ControlRef c, ConstStr255Param title);
void GetControlTitle(ControlRef c, Str255 title);
int32_t GetControlReference(ControlRef c);
WindowRef GetControlOwner(ControlRef c);
Rect* GetControlBounds(ControlRef c, Rect* bounds);
void SetControlBounds(ControlRef c, const Rect* bounds);
void MoveControl(ControlRef c, int16_t h, int16_t v);
void SizeControl(ControlRef c, int16_t w, int16_t h);
void HiliteControl(ControlRef c, ControlPartCode part);  // 255 inactive, 0 normal
ControlPartCode KWControlHilite(ControlRef c);
void ShowControl(ControlRef c);
void HideControl(ControlRef c);
Boolean IsControlVisible(ControlRef c);
void SetControlVisibility(ControlRef c, Boolean visible, Boolean draw);  // draw false: no drawing, no erasing
// The flat look of the program windows' controls: a plain frame, scroll bars with a grey thumb,
// other kinds with their title at the left. A flat scroll bar answers its parts whatever its
// range. Program-defined kinds keep their own drawing.
void KWSetControlFlat(ControlRef c, Boolean flat);
void SetControlAction(ControlRef c, ControlActionProcPtr action);
MenuRef GetControlPopupMenuHandle(ControlRef c);
[[nodiscard]] OSStatus SetControlID(ControlRef c, const ControlID* id);
[[nodiscard]] OSStatus GetControlByID(WindowRef owner, const ControlID* id, ControlRef* out);

// Drawing with the owner's port current (the caller's port is kept).
void Draw1Control(ControlRef c);
void DrawControls(WindowRef owner);
// Local point; the part hit, with the control in *out (null and 0 when none).
ControlPartCode FindControl(Point local, WindowRef owner, ControlRef* out);
ControlPartCode TestControl(ControlRef c, Point local);
// Follows the click: the part, or 0 when the mouse was let go elsewhere. A scroll bar's arrows
// and page parts call the action (without one they move the value by 1 and by a page of
// (max - min) / 10, at least 1) at once and again while held over the part, after the repeat
// delay and then at the repeat rate; its thumb follows the mouse until the button comes up and
// leaves the value its place gives. A pop-up shows its menu and takes the choice as its value.
ControlPartCode TrackControl(ControlRef c, Point local, ControlActionProcPtr action);
// While set, TrackControl takes the new value of a pop-up or a scroll bar's thumb from the hook
// (control, part) instead of showing a menu or following the mouse, so that tests never block.
// Null restores the tracking.
using KWControlTrackHook = std::function<int16_t(ControlRef c, ControlPartCode part)>;
void KWSetControlTrackHook(KWControlTrackHook hook);
