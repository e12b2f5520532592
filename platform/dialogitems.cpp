// Dialog items: drawing each kind, ParamText's replacements, typing into edit fields with
// Tab order by item number, and clicks on items and their controls.
#include <algorithm>
#include <string>

#include "platform/dialogs_impl.h"
#include "platform/geometry.h"
#include "platform/resources.h"
#include "platform/textedit.h"

namespace {
// The four replacement texts for ^0 to ^3, kept as plain bytes without a length byte and shared by
// every dialog. KWExpandParamText reads them at drawing time, so a new ParamText call shows at the
// next draw.
std::vector<uint8_t> gParams[4];

// The ring starts 4 pixels outside the button and is 3 thick, which leaves a gap of one pixel. A
// button with its top at 20 gets ring rows 16 to 18, and row 19 stays clear. The pen state is put
// back because other items are drawn after this one.
void DrawDefaultRing(const Rect& r) {
    PenState ps;
    GetPenState(&ps);
    PenSize(3, 3);
    Rect ring = r;
    InsetRect(&ring, -4, -4);
    FrameRoundRect(&ring, 16, 16);
    SetPenState(&ps);
}

// Draws the field afresh: background, frame 3 pixels outside the item, text, then caret or
// selection if it has the focus. The erase must come first, since the selection is shown by
// inverting and a second inversion over old pixels would undo it.
void DrawEdit(KWDialogRec* rec, int index, const KWDialogItem& it) {
    Rect frame = it.rect;
    InsetRect(&frame, -3, -3);
    EraseRect(&frame);
    FrameRect(&frame);
    std::vector<uint8_t> shown = it.text;
    // Only the copy is masked, with one bullet per byte, so the selection offsets count the same
    // in the shown text as in the real one.
    if (it.password) std::fill(shown.begin(), shown.end(), uint8_t(0xA5));  // bullet
    FontInfo fi;
    GetFontInfo(&fi);
    int16_t base = int16_t(it.rect.top + fi.ascent);
    MoveTo(it.rect.left, base);
    DrawText(shown.data(), 0, int16_t(shown.size()));
    // index counts from 0 and focus from 1, with 0 for no focus: focus 3 is index 2.
    if (rec->focus != index + 1) return;
    // Measured over the shown bytes, so in a password field the caret stands between bullets and
    // not where the real letters would end.
    int16_t x0 = int16_t(it.rect.left + TextWidth(shown.data(), 0, rec->selStart));
    int16_t x1 = int16_t(it.rect.left + TextWidth(shown.data(), 0, rec->selEnd));
    if (x0 == x1) {
        MoveTo(x0, it.rect.top);
        LineTo(x0, int16_t(base + fi.descent - 1));
    } else {
        Rect sel{it.rect.top, x0, int16_t(base + fi.descent), x1};
        InvertRect(&sel);
    }
}

// Takes and returns item numbers from 1, and gives 0 when there is no visible edit item. The last
// of the n places tried is the starting item itself, so a lone edit field finds itself again.
int NextEdit(KWDialogRec* rec, int from, int step) {
    int n = int(rec->items.size());
    for (int k = 1; k <= n; ++k) {
        // The remainder of a negative number is negative in C++, hence the added n. With 5 items,
        // going back from item 1 gives -1, then 4, which is item 5; going on from item 5 gives 0,
        // which is item 1.
        int i = ((from - 1 + step * k) % n + n) % n;
        const KWDialogItem& it = rec->items[size_t(i)];
        if (it.Kind() == kEditTextDialogItem && !it.hidden) return i + 1;
    }
    return 0;
}
// A picture item's picture comes from the file its dialog's items came from, never from the
// file that happens to be current (the preferences file may hold any 'PICT' of that number).
PicHandle ItemPicture(const KWDialogRec* rec, int16_t id) {
    // With -1 no particular file is known, and the ordinary resource search is used.
    if (rec->resFile == -1) return GetPicture(id);
    int16_t saved = CurResFile();
    // Get1Resource looks only in the current file, so the dialog's file is made current for this
    // one call and the caller's choice is put back before anything else happens.
    UseResFile(rec->resFile);
    Handle h = Get1Resource(FOUR_CC("PICT"), id);
    UseResFile(saved);
    return h ? KWDecodePicture(h->data.data(), h->data.size()) : nullptr;
}
}  // namespace

// Sets all four texts in each call. A null pointer empties its slot, so nothing from an earlier
// alert can show up in a later one.
void ParamText(ConstStr255Param p0, ConstStr255Param p1, ConstStr255Param p2, ConstStr255Param p3) {
    ConstStr255Param p[4] = {p0, p1, p2, p3};
    for (int i = 0; i < 4; ++i) {
        if (p[i]) gParams[i].assign(p[i] + 1, p[i] + 1 + p[i][0]);
        else gParams[i].clear();
    }
}

// Goes through the text once and does not look again at what it inserts, so a replacement that
// itself contains ^1 shows those two characters. With "Doc" as the first text, "Save ^0?" becomes
// "Save Doc?". A ^ at the end, or before anything but 0 to 3, is copied as it stands.
void KWExpandParamText(const uint8_t* text, size_t len, Str255 out) {
    std::vector<uint8_t> r;
    for (size_t i = 0; i < len; ++i) {
        if (text[i] == '^' && i + 1 < len && text[i + 1] >= '0' && text[i + 1] <= '3') {
            const auto& p = gParams[text[i + 1] - '0'];
            r.insert(r.end(), p.begin(), p.end());
            ++i;
        } else {
            r.push_back(text[i]);
        }
    }
    // The length byte of a Str255 counts to 255 at most, so a longer result loses its end.
    size_t n = std::min<size_t>(r.size(), 255);
    out[0] = uint8_t(n);
    std::copy(r.begin(), r.begin() + long(n), out + 1);
}

// The border of a modal alert: a thin outer line and a heavy inner one, in black.
void KWDrawAlertFrame(const Rect& bounds) {
    // The outer line takes pixel 0 and the inner one pixels 3 and 4, with two clear pixels
    // between. The colour is restored, but the pen is left normal whatever it was before.
    RGBColor saved;
    GetForeColor(&saved);
    ForeColor(blackColor);
    PenNormal();
    Rect r = bounds;
    FrameRect(&r);
    InsetRect(&r, 3, 3);
    PenSize(2, 2);
    FrameRect(&r);
    PenNormal();
    RGBForeColor(&saved);
}

// Draws at a fixed place, 32 by 32 pixels from left 20, top 10 of the current port. The triangle
// and the octagon have their own shapes; any other value gets the disc.
void KWDrawAlertIcon(int16_t icon) {
    Rect r{10, 20, 42, 52};
    RGBColor saved;
    GetForeColor(&saved);
    const RGBColor fill[3] = {{0xD000, 0x1000, 0x1000}, {0x2000, 0x5000, 0xC000}, {0xF000, 0xB000, 0x0000}};
    // The icon number is the index into the colours, so it is clamped to keep an unknown one
    // inside the table.
    RGBForeColor(&fill[std::clamp<int16_t>(icon, 0, 2)]);
    if (icon == kKWCautionIcon) {
        PolyHandle tri = OpenPoly();
        MoveTo(36, 10);
        LineTo(52, 41);
        LineTo(20, 41);
        LineTo(36, 10);
        ClosePoly();
        PaintPoly(tri);
        KillPoly(tri);
    } else if (icon == kKWStopIcon) {
        PolyHandle oct = OpenPoly();
        MoveTo(30, 10);
        LineTo(42, 10);
        LineTo(52, 20);
        LineTo(52, 32);
        LineTo(42, 42);
        LineTo(30, 42);
        LineTo(20, 32);
        LineTo(20, 20);
        LineTo(30, 10);
        ClosePoly();
        PaintPoly(oct);
        KillPoly(oct);
    } else {
        PaintOval(&r);
    }
    ForeColor(whiteColor);
    // An exclamation mark, bar above dot. The note icon swaps them below to make an "i".
    Rect bar{16, 34, 31, 38}, dot{34, 34, 38, 38};
    if (icon == kKWNoteIcon) {
        bar = Rect{21, 34, 36, 38};
        dot = Rect{15, 34, 19, 38};
    }
    PaintRect(&bar);
    PaintRect(&dot);
    RGBForeColor(&saved);
}

// Draws into the current port, so callers set the dialog's port first, as DrawDialog and
// KWDrawDialogItem do. index counts from 0.
void KWDrawItem(KWDialogRec* rec, int index) {
    KWDialogItem& it = rec->items[size_t(index)];
    if (it.hidden) return;
    switch (it.Kind()) {
        case kButtonDialogItem:
        case kCheckBoxDialogItem:
        case kRadioButtonDialogItem:
        case kResourceControlDialogItem:
            if (it.control) {
                Str255 t;
                GetControlTitle(it.control, t);
                if (std::find(t + 1, t + 1 + t[0], '^') != t + 1 + t[0]) {  // a title with ParamText parts
                    Str255 x;
                    KWExpandParamText(t + 1, t[0], x);
                    // The control draws its own stored title, so the expanded text is put in for
                    // this one draw and the title with its ^ marks is put back. Otherwise a later
                    // ParamText call would find nothing left to replace.
                    std::vector<uint8_t> keep(t, t + 1 + t[0]);
                    SetControlTitle(it.control, x);
                    Draw1Control(it.control);
                    SetControlTitle(it.control, keep.data());
                } else {
                    Draw1Control(it.control);
                }
                if (index + 1 == rec->defaultItem && it.Kind() == kButtonDialogItem) DrawDefaultRing(it.rect);
            }
            break;
        case kStaticTextDialogItem: {
            // Text without a ^ is drawn straight from the item and may be longer than 255
            // characters; only expanded text passes through a Str255.
            if (std::find(it.text.begin(), it.text.end(), uint8_t('^')) == it.text.end()) {
                TETextBox(it.text.data(), int32_t(it.text.size()), &it.rect, teFlushDefault);
                break;
            }
            Str255 x;
            KWExpandParamText(it.text.data(), it.text.size(), x);
            TETextBox(x + 1, x[0], &it.rect, teFlushDefault);
            break;
        }
        case kEditTextDialogItem: DrawEdit(rec, index, it); break;
        case kIconDialogItem: (void)PlotIconID(&it.rect, 0, 0, it.resID); break;
        case kPictureDialogItem:
            if (PicHandle pic = ItemPicture(rec, it.resID)) {
                DrawPicture(pic, &it.rect);
                // The picture is fetched anew for each draw, so it is released here each time.
                KillPicture(pic);
            }
            break;
        case kUserDialogItem:
            // The procedure gets the item number counted from 1, not the index.
            if (it.proc) it.proc(rec->window, DialogItemIndex(index + 1));
            break;
        default: break;
    }
}

// True means the key was used by an enabled edit field, with its number in *itemHit; moving the
// caret counts as well as typing. Command keys do not arrive here, because HandleDialogEvent
// handles them first.
bool KWDialogKey(KWDialogRec* rec, const EventRecord* e, DialogItemIndex* itemHit) {
    uint8_t ch = uint8_t(e->message & charCodeMask);
    DialogRef d = rec->window;
    if (ch == 0x09) {  // Tab: the next edit item by number, its whole text selected
        int next = NextEdit(rec, rec->focus ? rec->focus : 0, (e->modifiers & shiftKey) ? -1 : 1);
        // SelectDialogItemText clamps the end to the text length, so 32767 stands for "to the
        // end".
        if (next) SelectDialogItemText(d, DialogItemIndex(next), 0, 32767);
        return false;
    }
    if (!rec->focus) return false;
    KWDialogItem& it = rec->items[size_t(rec->focus - 1)];
    std::vector<uint8_t>& t = it.text;
    // The cases work on these copies, and the record gets them after the switch. A case that
    // returns early therefore leaves the selection as it was.
    int16_t s = rec->selStart, en = rec->selEnd;
    switch (ch) {
        case 0x08:  // delete backwards
            // A bare caret is first widened to the character before it, so one erase serves both
            // cases. With the caret at 3, characters 2 to 3 go and the caret ends at 2; at 0 the
            // range stays empty.
            if (s == en && s > 0) --s;
            t.erase(t.begin() + s, t.begin() + en);
            en = s;
            break;
        case 0x7F:  // forward delete
            if (s == en && en < int16_t(t.size())) ++en;
            t.erase(t.begin() + s, t.begin() + en);
            en = s;
            break;
        // An arrow key with a selection only collapses it, left to its start and right to its end;
        // a bare caret moves by one and stops at the ends of the text.
        case 0x1C: s = en = int16_t(s == en ? std::max(0, s - 1) : s); break;
        case 0x1D: s = en = int16_t(s == en ? std::min<int>(int(t.size()), en + 1) : en); break;
        case 0x01: s = en = 0; break;                  // Home
        case 0x04: s = en = int16_t(t.size()); break;  // End
        case 0x1E:
        case 0x1F: break;
        case 0x0D:
        case 0x03:
        case 0x1B: return false;  // left to the filter
        default:
            if (ch < 0x20) return false;
            // The selected characters do not count, since the typed one replaces them: a full
            // field of 255 with one selected still takes a key.
            if (t.size() - size_t(en - s) >= 255) return false;  // an item's text holds 255 characters
            t.erase(t.begin() + s, t.begin() + en);
            t.insert(t.begin() + s, ch);
            s = en = int16_t(s + 1);
    }
    rec->selStart = s;
    rec->selEnd = en;
    KWDrawDialogItem(d, rec->focus);
    // A disabled field is edited and redrawn all the same, but the caller is not told of a hit.
    if (!it.Enabled()) return false;
    *itemHit = rec->focus;
    return true;
}

bool KWDialogClick(KWDialogRec* rec, const EventRecord* e, DialogItemIndex* itemHit) {
    WindowRef w = nullptr;
    if (FindWindow(e->where, &w) != inContent || w != rec->window) return false;
    Point p = e->where;
    {
        // GlobalToLocal converts for the current port, so the dialog's port is current just inside
        // this block.
        KWPortKeeper keep(w);
        GlobalToLocal(&p);
    }
    DialogItemIndex idx = FindDialogItem(w, p);
    // FindDialogItem counts from 0 and gives -1 for no item, unlike the item numbers handed to
    // callers.
    if (idx < 0) return false;
    KWDialogItem& it = rec->items[size_t(idx)];
    DialogItemIndex item = DialogItemIndex(idx + 1);
    if (it.control) {
        // TrackControl follows the mouse until it is released and gives 0 when that happens
        // outside the control, which is then no hit.
        if (!TrackControl(it.control, p, nullptr)) return false;
    } else if (it.Kind() == kEditTextDialogItem) {
        // The caret goes to the character nearest the click.
        int16_t at = 0;
        {
            KWPortKeeper keep(w);
            // Steps over each character whose middle lies left of the click. With characters 8
            // wide from left 10 and a click at 23, the middles are 14, 22 and 30, so the caret
            // goes after the second.
            while (at < int16_t(it.text.size()) &&
                   it.rect.left + TextWidth(it.text.data(), 0, int16_t(at + 1)) - CharWidth(it.text[size_t(at)]) / 2 <
                       p.h)
                ++at;
        }
        SelectDialogItemText(w, item, at, at);
    }
    if (!it.Enabled()) return false;
    *itemHit = item;
    return true;
}

namespace {
// The focused edit item's text with its selection, or null.
std::vector<uint8_t>* FocusText(KWDialogRec* rec) {
    // A null record is allowed, so callers can pass on what KWDialogRecOf gives for a window that
    // is no dialog.
    if (!rec || rec->focus < 1 || size_t(rec->focus) > rec->items.size()) return nullptr;
    KWDialogItem& it = rec->items[size_t(rec->focus - 1)];
    if (it.Kind() != kEditTextDialogItem) return nullptr;
    // Both ends are brought inside the text, and the end never before the start, so the callers
    // can use them as offsets without further checks.
    rec->selStart = int16_t(std::clamp<int>(rec->selStart, 0, int(it.text.size())));
    rec->selEnd = int16_t(std::clamp<int>(rec->selEnd, rec->selStart, int(it.text.size())));
    return &it.text;
}
// Expects a selection already clamped by FocusText. The room is worked out before the erase, with
// the selected part counted as free: 250 characters with 10 selected leave room for 15. The caret
// ends after the inserted bytes.
void ReplaceSelection(KWDialogRec* rec, std::vector<uint8_t>& t, const uint8_t* bytes, size_t n) {
    n = std::min(n, size_t(255) - (t.size() - size_t(rec->selEnd - rec->selStart)));  // an item holds 255
    t.erase(t.begin() + rec->selStart, t.begin() + rec->selEnd);
    t.insert(t.begin() + rec->selStart, bytes, bytes + n);
    rec->selStart = rec->selEnd = int16_t(rec->selStart + int16_t(n));
    KWDrawDialogItem(rec->window, rec->focus);
}
}  // namespace

void DialogCopy(DialogRef d) {
    KWDialogRec* rec = KWDialogRecOf(d);
    std::vector<uint8_t>* t = FocusText(rec);
    // An empty selection leaves the clipboard as it was.
    if (!t || rec->selStart == rec->selEnd) return;
    KWPutClipboard(t->data() + rec->selStart, size_t(rec->selEnd - rec->selStart), {});
}
void DialogCut(DialogRef d) {
    // Copying must come first, because deleting removes the selected bytes and collapses the
    // selection.
    DialogCopy(d);
    DialogDelete(d);
}
void DialogDelete(DialogRef d) {
    KWDialogRec* rec = KWDialogRecOf(d);
    std::vector<uint8_t>* t = FocusText(rec);
    if (!t || rec->selStart == rec->selEnd) return;
    ReplaceSelection(rec, *t, nullptr, 0);
}
void DialogPaste(DialogRef d) {
    KWDialogRec* rec = KWDialogRecOf(d);
    std::vector<uint8_t>* t = FocusText(rec);
    if (!t) return;
    std::vector<uint8_t> text;
    KWGetClipboard(&text, nullptr);
    // One line: a field takes no line ends.
    text.erase(std::remove_if(text.begin(), text.end(), [](uint8_t c) { return c == '\r' || c == '\n'; }), text.end());
    // The line ends are already gone here, so they use up none of the field's 255 characters.
    ReplaceSelection(rec, *t, text.data(), text.size());
}
