// The Find dialog: one modeless dialog made on first use, searching the charts after the
// one in front or the main list after its current row, and asking for a symbol's news.
#include "shell/menus/find.h"

#include <cstring>

#include "database/listwindow.h"
#include "feed/requests.h"
#include "foundation/fileutil.h"
#include "foundation/strings.h"
#include "platform/cursors.h"
#include "platform/dialogs.h"
#include "platform/pstring.h"
#include "platform/sound.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "shell/menus/handlers.h"
#include "shell/mainlist/mainlist.h"
#include "ui/dialogwindows.h"
#include "ui/errors.h"
#include "ui/textwindows.h"
#include "ui/windows.h"

namespace {
// Runs the Find dialog, whose window record carries a request from one call to the next.
// FindRequest notes there which window was in front and whether news is wanted; DoFindForUser
// later reads the typed text and searches the open charts or the main list, depending on the noted
// window. DoRequestHeadForUser takes the same text as a symbol and opens a headline window for the
// feed's reply. Refind notes the present front window instead and searches again, so the dialog
// must have been made before it can work.
constexpr int16_t kFindItem = 1, kTextItem = 3;
constexpr int kNewsSymbolMax = 15;

void Title(DialogRef d, const char* text) {
    Str255 t;
    SetPString(t, text);
    SetWTitle(d, t);
}

// Case is ignored but accents count, so "xyz" equals "XYZ".
bool SameText(ConstStr255Param a, ConstStr255Param b) { return EqualString(a, b, false, true); }
bool Contains(ConstStr255Param s, ConstStr255Param part) { return Instr(s, part, 1, false) > 0; }

bool IsProgramWindow(WindowRef w) {
    KWWindowRec* r = GetKWWindowPtr(w);
    return w && r && r->signature == kProgramSignature && (IsAppWindow(w) || IsDialogWindow(w));
}

// The symbol must be typed in full, while a part of the file name is enough.
bool ChartMatches(WindowRef w, ConstStr255Param text) {
    KWWindowRec* r = GetKWWindowPtr(w);
    return r && r->windowKind == kindChart && (SameText(r->symbolText, text) || Contains(r->fileName, text));
}

// Looks through the windows after the target first, then from g.firstWindow on, so the search
// wraps round. Either walk stops at a match or at the first window that is not the program's. A
// match already in front counts as none and beeps, as when Refind meets only the chart it started
// from.
void FindChart(DialogRef dialog, WindowRef target, ConstStr255Param text) {
    WindowRef found = nullptr;
    KWWindowRec* t = GetKWWindowPtr(target);
    for (WindowRef w = t ? t->nextWindow : nullptr; w && !found; w = GetKWWindowPtr(w)->nextWindow) {
        if (!IsProgramWindow(w)) break;
        if (ChartMatches(w, text)) found = w;
    }
    for (WindowRef w = g.firstWindow; w && !found; w = GetKWWindowPtr(w)->nextWindow) {
        if (!IsProgramWindow(w)) break;
        if (ChartMatches(w, text)) found = w;
    }
    if (found && found != FrontWindow()) {
        HideWindow(dialog);
        KWSelectWindow(found);
    } else {
        SysBeep(5);
    }
}

void FindInList(DialogRef dialog, ConstStr255Param text) {
    ListBlock* list = MainListBlock();
    if (!list) return;
    // Entries count from 1 and row 0 means no current row, so the last row that can be read is
    // kListEntryCount - 1.
    const int16_t n = std::min<int16_t>(list->entryCount, int16_t(kListEntryCount - 1));
    const int16_t cur = std::clamp<int16_t>(list->currentRow, 0, n);
    int16_t found = 0;
    // Passes 0 and 1 compare symbols, 2 and 3 names, so a symbol anywhere in the list wins over a
    // name. Even passes take the rows after the current one, odd passes the rows from 1 up to and
    // including it. With n = 5 and cur = 2 the order is 3 to 5, then 1 to 2, by symbol, and the
    // same again by name; with cur = 0 the odd passes are empty.
    for (int pass = 0; pass < 4 && !found; ++pass) {
        const bool bySymbol = pass < 2;
        const int16_t from = pass % 2 == 0 ? int16_t(cur + 1) : 1, to = pass % 2 == 0 ? n : cur;
        for (int16_t i = from; i <= to && !found; ++i) {
            const SecurityRec& e = list->entries[i];
            if (bySymbol ? SameText(e.symbol, text) : Contains(e.name, text)) found = i;
        }
    }
    if (!found) {
        SysBeep(30);
        return;
    }
    HideWindow(dialog);
    list->currentRow = found;
    AutoAdjustMainScroll(MainListRecord());
}

// A symbol the feed can carry: printable ASCII, at most 15 characters.
bool NewsSymbolOK(ConstStr255Param s) {
    // The first byte is the length. An empty symbol would pass here, so the caller turns it away
    // beforehand.
    if (s[0] > kNewsSymbolMax) return false;
    for (int i = 1; i <= s[0]; ++i)
        if (s[i] < 0x20 || s[i] > 0x7E) return false;
    return true;
}
}  // namespace

void FindRequest(Boolean news) {
    // Read before the dialog is shown and selected, since afterwards the dialog itself would be in
    // front.
    WindowRef front = FrontWindow();
    if (!g.findDialog) {
        g.findDialog = CreateMovableDialog(kFindDialogID);
        if (g.findDialog) (void)SetDialogDefaultItem(g.findDialog, kFindItem);
    } else {
        SelectDialogItemText(g.findDialog, kTextItem, 0, 32767);
    }
    if (DialogRef d = g.findDialog) {
        Title(d, news ? "Find News For\xC9" : "Find");
        ShowWindow(d);
        SelectWindow(d);
        SetPortWindowPort(d);
        DrawDialog(d);
        if (KWWindowRec* rec = GetKWWindowPtr(d)) {
            rec->plotLeft = rec->plotRight = rec->activeItem = kTextItem;
            rec->prevWindow = front;
            rec->formFlag = news ? 1 : 0;
        }
        SelectDialogItemText(d, kTextItem, 0, 32767);
    }
    InitCursor();
}

void DoFindForUser(KWWindowRec* rec) {
    DialogRef d = g.findDialog;
    if (!d || !rec) return;
    Str255 text;
    GetDialogItemText(d, kTextItem, text);
    if (text[0] == 0) {
        HideWindow(d);
        return;
    }
    WindowRef target = rec->prevWindow;
    KWWindowRec* t = GetKWWindowPtr(target);
    // A noted window that is missing or is no longer one of the program's gives way to the main
    // window.
    if (!target || !t || !(IsAppWindow(target) || IsDialogWindow(target))) {
        target = g.mainWindow;
        t = GetKWWindowPtr(target);
    }
    if (!t) return;
    // Asked for over another dialog (option chains, the calculator) or a text window, the
    // search goes to the list: a search that does nothing and says nothing looks broken.
    if (t->windowKind == kindChart) FindChart(d, target, text);
    else FindInList(d, text);
}

void DoRequestHeadForUser(KWWindowRec* rec) {
    DialogRef d = g.findDialog;
    if (!d || !rec) return;
    Str255 text;
    GetDialogItemText(d, kTextItem, text);
    if (text[0] == 0) return;
    // Never cut: a shortened symbol would ask for another security's news.
    if (!NewsSymbolOK(text)) {
        SysBeep(30);
        return;
    }
    Str255 title;
    SetPString(title, "Headlines For\xC9");
    // The heading is 14 bytes long, so the symbol goes in from title[15]; a three-letter symbol
    // makes the length 17. With the 15-character limit checked above, the title stays within 29
    // bytes.
    std::memcpy(title + 1 + title[0], text + 1, text[0]);
    title[0] = uint8_t(title[0] + text[0]);
    OSErr status;
    WindowRef w = KWMakeHeadlineWindow(title, &status);
    rec->nextWindow = w;
    if (!w) {
        ErrorHandler(status);
        return;
    }
    // The reply comes back to this window by that id (a closed or reused window takes none).
    GetKWWindowPtr(w)->intradaySlot = kFindNewsRequest;
    // Sent only after the window has its id, so that a reply can find it.
    g.feedResult = fdRequestNewsHistory(uint32_t(kFindNewsRequest), text);
    ShowWindow(w);
    HideWindow(d);
}

// Uses whatever text the dialog's field still holds, even while the dialog is hidden. In the list
// the search starts after the current row, so repeating it moves on to the next match.
void Refind() {
    WindowRef front = FrontWindow();
    KWWindowRec* rec = GetKWWindowPtr(g.findDialog);
    if (!front || KWGetWindowType() == 0 || !g.findDialog || !rec) {
        SysBeep(30);
        return;
    }
    rec->prevWindow = front;
    DoFindForUser(rec);
}

// Only a symbol found in the list gives false; a missing dialog or a missing list gives true as
// well.
Boolean DoFindForQQ() {
    if (!g.quickQuoteDialog) return true;
    Str255 symbol;
    GetDialogItemText(g.quickQuoteDialog, 2, symbol);
    if (symbol[0] == 0) return true;
    ListBlock* list = MainListBlock();
    if (!list) return true;
    for (int16_t i = 1; i <= list->entryCount && i < kListEntryCount; ++i)
        if (SameText(list->entries[i].symbol, symbol)) return false;
    return true;
}
