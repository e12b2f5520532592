// Printing by window kind. Each page is drawn into an off-screen page of the paper's size
// while a picture records it, and the picture goes to the printer, so its text stays text.
#include "shell/menus/printing.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "charts/graph.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/cursors.h"
#include "platform/datetime.h"
#include "platform/menus.h"
#include "platform/pstring.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "platform/textedit.h"
#include "records/elements.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "shell/mainlist/mainlist.h"
#include "ui/textwindows.h"
#include "ui/windows.h"

namespace {
constexpr ResType kPrntType = FOUR_CC("Prnt");
constexpr int16_t kTextInset = 20, kFooterFont = 21, kFooterSize = 9, kTitleSize = 12;
const char kFooterText[] = "Charted with Orravel";

struct PageRect {
    int16_t top, left, bottom, right;
    int16_t Width() const { return int16_t(right - left); }
    int16_t Height() const { return int16_t(bottom - top); }
    Rect AsRect() const { return Rect{top, left, bottom, right}; }
};
PageRect Truncated(const double r[4]) { return PageRect{int16_t(r[0]), int16_t(r[1]), int16_t(r[2]), int16_t(r[3])}; }

// A page being drawn: an off-screen port of the page's size with a picture recording it.
struct PageDrawing {
    GWorldPtr world = nullptr;
    PicHandle picture = nullptr;
    CGrafPtr savedPort = nullptr;
    GDHandle savedDevice = nullptr;
    Rect frame{};
    explicit PageDrawing(const Rect& page) : frame(page) {
        GetGWorld(&savedPort, &savedDevice);
        Rect bounds{0, 0, std::max<int16_t>(page.bottom, 1), std::max<int16_t>(page.right, 1)};
        if (NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0) != 0 || !world) return;
        SetGWorld(world, nullptr);
        EraseRect(&bounds);
        picture = OpenPicture(&frame);
    }
    // The recorded page onto the printer's page: onto, or the page drawn when none.
    void PrintTo(KWPrintJob* job, const Rect* onto = nullptr) {
        if (picture) ClosePicture();
        if (picture) KWPrintPicture(job, picture, onto ? onto : &frame);
    }
    ~PageDrawing() {
        if (picture) KillPicture(picture);
        if (world) {
            SetGWorld(savedPort, savedDevice);
            DisposeGWorld(world);
        }
    }
};

// Lines first .. last of the text (1-based), the offset of the first from the text's top,
// and their height.
struct TextPage {
    int32_t first, last, top, height;
};

// Pages of at most pageHeight, each with at least one line (a taller line alone, clipped).
std::vector<TextPage> PaginateText(TEHandle te, int32_t pageHeight) {
    std::vector<TextPage> pages;
    const int32_t lines = te->nLines;
    int32_t top = 0;
    for (int32_t first = 1; first <= lines;) {
        int32_t last = first, height = TEGetHeight(first, first, te);
        while (last < lines) {
            int32_t next = TEGetHeight(last + 1, last + 1, te);
            if (height + next > pageHeight) break;
            height += next;
            ++last;
        }
        pages.push_back(TextPage{first, last, top, height});
        top += height;
        first = last + 1;
    }
    return pages;
}

// The text laid out to the printed width for the duration, its rectangles restored after.
struct TextForPrint {
    TEHandle te;
    Rect dest, view;
    bool active;
    TextForPrint(TEHandle t, const Rect& frame) : te(t), dest(t->destRect), view(t->viewRect), active(t->active) {
        te->destRect = frame;
        te->viewRect = frame;
        TECalText(te);
    }
    ~TextForPrint() {
        te->destRect = dest;
        te->viewRect = view;
        TECalText(te);
        if (active) TEActivate(te);
    }
};

Rect TextFrame(const double pageRect[4]) {
    Rect r = Truncated(pageRect).AsRect();
    InsetRect(&r, kTextInset, kTextInset);
    return r;
}

[[nodiscard]] OSErr ReadFormat(Handle h, KWPageFormat* f) {
    if (h && KWUnflattenPageFormat(h->data.data(), h->data.size(), f)) return noErr;
    KWDefaultPageFormat(f);
    return noErr;
}

void ListFont() {
    if (g.menuFont && g.listFontItem > 0) {
        Str255 name;
        GetMenuItemText(g.menuFont, g.listFontItem, name);
        if (name[0]) KWTextFontByName(name);
    }
    TextSize(MenuItemToSize(g.listSizeItem));
}

int16_t Year() {
    uint32_t secs = 0;
    GetDateTime(&secs);
    DateTimeRec d{};
    SecondsToDate(secs, &d);
    return d.year;
}

// The page the main list is drawn on: the paper's page, or, for a list wider than the paper,
// a larger page of the same proportions that prints scaled down onto it, so that every
// column reaches the paper whole.
PageRect ListDrawingPage(const KWWindowRec* main, const PageRect& page) {
    const int16_t n = int16_t(std::clamp<int>(g.listColumnCount, 1, kRecordRects - 1));
    const int32_t listWidth = main->columnRects[n].right + 2;  // with the rule right of the last column
    if (listWidth <= page.Width() || page.Width() <= 0) return page;
    const int32_t height = int32_t(int64_t(page.Height()) * listWidth / page.Width());
    return PageRect{page.top, page.left, int16_t(std::min<int32_t>(page.top + height, INT16_MAX)),
                    int16_t(std::min<int32_t>(page.left + listWidth, INT16_MAX))};
}

[[nodiscard]] OSErr PrintChart(WindowRef window, KWWindowRec* c, KWPrintJob* job, const PageRect& page) {
    if (OSErr err = KWPrintJobError(job)) return err;
    if (OSErr err = KWBeginPrintPage(job)) return err;
    g.printingChart = 1;
    {
        PageDrawing drawing(page.AsRect());
        c->contentHeight = int16_t(page.Height() - 20);
        c->contentWidth = page.Width();
        if (c->picture) KillPicture(c->picture);
        c->picture = nullptr;
        Graph(window);
        TextFont(kFooterFont);
        TextSize(kFooterSize);
        TextFace(normal);
        if (g.palette) KWSetCurrentPalette(g.palette);
        PmForeColor(g.elemColor[elemText]);
        Str255 footer, year;
        SetPString(footer, kFooterText);
        NumToString(Year(), year);
        CatDelimitPStrings(footer, year, ' ');
        MoveTo(int16_t(c->plotRight - 6 - StringWidth(footer)), int16_t(c->paneTop[0] - 6));
        DrawString(footer);
        TextSize(kTitleSize);
        TextFace(int16_t(bold | condense));
        // Its descenders end 4 points above the plot: a baseline there would set the title on
        // the top grid line whenever the scale's top falls on a grid step.
        FontInfo title;
        GetFontInfo(&title);
        MoveTo(int16_t((page.Width() - StringWidth(c->title)) / 2 + page.left),
               int16_t(c->plotTop - 4 - title.descent));
        DrawString(c->title);
        TextFace(normal);
        ForeColor(blackColor);
        drawing.PrintTo(job);
    }
    g.printingChart = 0;
    return KWEndPrintPage(job);
}

[[nodiscard]] OSErr PrintList(KWWindowRec* main, KWPrintJob* job, const PageRect& page,
                              const KWPrintSettings& settings) {
    ListBlock* b = main->listBlock;
    if (!b) return noErr;
    const int16_t savedTop = b->topRow, savedHeight = main->contentHeight, savedWidth = main->contentWidth;
    b->topRow = 1;
    OSErr err = noErr;
    const PageRect drawn = ListDrawingPage(main, page);
    const Rect paper = page.AsRect();
    for (int32_t number = 1; number <= settings.lastPage && b->topRow <= b->entryCount && !err; ++number) {
        if ((err = KWPrintJobError(job)) || (err = KWBeginPrintPage(job))) break;
        {
            PageDrawing drawing(drawn.AsRect());
            GrafPtr port = nullptr;
            GetPort(&port);  // not kept: the page's port, read to hand to the page drawers
            ListFont();
            for (; number < settings.firstPage && b->topRow <= b->entryCount; ++number) MainPageNoPrint(main, port);
            // The header spans the page, not the window.
            main->contentHeight = drawn.Height();
            main->contentWidth = drawn.Width();
            WriteMainHeader(main);
            MainPagePrint(main, port);
            drawing.PrintTo(job, &paper);
        }
        err = KWEndPrintPage(job);
    }
    b->topRow = savedTop;
    main->contentHeight = savedHeight;
    main->contentWidth = savedWidth;
    return err;
}
}  // namespace

void KWCurrentPageFormat(Handle h, KWPageFormat* f) { (void)ReadFormat(h, f); }

OSErr DoPageSetup() {
    InitCursor();
    KWPrintJob* job = KWNewPrintJob();
    OSErr err = DoPageSetupDialog(job, &g.pageFormat);
    KWDisposePrintJob(job);
    return err;
}

OSErr DoPageSetupDialog(KWPrintJob* job, Handle* pageFormat) {
    KWPageFormat format;
    if (!*pageFormat) {
        // The first set-up of a run starts from the one stored last, else the printer's own.
        Handle stored = nullptr;
        if (g.prefsResFile != kNoResFile) {
            int16_t previous = CurResFile();
            UseResFile(g.prefsResFile);
            stored = Get1Resource(kPrntType, kPrintJobResID);
            if (previous != kNoResFile) UseResFile(previous);
        }
        (void)ReadFormat(stored, &format);
        if (stored) ReleaseResource(stored);
        *pageFormat = NewHandle(int32_t(kPageFormatBytes));
        if (!*pageFormat) return memFullErr;
        KWFlattenPageFormat(format, (*pageFormat)->data.data());
    } else {
        (void)ReadFormat(*pageFormat, &format);
    }
    if (!KWPageSetupDialog(job, &format)) return kPrintCancelled;
    KWFlattenPageFormat(format, (*pageFormat)->data.data());
    Handle copy = *pageFormat;
    if (HandToHand(&copy) == noErr && copy) {
        Str255 name;
        SetPString(name, "PrintJob");
        // best-effort: the set-up in use stands; only the next run's default is lost
        (void)RandRResource(g.prefsResFile, kPrntType, kPrintJobResID, copy, name);
        DisposeHandle(copy);
    }
    return noErr;
}

OSErr DetermineNumberOfPagesInDoc(Handle pageFormat, int32_t* pages, KWWindowRec* rec) {
    KWPageFormat format;
    OSErr err = ReadFormat(pageFormat, &format);
    double r[4];
    KWAdjustedPageRect(format, r);
    *pages = 1;
    if (!rec) return err;
    if (rec->windowKind == kindMainList && rec->listBlock) {
        // Counted as the printed pages hold them: at least one row a page.
        const int32_t perPage = std::max<int16_t>(KWMainRowsFitting(ListDrawingPage(rec, Truncated(r)).bottom), 1);
        *pages = std::max<int32_t>((rec->listBlock->entryCount + perPage - 1) / perPage, 1);
    } else if ((rec->windowKind == kindText || rec->windowKind == kindStatistics) && rec->textEdit) {
        int16_t height = 0;
        *pages = std::max<int32_t>(GetTotalTextPages(rec->textEdit, r, &height), 1);
    }
    return err;
}

OSErr DoPrintDialog(KWPrintJob* job, Handle pageFormat, KWPrintSettings* settings, KWWindowRec* rec) {
    int32_t pages = 1;
    if (OSErr err = DetermineNumberOfPagesInDoc(pageFormat, &pages, rec)) return err;
    settings->minPage = settings->firstPage = 1;
    settings->maxPage = settings->lastPage = pages;
    KWPageFormat format;
    (void)ReadFormat(pageFormat, &format);
    if (!KWPrintDialog(job, format, settings)) return kPrintCancelled;
    settings->firstPage = std::clamp(settings->firstPage, int32_t(1), pages);
    settings->lastPage = std::clamp(settings->lastPage, settings->firstPage, pages);
    return noErr;
}

int32_t GetTotalTextPages(TEHandle te, const double pageRect[4], int16_t* totalHeight) {
    *totalHeight = 0;
    if (!te) return 0;
    const Rect frame = TextFrame(pageRect);
    TextForPrint laid(te, frame);
    std::vector<TextPage> pages = PaginateText(te, frame.bottom - frame.top);
    int32_t total = pages.empty() ? 0 : pages.back().top + pages.back().height;
    *totalHeight = int16_t(std::min<int32_t>(total, INT16_MAX));
    return int32_t(pages.size());
}

OSErr TEtoPrint(KWWindowRec* rec, KWPrintJob* job, Handle, const double pageRect[4], const KWPrintSettings& settings) {
    if (!job || !rec || !rec->textEdit) return noErr;
    TEHandle te = rec->textEdit;
    const Rect frame = TextFrame(pageRect);
    OSErr err = KWPrintJobError(job);
    TextForPrint laid(te, frame);
    TEDeactivate(te);
    std::vector<TextPage> pages = PaginateText(te, frame.bottom - frame.top);
    const int32_t first = std::max<int32_t>(settings.firstPage, 1);
    const int32_t last = std::min<int32_t>(settings.lastPage, int32_t(pages.size()));
    GrafPtr textPort = te->inPort;
    for (int32_t n = first; n <= last && !err; ++n) {
        const TextPage& p = pages[size_t(n - 1)];
        if ((err = KWBeginPrintPage(job))) break;
        {
            PageDrawing drawing(Truncated(pageRect).AsRect());
            GrafPtr page = nullptr;
            GetPort(&page);  // not kept: the page's port, read for the text to draw into
            // The page's lines into the page port, no further than the page's last line.
            te->inPort = page;
            Rect lines{frame.top, frame.left,
                       int16_t(frame.top + std::min<int32_t>(p.height, frame.bottom - frame.top)), frame.right};
            te->viewRect = lines;
            te->destRect = frame;
            OffsetRect(&te->destRect, 0, int16_t(-p.top));
            TEUpdate(&lines, te);
            te->inPort = textPort;
            drawing.PrintTo(job);
        }
        err = KWEndPrintPage(job);
    }
    te->inPort = textPort;
    return err;
}

void MainPagePrint(KWWindowRec* main, GrafPtr port) {
    if (!main || !main->listBlock || !port) return;
    SetPort(port);
    if (g.palette) {
        KWSetCurrentPalette(g.palette);
        PmBackColor(0);
    }
    Rect bounds;
    GetPortBounds(port, &bounds);
    ClipRect(&bounds);
    ListBlock* b = main->listBlock;
    b->topRow = KWDrawMainRows(main, b->topRow, bounds.bottom, false);
}

void MainPageNoPrint(KWWindowRec* main, GrafPtr port) {
    if (!main || !main->listBlock || !port) return;
    Rect bounds;
    GetPortBounds(port, &bounds);
    ListBlock* b = main->listBlock;
    b->topRow = int16_t(std::max<int16_t>(b->topRow, 1) + std::max<int16_t>(KWMainRowsFitting(bounds.bottom), 1));
}

OSErr PrintFullPage(WindowRef window) {
    KWWindowRec* rec = GetKWWindowPtr(window);
    const int16_t kind = rec ? rec->windowKind : int16_t(0);
    if (kind != kindChart && kind != kindText && kind != kindStatistics && kind != kindMainList) return noErr;
    OSErr err = noErr;
    {
        KWPortKeeper keep;
        err = g.pageFormat ? OSErr(noErr) : DoPageSetup();
        KWPrintJob* job = err ? nullptr : KWNewPrintJob();
        KWPrintSettings settings;
        if (job) err = DoPrintDialog(job, g.pageFormat, &settings, rec);
        KWPageFormat format;
        (void)ReadFormat(g.pageFormat, &format);
        double r[4];
        KWAdjustedPageRect(format, r);
        if (!err) err = KWBeginPrintDocument(job);
        if (!err) {
            if (kind == kindChart) err = PrintChart(window, rec, job, Truncated(r));
            else if (kind == kindMainList) err = PrintList(rec, job, Truncated(r), settings);
            else err = TEtoPrint(rec, job, g.pageFormat, r, settings);
            err = KeepFirstError(err, KWEndPrintDocument(job));
        }
        KWDisposePrintJob(job);
    }
    if (kind == kindChart) KWInvalRect(window);  // it keeps the page's size until its next update
    g.modifierMode = modeNone;
    return err == kPrintCancelled ? OSErr(noErr) : err;
}
