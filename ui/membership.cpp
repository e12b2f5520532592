// The list-membership dialog on two List Manager lists: the shared modal filter moves rows
// on clicks, the buttons go through the list code's membership rules, OK rebuilds the list.
#include "ui/membership.h"

#include <algorithm>

#include "database/listedit.h"
#include "database/listfile.h"
#include "database/listwindow.h"
#include "records/securityrec.h"
#include "platform/cursors.h"
#include "platform/geometry.h"
#include "records/globals.h"
#include "ui/dialogkit.h"

namespace {
constexpr int16_t kTheListItem = 8, kNotInListItem = 9, kListNameItem = 10;
constexpr int16_t kScrollBarRoom = 15;
constexpr int kCellTextMax = 32;

ListHandle ListOfItem(int16_t item) {
    return item == kTheListItem ? theList : item == kNotInListItem ? notInList : nullptr;
}

// User item: the frame around the list and its scroll bar, then the list itself.
void DrawMembershipList(DialogRef d, int16_t item) {
    ListHandle l = ListOfItem(item);
    if (!l) return;
    Rect r;
    GetDialogItem(d, item, nullptr, nullptr, &r);
    KWPortKeeper keep(d);
    PenNormal();
    FrameRect(&r);
    LUpdate(nullptr, l);
}

ListHandle NewMembershipList(DialogRef d, int16_t item) {
    Rect r;
    GetDialogItem(d, item, nullptr, nullptr, &r);
    InsetRect(&r, 2, 2);
    r.right = int16_t(r.right - kScrollBarRoom);
    Rect bounds{0, 0, 0, 1};  // one column, no rows
    ListHandle l = LNew(&r, &bounds, Point{0, 0}, 0, d, true, false, false, true);
    if (!l) return nullptr;
    SetListSelectionFlags(l, lUseSense | lNoNilHilite);
    SetDialogItem(d, item, kUserDialogItem, reinterpret_cast<void*>(&DrawMembershipList), nullptr);
    return l;
}

NameList NamesOf(ListHandle l) {
    NameList names;
    for (int16_t row = 0; row < KWListRows(l); ++row) {
        Str255 name;
        int16_t len = kCellTextMax;
        LGetCell(name + 1, &len, Cell{row, 0}, l);
        name[0] = uint8_t(len);
        Cell c{row, 0};
        names.Append(name, LGetSelect(false, &c, l));
    }
    return names;
}

// Replaces the rows with the names, keeping the first visible row where the list allows.
void Refill(ListHandle l, const NameList& names) {
    Rect visible;
    GetListVisibleCells(l, &visible);
    LSetDrawingMode(false, l);
    LDelRow(0, 0, l);
    LAddRow(int16_t(names.Count()), 0, l);
    for (int16_t row = 0; row < names.Count(); ++row) {
        const auto& name = names.rows[size_t(row)];
        LSetCell(name.data() + 1, name[0], Cell{row, 0}, l);
        if (names.selected[size_t(row)]) LSetSelect(true, Cell{row, 0}, l);
    }
    LScroll(visible.top, 0, l);
    LSetDrawingMode(true, l);
}

// The buttons' moves and the list limit after every item, on the rows as the lists hold them.
void ApplyItem(DialogRef d, int16_t item) {
    bool button = item == kMemberInsert || item == kMemberRemove || item == kMemberAddAll || item == kMemberAdd;
    bool doubleClick = item == kTheListItem || item == kNotInListItem;
    if (!button && !(doubleClick && KWListRows(theList) > kListMaxSecurities)) return;
    NameList in = NamesOf(theList), out = NamesOf(notInList);
    if (!button) {
        // A double click may have pushed the list past its limit: an Add with nothing chosen
        // moves no row and applies the limit with its message.
        std::fill(out.selected.begin(), out.selected.end(), false);
        item = kMemberAdd;
    }
    DoMembershipItem(item, &out, &in);
    Refill(theList, in);
    Refill(notInList, out);
    KWDrawDialogItem(d, kTheListItem);
    KWDrawDialogItem(d, kNotInListItem);
}

}  // namespace

OSErr RunMembershipDialog(FSSpec list) {
    KWPortKeeper keep;
    DialogRef d = GetNewDialog(kMembershipDialogID, nullptr, WindowRef(-1));
    if (!d) return resNotFound;
    pDialogID = kMembershipDialogID;
    (void)SetDialogDefaultItem(d, kMemberOK);
    SetDialogItemText(d, kListNameItem, list.name);
    notInList = NewMembershipList(d, kNotInListItem);
    theList = NewMembershipList(d, kTheListItem);
    NameList in;
    ListFileReport leftOut;
    // A list that cannot be read is not offered: OK would put what is shown in its place.
    OSErr status = theList && notInList ? GetTheList(list, &in, &leftOut) : memFullErr;
    if (status == noErr) {
        NameList out;
        if (leftOut.LeftOut()) {  // OK writes the list from what is shown: say what is not
            Str255 text;
            ListLeftOutText(leftOut, text);
            gListServices.stopAlert(text);
        }
        GetNotInList(list, &out, in);
        Refill(theList, in);
        Refill(notInList, out);
        ShowWindow(d);
        DrawDialog(d);
        InitCursor();
        // -1: no dialog to run (or a test's events ran out); it counts as Cancel.
        int16_t hit = KWModalUntil(-1, KWEndOnItems(kMemberCancel, [&](DialogItemIndex item) { ApplyItem(d, item); }));
        if (hit == kMemberOK) {
            XferTheListToMain(list, NamesOf(theList));
            if (!g.generalPrefs.variantMode) (void)RememberList(list);  // the list stands without it
        } else {
            status = errCancelled;  // New List gives its new file up on this
        }
    }
    LDispose(theList);
    LDispose(notInList);
    theList = notInList = nullptr;
    DisposeDialog(d);
    InitCursor();
    pDialogID = 0;
    return status;
}
