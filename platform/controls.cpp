// Controls: records per owning window, drawn with the drawing services into the owner's port,
// hit-tested by part; program-defined kinds through a table of definition procedures.
#include "platform/controls.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/events.h"
#include "platform/geometry.h"
#include "platform/ticks.h"
#include "platform/toolboxres.h"
#include "platform/windows.h"

// Keeps the controls of each window, draws them and turns mouse presses into values. NewControl
// files a record under its owner; a press goes to FindControl, which picks the control, and to
// TrackControl, which tests the part again and then steps, drags or pops up a menu. New values
// pass through SetControlValue, which clamps and redraws. Drawing and hit-testing both look for a
// registered definition first and then choose by procID, so a new kind has to be known to both. A
// ControlRef is the bare record, good until DisposeControl or KillControls frees it.
struct ControlRecord {
    WindowRef owner = nullptr;
    Rect bounds{0, 0, 0, 0};
    std::vector<uint8_t> title;  // Mac Roman
    // NewControl and the setters keep value between min and max, or equal to min when max is below
    // it.
    int16_t value = 0, min = 0, max = 0;
    int16_t procID = 0;
    int32_t refCon = 0;
    bool visible = true;
    bool flat = false;  // the plain look of the program windows
    // 0 is the normal look and a part code the pressed one; kControlInactivePart dims the control
    // and makes TestControl miss it.
    ControlPartCode hilite = 0;
    ControlActionProcPtr action = nullptr;
    MenuRef menu = nullptr;  // pop-ups own their menu
    ControlID cid{0, 0};
};

namespace {
// Per window, in creation order (FindControl takes the last one made on top).
std::map<WindowRef, std::vector<std::unique_ptr<ControlRecord>>>& Table() {
    // The records sit behind unique_ptr so that a ControlRef stays good while its window's vector
    // grows or loses other controls.
    static std::map<WindowRef, std::vector<std::unique_ptr<ControlRecord>>> t;
    return t;
}
std::map<int16_t, KWControlDef>& Defs() {
    static std::map<int16_t, KWControlDef> d;
    return d;
}
KWControlTrackHook& TrackHook() {
    static KWControlTrackHook h;
    return h;
}

// Strips the variant bits to leave the family: below 16 the low two bits count, so 9 gives 1; from
// 16 up the low three are cleared, so 20 gives 16 and 1009 gives 1008.
int16_t ProcKind(int16_t procID) { return procID & ~0x0F ? procID & ~0x07 : procID & 0x03; }
bool IsScroll(const ControlRecord* c) { return c->procID >= 16 && c->procID < 24; }
bool IsPopup(const ControlRecord* c) { return c->procID >= 1008 && c->procID < 1016; }


void DrawTitle(const std::vector<uint8_t>& t, int16_t h, const Rect& r) {
    FontInfo fi;
    GetFontInfo(&fi);
    // The baseline that centres ascent plus descent: between 0 and 20 with ascent 12 and descent 3
    // it is 29 / 2 = 14, so the text reaches from 2 to 17.
    int16_t v = int16_t((r.top + r.bottom + fi.ascent - fi.descent) / 2);
    MoveTo(h, v);
    DrawText(t.data(), 0, int16_t(t.size()));
}

// A square control counts as horizontal.
bool Vertical(const ControlRecord* c) { return c->bounds.bottom - c->bounds.top > c->bounds.right - c->bounds.left; }

// The thumb's rectangle between the two arrow boxes.
Rect ThumbRect(const ControlRecord* c) {
    Rect r = c->bounds;
    bool vert = Vertical(c);
    int len = vert ? r.bottom - r.top : r.right - r.left;
    // Three box lengths come off: the two arrows and the thumb itself, which leaves the distance
    // the thumb can travel.
    int track = len - 3 * kControlScrollBarWidth;
    int span = c->max - c->min;
    // The value's share of the travel, rounded down: value 25 in 0 to 50 over 100 pixels gives 50.
    // An empty range, or a bar too short for any travel, puts the thumb right after the first
    // arrow.
    int pos = span > 0 ? (c->value - c->min) * std::max(track, 0) / span : 0;
    if (vert) {
        r.top = int16_t(r.top + kControlScrollBarWidth + pos);
        // Reads the top just moved by the line above, so these two assignments must keep their
        // order.
        r.bottom = int16_t(r.top + kControlScrollBarWidth);
    } else {
        r.left = int16_t(r.left + kControlScrollBarWidth + pos);
        r.right = int16_t(r.left + kControlScrollBarWidth);
    }
    return r;
}

void DrawArrow(const Rect& box, bool vert, bool up) {
    FrameRect(&box);
    int16_t cx = int16_t((box.left + box.right) / 2), cy = int16_t((box.top + box.bottom) / 2);
    for (int16_t i = 0; i < 4; ++i) {
        // Four lines widen from 1 to 7 pixels as i grows. For up (or left) d runs from -2 to 1, so
        // the point comes first; otherwise it runs from 2 to -1 and the point lies on the far
        // side.
        int16_t d = up ? int16_t(i - 2) : int16_t(2 - i);
        if (vert) {
            MoveTo(int16_t(cx - i), int16_t(cy + d));
            LineTo(int16_t(cx + i), int16_t(cy + d));
        } else {
            MoveTo(int16_t(cx + d), int16_t(cy - i));
            LineTo(int16_t(cx + d), int16_t(cy + i));
        }
    }
}

void DrawScroll(ControlRecord* c) {
    Rect r = c->bounds;
    EraseRect(&r);
    FrameRect(&r);
    bool vert = Vertical(c);
    Rect a = r, b = r;
    if (vert) {
        a.bottom = int16_t(a.top + kControlScrollBarWidth);
        b.top = int16_t(b.bottom - kControlScrollBarWidth);
    } else {
        a.right = int16_t(a.left + kControlScrollBarWidth);
        b.left = int16_t(b.right - kControlScrollBarWidth);
    }
    DrawArrow(a, vert, true);
    DrawArrow(b, vert, false);
    // Without a range, or when inactive, the bar shows its arrows but neither grey track nor
    // thumb.
    if (c->max > c->min && c->hilite != kControlInactivePart) {
        Rect track = r;
        if (vert) {
            track.top = a.bottom;
            track.bottom = b.top;
        } else {
            track.left = a.right;
            track.right = b.left;
        }
        InsetRect(&track, 1, 1);
        FillRect(&track, KWLtGrayPattern());
        Rect t = ThumbRect(c);
        // Clears the grey track from under the thumb before its frame is drawn.
        EraseRect(&t);
        FrameRect(&t);
    }
}

void DrawPopup(ControlRecord* c) {
    Rect r = c->bounds;
    EraseRect(&r);
    int16_t titleW = 0;
    if (!c->title.empty()) {
        titleW = int16_t(TextWidth(c->title.data(), 0, int16_t(c->title.size())) + 6);
        DrawTitle(c->title, r.left, r);
    }
    Rect box = r;
    box.left = int16_t(box.left + titleW);
    FrameRect(&box);
    MoveTo(int16_t(box.left + 1), int16_t(box.bottom));
    LineTo(int16_t(box.right), int16_t(box.bottom));
    LineTo(int16_t(box.right), int16_t(box.top + 1));
    if (c->menu && c->value >= 1) {
        Str255 item;
        GetMenuItemText(c->menu, c->value, item);
        // item is a Pascal string: item[0] holds the length and the text starts at item[1].
        std::vector<uint8_t> t(item + 1, item + 1 + item[0]);
        DrawTitle(t, int16_t(box.left + 6), box);
    }
    int16_t cx = int16_t(box.right - 10), cy = int16_t((box.top + box.bottom) / 2 - 2);
    // Five lines shrink from cx - 4 .. cx + 4 to a single point, making a triangle that points
    // down.
    for (int16_t i = 0; i < 5; ++i) {
        MoveTo(int16_t(cx - 4 + i), int16_t(cy + i));
        LineTo(int16_t(cx + 4 - i), int16_t(cy + i));
    }
}

// A frame; scroll bars with a grey thumb when they have a range, other kinds with their title.
void DrawFlat(ControlRecord* c) {
    Rect r = c->bounds;
    EraseRect(&r);
    FrameRect(&r);
    if (IsScroll(c)) {
        if (c->max <= c->min) return;
        // No arrow boxes are drawn in this look, but the thumb still leaves room for them because
        // ScrollPart goes on hitting them there.
        Rect t = ThumbRect(c);
        if (Vertical(c)) InsetRect(&t, 1, 0);
        else InsetRect(&t, 0, 1);
        FillRect(&t, KWGrayPattern());
    } else if (!c->title.empty()) {
        MoveTo(int16_t(r.left + 4), int16_t(r.bottom - 5));
        DrawText(c->title.data(), 0, int16_t(c->title.size()));
    }
}

void DrawOne(ControlRecord* c) {
    if (!c->visible) return;
    // A definition is found by its exact procID and comes before the flat look and the built-in
    // kinds. Its draw is called without a check, so every registered definition must supply one.
    auto d = Defs().find(c->procID);
    if (d != Defs().end()) {
        d->second.draw(c);
        return;
    }
    if (c->flat) {
        DrawFlat(c);
        return;
    }
    if (IsScroll(c)) {
        DrawScroll(c);
        return;
    }
    if (IsPopup(c)) {
        DrawPopup(c);
        return;
    }
    Rect r = c->bounds;
    EraseRect(&r);
    RGBColor grey{0x8000, 0x8000, 0x8000}, saved;
    // Taken after the early returns above, so each path that changes the colour also reaches the
    // restore at the end.
    GetForeColor(&saved);
    if (c->hilite == kControlInactivePart) RGBForeColor(&grey);
    switch (ProcKind(c->procID)) {
        case checkBoxProc:
        case radioButProc: {
            int16_t side = 12;
            // The bottom is filled in on the next line, as it depends on the centred top: in a
            // control from 0 to 18 the box runs from 3 to 15.
            Rect box{int16_t((r.top + r.bottom - side) / 2), r.left, 0, int16_t(r.left + side)};
            box.bottom = int16_t(box.top + side);
            if ((c->procID & 0x03) == radioButProc) {
                FrameOval(&box);
                if (c->value) {
                    Rect dot = box;
                    InsetRect(&dot, 3, 3);
                    PaintOval(&dot);
                }
            } else {
                FrameRect(&box);
                if (c->value) {
                    MoveTo(int16_t(box.left + 2), int16_t(box.top + 2));
                    LineTo(int16_t(box.right - 3), int16_t(box.bottom - 3));
                    MoveTo(int16_t(box.right - 3), int16_t(box.top + 2));
                    LineTo(int16_t(box.left + 2), int16_t(box.bottom - 3));
                }
            }
            DrawTitle(c->title, int16_t(r.left + side + 5), r);
            break;
        }
        default: {  // push button
            int16_t tw = TextWidth(c->title.data(), 0, int16_t(c->title.size()));
            FrameRoundRect(&r, 10, 10);
            DrawTitle(c->title, int16_t((r.left + r.right - tw) / 2), r);
            // The inactive code is ruled out by name, since a control in that state is drawn grey
            // and must not look pressed.
            if (c->hilite > 0 && c->hilite != kControlInactivePart) {
                Rect in = r;
                InsetRect(&in, 1, 1);
                InvertRoundRect(&in, 8, 8);
            }
        }
    }
    RGBForeColor(&saved);
}

ControlPartCode ScrollPart(const ControlRecord* c, Point p) {
    bool vert = Vertical(c);
    int at = vert ? p.v : p.h;
    int lo = vert ? c->bounds.top : c->bounds.left, hi = vert ? c->bounds.bottom : c->bounds.right;
    // The arrows are tested before the thumb and the first arrow wins, so on a bar too short for
    // both boxes the overlap counts as up. The point is expected to lie within the bounds already,
    // as TestControl sees to.
    if (at < lo + kControlScrollBarWidth) return kControlUpButtonPart;
    if (at >= hi - kControlScrollBarWidth) return kControlDownButtonPart;
    Rect t = ThumbRect(c);
    if (PtInRect(p, &t)) return kControlIndicatorPart;
    return at < (vert ? t.top : t.left) ? kControlPageUpPart : kControlPageDownPart;
}

// One step of an arrow or page area: the owner's action scrolls by the part itself; without
// one the value moves by 1 or a page of (max - min) / 10, at least 1.
void StepPart(ControlRecord* c, ControlPartCode part, ControlActionProcPtr action) {
    // With an action the value is left alone here; changing it is up to the action, which is also
    // told the part.
    if (action) {
        action(c, part);
        return;
    }
    // A range of 0 to 200 pages by 20, while 0 to 5 would give 0 and is raised to 1.
    const int page = std::max(1, (c->max - c->min) / 10);
    const int d = part == kControlUpButtonPart     ? -1
                  : part == kControlDownButtonPart ? 1
                  : part == kControlPageUpPart     ? -page
                                                   : page;
    // The sum is clamped as an int before it is narrowed, so a step near the int16 limit cannot
    // wrap. The upper bound is never below min, which std::clamp requires.
    SetControlValue(c, int16_t(std::clamp(c->value + d, int(c->min), int(std::max(c->min, c->max)))));
}

// An arrow or page area steps at once, then again while the button stays down over that
// part: first after the repeat delay, then at the repeat rate. A page area ends where the
// thumb reaches the mouse, which then hits the thumb.
void RepeatPart(ControlRecord* c, ControlPartCode part, ControlActionProcPtr action) {
    // The control is used again after each step, so the action must not dispose of it.
    StepPart(c, part, action);
    uint32_t due = TickCount() + KWScrollRepeatDelay();
    KWPortKeeper keep(c->owner);
    for (;;) {
        Point m;
        SetPortWindowPort(c->owner);  // the mouse in the bar's coordinates, whatever the action left current
        GetMouse(&m);
        if (!StillDown()) break;
        const uint32_t now = TickCount();
        // The signed difference keeps working when the tick count wraps: due 5 and now 0xFFFFFFFE
        // give 7 ticks to wait.
        if (int32_t(due - now) > 0) {
            KWTrackingWait(due - now);
            continue;
        }
        // Off the part, or once the thumb has arrived under the mouse, the steps pause but
        // tracking goes on; they resume if the mouse hits the part again.
        if (TestControl(c, m) == part) StepPart(c, part, action);
        // Counted from this tick and not from the old due time, so repeats missed during a slow
        // step are not made up in a burst.
        due = now + KWScrollRepeatRate();
    }
    // Drops queued mouse-ups so that the release which ended this loop is not handled again as an
    // event.
    FlushEvents(mUpMask, 0);
}

// The thumb follows the mouse along the bar until the button comes up; the value is the one
// its place gives. A press that does not move keeps the value, whose place may be shared with
// its neighbours when the range is longer than the track.
void DragThumb(ControlRecord* c, Point start) {
    const bool vert = Vertical(c);
    const Rect t0 = ThumbRect(c);
    // How far into the thumb the press landed; taking it off each later position keeps the thumb
    // from jumping to the mouse.
    const int grab = vert ? start.v - t0.top : start.h - t0.left;
    const int origin = (vert ? c->bounds.top : c->bounds.left) + kControlScrollBarWidth;
    const int track =
        (vert ? c->bounds.bottom - c->bounds.top : c->bounds.right - c->bounds.left) - 3 * kControlScrollBarWidth;
    const int span = c->max - c->min;
    const int16_t first = c->value;
    KWPortKeeper keep(c->owner);
    auto follow = [&](Point m) {
        const int at = vert ? m.v : m.h;
        // Coming back to the starting place restores the first value. With a range of 1000 over
        // 100 pixels, value 5 sits at pixel 0, and computing it back from there would give 0.
        if (at == (vert ? start.v : start.h)) {
            if (c->value != first) SetControlValue(c, first);
            return;
        }
        // Leaves before the division below when the thumb has no travel or the bar no range.
        if (track <= 0 || span <= 0) return;
        const int pos = std::clamp(at - grab - origin, 0, track);
        // Rounds to the nearest value: over 100 pixels and a range of 10, pixel 24 gives 290 / 100
        // = 2 and pixel 26 gives 310 / 100 = 3.
        const int16_t v = int16_t(c->min + (pos * span + track / 2) / track);
        if (v != c->value) SetControlValue(c, v);
    };
    Point m = start;
    for (;;) {
        GetMouse(&m);
        follow(m);
        if (!StillDown()) break;
        KWTrackingWait(1);
    }
    GetMouse(&m);  // where the button came up
    follow(m);
    FlushEvents(mUpMask, 0);
}
}  // namespace

// Replaces any earlier definition for this one procID; its neighbours in the family are not
// covered. TrackControl still goes by the number ranges, so a definition numbered 16 to 23 is
// tracked as a scroll bar.
void KWRegisterControlDef(int16_t procID, KWControlDef def) { Defs()[procID] = def; }

ControlRef NewControl(WindowRef owner, const Rect* bounds, ConstStr255Param title, Boolean visible, int16_t value,
                      int16_t min, int16_t max, int16_t procID, int32_t refCon) {
    // Nothing is drawn here, even for a visible control; it appears with the next DrawControls or
    // a setter that redraws.
    if (!owner || !bounds) return nullptr;
    auto c = std::make_unique<ControlRecord>();
    c->owner = owner;
    c->bounds = *bounds;
    if (title) c->title.assign(title + 1, title + 1 + title[0]);
    c->procID = procID;
    c->refCon = refCon;
    c->visible = visible;
    c->min = min;
    c->max = max;
    c->value = value;
    if (IsPopup(c.get())) {
        // For a pop-up the max and value passed in are dropped once the menu is found: the range
        // becomes 1 to the item count, with the first item chosen.
        c->menu = GetMenu(min);  // the pop-up's menu id rides in min
        if (c->menu) {
            c->min = 1;
            c->max = CountMenuItems(c->menu);
            c->value = 1;
        }
    }
    c->value = std::clamp(c->value, c->min, std::max(c->min, c->max));
    ControlRef r = c.get();
    Table()[owner].push_back(std::move(c));
    return r;
}

ControlRef GetNewControl(int16_t resID, WindowRef owner) {
    Handle h = KWToolboxGetResource(FOUR_CC("CNTL"), resID);
    // The fixed part takes 23 bytes, the last being the title's length.
    if (!h || h->data.size() < 23) return nullptr;
    const uint8_t* d = h->data.data();
    // Stored high byte first; going through uint16_t brings the sign back, so FF FE reads as -2.
    auto i16 = [&](size_t at) { return int16_t(uint16_t(d[at] << 8 | d[at + 1])); };
    Rect r{i16(0), i16(2), i16(4), i16(6)};
    Str255 title{0};
    // The title is cut to the bytes present: a length byte of 10 in a 28-byte resource gives 5
    // characters.
    size_t n = std::min<size_t>(d[22], h->data.size() - 23);
    title[0] = uint8_t(n);
    std::copy(d + 23, d + 23 + n, title + 1);
    int32_t ref = int32_t(uint32_t(d[18]) << 24 | uint32_t(d[19]) << 16 | uint32_t(d[20]) << 8 | d[21]);
    // The resource holds max at 12 before min at 14, while NewControl takes min first, hence the
    // crossed offsets.
    return NewControl(owner, &r, title, d[10] != 0, i16(8), i16(14), i16(12), i16(16), ref);
}

void DisposeControl(ControlRef c) {
    if (!c) return;
    auto it = Table().find(c->owner);
    if (it == Table().end()) return;
    auto& v = it->second;
    for (auto p = v.begin(); p != v.end(); ++p)
        if (p->get() == c) {
            // The menu goes first, because the erase frees the record that holds its reference.
            // The record's destructor does not release it.
            if (c->menu) DisposeMenu(c->menu);
            v.erase(p);
            break;
        }
    if (v.empty()) Table().erase(it);
}

void KillControls(WindowRef owner) {
    auto it = Table().find(owner);
    if (it == Table().end()) return;
    for (auto& c : it->second)
        if (c->menu) DisposeMenu(c->menu);
    Table().erase(it);
}

int KWControlCount() {
    size_t n = 0;
    for (auto& [owner, controls] : Table()) n += controls.size();
    return int(n);
}

int16_t GetControlValue(ControlRef c) { return c ? c->value : 0; }
void SetControlValue(ControlRef c, int16_t value) {
    if (!c) return;
    // Redraws even when the value is unchanged, which is why DragThumb compares before calling.
    c->value = std::clamp(value, c->min, std::max(c->min, c->max));
    if (c->visible) Draw1Control(c);
}
int16_t GetControlMinimum(ControlRef c) { return c ? c->min : 0; }
void SetControlMinimum(ControlRef c, int16_t min) {
    if (!c) return;
    c->min = min;
    // Setting the same value again pulls it into the new range and redraws. A value moved this way
    // does not return when the range widens later.
    SetControlValue(c, c->value);
}
int16_t GetControlMaximum(ControlRef c) { return c ? c->max : 0; }
void SetControlMaximum(ControlRef c, int16_t max) {
    if (!c) return;
    c->max = max;
    SetControlValue(c, c->value);
}
void SetControlTitle(ControlRef c, ConstStr255Param t) {
    if (!c || !t) return;
    c->title.assign(t + 1, t + 1 + t[0]);
    if (c->visible) Draw1Control(c);
}
void GetControlTitle(ControlRef c, Str255 t) {
    // Written before the control is checked, so t must always be a real buffer; a null control
    // gives an empty title.
    t[0] = 0;
    if (!c) return;
    size_t n = std::min<size_t>(c->title.size(), 255);
    t[0] = uint8_t(n);
    std::copy(c->title.begin(), c->title.begin() + long(n), t + 1);
}
int32_t GetControlReference(ControlRef c) { return c ? c->refCon : 0; }
WindowRef GetControlOwner(ControlRef c) { return c ? c->owner : nullptr; }
Rect* GetControlBounds(ControlRef c, Rect* b) {
    if (b) *b = c ? c->bounds : Rect{0, 0, 0, 0};
    return b;
}
void SetControlBounds(ControlRef c, const Rect* b) {
    // Changes only the record, like MoveControl and SizeControl below; redrawing the old and new
    // places is left to the caller.
    if (c && b) c->bounds = *b;
}
void MoveControl(ControlRef c, int16_t h, int16_t v) {
    if (c) OffsetRect(&c->bounds, int16_t(h - c->bounds.left), int16_t(v - c->bounds.top));
}
void SizeControl(ControlRef c, int16_t w, int16_t h) {
    if (!c) return;
    c->bounds.right = int16_t(c->bounds.left + w);
    c->bounds.bottom = int16_t(c->bounds.top + h);
}
void HiliteControl(ControlRef c, ControlPartCode part) {
    if (!c) return;
    c->hilite = part;
    if (c->visible) Draw1Control(c);
}
ControlPartCode KWControlHilite(ControlRef c) { return c ? c->hilite : 0; }
void ShowControl(ControlRef c) {
    if (!c || c->visible) return;
    c->visible = true;
    Draw1Control(c);
}
void HideControl(ControlRef c) {
    if (!c || !c->visible) return;
    // Cleared before the area is invalidated, so the update that follows draws what lies there
    // without this control.
    c->visible = false;
    KWPortKeeper keep(c->owner);
    EraseRect(&c->bounds);
    (void)InvalWindowRect(c->owner, &c->bounds);
}
Boolean IsControlVisible(ControlRef c) { return c && c->visible; }
void SetControlVisibility(ControlRef c, Boolean visible, Boolean draw) {
    if (!c) return;
    if (draw) {
        if (visible) ShowControl(c);
        else HideControl(c);
        return;
    }
    // Without draw only the flag changes, and the screen keeps its old look until something
    // redraws it.
    c->visible = visible;
}
void KWSetControlFlat(ControlRef c, Boolean flat) {
    if (c) c->flat = flat;
}
void SetControlAction(ControlRef c, ControlActionProcPtr a) {
    if (c) c->action = a;
}
MenuRef GetControlPopupMenuHandle(ControlRef c) { return c ? c->menu : nullptr; }
// No caller yet: gives a control the ID GetControlByID finds, for the tabbed preferences pane.
OSStatus SetControlID(ControlRef c, const ControlID* id) {
    if (!c || !id) return paramErr;
    c->cid = *id;
    return noErr;
}
OSStatus GetControlByID(WindowRef owner, const ControlID* id, ControlRef* out) {
    if (out) *out = nullptr;
    auto it = Table().find(owner);
    if (!id || it == Table().end()) return -30584;  // errItemNotControl
    for (auto& c : it->second)
        if (c->cid.signature == id->signature && c->cid.id == id->id) {
            if (out) *out = c.get();
            return noErr;
        }
    return -30584;
}

void Draw1Control(ControlRef c) {
    if (!c || !c->visible) return;
    KWPortKeeper keep(c->owner);
    DrawOne(c);
}

void DrawControls(WindowRef owner) {
    auto it = Table().find(owner);
    if (it == Table().end()) return;
    KWPortKeeper keep(owner);
    // Drawn oldest first, so later controls cover earlier ones, in keeping with FindControl's
    // search from the newest.
    for (auto& c : it->second) DrawOne(c.get());
}

ControlPartCode TestControl(ControlRef c, Point p) {
    if (!c || !c->visible || !PtInRect(p, &c->bounds)) return kControlNoPart;
    if (c->hilite == kControlInactivePart) return kControlNoPart;
    auto d = Defs().find(c->procID);
    // A definition without a hit routine counts as one button over its whole bounds.
    if (d != Defs().end()) return d->second.hit ? d->second.hit(c, p) : int16_t(kControlButtonPart);
    // A plain bar without a range cannot be hit, but a flat one can, so its action is still called
    // for the arrows.
    if (IsScroll(c)) return c->max > c->min || c->flat ? int16_t(ScrollPart(c, p)) : int16_t(kControlNoPart);
    if (IsPopup(c)) return kControlMenuPart;
    switch (ProcKind(c->procID)) {
        case checkBoxProc: return kControlCheckBoxPart;
        case radioButProc: return kControlRadioButtonPart;
        default: return kControlButtonPart;
    }
}

void KWSetControlTrackHook(KWControlTrackHook hook) { TrackHook() = std::move(hook); }

ControlPartCode FindControl(Point p, WindowRef owner, ControlRef* out) {
    if (out) *out = nullptr;
    auto it = Table().find(owner);
    if (it == Table().end()) return kControlNoPart;
    for (auto c = it->second.rbegin(); c != it->second.rend(); ++c) {
        ControlPartCode part = TestControl(c->get(), p);
        // Hidden and inactive controls give no part, so the search goes on to an older control
        // beneath them.
        if (part) {
            if (out) *out = c->get();
            return part;
        }
    }
    return kControlNoPart;
}

ControlPartCode TrackControl(ControlRef c, Point p, ControlActionProcPtr action) {
    // Also covers a null control, which gives no part, so c may be used freely below.
    ControlPartCode part = TestControl(c, p);
    if (!part) return kControlNoPart;
    if (!action) action = c->action;
    // The hook, when set, supplies the new value for pop-ups and thumbs in place of the mouse
    // loops; arrows and page areas still go through RepeatPart.
    if (TrackHook() && (IsPopup(c) || (IsScroll(c) && part == kControlIndicatorPart))) {
        SetControlValue(c, TrackHook()(c, part));
        return part;
    }
    if (IsScroll(c)) {
        // The action is not called for the thumb; the caller finds the result in the control's
        // value once this returns.
        if (part == kControlIndicatorPart) DragThumb(c, p);
        else RepeatPart(c, part, action);
        return part;
    }
    if (IsPopup(c)) {
        if (!c->menu) return kControlNoPart;
        Point g{c->bounds.top, c->bounds.left};
        {
            KWPortKeeper keep(c->owner);
            // The menu call takes global coordinates, while the bounds are local to the owner's
            // port.
            LocalToGlobal(&g);
        }
        int32_t choice = PopUpMenuSelect(c->menu, g.v, g.h, c->value);
        // The low 16 bits hold the chosen item: 0x00810003 means item 3. Zero means nothing was
        // chosen, and the old value stays.
        if ((choice & 0xFFFF) == 0) return kControlNoPart;
        SetControlValue(c, int16_t(choice & 0xFFFF));
        return part;
    }
    // A button is shown pressed until the mouse is let go; a release outside cancels it.
    HiliteControl(c, part);
    WaitMouseUp();
    HiliteControl(c, 0);
    return part;
}
