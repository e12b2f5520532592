// News windows: each reply line goes to the one window that holds its request id under its
// exact title; a window closed or reused meanwhile takes nothing, and no text passes 32,767.
#include "feed/news.h"

#include <cstring>
#include <string>
#include <vector>

#include "feed/messages.h"
#include "feed/requests.h"
#include "feed/transport.h"
#include "foundation/status.h"
#include "platform/datetime.h"
#include "platform/pstring.h"
#include "platform/quickdraw.h"
#include "platform/textedit.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "ui/errors.h"
#include "ui/textwindows.h"
#include "ui/windows.h"

namespace {
// A window title doubles as a lookup key: the code that opens a window and the code that files its
// replies build the title from the same constant, and NewsCopyMade tests this one as a prefix.
constexpr char kHistoryTitle[] = "Search News for\xC9";
constexpr char kSpecialTitle[] = "Newsworthy\xC9";
constexpr char kToday[] = "Searching Today's News";
constexpr char kHistorical[] = "Searching Historical News";
constexpr int kStoryDigitsMax = 9;  // a u32 request id holds every 9-digit number

// Builds a length-prefixed title from a fixed head and an optional length-prefixed tail; a null
// tail leaves the head alone.
void Title(const char* head, ConstStr255Param tail, Str255 out) {
    out[0] = 0;
    AppendCString(out, head);
    if (tail) AppendPBytes(out, tail + 1, tail[0]);
}

// Gives null for a null window, a window without a record or one without text. AppendLine,
// MakeRoom and ToTop use the text unchecked, so callers pass this test first.
KWWindowRec* TextRec(WindowRef w) {
    KWWindowRec* r = w ? GetKWWindowPtr(w) : nullptr;
    return r && r->textEdit ? r : nullptr;
}

// Compares the pointer with the windows in the list and never reads through target, so a pointer
// kept after its window closed can still be tested.
bool IsOpen(WindowRef target) {
    for (WindowRef w = g.firstWindow; w; w = GetKWWindowPtr(w) ? GetKWWindowPtr(w)->nextWindow : nullptr)
        if (w == target) return true;
    return false;
}

// Moves the insertion point to the end before inserting. With n of zero or less a bare return
// still goes in, which keeps blank lines.
void AppendLine(WindowRef w, const uint8_t* text, int n) {
    TEHandle te = GetKWWindowPtr(w)->textEdit;
    SetPortWindowPort(w);
    TESetSelect(te->teLength, te->teLength, te);
    if (n > 0) TEInsert(text, n, te);
    TEInsert("\r", 1, te);
}
void AppendLine(WindowRef w, const char* text) {
    AppendLine(w, reinterpret_cast<const uint8_t*>(text), int(std::strlen(text)));
}

// Room for n more characters and a return: the end of the text goes first.
void MakeRoom(WindowRef w, int n) {
    TEHandle te = GetKWWindowPtr(w)->textEdit;
    if (te->teLength + n <= kNewsTextLimit) return;
    // Cutting here leaves kNewsTextLimit - n characters, so n more bring the text exactly to the
    // limit. When n exceeds the limit the start is held at 0 and the whole text goes.
    int32_t from = kNewsTextLimit - n;
    if (from < 0) from = 0;
    SetPortWindowPort(w);
    TESetSelect(from, te->teLength, te);
    TEDelete(te);
}

void ToTop(WindowRef w) {
    TEHandle te = GetKWWindowPtr(w)->textEdit;
    AdjustTextDocument(w);
    TESetSelect(0, 0, te);
    // Shifts the text so that its top meets the top of the view: with the view at 10 and the text
    // at -90, the shift is +100.
    OffsetRect(&te->destRect, 0, int16_t(te->viewRect.top - te->destRect.top));
    AdjustTextDocument(w);
}

// A story or special-story line: appended only while the text stays below the limit.
void AppendStoryLine(WindowRef w, const NewsLine& n, bool show) {
    // A line that does not fit is dropped and the earlier text stays, the reverse of MakeRoom. The
    // last-line step below runs even then, so a long story still ends at its top and, if asked, is
    // shown.
    TEHandle te = GetKWWindowPtr(w)->textEdit;
    if (te->teLength + n.textLength + 1 < kTEMaxLength) AppendLine(w, n.text, n.textLength);
    if (n.lastLine == 1) {
        ToTop(w);
        if (show) ShowWindow(w);
    } else {
        AdjustTextDocument(w);
    }
}

// Empties a reused window's text, or makes a new one; the record's request id is set.
WindowRef NewsWindow(ConstStr255Param title, int32_t id, OSErr* status) {
    *status = noErr;
    WindowRef w = FindNewsWindow(title, id);
    if (KWWindowRec* r = TextRec(w)) {
        SetPortWindowPort(w);
        TESetText("", 0, r->textEdit);
        AdjustTextDocument(w);
    } else {
        w = KWMakeHeadlineWindow(title, status);
        if (!w) return nullptr;
        // A new window without a text record is closed again here, so callers get either null with
        // a status or a window that can take text.
        if (!TextRec(w)) {
            CloseAnyWindow(w);
            *status = errNoTextWindow;
            return nullptr;
        }
    }
    KWWindowRec* r = GetKWWindowPtr(w);
    // The record's intradaySlot carries the request id in news windows; Lookup compares it with
    // the id of an arriving reply.
    r->intradaySlot = id;
    r->hasFile = 0;
    r->modified = 0;
    return w;
}

// The capacity includes the length byte and must be at least 1. A longer string is cut: 20
// characters into 16 bytes keep 15.
void CopyP(ConstStr255Param from, uint8_t* to, size_t capacity) {
    size_t n = from[0] < capacity - 1 ? from[0] : capacity - 1;
    std::memcpy(to + 1, from + 1, n);
    to[0] = uint8_t(n);
}

// Searches without selecting anything. Kind, id and title must all match, the title byte for byte;
// kAnyWindowId waives the id test.
WindowRef Lookup(ConstStr255Param title, int32_t id) {
    for (WindowRef w = g.firstWindow; w;) {
        KWWindowRec* r = GetKWWindowPtr(w);
        if (!r) break;
        if (r->windowKind == kindText && (id == kAnyWindowId || r->intradaySlot == id)) {
            Str255 t;
            GetWTitle(w, t);
            if (t[0] == title[0] && std::memcmp(t + 1, title + 1, title[0]) == 0) return w;
        }
        w = r->nextWindow;
    }
    return nullptr;
}

// An empty text does not count as digits.
bool IsDigits(const uint8_t* s, int n) {
    for (int i = 0; i < n; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return n > 0;
}
}  // namespace

// Unlike Lookup, this also selects the window it finds, so filing a reply line through it selects
// that line's window.
WindowRef FindNewsWindow(ConstStr255Param title, int32_t id) {
    WindowRef w = Lookup(title, id);
    if (w) SelectWindow(w);
    return w;
}

// The session's running headlines, newest first, one return after each, as the headlines
// window shows them: a window opened late shows what came before it.
std::string& KeptHeadlines() {
    static std::string kept;
    return kept;
}

void ForgetHeadlines() { KeptHeadlines().clear(); }

void ShowKeptHeadlines(WindowRef w) {
    KWWindowRec* r = TextRec(w);
    if (!r) return;
    SetPortWindowPort(w);
    const std::string& kept = KeptHeadlines();
    // Replaces the whole text. HeadlinesIn cuts the kept string to kNewsTextLimit, so the string
    // fits here.
    TESetText(kept.data(), int32_t(kept.size()), r->textEdit);
    TESetSelect(0, 0, r->textEdit);
    AdjustTextDocument(w);
}

void HeadlinesIn() {
    FeedTakenReply t;
    if (!fdTakeResponse(&t)) return;
    NewsLine n;
    if (!fdDecodeHeadline(t.msg, t.length, &n)) return;
    std::string& kept = KeptHeadlines();
    // The return goes in first and the headline then goes before it: with "B\r" kept, headline "A"
    // gives "\rB\r" and then "A\rB\r". The cut below drops the oldest characters. Keeping comes
    // before the window tests, so a closed window loses no headline.
    kept.insert(0, "\r");
    if (n.textLength > 0) kept.insert(0, reinterpret_cast<const char*>(n.text), size_t(n.textLength));
    if (kept.size() > size_t(kNewsTextLimit)) kept.resize(size_t(kNewsTextLimit));
    WindowRef w = g.newsWindow;
    if (!w || !IsOpen(w) || !TextRec(w)) return;
    TEHandle te = GetKWWindowPtr(w)->textEdit;
    MakeRoom(w, n.textLength + 1);
    SetPortWindowPort(w);
    TESetSelect(0, 0, te);
    TEInsert("\r", 1, te);
    // The insertion point goes back to 0 because it follows the return just inserted; the headline
    // has to stand before that return.
    TESetSelect(0, 0, te);
    if (n.textLength > 0) TEInsert(n.text, n.textLength, te);
    TESetSelect(0, 0, te);
    AdjustTextDocument(w);
}

// Files lines of both stages of a security's search, which share one id and one window. Today's
// stage arrives as kFeedStory; its last line is replaced by the historical notice and starts the
// history request. The last line of the history stage scrolls the window to its top.
void HeadHistoryIn(SecurityRec* entry, int16_t type, uint32_t requestId) {
    FeedTakenReply t;
    if (!fdTakeResponse(&t) || !entry) return;
    NewsLine n;
    if (!fdDecodeNewsLineAs(t.msg, t.length, true, &n)) return;
    Str255 title;
    Title(kHistoryTitle, entry->name, title);
    WindowRef w = FindNewsWindow(title, int32_t(requestId));
    if (!TextRec(w)) return;
    ShowWindow(w);
    const bool todayEnds = type == kFeedStory && n.lastLine == 1;
    if (todayEnds) {
        AppendLine(w, kHistorical);
    } else {
        MakeRoom(w, n.textLength + 1);
        AppendLine(w, n.text, n.textLength);
    }
    AdjustTextDocument(w);
    if (todayEnds) g.feedResult = fdRequestNewsHistory(requestId, entry->symbol);
    else if (n.lastLine == 1) ToTop(w);
}

void StoryIn() {
    FeedTakenReply t;
    if (!fdTakeResponse(&t)) return;
    NewsLine n;
    if (!fdDecodeNewsLineAs(t.msg, t.length, false, &n) || n.status != kServerNoError) return;
    // Holds the id to nine digits, the longest number CheckScrap accepts, and within the range of
    // the signed window id.
    if (n.requestId > 999999999u) return;
    Str255 title;
    NumToString(int32_t(n.requestId), title);
    WindowRef w = FindNewsWindow(title, int32_t(n.requestId));
    // No showing is needed at the last line, since CheckScrap shows the window once its request
    // succeeds.
    if (TextRec(w)) AppendStoryLine(w, n, false);
}

// A story number can equal a security-news id, so the id alone cannot tell them apart. An open
// window with the security's history title and this id decides for news; otherwise the line is
// read as a story, whose text is one character longer for the same length byte.
void SecurityNewsOrStoryIn(SecurityRec* entry, uint32_t requestId) {
    if (entry) {
        Str255 title;
        Title(kHistoryTitle, entry->name, title);
        if (Lookup(title, int32_t(requestId))) return HeadHistoryIn(entry, kFeedStory, requestId);
    }
    StoryIn();
}

void SpecialStoryIn(SecurityRec* entry) {
    FeedTakenReply t;
    if (!fdTakeResponse(&t) || !entry) return;
    NewsLine n;
    if (!fdDecodeNewsLineAs(t.msg, t.length, false, &n)) return;
    Str255 title;
    Title(kSpecialTitle, entry->symbol, title);
    // The id here is the one CheckScrap gave the window: the security's news id plus 500.
    WindowRef w = FindNewsWindow(title, int32_t(n.requestId));
    if (TextRec(w)) AppendStoryLine(w, n, true);
}

void FindNewsIn() {
    FeedTakenReply t;
    if (!fdTakeResponse(&t)) return;
    KWWindowRec* find = g.findDialog ? GetKWWindowPtr(g.findDialog) : nullptr;
    // The target is the window right after the find dialog in the window list; its kind and
    // request id are checked before it takes text.
    WindowRef w = find ? find->nextWindow : nullptr;
    if (!w || !IsOpen(w)) return;
    KWWindowRec* r = TextRec(w);
    if (!r || r->windowKind != kindText || r->intradaySlot != kFindNewsRequestId) return;
    NewsLine n;
    if (!fdDecodeNewsLineAs(t.msg, t.length, false, &n)) return;
    AppendStoryLine(w, n, true);
}

OSErr StartNewsHistory(SecurityRec* entry) {
    if (!entry || entry->kind != kKindStock) return errStocksOnly;
    // The news ids carry slots 1..500 only; a higher slot's replies would reach another window.
    if (entry->slot < 1) return errNoIntradaySlot;
    if (entry->slot > 500) return errNewsSlotTooHigh;
    // Slot 42 gets kNewsHistoryBase + 42, and its special story later gets kNewsHistoryBase + 542,
    // so the two ranges of 500 do not overlap.
    const int32_t id = kNewsHistoryBase + entry->slot;
    Str255 title;
    Title(kHistoryTitle, entry->name, title);
    OSErr status;
    WindowRef w = NewsWindow(title, id, &status);
    if (!w) return status;
    KWWindowRec* r = GetKWWindowPtr(w);
    r->noSavePrompt = 1;
    // CheckScrap builds the special story's title from this copy of the symbol.
    CopyP(entry->symbol, r->symbolText, sizeof r->symbolText);
    AppendLine(w, kToday);
    AdjustTextDocument(w);
    ShowWindow(w);
    SelectWindow(w);
    FeedSymbolField field;
    g.feedResult = BuildSymbol(entry->symbol, field) ? fdAskForStory(uint32_t(id), field) : kFeedBadField;
    // The status tells about the window; the outcome of the request is in g.feedResult.
    return status;
}

// Turns a copied news reference into a request and a window for its reply. Mode 0 accepts a story
// number; the other mode also accepts a 14- or 15-character code, told by a digit at a fixed
// position, and needs the record of a security's news window.
void CheckScrap(int16_t mode, KWWindowRec* record) {
    std::vector<uint8_t> clip;
    KWGetClipboard(&clip, nullptr);
    const int len = int(clip.size());
    if (len != 5 && len != 6 && len != 14 && len != 15) return;
    // History mode belongs to a security's news window, whose id leads to the special story's.
    if (mode != 0 && (!record || record->intradaySlot <= kNewsHistoryBase || record->intradaySlot > kSpecialStoryBase))
        return;
    std::vector<uint8_t> text = clip;
    bool story = mode == 0;
    if (!story) {
        // A 5- or 6-character text has no code position to test: it is a story number.
        const int at = len == 15 ? 7 : 6;  // character 8 or 7, 0-based
        if (len <= 6 || text[size_t(at)] < '0' || text[size_t(at)] > '9') {
            story = true;
            // Keeps the leading story number. In the 14-character "12345 ABCDEFGH", character 7 is
            // no digit and character 6 is a space, so "12345" remains.
            if (len > 6) text.resize(text[size_t(at - 1)] == ' ' ? 5 : 6);
        }
    }
    if (story && !IsDigits(text.data(), int(text.size()))) return;
    // Removes one leading zero, from codes as well. "012345" becomes "12345", the form NumToString
    // gives when StoryIn looks for the window.
    if (!text.empty() && text[0] == '0') text.erase(text.begin());
    if (story && (text.empty() || int(text.size()) > kStoryDigitsMax)) return;

    Str255 title, copied;
    copied[0] = 0;
    AppendPBytes(copied, text.data(), int(text.size()));
    int32_t id;
    if (story) {
        StringToNum(copied, &id);
        CopyP(copied, title, sizeof title);
    } else {
        Title(kSpecialTitle, record->symbolText, title);
        // Closes an earlier special story of the same symbol, whatever its id, so that one window
        // bears the title SpecialStoryIn looks for.
        if (WindowRef old = FindNewsWindow(title, kAnyWindowId)) CloseAnyWindow(old);
        id = record->intradaySlot + 500;
    }
    OSErr status;
    WindowRef w = KWMakeHeadlineWindow(title, &status);
    if (!w || !TextRec(w)) {
        if (w) CloseAnyWindow(w);
        ErrorHandler(errNoTextWindow);
        return;
    }
    // The id must be in place before the request goes out, because replies find their window by
    // it.
    GetKWWindowPtr(w)->intradaySlot = id;
    if (story) {
        FeedSymbolField field;
        g.feedResult = BuildSymbol(copied, field) ? fdAskForStory(uint32_t(id), field) : kFeedBadField;
    } else {
        g.feedResult = fdRequestNewsHistory(uint32_t(id), copied);
    }
    if (g.feedResult == kFeedOK) {
        ShowWindow(w);
        SelectWindow(w);
    } else {
        CloseAnyWindow(w);
    }
}

void NewsCopyMade(WindowRef w) {
    KWWindowRec* r = TextRec(w);
    if (!r) return;
    Str255 t;
    GetWTitle(w, t);
    const size_t head = sizeof kHistoryTitle - 1;
    // The id range alone is not enough: the title must also begin with the history head and have
    // something after it. Other windows fall through to the test for the headlines and find-news
    // windows, which take plain story numbers.
    const bool history = r->intradaySlot > kNewsHistoryBase && r->intradaySlot <= kSpecialStoryBase && t[0] > head &&
                         std::memcmp(t + 1, kHistoryTitle, head) == 0;
    if (history) CheckScrap(1, r);
    else if (w == g.newsWindow || r->intradaySlot == kFindNewsRequestId) CheckScrap(0, nullptr);
}
