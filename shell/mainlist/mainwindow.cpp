// The main list window's creation: its record and list block, the column widths and saved
// bounds from the preferences, and the splash shown while the program comes up.
#include <algorithm>
#include <new>

#include "database/listblock.h"
#include "database/listrows.h"
#include "records/securityrec.h"
#include "foundation/resfile.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "shell/mainlist/mainlist.h"
#include "platform/bigendian.h"
#include "ui/windows.h"
#include "records/resourceids.h"

namespace {
// Brings up the main list window. InitMainWindow allocates a record and its list block, fills the
// column widths, picks the frame from the saved bounds or the default, and attaches the record to
// the window. Until the window exists, each failure frees what was allocated and returns
// errNoMainWindow. The splash then runs its own short event loop before the list is shown, so the
// call returns only after the splash has gone.
constexpr int kStoredWidths = 20;  // 40 bytes of 'GNRL' 2023
constexpr int kDefaultWidths = 14;

// The stored form is twenty big-endian 16-bit numbers, so bytes 0x00 0x0C at offset 6 give
// columnWidths[3] = 12. If the load fails, only entries 1 to 14 are set; the others keep what
// NewListBlock gave them.
void LoadColumnWidths(ListBlock* block) {
    uint8_t bytes[2 * kStoredWidths] = {};
    if (LoadArray(g.prefsResFile, kGNRLType, sizeof bytes, kColumnWidthsID, bytes) == noErr) {
        for (int i = 0; i < kStoredWidths; ++i) block->columnWidths[i] = GetI16BE(bytes + 2 * i);
        return;
    }
    for (int i = 1; i <= kDefaultWidths; ++i) block->columnWidths[i] = 8;
}

void PaletteColours(int16_t back, int16_t fore) {
    if (!g.palette) return;
    KWSetCurrentPalette(g.palette);
    PmBackColor(back);
    PmForeColor(fore);
}
}  // namespace

// Trims the rectangle to the screen without moving it, so an overhanging window gets smaller. With
// a screen 1024 wide, left 900 and right 1300 become 900 and 1024. Merely touching an edge counts
// as being off the screen.
Rect KWClampMainBounds(Rect b, Rect s) {
    // Nothing of the window on the screen: the saved place belongs to a screen now gone.
    if (b.right <= s.left || b.left >= s.right || b.bottom <= s.top || b.top >= s.bottom) return kMainDefaultRect;
    b.top = std::max(b.top, s.top);
    b.bottom = std::min(b.bottom, s.bottom);
    b.left = std::max(b.left, s.left);
    b.right = std::min(b.right, s.right);
    return b;
}

OSErr InitMainWindow() {
    auto* rec = new (std::nothrow) KWWindowRec{};
    if (!rec) return errNoMainWindow;
    rec->listBlock = NewListBlock();
    if (!rec->listBlock) {
        delete rec;
        return errNoMainWindow;
    }
    rec->hasFile = 0;
    rec->signature = kProgramSignature;
    rec->periodicity = 16;
    LoadColumnWidths(rec->listBlock);

    WindowRef w = nullptr;
    const WindowAttributes attrs = kWindowCloseBoxAttribute | kWindowFullZoomAttribute | kWindowCollapseBoxAttribute |
                                   kWindowResizableAttribute | kWindowInWindowMenuAttribute;
    Rect frame = kMainDefaultRect;
    Rect screen = g.screenRect;
    if (EmptyRect(&screen)) GetMainScreenRect(&screen);
    // A saved frame: the window is made there, at its size, instead of at the default size
    // and then moved and sized again.
    uint8_t saved[8];
    const bool hasSaved = LoadArray(g.prefsResFile, kWindType, sizeof saved, kMainBoundsID, saved) == noErr;
    Rect placed{};
    if (hasSaved) {
        Rect b{GetI16BE(saved), GetI16BE(saved + 2), GetI16BE(saved + 4), GetI16BE(saved + 6)};
        rec->bounds = placed = KWClampMainBounds(b, screen);
        // Failure of either step leaves w null, which sends control on to the creation at the
        // default frame below.
        if (!KWPlaceNewWindowBounds(&placed) ||
            KWCreateWindowInFrame(kDocumentWindowClass, attrs, &placed, &w) != noErr)
            w = nullptr;
    }
    if (!w && (CreateNewWindow(kDocumentWindowClass, attrs, &frame, &w) != noErr || !w)) {
        // The block goes first, because the pointer to it is inside the record.
        DisposeListBlock(rec->listBlock);
        delete rec;
        return errNoMainWindow;
    }
    SetWRefCon(w, rec);

    if (!hasSaved) {
        rec->bounds = frame;
        if (rec->bounds.bottom > screen.bottom) {
            rec->bounds.bottom = screen.bottom;
            SetNewWindowBounds(w, rec->bounds);
        }
    }
    // Worked out after the bottom has been trimmed, so it follows the record's final bounds: top
    // 40 and bottom 440 give 380.
    rec->contentHeight = int16_t(rec->bounds.bottom - rec->bounds.top - 20);
    rec->contentWidth = int16_t(rec->bounds.right - rec->bounds.left - 20);
    rec->windowKind = kindMainList;
    ListBlock* block = rec->listBlock;
    SetEntryCount(block, 0);
    block->topRow = 1;
    block->currentRow = 0;
    block->rankColumn = 0;
    SetMainLables(block->columnWidths, block->entries[0].rowLine);
    NewSetMainLables(block, rec->columnRects);

    g.mainWindow = w;
    SplashTheScreen(120);
    ShowWindow(w);
    // The font calls below act on the current port, so the window's port has to be set before
    // them.
    SetPortWindowPort(w);
    TextFont(g.monacoFont ? g.monacoFont : int16_t(kFontIDMonaco));
    TextSize(9);
    (void)MakeScrollBar(w, 1);
    (void)MakeScrollBar(w, 0);
    return noErr;
}

void SplashTheScreen(uint32_t ticks) {
    if (g.appResFile != kNoResFile) UseResFile(g.appResFile);
    PicHandle pict = GetPicture(kSplashPictID);
    Rect frame{0, 0, 260, 400};
    if (pict) {
        QDGetPictureBounds(pict, &frame);
        OffsetRect(&frame, int16_t(-frame.left), int16_t(-frame.top));
    }
    WindowRef splash = nullptr;
    // Made where it will stand, at the picture's size: a frameless window's frame is its content,
    // and no first backing image is made only to be replaced.
    Rect at{0, 0, 260, 400};
    if (!EmptyRect(&frame)) at = CenteredOnMain(frame);
    if (CreateNewWindow(kPlainWindowClass, kWindowNoAttributes, &at, &splash) != noErr || !splash) {
        if (pict) KillPicture(pict);
        return;
    }
    Str255 version{};
    if (Handle vers = Get1Resource(kVersType, 1)) {
        const std::vector<uint8_t>& d = vers->data;
        // In a 'vers' resource the short version is a Pascal string at offset 6. A length byte of
        // 5 needs 12 bytes in all, and 6 are copied, the length byte included; with less data the
        // version stays empty.
        if (d.size() > 6 && size_t(d[6]) + 7 <= d.size()) std::copy(d.begin() + 6, d.begin() + 7 + d[6], version);
        ReleaseResource(vers);
    }
    Rect made;
    (void)GetWindowBounds(splash, kWindowStructureRgn, &made);
    if (!EqualRect(&made, &at)) CenterOnMain(splash, frame);  // a frame the window system added
    ShowWindow(splash);
    {
        KWPortKeeper keep(splash);
        PaletteColours(33, 23);
        if (pict) {
            DrawPicture(pict, &frame);
            KillPicture(pict);
        }
        KWTextBox(splash, version, Rect{275, 240, 290, 440}, teCenter);
        KWFlushWindows();
        const uint32_t start = TickCount();
        EventRecord event;
        // A click, key or disk event makes WaitNextEvent return true and ends the splash at once;
        // otherwise it returns after about 6 ticks and the elapsed time is tested. The unsigned
        // difference survives a wrap of the tick counter: from 0xFFFFFFF0 to 0x10 is 32 ticks.
        while (!WaitNextEvent(mDownMask | keyDownMask | autoKeyMask | diskMask, &event, 6, nullptr))
            if (uint32_t(TickCount() - start) > ticks) break;
    }
    DisposeWindow(splash);
}
