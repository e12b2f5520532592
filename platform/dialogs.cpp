// Dialogs: built from their resources into a window per dialog, items found by number,
// the item list grown and shortened while the dialog runs, and the modal and modeless loops.
#include "platform/dialogs.h"
#include "platform/bigendian.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/appevents.h"
#include "platform/dialogs_impl.h"
#include "platform/resources.h"
#include "platform/geometry.h"
#include "platform/toolboxres.h"

namespace {
// The registry that makes a window a dialog: KWIsDialog asks only whether the window is a key
// here. The map owns the records, and since each is held by pointer, its address stays the same
// while other dialogs come and go.
std::map<WindowRef, std::unique_ptr<KWDialogRec>>& Dialogs() {
    static std::map<WindowRef, std::unique_ptr<KWDialogRec>> t;
    return t;
}
// How many empty waits in a row ModalDialog puts up with before it gives up; 0 means no limit.
int gIdleLimit = 0;


// Turns an item number from 1 into its record, or null for a number out of range or a window that
// is no dialog. The pointer leads into the item vector, so it must not be kept across AppendDITL
// or ShortenDITL.
KWDialogItem* ItemOf(DialogRef d, DialogItemIndex item) {
    KWDialogRec* rec = KWDialogRecOf(d);
    if (!rec || item < 1 || item > int(rec->items.size())) return nullptr;
    return &rec->items[size_t(item - 1)];
}

WindowClass ClassFor(int16_t procID) {
    switch (procID) {
        case dBoxProc: return kModalWindowClass;
        case plainDBox:
        case altDBoxProc: return kAlertWindowClass;
        case movableDBoxProc: return kMovableModalWindowClass;
        default: return kDocumentWindowClass;
    }
}

// Marks the area for the next update event and also draws at once, so a change shows without
// waiting for the event loop.
void Redraw(DialogRef d, DialogItemIndex item) {
    KWDialogItem* it = ItemOf(d, item);
    if (!it) return;
    (void)InvalWindowRect(d, &it->rect);
    KWDrawDialogItem(d, item);
}

// The front window if it is a dialog, otherwise the first visible dialog in window order, so a
// plain window in front does not hide the dialog from ModalDialog.
DialogRef ModalTarget() {
    WindowRef front = FrontWindow();
    if (KWIsDialog(front)) return front;
    for (WindowRef w = KWFirstWindow(); w; w = KWNextWindowAny(w))
        if (KWIsDialog(w) && IsWindowVisible(w)) return w;
    return nullptr;
}
}  // namespace

// The record stays owned by the registry, and null means the window is no dialog.
KWDialogRec* KWDialogRecOf(DialogRef d) {
    auto it = Dialogs().find(d);
    return it == Dialogs().end() ? nullptr : it->second.get();
}

// Appends the items of a list to the dialog, moved by dh and dv, and creates their controls in its
// window. False means the data ended early; the items read up to then stay, and both callers here
// carry on with them.
bool KWParseDITL(KWDialogRec* rec, const uint8_t* d, size_t n, int16_t dh, int16_t dv) {
    if (n < 2) return false;
    // The list stores its count less one: 4 means five items, and -1 an empty list.
    int count = GetI16BE(d) + 1;
    size_t at = 2;
    for (int k = 0; k < count; ++k) {
        // An item's fixed part is 14 bytes: four that are skipped, eight of rectangle, one of type
        // and one of data length.
        if (at + 14 > n) return false;
        KWDialogItem it;
        it.rect = Rect{GetI16BE(d + at + 4), GetI16BE(d + at + 6), GetI16BE(d + at + 8), GetI16BE(d + at + 10)};
        OffsetRect(&it.rect, dh, dv);
        it.type = d[at + 12];
        size_t len = d[at + 13];
        at += 14;
        if (at + len > n) return false;
        const uint8_t* data = d + at;
        // Data is padded to an even length, so 5 bytes take up 6. A missing pad byte after the
        // last item does no harm, since the next item's size check comes before its reading.
        at += len + (len & 1);
        int kind = it.Kind();
        if (kind >= kButtonDialogItem && kind <= kRadioButtonDialogItem) {
            Str255 title;
            title[0] = uint8_t(len);
            std::copy(data, data + len, title + 1);
            // The distance from the button kind is the control's kind: 0 button, 1 check box, 2
            // radio button. The last two get a maximum of 1 so that they can be switched on; a
            // button keeps 0.
            int16_t proc = int16_t(kind - kButtonDialogItem);
            it.control = NewControl(rec->window, &it.rect, title, true, 0, 0, proc == 0 ? 0 : 1, proc, 0);
        } else if (kind == kResourceControlDialogItem || kind == kIconDialogItem || kind == kPictureDialogItem) {
            if (len >= 2) it.resID = GetI16BE(data);
            if (kind == kResourceControlDialogItem) {
                it.control = GetNewControl(it.resID, rec->window);
                if (it.control) {
                    Rect r = it.rect;
                    // The control resource brings its own rectangle, but the item's place in the
                    // dialog counts.
                    SetControlBounds(it.control, &r);
                }
            }
        } else if (kind == kStaticTextDialogItem || kind == kEditTextDialogItem) {
            it.text.assign(data, data + len);
        }
        rec->items.push_back(std::move(it));
    }
    return true;
}

// Builds the whole dialog while its window is still hidden, then shows and draws it if asked. Null
// means the window could not be created, and then nothing is registered.
DialogRef KWNewDialogFromItems(const Rect* bounds, int16_t procID, ConstStr255Param title, Boolean visible,
                               const uint8_t* ditl, size_t ditlSize) {
    WindowRef w = nullptr;
    WindowAttributes attrs = procID == documentProc || procID == noGrowDocProc
                                 ? WindowAttributes(kWindowCloseBoxAttribute)
                                 : WindowAttributes(0);
    if (CreateNewWindow(ClassFor(procID), attrs, bounds, &w) != noErr) return nullptr;
    KWDropMenuBar(w);  // a dialog, modeless ones too, carries no menu bar of its own
    if (title) SetWTitle(w, title);
    auto rec = std::make_unique<KWDialogRec>();
    rec->window = w;
    rec->procID = procID;
    // A modal dialog draws its own border, as an alert does: with no window manager to frame
    // it, nothing else would set it apart from the window it stands over.
    rec->framed = procID == dBoxProc || procID == movableDBoxProc;
    // Taken before the move below, which leaves rec empty.
    KWDialogRec* r = rec.get();
    // Must be done before the items are set up and drawn: SelectDialogItemText and DrawDialog find
    // the record through the registry and would do nothing without it.
    Dialogs()[w] = std::move(rec);
    KWParseDITL(r, ditl, ditlSize, 0, 0);
    for (size_t i = 0; i < r->items.size(); ++i)
        if (r->items[i].Kind() == kEditTextDialogItem) {
            // The first edit item starts with the focus and all its text selected, so typing
            // replaces it.
            SelectDialogItemText(w, DialogItemIndex(i + 1), 0, 32767);
            break;
        }
    SetPortWindowPort(w);
    // The font belongs to the dialog's port and has to be set before the first draw, since carets
    // and selections are measured with it.
    TextFont(systemFont);
    TextSize(12);
    if (visible) {
        ShowWindow(w);
        SelectWindow(w);
        DrawDialog(w);
    }
    return w;
}

// The storage and behind-window arguments are ignored. Null is returned when the dialog resource
// is missing or too short, or when its item list is missing.
DialogRef GetNewDialog(int16_t id, void*, WindowRef) {
    Handle h = KWToolboxGetResource(FOUR_CC("DLOG"), id);
    if (!h || h->data.size() < 21) return nullptr;
    const uint8_t* d = h->data.data();
    Rect r{GetI16BE(d), GetI16BE(d + 2), GetI16BE(d + 4), GetI16BE(d + 6)};
    int16_t procID = GetI16BE(d + 8);
    bool visible = d[10] != 0;
    int16_t items = GetI16BE(d + 18);
    Str255 title;
    // The title's length byte is at 20 and its characters follow. The length is cut to what the
    // resource holds: in 30 bytes, a stated length of 40 gives 9 characters.
    size_t n = std::min<size_t>(d[20], h->data.size() - 21);
    title[0] = uint8_t(n);
    std::copy(d + 21, d + 21 + n, title + 1);
    Handle ditl = KWToolboxGetResource(FOUR_CC("DITL"), items);
    if (!ditl) return nullptr;
    std::vector<uint8_t> bytes = ditl->data;  // the resource may be released while we read
    // Remembered as the dialog's file, so that ItemPicture later looks there for the pictures of
    // its items.
    int16_t home = HomeResFile(ditl);
    DialogRef dialog = KWNewDialogFromItems(&r, procID, title, visible, bytes.data(), bytes.size());
    if (KWDialogRec* rec = dialog ? KWDialogRecOf(dialog) : nullptr) rec->resFile = home;
    return dialog;
}

// Does nothing for a window that is no dialog. The record itself is erased by KWForgetDialog, not
// here.
void DisposeDialog(DialogRef d) {
    if (!KWIsDialog(d)) return;
    DisposeWindow(d);
}

// Frees the record with its items, so pointers from KWDialogRecOf for this window are dead
// afterwards. A window without a record is ignored.
void KWForgetDialog(WindowRef w) { Dialogs().erase(w); }

Boolean KWIsDialog(WindowRef w) { return w && Dialogs().count(w) > 0; }
CGrafPtr GetDialogPort(DialogRef d) { return GetWindowPort(d); }

OSErr SetDialogDefaultItem(DialogRef d, DialogItemIndex item) {
    KWDialogRec* rec = KWDialogRecOf(d);
    if (!rec) return paramErr;
    rec->defaultItem = item;
    // The whole dialog is redrawn because the old default button has to lose its ring as the new
    // one gains it.
    if (IsWindowVisible(d)) DrawDialog(d);
    return noErr;
}
OSErr SetDialogCancelItem(DialogRef d, DialogItemIndex item) {
    KWDialogRec* rec = KWDialogRecOf(d);
    if (!rec) return paramErr;
    // Nothing is redrawn, as the cancel item has no mark on screen; StdFilterProc reads it for
    // Escape and Command-period.
    rec->cancelItem = item;
    return noErr;
}

// Each output may be null. An unknown item gives type 0, an empty rectangle and a null handle. The
// handle is the control if there is one, else a user item's drawing procedure; text items give
// null here, and their text goes through GetDialogItemText.
void GetDialogItem(DialogRef d, DialogItemIndex item, DialogItemType* type, void** handle, Rect* box) {
    KWDialogItem* it = ItemOf(d, item);
    if (type) *type = it ? it->type : 0;
    if (box) *box = it ? it->rect : Rect{0, 0, 0, 0};
    if (handle) {
        *handle = nullptr;
        if (it && it->control) *handle = it->control;
        else if (it && it->proc) *handle = reinterpret_cast<void*>(it->proc);
    }
}

void SetDialogItem(DialogRef d, DialogItemIndex item, DialogItemType type, void* handle, const Rect* box) {
    KWDialogItem* it = ItemOf(d, item);
    if (!it) return;
    it->type = type;
    if (box) {
        it->rect = *box;
        // The control keeps its own bounds, so they must follow the item's or it would draw at one
        // place and be clicked at another.
        if (it->control) SetControlBounds(it->control, box);
    }
    // The top bit of the type is not part of the kind, so it is masked off before comparing. The
    // handle is ignored for other kinds, and a null one leaves a user item drawing nothing.
    if ((type & 0x7F) == kUserDialogItem) it->proc = reinterpret_cast<UserItemProcPtr>(handle);
}

OSErr GetDialogItemAsControl(DialogRef d, DialogItemIndex item, ControlRef* control) {
    KWDialogItem* it = ItemOf(d, item);
    if (control) *control = it ? it->control : nullptr;
    // The same error covers an item without a control and an item that does not exist.
    return it && it->control ? noErr : -30584;  // errItemNotControl
}

void GetDialogItemText(DialogRef d, DialogItemIndex item, Str255 text) {
    // Set first, so an unknown item leaves an empty string and not old bytes.
    text[0] = 0;
    KWDialogItem* it = ItemOf(d, item);
    if (!it) return;
    if (it->control) {
        GetControlTitle(it->control, text);
        return;
    }
    // A Pascal string ends at 255 characters; KWDialogItemLongText gives the text whole.
    size_t n = std::min<size_t>(it->text.size(), 255);
    text[0] = uint8_t(n);
    std::copy(it->text.begin(), it->text.begin() + long(n), text + 1);
}

void SetDialogItemText(DialogRef d, DialogItemIndex item, ConstStr255Param text) {
    KWDialogItem* it = ItemOf(d, item);
    if (!it || !text) return;
    if (it->control) {
        SetControlTitle(it->control, text);
        return;
    }
    it->text.assign(text + 1, text + 1 + text[0]);
    KWDialogRec* rec = KWDialogRecOf(d);
    // The old offsets may lie beyond the new text, so a focused field gets its caret at the end.
    if (rec->focus == item) rec->selStart = rec->selEnd = int16_t(it->text.size());
    Redraw(d, item);
}

std::vector<uint8_t> KWDialogItemLongText(DialogRef d, DialogItemIndex item) {
    KWDialogItem* it = ItemOf(d, item);
    return it && !it->control ? it->text : std::vector<uint8_t>{};
}

void KWAppendDialogItemText(DialogRef d, DialogItemIndex item, const uint8_t* bytes, size_t count) {
    KWDialogItem* it = ItemOf(d, item);
    if (!it || it->control || !bytes) return;
    // The total stops at 32767, the most a 16-bit selection offset can reach: 32760 characters
    // held and 20 given adds 7. The inner minimum keeps the subtraction from going below zero.
    count = std::min(count, size_t(32767) - std::min(it->text.size(), size_t(32767)));
    it->text.insert(it->text.end(), bytes, bytes + count);
    KWDialogRec* rec = KWDialogRecOf(d);
    if (rec->focus == item) rec->selStart = rec->selEnd = int16_t(it->text.size());
    Redraw(d, item);
}

// Moves the focus to an edit item and sets its selection; other kinds are ignored.
void SelectDialogItemText(DialogRef d, DialogItemIndex item, int16_t start, int16_t end) {
    KWDialogRec* rec = KWDialogRecOf(d);
    KWDialogItem* it = ItemOf(d, item);
    if (!rec || !it || it->Kind() != kEditTextDialogItem) return;
    DialogItemIndex old = rec->focus;
    int16_t len = int16_t(it->text.size());
    rec->focus = item;
    rec->selStart = std::clamp<int16_t>(start, 0, len);
    // Clamped from the start just set, so an end before the start gives a bare caret there. 0 to
    // 32767 selects the whole text.
    rec->selEnd = std::clamp<int16_t>(end, rec->selStart, len);
    // Redrawn only after the focus has moved, because DrawEdit draws a caret for the focused item,
    // and the old field must come out without one.
    if (old && old != item) Redraw(d, old);
    Redraw(d, item);
}

DialogItemIndex GetDialogKeyboardFocusItem(DialogRef d) {
    KWDialogRec* r = KWDialogRecOf(d);
    return r ? r->focus : 0;
}
void KWGetDialogSelection(DialogRef d, int16_t* start, int16_t* end) {
    KWDialogRec* r = KWDialogRecOf(d);
    // Either output may be null, and a window that is no dialog gives 0 for both.
    if (start) *start = r ? r->selStart : 0;
    if (end) *end = r ? r->selEnd : 0;
}
void KWSetDialogItemPassword(DialogRef d, DialogItemIndex item, Boolean password) {
    if (KWDialogItem* it = ItemOf(d, item)) {
        it->password = password;
        Redraw(d, item);
    }
}

void HideDialogItem(DialogRef d, DialogItemIndex item) {
    KWDialogItem* it = ItemOf(d, item);
    if (!it || it->hidden) return;
    it->hidden = true;
    if (it->control) HideControl(it->control);
    KWDialogRec* rec = KWDialogRecOf(d);
    // Without this, keys would go on changing a field nobody can see. ShowDialogItem does not give
    // the focus back.
    if (rec->focus == item) rec->focus = 0;
    KWPortKeeper keep(d);
    Rect r = it->rect;
    // Four pixels more on each side take in what is drawn outside the item's rectangle: the frame
    // of an edit field, 3 out, and the ring of the default button, 4 out.
    InsetRect(&r, -4, -4);
    EraseRect(&r);
    (void)InvalWindowRect(d, &r);
}

void ShowDialogItem(DialogRef d, DialogItemIndex item) {
    KWDialogItem* it = ItemOf(d, item);
    if (!it || !it->hidden) return;
    it->hidden = false;
    if (it->control) ShowControl(it->control);
    Redraw(d, item);
}

Boolean KWIsDialogItemHidden(DialogRef d, DialogItemIndex item) {
    KWDialogItem* it = ItemOf(d, item);
    return it && it->hidden;
}

DialogItemIndex CountDITL(DialogRef d) {
    KWDialogRec* rec = KWDialogRecOf(d);
    return rec ? DialogItemIndex(rec->items.size()) : 0;
}

// Adds a list to a running dialog and enlarges the window to fit. The method picks the origin of
// the new items: right of the window, below it, at an existing item when negative, or otherwise
// the dialog's own origin.
void AppendDITL(DialogRef d, Handle ditl, int16_t method) {
    KWDialogRec* rec = KWDialogRecOf(d);
    if (!rec || !ditl) return;
    Rect port;
    GetPortBounds(GetWindowPort(d), &port);
    int16_t dh = 0, dv = 0;
    Rect grow = port;
    // In a port 300 wide, a new item with its left at 10 lands at 310.
    if (method == appendDITLRight) dh = port.right;
    else if (method == appendDITLBottom) dv = port.bottom;
    else if (method < 0) {
        // A method of -5 puts the origin at the top right corner of item 5. An item number that
        // does not exist leaves the new items unshifted.
        KWDialogItem* rel = ItemOf(d, DialogItemIndex(-method));
        if (rel) {
            dh = rel->rect.right;
            dv = rel->rect.top;
        }
    }
    size_t before = rec->items.size();
    std::vector<uint8_t> bytes = ditl->data;
    KWParseDITL(rec, bytes.data(), bytes.size(), dh, dv);
    for (size_t i = before; i < rec->items.size(); ++i) {
        // Keeps 10 pixels beyond the outermost new item: a right edge of 340 asks for a width of
        // 350. Growth starts from the present size, so the window never shrinks here.
        grow.right = std::max(grow.right, int16_t(rec->items[i].rect.right + 10));
        grow.bottom = std::max(grow.bottom, int16_t(rec->items[i].rect.bottom + 10));
    }
    if (!EqualRect(&grow, &port)) SizeWindow(d, grow.right, grow.bottom, true);
    DrawDialog(d);
}

// Takes the last count items off; a count larger than the list empties it.
void ShortenDITL(DialogRef d, DialogItemIndex count) {
    KWDialogRec* rec = KWDialogRecOf(d);
    if (!rec || count <= 0) return;
    size_t keep = rec->items.size() > size_t(count) ? rec->items.size() - size_t(count) : 0;
    // The controls live in the window, so they are disposed of while the items still hold them.
    for (size_t i = keep; i < rec->items.size(); ++i)
        if (rec->items[i].control) DisposeControl(rec->items[i].control);
    rec->items.resize(keep);
    // A focus on a removed item would index past the end of the shortened list.
    if (rec->focus > DialogItemIndex(keep)) rec->focus = 0;
    DrawDialog(d);
}

// Gives an index from 0, or -1 for none. Where items overlap, the earlier one in the list wins.
// Disabled items are found too, so callers test that themselves.
DialogItemIndex FindDialogItem(DialogRef d, Point p) {
    KWDialogRec* rec = KWDialogRecOf(d);
    if (!rec) return -1;
    for (size_t i = 0; i < rec->items.size(); ++i)
        if (!rec->items[i].hidden && PtInRect(p, &rec->items[i].rect)) return DialogItemIndex(i);
    return -1;
}

// Paints everything from the background up, in list order, so a later item covers an earlier one
// where they overlap. The port keeper gives the caller its port back.
void DrawDialog(DialogRef d) {
    KWDialogRec* rec = KWDialogRecOf(d);
    if (!rec) return;
    KWPortKeeper keep(d);
    Rect r;
    GetPortBounds(GetWindowPort(d), &r);
    EraseRect(&r);
    if (rec->framed) KWDrawAlertFrame(r);
    if (rec->icon != kKWNoIcon) KWDrawAlertIcon(rec->icon);
    for (size_t i = 0; i < rec->items.size(); ++i) KWDrawItem(rec, int(i));
}

void KWDrawDialogItem(DialogRef d, DialogItemIndex item) {
    KWDialogRec* rec = KWDialogRecOf(d);
    // An invisible window is skipped, so items can be changed before the dialog is shown;
    // DrawDialog paints them when it opens.
    if (!rec || item < 1 || item > int(rec->items.size()) || !IsWindowVisible(d)) return;
    KWPortKeeper keep(d);
    KWDrawItem(rec, item - 1);
}

// Turns Return and Enter into the default item, and Escape and Command-period into the cancel
// item.
Boolean StdFilterProc(DialogRef d, EventRecord* e, DialogItemIndex* itemHit) {
    KWDialogRec* rec = KWDialogRecOf(d);
    if (!rec || (e->what != keyDown && e->what != autoKey)) return false;
    uint8_t ch = uint8_t(e->message & charCodeMask);
    DialogItemIndex item = 0;
    if (ch == 0x0D || ch == 0x03) item = rec->defaultItem;
    else if (ch == 0x1B || (ch == '.' && (e->modifiers & cmdKey))) item = rec->cancelItem;
    // Other keys leave item at 0, for which ItemOf gives null, so they fall through to the dialog.
    // A disabled or hidden button cannot be pressed from the keyboard either.
    KWDialogItem* it = ItemOf(d, item);
    if (!it || !it->Enabled() || it->hidden) return false;
    *itemHit = item;
    return true;
}

// One event for dialog d: its own updates, clicks in it and keys to it.
static bool HandleDialogEvent(DialogRef d, const EventRecord* e, DialogItemIndex* itemHit) {
    KWDialogRec* rec = KWDialogRecOf(d);
    if (!rec) return false;
    switch (e->what) {
        case updateEvt:
            // An update event carries its window in the message, and only this dialog's is
            // answered here.
            if (WindowRef(e->message) == d) {
                BeginUpdate(d);
                DrawDialog(d);
                EndUpdate(d);
            }
            return false;
        case mouseDown: return KWDialogClick(rec, e, itemHit);
        case keyDown:
        case autoKey:
            if (e->modifiers & cmdKey) {
                // A modal dialog shows no menus: Command-A is Select All of the field being edited.
                const uint8_t ch = uint8_t(e->message & charCodeMask);
                if ((ch == 'a' || ch == 'A') && rec->focus)
                    SelectDialogItemText(d, DialogItemIndex(rec->focus), 0, 32767);
                // Command keys end here, so they are not typed into the field.
                return false;
            }
            return KWDialogKey(rec, e, itemHit);
        default: return false;
    }
}

// Runs until one item is hit and returns its number, leaving the dialog open; the caller acts on
// the item and calls again or disposes of it. *itemHit is -1 when no dialog is found, the program
// is ending or the idle limit is passed.
void ModalDialog(ModalFilterProcPtr filter, DialogItemIndex* itemHit) {
    DialogRef d = ModalTarget();
    *itemHit = 0;
    if (!d) {
        *itemHit = -1;
        return;
    }
    // What the idle brings forward meanwhile (a feed reply's window) stays behind the dialog.
    struct Run {
        DialogRef d;
        explicit Run(DialogRef dialog) : d(dialog) { KWBeginModalRun(d); }
        // Being a destructor, this ends the modal run on each of the return paths below.
        ~Run() { KWEndModalRun(d); }
    } run(d);
    int idle = 0;
    for (;;) {
        // The run is ending (SIGTERM, the session's end): nobody will answer, the dialog is
        // cancelled and its caller goes on to the quit.
        if (KWTerminating()) {
            *itemHit = -1;
            return;
        }
        EventRecord e;
        // High-level events (the quit, documents handed over) wait in the queue for the main
        // loop: taken here they would be lost with the dialog.
        if (!WaitNextEvent(everyEvent & ~highLevelEventMask, &e, 1, nullptr)) {
            // An empty wait still goes to the filter as a null event, so a filter can do work
            // while nothing happens.
            e.what = nullEvent;
            // With a limit of 3 the fourth empty wait in a row ends the run; a real event sets the
            // count back to 0.
            if (gIdleLimit > 0 && ++idle > gIdleLimit) {
                *itemHit = -1;
                return;
            }
        } else {
            idle = 0;
        }
        DialogItemIndex item = 0;
        // A filter passed in replaces StdFilterProc altogether, so it has to see to Return and
        // Escape itself or call StdFilterProc.
        bool handled = filter ? filter(d, &e, &item) : StdFilterProc(d, &e, &item);
        // Asked before anything else uses d, since its record is gone once the dialog is disposed
        // of.
        if (!KWIsDialog(d)) {
            *itemHit = item;
            return;
        }  // the filter disposed of it
        if (handled) {
            *itemHit = item;
            return;
        }
        if (e.what == updateEvt && WindowRef(e.message) != d) {
            // Nobody redrew that window: validate it so the update does not come back forever.
            BeginUpdate(WindowRef(e.message));
            EndUpdate(WindowRef(e.message));
            continue;
        }
        if (HandleDialogEvent(d, &e, &item)) {
            *itemHit = item;
            return;
        }
    }
}

// Finds the window an event is meant for: named in the message for updates and activations, under
// the mouse for a click in its content, and the front window for keys. Other events belong to
// none.
static WindowRef EventWindow(const EventRecord* e) {
    switch (e->what) {
        case updateEvt:
        case activateEvt: return WindowRef(e->message);
        case mouseDown: {
            WindowRef w = nullptr;
            return FindWindow(e->where, &w) == inContent ? w : nullptr;
        }
        case keyDown:
        case autoKey: return FrontWindow();
        default: return nullptr;
    }
}

Boolean IsDialogEvent(const EventRecord* e) { return e && KWIsDialog(EventWindow(e)); }

// Handles one event for a modeless dialog and returns at once. StdFilterProc is not called, so
// Return and Escape press no button here. *dialog is set even when no item was hit.
Boolean DialogSelect(const EventRecord* e, DialogRef* dialog, DialogItemIndex* itemHit) {
    WindowRef w = e ? EventWindow(e) : nullptr;
    if (dialog) *dialog = KWIsDialog(w) ? w : nullptr;
    DialogItemIndex item = 0;
    bool hit = KWIsDialog(w) && HandleDialogEvent(w, e, &item);
    if (itemHit) *itemHit = hit ? item : 0;
    return hit;
}

// Zero or a negative number switches the limit off.
void KWSetModalIdleLimit(int n) { gIdleLimit = n; }
