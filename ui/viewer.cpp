// The report viewer: the file's bytes at offset 1 of one block, a big-endian table of its
// line ends in the program's temporary folder, one read of four bytes to reach any line.
#include "ui/viewer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "database/textload.h"
#include "foundation/fileutil.h"
#include "foundation/status.h"
#include "foundation/strings.h"
#include "platform/bigendian.h"
#include "platform/cursors.h"
#include "platform/files.h"
#include "platform/menus.h"
#include "platform/quickdraw.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/menuitems.h"
#include "ui/textwindows.h"
#include "ui/windows.h"

namespace {
// Baseline of the first visible line; row k of the view sits at 25 + (k - 1) * pitch, so a pitch
// of 14 gives 25, 39, 53.
constexpr int16_t kFirstBaseline = 25;
constexpr int16_t kLineLeft = 5;
// A longer line is drawn cut at 255 bytes, but DrawLineAfter still returns its real end, so the
// next line starts in the right place.
constexpr int32_t kMaxLineChars = 255;
// At this limit the rounded block is 0x7FFFFF00 bytes, which still fits an int32_t.
constexpr int32_t kMaxFileBytes = 0x7FFFFE00;  // the block is the file plus 255, rounded to 32
constexpr int kMaxNameTries = 10000;

// The viewer keeps its own numbers in general fields of the window record; these return references
// so that callers can assign through them.
int32_t& FileLength(KWWindowRec* rec) { return rec->auxIndex; }
int32_t& LastLine(KWWindowRec* rec) { return rec->endRecord; }
// An unset size counts as 12 points. The 9 points set by GetCharsData give 11 pixels, the 12 set
// by HandleTextViewer give 14.
int16_t Pitch(const KWWindowRec* rec) { return int16_t((rec->textSize > 0 ? rec->textSize : 12) + 2); }

// Index entry k (0 = before the first line), -1 when it cannot be read.
int32_t Entry(KWWindowRec* rec, int32_t k) {
    uint8_t b[4];
    int32_t count = 4;
    // A short read counts as a failure too. Both callers take a negative offset as the sign to
    // draw nothing.
    if (KWReadAt(rec->dataRefNum, int64_t(k) * 4, &count, b) != noErr || count != 4) return -1;
    return int32_t(GetU32BE(b));
}

// Draws the line that starts after offset `start` at baseline y; returns the offset of its
// end (the last byte of its CR, LF or CR LF, or one past the last byte for a last line
// without one).
int32_t DrawLineAfter(KWWindowRec* rec, int32_t start, int16_t y) {
    const uint8_t* bytes = HandleBytes(rec->charsText);
    const int32_t L = FileLength(rec);
    int32_t p = start + 1;
    // A start at or beyond the last byte draws nothing and returns L + 1, so a further call is
    // harmless as well.
    if (!bytes || p > L) return L + 1;
    const int32_t end = KWFindLineBreak(bytes, p, L + 1);
    MoveTo(kLineLeft, y);
    DrawText(bytes + p, 0, int16_t(std::min(end - p, kMaxLineChars)));
    // With "ab", CR LF, "cd" (L = 6) a start of 0 draws "ab" and returns 4; a start of 4 draws
    // "cd" and returns 7, which is L + 1.
    return end <= L ? KWLineBreakLast(bytes, end, L + 1) : end;
}

void DrawOneLine(KWWindowRec* rec, int32_t line, int16_t y) {
    int32_t start = line <= 1 ? 0 : Entry(rec, line - 1);
    if (start < 0) return;
    // The clip stays on the text rectangle afterwards; CharsScrollAction widens it again before it
    // draws the bar.
    ClipRect(&rec->columnRects[kTextRect]);
    DrawLineAfter(rec, start, y);
}

// Index name: the file's name and the smallest free number, within 31 bytes.
void IndexName(ConstStr255Param fileName, int n, Str255 out) {
    char digits[12];
    int len = std::snprintf(digits, sizeof digits, "%d", n);
    // The number is kept whole and the name gives way: a 31-byte name with n = 12 keeps 29 bytes,
    // and the length byte becomes 31.
    int keep = std::min<int>(fileName[0], 31 - len);
    out[0] = uint8_t(keep + len);
    std::memcpy(out + 1, fileName + 1, size_t(keep));
    std::memcpy(out + 1 + keep, digits, size_t(len));
}

// Made exclusively: a name another process took meanwhile is never opened as ours.
[[nodiscard]] OSErr CreateIndex(KWWindowRec* rec, ConstStr255Param fileName) {
    int16_t vRef = 0;
    int32_t dirID = 0;
    OSErr err = FindFolder(kKWVolumeRefNum, kTemporaryFolderType, true, &vRef, &dirID);
    if (err != noErr) return errSomeDocumentsFailed;
    for (int n = 0; n < kMaxNameTries; ++n) {
        Str255 name;
        IndexName(fileName, n, name);
        FSSpec spec;
        err = FSMakeFSSpec(vRef, dirID, name, &spec);
        if (err == noErr) continue;  // taken
        // Here "file not found" is the good answer: the name is free and spec is filled in for
        // FSpCreate.
        if (err != fnfErr) return errSomeDocumentsFailed;
        err = FSpCreate(&spec, kProgramSignature, kStyleScrapType, 0);
        // The name was taken between the look-up and the creation, so the next number is tried.
        if (err == dupFNErr) continue;
        if (err != noErr) return errSomeDocumentsFailed;
        int16_t ref = 0;
        // A file that was made but can't be opened is deleted at once, because the record doesn't
        // name it yet and KWCloseViewerIndex couldn't find it.
        if (FSpOpenDF(&spec, fsRdWrPerm, &ref) != noErr) {
            (void)FSpDelete(&spec);
            return errSomeDocumentsFailed;
        }
        // From here on the record owns the index: KWCloseViewerIndex closes the reference and
        // deletes the file.
        rec->lineIndexSpec = spec;
        rec->dataRefNum = ref;
        return noErr;
    }
    return errSomeDocumentsFailed;
}
}  // namespace

OSErr GetCharsData(WindowRef window, FSSpec file, KWWindowRec* rec) {
    if (!window || !rec) return paramErr;
    SetPortWindowPort(window);
    TextFont(kFontIDMonaco);
    TextSize(9);
    rec->textSize = 9;
    // The old text goes before the new file is opened, and the field is nulled so that a failed
    // open leaves no stale handle for the drawing code.
    DisposeHandle(rec->charsText);
    rec->charsText = nullptr;
    int16_t data = 0;
    OSErr err = FSpOpenDF(&file, fsRdPerm, &data);
    if (err != noErr) return err;
    int32_t L = 0;
    err = GetEOF(data, &L);
    if (err == noErr && (L < 0 || L > kMaxFileBytes)) err = errNoMemory;
    if (err == noErr) {
        // The size is L + 255 rounded up to 32, so 100 bytes of text take 384. The text needs L +
        // 1, since offset 0 is left unused.
        rec->charsText = NewHandleClear(int32_t((int64_t(L) + 255 + 31) / 32 * 32));
        if (!rec->charsText) err = errNoMemory;
    }
    if (err == noErr && L > 0) {
        int32_t count = L;
        // The text starts at offset 1 so that 0 can mean "before the first line", and every line
        // starts one byte after an index entry.
        err = KWReadAt(data, 0, &count, HandleBytes(rec->charsText) + 1);
        // A file that yields fewer bytes than its length is refused rather than shown with a tail
        // of zeros.
        if (err == noErr && count != L) err = eofErr;
    }
    (void)FSClose(data);  // read only
    if (err != noErr) {
        DisposeHandle(rec->charsText);
        rec->charsText = nullptr;
        return err;
    }
    FileLength(rec) = L;
    // If this or the write below fails, the loaded text stays in the record; HandleTextViewer then
    // closes the window.
    err = CreateIndex(rec, file.name);
    if (err != noErr) return err;
    // Entry 0, each line end's offset, then the length; a last line without an end is a line.
    const uint8_t* bytes = HandleBytes(rec->charsText);
    std::vector<uint8_t> index;
    // A first guess of one line per 32 bytes, plus 16 entries; shorter lines just make the vector
    // grow.
    index.reserve(size_t(L / 32 + 16) * 4);
    auto put = [&index](int32_t v) {
        uint8_t b[4];
        // The byte order must match Entry, which reads the four bytes back with GetU32BE.
        PutU32BE(b, uint32_t(v));
        index.insert(index.end(), b, b + 4);
    };
    put(0);
    int32_t count = 0;
    // A line ends at CR, LF or CR LF; the entry is the last byte of its end.
    for (int32_t p = 1; p <= L;) {
        int32_t at = KWFindLineBreak(bytes, p, L + 1);
        // No further line end was found; what remains, if anything, is counted after the loop.
        if (at > L) break;
        at = KWLineBreakLast(bytes, at, L + 1);
        put(at);
        ++count;
        p = at + 1;
    }
    // "ab", CR, "cd" gives entries 0, 3, 5 and two lines; "ab", CR gives 0, 3, 3 and one line. An
    // empty file gives 0, 0 and no lines.
    if (L > 0 && bytes[L] != '\r' && bytes[L] != '\n') ++count;
    put(L);
    int32_t n = int32_t(index.size());
    err = FSWrite(rec->dataRefNum, &n, index.data());
    if (err != noErr) return err;
    // The count and first line are set only once the whole index is on disk, since drawing line n
    // relies on entry n - 1.
    ViewerLineCount(rec) = count;
    ViewerFirstLine(rec) = 1;
    return noErr;
}

// Draws from the first visible line downwards and records what fitted. The index is read at most
// once, for the first line; each later start is the end that DrawLineAfter returned. Nothing is
// erased here, so callers that move the first line erase the text rectangle beforehand.
void AdjustCharsDocument(WindowRef window, KWWindowRec* rec) {
    if (!rec) rec = GetKWWindowPtr(window);
    if (!window || !rec || !rec->charsText) return;
    KWPortKeeper keep(window);
    Rect port;
    GetPortBounds(GetWindowPort(window), &port);
    int32_t f = ViewerFirstLine(rec);
    int32_t start = 0;
    if (f <= 1) f = 1;
    else start = Entry(rec, f - 1);
    TextFont(kFontIDMonaco);
    TextSize(rec->textSize);
    if (!EmptyRect(&rec->columnRects[kTextRect])) ClipRect(&rec->columnRects[kTextRect]);
    const int16_t pitch = Pitch(rec);
    int32_t line = f;
    int16_t shown = 0;
    // With a port bottom of 200 and a pitch of 14 the last baseline is 179, below the limit of
    // 184, so 12 lines are shown. A failed index read leaves start negative and the loop doesn't
    // run.
    for (int32_t y = kFirstBaseline; start >= 0 && line <= ViewerLineCount(rec) && y < port.bottom - 16; y += pitch) {
        start = DrawLineAfter(rec, start, int16_t(y));
        ++line;
        ++shown;
    }
    // When nothing was drawn this is one less than the first line, and the number shown is 0.
    LastLine(rec) = line - 1;
    ViewerLinesShown(rec) = shown;
    // The clip is opened to the whole port again, so that the scroll bar can be drawn.
    ClipRect(&port);
}

// Runs repeatedly while an arrow or page area is held, and once per wheel step from HandleWheel.
// An arrow shifts the pixels and draws just the uncovered line; a page redraws the whole text.
// Part 0 means the pointer has left the part, and nothing moves.
void CharsScrollAction(ControlRef control, ControlPartCode part) {
    if (part == 0 || !control) return;
    WindowRef window = GetControlOwner(control);
    KWWindowRec* rec = GetKWWindowPtr(window);
    if (!rec || !rec->charsText) return;
    KWPortKeeper keep(window);
    Rect port;
    GetPortBounds(GetWindowPort(window), &port);
    const int16_t pitch = Pitch(rec);
    Rect area{15, port.left, int16_t(port.bottom - 16), int16_t(port.right - 15)};
    while (area.bottom > area.top && (area.bottom - 17) % pitch != 0) --area.bottom;
    const int32_t maximum = ViewerLastFirstLine(rec);
    int32_t value = GetControlValue(control);
    TextFont(kFontIDMonaco);
    TextSize(rec->textSize);
    if (part == kControlUpButtonPart || part == kControlDownButtonPart) {
        RgnHandle left = NewRgn();
        if (part == kControlUpButtonPart && value > 1) {
            --value;
            if (ViewerFirstLine(rec) > 1) {
                ScrollRect(&area, 0, pitch, left);
                // First and last line move together, so the number of lines shown stays the same;
                // the new first line is then drawn in the freed top row.
                --ViewerFirstLine(rec);
                --LastLine(rec);
                DrawOneLine(rec, ViewerFirstLine(rec), kFirstBaseline);
            }
        } else if (part == kControlDownButtonPart && value < maximum) {
            ++ViewerFirstLine(rec);
            ++LastLine(rec);
            ScrollRect(&area, 0, int16_t(-pitch), left);
            // Baseline of the bottom row: 12 lines at a pitch of 14 give 25 + 11 * 14 = 179.
            int16_t y = int16_t(kFirstBaseline + (ViewerLinesShown(rec) - 1) * pitch);
            DrawOneLine(rec, LastLine(rec), y);
            ++value;
        }
        DisposeRgn(left);
        // DrawOneLine has narrowed the clip to the text, and the bar lies outside it.
        ClipRect(&port);
        SetControlValue(control, int16_t(value));
        Draw1Control(control);
    } else if (part == kControlPageUpPart || part == kControlPageDownPart) {
        const int32_t step = std::max<int32_t>(1, ViewerLinesShown(rec) - 1);
        int32_t next = std::clamp<int32_t>(value + (part == kControlPageUpPart ? -step : step), 1, maximum);
        if (next != value) {
            SetControlValue(control, int16_t(next));
            Draw1Control(control);
            // The first line moves by the distance the bar's value moved, instead of being copied
            // from the value.
            ViewerFirstLine(rec) = std::clamp<int32_t>(ViewerFirstLine(rec) + (next - value), 1, ViewerLineCount(rec));
            EraseRect(&rec->columnRects[kTextRect]);
            AdjustCharsDocument(window, rec);
        } else {
            Draw1Control(control);
        }
    }
}

// 0x1E is the up arrow and 0x1F the down arrow; other keys are ignored. A page here is the full
// number of lines shown, without the line of overlap that the bar's page areas keep.
void KWViewerKey(WindowRef window, KWWindowRec* rec, uint8_t ch, Boolean page) {
    if (!rec || (ch != 0x1E && ch != 0x1F)) return;
    const int32_t step = page ? ViewerLinesShown(rec) : 1;
    int32_t first = ViewerFirstLine(rec);
    if (ch == 0x1F) first = std::min<int32_t>(first + step, ViewerLastFirstLine(rec));
    else first = first - step;
    // Applied after the upper limit, so the first line can't drop below 1.
    first = std::max<int32_t>(first, 1);
    if (first == ViewerFirstLine(rec)) return;
    ViewerFirstLine(rec) = first;
    SetPortWindowPort(window);
    EraseRect(&rec->columnRects[kTextRect]);
    AdjustCharsDocument(window, rec);
    // A control's value has 16 bits, so the bar stops at 32,767 while the first line can go
    // further.
    if (rec->vScroll) SetControlValue(rec->vScroll, int16_t(std::min<int32_t>(first, INT16_MAX)));
}

void KWCloseViewerIndex(KWWindowRec* rec) {
    // HandleTextViewer turns a plain text window into kindText, and such a record is left alone
    // here.
    if (!rec || rec->windowKind != kindReportViewer) return;
    if (rec->dataRefNum) (void)FSClose(rec->dataRefNum);  // a scratch index
    // Reference and name are cleared after use, so a second call does nothing.
    rec->dataRefNum = 0;
    if (rec->lineIndexSpec.name[0]) (void)FSpDelete(&rec->lineIndexSpec);
    rec->lineIndexSpec = FSSpec{};
}

// The file's creator picks the path: the program's own files get the line-indexed viewer, all
// others a styled text window.
OSErr HandleTextViewer(FSSpec file) {
    auto* rec = new (std::nothrow) KWWindowRec{};
    if (!rec) return errNoMemory;
    rec->fileSpec = file;
    rec->windowKind = kindReportViewer;
    CopyPStrings(file.name, rec->fileName);
    CopyPStrings(file.name, rec->title);
    OSType creator = 0;
    if (QVGetCreatorType(&file, &creator) != noErr) creator = 0;  // no sidecar: plain text
    rec->signature = creator;
    WindowRef w = CreateWindow(rec);
    if (!w) {
        // The record is deleted by hand only here, where no window exists; later failures go
        // through CloseAnyWindow.
        delete rec;
        return errNoTextWindow;
    }
    OSErr status;
    if (creator == kProgramSignature) {
        status = GetCharsData(w, file, rec);
        if (status == noErr && rec->charsText) {
            // Replaces the 9 points set by GetCharsData, and must come before the first drawing,
            // which takes its pitch from textSize.
            rec->textSize = 12;
            TextSize(12);
            rec->periodicity = kViewerPeriodicity;
            SetWTitle(w, rec->title);
            rec->hasFile = 1;
            Rect port;
            GetPortBounds(GetWindowPort(w), &port);
            Rect text{port.top, port.left, int16_t(port.bottom - 15), int16_t(port.right - 15)};
            InsetRect(&text, 5, 5);
            // A port of 400 by 500 (height by width) gives a text rectangle from 5, 5 to 380, 480.
            // It must be set before AdjustCharsDocument, which clips to it.
            rec->columnRects[kTextRect] = rec->columnRects[kTextZoneRect] = text;
            AdjustCharsDocument(w, rec);
            ShowWindow(w);
            KWInvalRect(w);
            status = MakeScrollBar(w, 1);
            if (rec->vScroll) {
                SetControlMaximum(rec->vScroll, int16_t(std::min<int32_t>(ViewerLastFirstLine(rec), INT16_MAX)));
                SetControlMinimum(rec->vScroll, 1);
                SetControlValue(rec->vScroll, 1);
            }
            rec->contentHeight = 0;
            EnableMenuItem(g.menuFile, kFileCloseItem);
            rec->modified = rec->hasVolume = g.studyComputeOnly ? 1 : 0;
        }
    } else {
        status = GetTextData(file, rec);
        if (status == noErr) {
            // The kind changes only after the text has loaded; from then on HandleControls sends
            // scroll bar clicks to TextScrollAction.
            rec->windowKind = kindText;
            TextFont(kFontIDGeneva);
            TextSize(9);
            status = MakeScrollBar(w, 1);
            AdjustTextDocument(w);
            SetWTitle(w, rec->title);
            ShowWindow(w);
            rec->modified = 0;
        }
    }
    // This includes a scroll bar that couldn't be made, even though the window is already showing
    // by then.
    if (status != noErr) CloseAnyWindow(w);
    InitCursor();
    return status;
}
