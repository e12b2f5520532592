// Window controls kept in one flat list of records; a window's controls are found by owner.
// Standard controls draw themselves as plain frames; custom ones through their procedure.
#include "shell/wcontrol.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "platform/windows.h"

namespace {
// Keeps every window's controls in one shared list and handles their creation, drawing, hit
// testing, values and disposal. Add puts each new record here and the list owns it, so a handle is
// good only until one of the dispose calls frees it. Drawing walks the list forward and hit
// testing walks it backward, so where controls overlap the one drawn last is also the one clicked.
// A control with a defProc is drawn and hit-tested by that procedure, the others by DrawStandard
// and StandardPart.
std::vector<KWControlRec*> gControls;  // in creation order; the last is front-most
std::function<int16_t(KWControlHandle, int16_t)> gTrackHook;

int16_t Be16(const uint8_t* p) { return int16_t((p[0] << 8) | p[1]); }

KWControlHandle Add(KWControlRec* c) {
    gControls.push_back(c);
    return c;
}

void DrawStandard(KWControlHandle c) {
    Rect r = c->bounds;
    EraseRect(&r);
    FrameRect(&r);
    if (c->procID == scrollBarProc && c->maximum > c->minimum) {
        bool vertical = r.bottom - r.top > r.right - r.left;
        // The 48 is two 16-pixel arrows plus the 16-pixel thumb, which leaves the thumb's travel.
        // A bar 148 tall with range 0 to 10 and value 5 has travel 100, so the thumb starts at 16
        // + 50 = 66.
        int len = vertical ? r.bottom - r.top - 48 : r.right - r.left - 48;
        int at = 16 + len * (c->value - c->minimum) / (c->maximum - c->minimum);
        Rect thumb = vertical ? Rect{int16_t(r.top + at), int16_t(r.left + 1), int16_t(r.top + at + 16), int16_t(r.right - 1)}
                              : Rect{int16_t(r.top + 1), int16_t(r.left + at), int16_t(r.bottom - 1), int16_t(r.left + at + 16)};
        FillRect(&thumb, KWGrayPattern());
    } else if (c->title[0]) {
        MoveTo(int16_t(r.left + 4), int16_t(r.bottom - 5));
        DrawString(c->title);
    }
}

int16_t StandardPart(KWControlHandle c, Point p) {
    if (c->procID != scrollBarProc) return c->procID == popupMenuProc ? kControlMenuPart : 10;
    const Rect& r = c->bounds;
    bool vertical = r.bottom - r.top > r.right - r.left;
    int at = vertical ? p.v - r.top : p.h - r.left, len = vertical ? r.bottom - r.top : r.right - r.left;
    if (at < 16) return kControlUpButtonPart;
    if (at >= len - 16) return kControlDownButtonPart;
    int range = c->maximum - c->minimum;
    // Must match the thumb position in DrawStandard, or clicks land on another part than the one
    // seen. The range test also avoids a division by zero.
    int thumb = range > 0 ? 16 + (len - 48) * (c->value - c->minimum) / range : 16;
    if (at < thumb) return kControlPageUpPart;
    if (at >= thumb + 16) return kControlPageDownPart;
    return kControlIndicatorPart;
}
}  // namespace

KWControlHandle KWGetNewControl(int16_t id, WindowRef owner) {
    Handle h = GetResource(FOUR_CC("CNTL"), id);
    // 22 bytes of fixed fields and the title's length byte must be present before any is read.
    if (!h || h->data.size() < 23) return nullptr;
    const uint8_t* d = h->data.data();
    auto* c = new KWControlRec{};
    c->owner = owner;
    c->bounds = Rect{Be16(d), Be16(d + 2), Be16(d + 4), Be16(d + 6)};
    c->value = Be16(d + 8);
    c->visible = d[10];
    c->maximum = Be16(d + 12);
    c->minimum = Be16(d + 14);
    c->procID = Be16(d + 16);
    c->refCon = int32_t((uint32_t(d[18]) << 24) | (uint32_t(d[19]) << 16) | (uint32_t(d[20]) << 8) | d[21]);
    // A length byte larger than the data left is cut to what is there: 40 in a 30-byte resource
    // copies 7 characters.
    size_t n = std::min<size_t>(d[22], h->data.size() - 23);
    c->title[0] = uint8_t(n);
    std::memcpy(c->title + 1, d + 23, n);
    return Add(c);
}

KWControlHandle KWNewCustomControl(WindowRef owner, const Rect* bounds, KWControlDefProc def, int32_t refCon) {
    auto* c = new KWControlRec{};
    c->owner = owner;
    c->bounds = *bounds;
    c->visible = 1;
    c->defProc = def;
    c->refCon = refCon;
    return Add(c);
}

void KWDisposeControl(KWControlHandle c) {
    // Looking the handle up first makes null or an unlisted handle a no-op.
    auto it = std::find(gControls.begin(), gControls.end(), c);
    if (it == gControls.end()) return;
    gControls.erase(it);
    delete c;
}

void KWDisposeWindowControls(WindowRef owner) {
    // Backward, so that an erase shifts only entries already visited.
    for (size_t i = gControls.size(); i-- > 0;)
        if (gControls[i]->owner == owner) {
            delete gControls[i];
            gControls.erase(gControls.begin() + long(i));
        }
}

int KWControlCount() { return int(gControls.size()); }

void KWMoveControl(KWControlHandle c, int16_t h, int16_t v) {
    if (!c) return;
    // Both edges shift by the same distance, so the size stays. Nothing is redrawn here.
    OffsetRect(&c->bounds, int16_t(h - c->bounds.left), int16_t(v - c->bounds.top));
}
void KWSizeControl(KWControlHandle c, int16_t width, int16_t height) {
    if (!c) return;
    c->bounds.right = int16_t(c->bounds.left + width);
    c->bounds.bottom = int16_t(c->bounds.top + height);
}
void KWShowControl(KWControlHandle c) {
    if (!c || c->visible) return;
    c->visible = 1;
    KWDrawOneControl(c);
}
void KWHideControl(KWControlHandle c) {
    if (!c || !c->visible) return;
    c->visible = 0;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(c->owner);
    EraseRect(&c->bounds);
    SetPort(saved);
}

void KWDrawOneControl(KWControlHandle c) {
    if (!c || !c->visible || !c->owner) return;
    GrafPtr saved;
    GetPort(&saved);
    // Bounds are in the owner's coordinates, so its port is set for the drawing and the caller's
    // put back afterwards.
    SetPortWindowPort(c->owner);
    if (c->defProc) c->defProc(drawCntl, c, 0);
    else DrawStandard(c);
    SetPort(saved);
}

void KWUpdateControls(WindowRef w) {
    // A defProc called from here must not create or dispose of controls, since that would
    // invalidate this loop's iterator.
    for (KWControlRec* c : gControls)
        if (c->owner == w) KWDrawOneControl(c);
}

void KWSetControlValue(KWControlHandle c, int16_t v) {
    if (!c) return;
    // The inner max keeps the clamp's limits in order when the maximum is below the minimum; the
    // value then becomes the minimum.
    c->value = std::clamp(v, c->minimum, std::max(c->minimum, c->maximum));
}
void KWSetControlMaximum(KWControlHandle c, int16_t v) {
    if (!c) return;
    c->maximum = v;
    // Pulls the value back into range: 8 becomes 5 when the maximum drops to 5.
    KWSetControlValue(c, c->value);
}

int16_t KWFindControl(Point p, WindowRef w, KWControlHandle* out) {
    if (out) *out = nullptr;
    for (size_t i = gControls.size(); i-- > 0;) {
        KWControlRec* c = gControls[i];
        if (c->owner != w || !c->visible || c->hilite == 255) continue;
        int16_t part = 0;
        // The point travels as v in the high word and h in the low. The uint16_t cast stops a
        // negative h from overwriting v. A result of 0 lets the search go on to controls beneath.
        if (c->defProc) part = int16_t(c->defProc(testCntl, c, int32_t((uint32_t(uint16_t(p.v)) << 16) | uint16_t(p.h))));
        else if (PtInRect(p, &c->bounds)) part = StandardPart(c, p);
        if (part) {
            if (out) *out = c;
            return part;
        }
    }
    return 0;
}

int16_t KWTrackControl(KWControlHandle c, Point local) {
    if (!c) return 0;
    int16_t part = c->defProc ? int16_t(c->defProc(testCntl, c, int32_t((uint32_t(uint16_t(local.v)) << 16) | uint16_t(local.h))))
                              : (PtInRect(local, &c->bounds) ? StandardPart(c, local) : 0);
    if (gTrackHook && part) {
        int16_t v = gTrackHook(c, part);
        // The hook's answer becomes the value only for a pop-up menu or the thumb; for other parts
        // it is ignored.
        if (c->procID == popupMenuProc || part == kControlIndicatorPart) KWSetControlValue(c, v);
    }
    return part;
}

void KWSetControlTrackHook(std::function<int16_t(KWControlHandle, int16_t)> hook) { gTrackHook = std::move(hook); }
