// Text windows: information texts in one reused window, a security's journal, headline
// windows, and fitting and scrolling a styled text in its window.
#include "ui/textwindows.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "database/textload.h"
#include "foundation/status.h"
#include "platform/cursors.h"
#include "platform/datetime.h"
#include "platform/menus.h"
#include "platform/resources.h"
#include "platform/textedit.h"
#include "platform/windows.h"
#include "platform/pstring.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace {
// Puts styled text into windows and keeps it in step with their scroll bars. Each window has a
// KWWindowRec holding its text in textEdit and its bar in vScroll; the information window is
// reused through g.infoTextWindow, while journals and news windows are made anew. The bar counts
// lines, and destRect.top holds the same position in pixels, so AdjustTextDocument and
// TextScrollAction must move both together. The bar has to exist before AdjustTextDocument runs,
// or its range is not set.
constexpr int16_t kSizes[7] = {9, 10, 11, 12, 13, 14, 18};
constexpr Rect kInfoTextRect{5, 1, 280, 480};

// The capacity includes the length byte and must be at least 1: a 64-byte field takes at most 63
// characters, and a longer string is cut.
void CopyP(const uint8_t* from, uint8_t* to, size_t capacity) {
    size_t n = std::min<size_t>(from[0], capacity - 1);
    std::memcpy(to + 1, from + 1, n);
    to[0] = uint8_t(n);
}

// TextEdit does not count the empty line after a final return in nLines, so the scroll range needs
// this to reach it.
bool EndsWithReturn(const TERec* te) {
    return te->teLength > 0 && (te->text.back() == '\r' || te->text.back() == '\n');
}

// Takes a line counted from 0, while TEGetHeight counts from 1. The result is always above zero,
// since callers divide by it; 12 stands in when there is no height.
int16_t LineHeightAt(TEHandle te, int32_t line) {
    if (!te || te->doc == nullptr) return 12;
    int32_t h = TEGetHeight(line + 1, line + 1, te);
    return int16_t(h > 0 ? h : 12);
}
}  // namespace

int16_t MenuItemToSize(int16_t item) { return item >= 1 && item <= 7 ? kSizes[item - 1] : int16_t(9); }
// The reverse of MenuItemToSize, except that a size outside the menu gives 0, no item, and not a
// default: 18 gives 7, 16 gives 0.
int16_t SizeToMenuItem(int16_t points) {
    for (int16_t i = 0; i < 7; ++i)
        if (kSizes[i] == points) return int16_t(i + 1);
    return 0;
}
// Compares names byte for byte, so case matters, and searches upward from the bottom, so the
// lowest of two equal names is found. 0 means no menu or no match.
int16_t GetFontItemNumber(int16_t font) {
    if (!g.menuFont) return 0;
    Str255 name, item;
    GetFontName(font, name);
    for (int16_t i = CountMenuItems(g.menuFont); i >= 1; --i) {
        GetMenuItemText(g.menuFont, i, item);
        if (item[0] == name[0] && std::memcmp(item + 1, name + 1, name[0]) == 0) return i;
    }
    return 0;
}

OSErr HandleOurTextMessage(int16_t id) {
    const int16_t savedRes = CurResFile();
    // Get1Resource looks only in the current resource file, so the program's own is made current,
    // and the earlier one is put back on both ways out.
    if (g.appResFile > 0) UseResFile(g.appResFile);
    Handle text = Get1Resource(kInfoTextType, id);
    if (!text) {
        UseResFile(savedRes);
        return errNoText;
    }
    Str255 title;
    int16_t resID;
    ResType type;
    GetResInfo(text, &resID, &type, title);
    // The text and styles are copied into vectors so that the resources can be released before the
    // window is touched.
    std::vector<uint8_t> bytes = KWWholeResource(text);
    std::vector<uint8_t> styl;
    if (Handle s = Get1Resource(kStyleScrapType, id)) {
        styl = KWWholeResource(s);
        ReleaseResource(s);
    }
    ReleaseResource(text);
    UseResFile(savedRes);

    WindowRef w = g.infoTextWindow;
    KWWindowRec* rec = GetKWWindowPtr(w);
    if (!w || !rec) {
        rec = new (std::nothrow) KWWindowRec{};
        if (!rec) return errNoMemory;
        rec->windowKind = kindText;
        CopyP(title, rec->title, sizeof rec->title);
        w = CreateCenteredWindow(rec, Rect{0, 0, 300, 500});
        if (!w) {
            // Until a window exists the record belongs to this function and must be freed here.
            delete rec;
            return errNoTextWindow;
        }
        g.infoTextWindow = w;
        KWDropMenuBar(w);  // an information window, like a dialog, shows no menus of its own
        SetPortWindowPort(w);
        rec->textEdit = TEStyleNew(&kInfoTextRect, &kInfoTextRect);
    } else {
        CopyP(title, rec->title, sizeof rec->title);
        SetWTitle(w, rec->title);
        KWRenameWindowItem(w);
        SetPortWindowPort(w);
        // MakeScrollBar below gives the window a new bar, so the old one goes first and its
        // pointer is cleared.
        DisposeControl(rec->vScroll);
        rec->vScroll = nullptr;
        KWInvalRect(w);
        KWEraseRect(w);
        ShowWindow(w);
        SelectWindow(w);
    }
    OSErr status = noErr;
    if (rec->textEdit) {
        TextStyle plain{kFontIDGeneva, normal, 9, RGBColor{0, 0, 0}};
        KWTESetFirstStyle(doAll, &plain, rec->textEdit);
        TESetText(bytes.data(), int32_t(bytes.size()), rec->textEdit);
        TEAutoView(true, rec->textEdit);
        TESetSelect(0, 0, rec->textEdit);
        // Back to the top of the new text.
        OffsetRect(&rec->textEdit->destRect, 0, int16_t(rec->textEdit->viewRect.top - rec->textEdit->destRect.top));
        SetWTitle(w, rec->title);
        DisposeStyleScrap(rec->styleScrap);
        rec->styleScrap = nullptr;
        // The styles go on undrawn: AdjustTextDocument below erases the view the text had and
        // draws it in its new one.
        KWApplyStyleResource(rec, styl.data(), styl.size(), false);
        TextFont(kFontIDGeneva);
        TextSize(9);
        status = MakeScrollBar(w, 1);
        AdjustTextDocument(w);
        ShowWindow(w);
        SelectWindow(w);
        rec->modified = 0;
        // With no file of its own, the text makes SaveTextWindow ask for a name and place.
        rec->hasFile = 0;
        rec->windowKind = kindText;
    } else {
        CloseAnyWindow(w);
    }
    InitCursor();
    return status;
}

void DoJournal(FSSpec dataFile) {
    auto* rec = new (std::nothrow) KWWindowRec{};
    if (!rec) {
        ErrorHandler(errNoMemory);
        return;
    }
    rec->fileSpec = dataFile;
    rec->windowKind = kindText;
    // Together with kindText this marks the window as a journal; SaveTextWindow then stores text
    // and style in the resource part of fileSpec, the security's file.
    rec->periodicity = kJournalPeriodicity;
    rec->signature = kProgramSignature;
    rec->fileType = kDataFileType;
    // The name comes from g.curName and not from dataFile, so the caller must have both on the
    // same security.
    CopyP(g.curName, rec->fileName, sizeof rec->fileName);
    CopyP(g.curName, rec->title, sizeof rec->title);
    AppendCString(rec->title, " Journal");
    WindowRef w = CreateWindow(rec);
    if (!w) {
        delete rec;
        ErrorHandler(errNoTextWindow);
        InitCursor();
        return;
    }
    OSErr status = GetJournalData(rec);
    if (status == noErr && rec->textEdit) {
        rec->hasFile = 1;
        TEHandle te = rec->textEdit;
        // The selection goes to the end first, so the new line and today's date follow the earlier
        // entries and replace nothing; afterwards the caret waits behind the date.
        TESetSelect(te->teLength, te->teLength, te);
        TEKey('\r', te);
        uint32_t now;
        GetDateTime(&now);
        Str255 date;
        DateString(now, shortDate, date);
        TEInsert(date + 1, date[0], te);
        TESetSelect(te->teLength, te->teLength, te);
        status = MakeScrollBar(w, 1);
        AdjustTextDocument(w);
        ShowWindow(w);
        rec->modified = 0;  // the date line is no change of the user's
    } else {
        CloseAnyWindow(w);
        // Loading can report success and still leave no text record; that is shown as a lack of
        // memory.
        if (status == noErr) status = errNoMemory;
    }
    ErrorHandler(status);
    InitCursor();
}

WindowRef KWMakeHeadlineWindow(ConstStr255Param title, OSErr* status) {
    return KWMakeNewsWindow(title, kFontIDGeneva, 12, status);
}

// Null means that no window was made, with the reason in status. A window can also come back with
// a failing status from its scroll bar, so callers test the pointer. Showing it is left to them.
WindowRef KWMakeNewsWindow(ConstStr255Param title, int16_t font, int16_t size, OSErr* status) {
    *status = noErr;
    auto* rec = new (std::nothrow) KWWindowRec{};
    if (!rec) {
        *status = errNoMemory;
        return nullptr;
    }
    rec->windowKind = kindText;
    CopyP(title, rec->title, sizeof rec->title);
    WindowRef w = CreateWindow(rec);
    if (!w) {
        delete rec;
        *status = errNoTextWindow;
        return nullptr;
    }
    SetPortWindowPort(w);
    // TEStyleNew takes its first style from the current port, so font and size must be set on this
    // window's port before the text record is made.
    TextFont(font);
    TextSize(size);
    *status = MakeScrollBar(w, 1);
    SetWTitle(w, rec->title);
    Rect r{5, 5, int16_t(rec->contentHeight - 20), int16_t(rec->contentWidth - 20)};
    rec->textEdit = TEStyleNew(&r, &r);
    TEAutoView(true, rec->textEdit);
    rec->signature = kProgramSignature;
    rec->hasFile = 0;
    rec->modified = 0;
    return w;
}

OSErr HeadlineViewer() {
    Str255 title = {0};
    AppendCString(title, "Headline News");
    OSErr status;
    WindowRef w = KWMakeHeadlineWindow(title, &status);
    if (!w) {
        ErrorHandler(status);
        return status;
    }
    // Each call makes another window, and g.newsWindow then refers to the newest.
    g.newsWindow = w;
    ShowWindow(w);
    GetKWWindowPtr(w)->modified = 0;
    return status;
}

void AdjustTextDocument(WindowRef window) {
    KWWindowRec* rec = GetKWWindowPtr(window);
    if (!rec || !rec->textEdit) return;
    TEHandle te = rec->textEdit;
    KWPortKeeper keep(window);
    TECalText(te);
    // The first line's height stands for every line here, so in text of mixed sizes the line
    // counts are approximate.
    const int16_t lh = LineHeightAt(te, 0);
    Rect port;
    GetPortBounds(GetWindowPort(window), &port);
    Rect view{port.top, port.left, int16_t(port.bottom - 15), int16_t(port.right - 15)};
    InsetRect(&view, 5, 5);
    // The view is cut to whole lines, at least one, so no line is sliced at the bottom. A port 300
    // high gives a view from 5 to 280; at 12 a line, 275 holds 22 lines, and the bottom becomes 5
    // + 264 = 269.
    view.bottom = int16_t(view.top + std::max(1, (view.bottom - view.top) / lh) * lh);
    // What the text drew under an earlier view goes with it.
    if (!EqualRect(&te->viewRect, &view)) EraseRect(&te->viewRect);
    te->viewRect = view;
    te->destRect.left = view.left;
    te->destRect.right = view.right;
    // The lines are broken again for the new width; without this nLines below would still count
    // those of the old one.
    TECalText(te);
    if (rec->vScroll) {
        int32_t lines = te->nLines + (EndsWithReturn(te) ? 1 : 0);
        int32_t fit = (view.bottom - view.top) / lh;
        int32_t maximum = std::max<int32_t>(0, lines - fit);
        // Keeps the reader's place where the text allows it. With view.top 5, destRect.top -55 and
        // 12 a line, the text is 5 lines down. If 24 lines remain and 22 fit, the maximum is 2, so
        // the value becomes 2 and destRect.top -19.
        int32_t value = std::clamp<int32_t>((view.top - te->destRect.top) / lh, 0, maximum);
        // The range is set before the value, because the Control Manager holds a value within the
        // range it has at that moment.
        SetControlMinimum(rec->vScroll, 0);
        SetControlMaximum(rec->vScroll, int16_t(std::min<int32_t>(maximum, INT16_MAX)));
        SetControlValue(rec->vScroll, int16_t(value));
        te->destRect.top = int16_t(view.top - value * lh);
        te->destRect.bottom = int16_t(te->destRect.top + (view.bottom - view.top));
    }
    TEUpdate(&view, te);
}

void TextScrollAction(ControlRef control, ControlPartCode part) {
    if (part == 0 || !control) return;
    WindowRef window = GetControlOwner(control);
    // Part 0 means that the pointer has left the part being pressed, so nothing moves until it
    // returns.
    KWWindowRec* rec = GetKWWindowPtr(window);
    if (!rec || !rec->textEdit) return;
    TEHandle te = rec->textEdit;
    const int16_t value = GetControlValue(control);
    const int16_t lh = LineHeightAt(te, value);
    // A page is one line less than the view holds, so a line of the old page stays in sight: 22
    // visible lines move by 21. It is at least 1, so that a tiny window still scrolls.
    const int16_t page = int16_t(std::max(1, (te->viewRect.bottom - te->viewRect.top) / lh - 1));
    int32_t next = value;
    switch (part) {
        case kControlUpButtonPart: next = value - 1; break;
        case kControlDownButtonPart: next = value + 1; break;
        case kControlPageUpPart: next = value - page; break;
        case kControlPageDownPart: next = value + page; break;
        default: return;
    }
    next = std::clamp<int32_t>(next, GetControlMinimum(control), GetControlMaximum(control));
    // At either end of the range nothing changes, so nothing is redrawn.
    if (next == value) return;
    SetControlValue(control, int16_t(next));
    KWPortKeeper keep(window);
    // Positive amounts move the text down, hence old minus new: from 5 to 6 at 12 a line gives
    // -12, and the text goes up by one line.
    TEPinScroll(0, int16_t((value - next) * lh), te);
}

void KWTextContentClick(WindowRef window, KWWindowRec* rec, const EventRecord* event) {
    if (!rec || !rec->textEdit || !event) return;
    // GlobalToLocal converts for the current port, so this window's must be set before the point
    // is compared with the view.
    SetPortWindowPort(window);
    Point p = event->where;
    GlobalToLocal(&p);
    // Clicks outside the text view are ignored here; with shift down the click extends the
    // selection.
    if (PtInRect(p, &rec->textEdit->viewRect)) TEClick(p, (event->modifiers & shiftKey) != 0, rec->textEdit);
}

void KWActivateText(KWWindowRec* rec, Boolean active) {
    if (!rec || !rec->textEdit) return;
    active ? TEActivate(rec->textEdit) : TEDeactivate(rec->textEdit);
}
