// Page Setup and Print into PDF files read back with poppler: the first Print's set-up, a
// cancelled set-up, main-list pages and page ranges, text pages, a line taller than the
// page, the chart's page with its title and footer, and PNGs of printed pages and dialogs.
// The study tables first: the fixtures bring in Qt, whose "signals" keyword a study field shares.
#include "charts/studytables.h"
#include "tests/shell/mainlist_fixture.h"

#include <QImage>
#include <filesystem>
#include <functional>

#include "charts/opener.h"
#include "database/listfile.h"
#include "foundation/dates.h"
#include "foundation/resfile.h"
#include "platform/bigendian.h"
#include "platform/resources.h"
#include "platform/datetime.h"
#include "platform/print.h"
#include "platform/textedit.h"
#include "shell/settings/clock.h"
#include "shell/menus/filecommands.h"
#include "shell/menus/handlers.h"
#include "database/listwindow.h"
#include "shell/menus/printing.h"
#include "ui/viewer.h"
#include "tests/support/pdftools.h"
#include "records/menuitems.h"
#include "records/resourceids.h"
#include "records/studyrec.h"
#include "studies/overlays.h"
#include "studies/studyprocs.h"

namespace {
std::string Grab(const std::string& name) {
    std::string dir = std::string(std::getenv("ORRAVEL_BINARY_DIR")) + "/grabs/";
    std::filesystem::create_directories(dir);
    return dir + name;
}
uint32_t PinnedClock() {  // 15 March 2031, noon
    DateTimeRec d{2031, 3, 15, 12, 0, 0, 0};
    int64_t s = 0;
    DateToSeconds(&d, &s);
    return uint32_t(s);
}
int Count(const std::string& text, const std::string& word) {
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}
}  // namespace

struct Printing : MainListTest {
    int setups = 0, dialogs = 0;
    bool setupAnswer = true, printAnswer = true;
    KWPrintSettings offered;
    int32_t first = 0, last = 0;  // a range the print dialog picks (0: as offered)
    std::function<void(KWPageFormat*)> setupChange;
    std::string pdf;
    std::vector<std::string> alerts;
    void SetUp() override {
        MainListTest::SetUp();
        ASSERT_EQ(InitMainWindow(), noErr);
        g.pageFormat = nullptr;
        pdf = home.Path("out.pdf");
        KWSetPrintHooks(
            [this](KWPageFormat* f) {
                ++setups;
                if (setupChange) setupChange(f);
                return setupAnswer;
            },
            [this](KWPrintSettings* s, std::string* to) {
                ++dialogs;
                offered = *s;
                if (first) s->firstPage = first, s->lastPage = last;
                std::filesystem::remove(pdf);
                *to = pdf;
                return printAnswer;
            });
        KWSetMessageBoxHook([this](const std::string& t) {
            alerts.push_back(t);
            return int16_t(1);
        });
    }
    void TearDown() override {
        KWSetPrintHooks(nullptr, nullptr);
        KWSetClockSource(nullptr);
        DisposeHandle(g.pageFormat);
        g.pageFormat = nullptr;
        MainListTest::TearDown();
    }
    Handle StoredFormat() {
        UseResFile(g.prefsResFile);
        return Get1Resource(FOUR_CC("Prnt"), kPrintJobResID);
    }
    // A page format only `points` tall (and wide enough): a few rows or lines a page.
    void SmallPage(double points) {
        setupChange = [points](KWPageFormat* f) {
            f->pageSizeId = int16_t(-1);
            f->paperWidth = 612;
            f->paperHeight = points;
            f->marginLeft = f->marginRight = 18;
            f->marginTop = f->marginBottom = 18;
        };
    }
    int RowsOnAPage() {
        KWPageFormat f;
        KWCurrentPageFormat(g.pageFormat, &f);
        double r[4];
        KWAdjustedPageRect(f, r);
        return KWMainRowsFitting(int16_t(r[2]));
    }
    // n rows in columns that fit the paper across (a wider list prints scaled down).
    void Entries(int n) {
        FillEntries(n);
        Rect* r = Main()->columnRects;
        for (int k = 1; k <= 13; ++k) r[k] = Rect{1, int16_t(16 + 41 * (k - 1)), 16, int16_t(16 + 41 * (k - 1) + 40)};
        for (int i = 1; i <= n; ++i)
            listtest::SetP(Main()->listBlock->entries[i].cells[kCellSymbol], "Row" + std::to_string(i) + "x");
    }
    int TourList();
};

TEST_F(Printing, TheFirstPrintSetsUpThePageAndACancelledSetUpLeavesEverything) {
    Entries(1);
    SelectWindow(g.mainWindow);
    HandleFileMenu(kFilePrintItem);
    EXPECT_EQ(setups, 1) << "the first Print of a run sets up the page";
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(PdfPageCount(pdf), 1);
    EXPECT_EQ(Count(PdfText(pdf), "Row1x"), 1) << "one page of one row";
    EXPECT_EQ(offered.maxPage, 1);
    Handle stored = StoredFormat();
    ASSERT_NE(stored, nullptr);
    KWPageFormat f;
    EXPECT_TRUE(KWUnflattenPageFormat(stored->data.data(), stored->data.size(), &f));
    EXPECT_EQ(stored->data.size(), kPageFormatBytes);
    EXPECT_EQ(stored->data[1], 1) << "version 1";
    ReleaseResource(stored);
    HandleFileMenu(kFilePrintItem);
    EXPECT_EQ(setups, 1) << "later ones go straight to printing";
    EXPECT_EQ(dialogs, 2);
    // A cancelled set-up changes neither the format nor the stored one, and says nothing.
    RemoveAResource(g.prefsResFile, FOUR_CC("Prnt"), kPrintJobResID);
    const std::vector<uint8_t> before = g.pageFormat->data;
    setupAnswer = false;
    SmallPage(200);
    HandleFileMenu(kFilePageSetupItem);
    EXPECT_EQ(setups, 2);
    EXPECT_EQ(g.pageFormat->data, before);
    EXPECT_EQ(StoredFormat(), nullptr);
    // A cancelled print dialog prints nothing and says nothing either.
    printAnswer = false;
    HandleFileMenu(kFilePrintItem);
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_TRUE(alerts.empty());
}

TEST_F(Printing, MainListPagesAndRanges) {
    SmallPage(200);
    ASSERT_EQ(DoPageSetup(), noErr);
    const int perPage = RowsOnAPage();
    ASSERT_GE(perPage, 2);
    // A last row alone on its page is printed.
    Entries(perPage + 1);
    SelectWindow(g.mainWindow);
    HandleFileMenu(kFilePrintItem);
    EXPECT_EQ(offered.maxPage, 2);
    ASSERT_EQ(PdfPageCount(pdf), 2);
    const std::string lastRow = "Row" + std::to_string(perPage + 1) + "x";
    EXPECT_EQ(Count(PdfText(pdf, 2, 2), lastRow), 1);
    EXPECT_EQ(Count(PdfText(pdf, 1, 1), lastRow), 0);
    EXPECT_EQ(Count(PdfText(pdf, 2, 2), "Row1x"), 0);
    // Pages 2 to 3 of four: two sheets, the first with the second page's rows.
    Entries(perPage * 4);
    first = 2, last = 3;
    HandleFileMenu(kFilePrintItem);
    EXPECT_EQ(offered.maxPage, 4);
    ASSERT_EQ(PdfPageCount(pdf), 2);
    const std::string page1 = PdfText(pdf, 1, 1);
    EXPECT_EQ(Count(page1, "Row" + std::to_string(perPage + 1) + "x"), 1);
    EXPECT_EQ(Count(page1, "Row" + std::to_string(perPage) + "x"), 0);
    EXPECT_EQ(Count(PdfText(pdf, 2, 2), "Row" + std::to_string(3 * perPage) + "x"), 1);
    EXPECT_EQ(Main()->listBlock->topRow, 1) << "the list's scroll is given back";
    PdfPageToPng(pdf, 1, Grab("printed_list_page.png"));
}

TEST_F(Printing, TextPagesFromTheFirstChosenAndALineTallerThanThePage) {
    SmallPage(300);
    ASSERT_EQ(DoPageSetup(), noErr);
    // Lines enough for five pages of this size.
    std::string text;
    int lines = 0;
    for (; lines < 200; ++lines) text += "Line " + std::to_string(lines + 1) + " of the printed text\r";
    FSSpec spec = listtest::MakeDataFile(home, "unused", 1);
    (void)spec;
    std::vector<uint8_t> bytes(text.begin(), text.end());
    WriteBytes(home.Path("notes.txt"), bytes);
    FSSpec notes{};
    KWFSSpecFromPath(home.Path("notes.txt"), &notes);
    ASSERT_EQ(HandleTextViewer(notes), noErr);
    WindowRef w = FrontWindow();
    KWWindowRec* rec = GetKWWindowPtr(w);
    ASSERT_EQ(rec->windowKind, kindText);
    KWPageFormat f;
    KWCurrentPageFormat(g.pageFormat, &f);
    double r[4];
    KWAdjustedPageRect(f, r);
    int16_t height = 0;
    const int32_t pages = GetTotalTextPages(rec->textEdit, r, &height);
    ASSERT_GE(pages, 5);
    first = 2, last = 3;
    const Rect viewBefore = rec->textEdit->viewRect;
    HandleFileMenu(kFilePrintItem);
    EXPECT_EQ(offered.maxPage, pages) << "every page offered";
    ASSERT_EQ(PdfPageCount(pdf), 2);
    const std::string second = PdfText(pdf, 1, 1);
    EXPECT_EQ(Count(second, "Line 1 of"), 0) << "printing starts with the first page chosen";
    EXPECT_GE(Count(PdfText(pdf), "of the printed text"), 2 * (200 / pages) - 2);
    EXPECT_EQ(rec->textEdit->viewRect.bottom, viewBefore.bottom) << "the window's text is given back";
    PdfPageToPng(pdf, 1, Grab("printed_text_page.png"));
    CloseAnyWindow(w);

    // A line taller than a page prints alone, clipped, and the printing ends.
    WriteBytes(home.Path("tall.txt"), std::vector<uint8_t>{'A', 'B', '\r', 'c', 'd'});
    FSSpec tall{};
    KWFSSpecFromPath(home.Path("tall.txt"), &tall);
    ASSERT_EQ(HandleTextViewer(tall), noErr);
    w = FrontWindow();
    rec = GetKWWindowPtr(w);
    TESetSelect(0, 2, rec->textEdit);
    TextStyle big{};
    big.tsSize = 400;
    TESetStyle(doSize, &big, false, rec->textEdit);
    first = 0;
    HandleFileMenu(kFilePrintItem);
    EXPECT_EQ(offered.maxPage, 2) << "the tall line alone, then the last line on its own page";
    EXPECT_EQ(PdfPageCount(pdf), 2);
    CloseAnyWindow(w);
}

// The demo's tour list read into the main window, with chart settings and colours a printed
// page can be read by: bars blue, text black on white. The row of Acme Industries, 0 if none.
int Printing::TourList() {
    KWSetClockSource(PinnedClock);
    g.chartTextSize = 9;
    g.barsToLoad = 999;
    g.generalPrefs.rightMarginBars = 3;
    g.generalPrefs.defaultPeriodicity = 1;
    g.genevaFont = kFontIDGeneva;
    g.intradayFileRef = -1;
    g.today = g.tradingDay = GetToday();
    InitStudyTables();
    // White, black, blue, red, green: bars blue, text black.
    const RGBColor colours[] = {{65535, 65535, 65535}, {0, 0, 0}, {0, 0, 40000}, {50000, 0, 0}, {0, 40000, 0}};
    DisposePalette(g.palette);
    g.palette = NewPalette(5, colours);
    g.elemColor[0] = 0, g.elemColor[1] = 1, g.elemColor[2] = 2, g.elemColor[3] = 3, g.elemColor[4] = 4;
    g.elemColor[5] = 4, g.elemColor[6] = 3, g.elemColor[90] = 2, g.elemColor[55] = 2;
    std::filesystem::copy(std::string(getenv("ORRAVEL_BINARY_DIR")) + "/bin/Demo Data", home.Path("Demo"),
                          std::filesystem::copy_options::recursive);
    FSSpec list{};
    KWFSSpecFromPath(home.Path("Demo/A Tour List"), &list);
    ListFileReport report;
    if (ReadListInto(list, Main(), &report) != noErr) return 0;
    ListBlock* b = Main()->listBlock;
    for (int i = 1; i <= b->entryCount; ++i)
        if (std::string(reinterpret_cast<const char*>(b->entries[i].name + 1), b->entries[i].name[0]) ==
            "Acme Industries")
            return i;
    return 0;
}

TEST_F(Printing, AChartPrintsOnOnePageWithItsTitleAndFooterAndRendersAgainAfter) {
    const int row = TourList();
    ASSERT_GT(row, 0);
    ListBlock* b = Main()->listBlock;
    {
        // A fixed scale from 90 to 130 in steps of 5: its top grid line lies on the plot's top.
        uint8_t display[24] = {};
        const float values[6] = {5, 0, 0, 130, 90, 0};
        for (int k = 0; k < 6; ++k) PutF32BE(display + 4 * k, values[k]);
        const int16_t ref = KWOpenResFile(b->entries[row].dataFile);
        ASSERT_NE(ref, kNoResFile);
        EXPECT_EQ(SaveArray(ref, kGNRLType, 3050, display, sizeof display), noErr);
        CloseResFile(ref);
    }
    ASSERT_EQ(HandleChartsMenu(b->entries[row].dataFile, kBarsMenuID, 1, nullptr), noErr);
    WindowRef w = FrontWindow();
    KWWindowRec* c = GetKWWindowPtr(w);
    ASSERT_EQ(c->windowKind, kindChart);
    const std::string title(reinterpret_cast<const char*>(c->title + 1), c->title[0]);
    HandleFileMenu(kFilePrintItem);
    EXPECT_EQ(offered.maxPage, 1);
    ASSERT_EQ(PdfPageCount(pdf), 1);
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("Charted with Orravel 2031"), std::string::npos) << text;
    EXPECT_NE(text.find(title.substr(0, 10)), std::string::npos) << title << "\n" << text;
    EXPECT_EQ(g.printingChart, 0);
    EXPECT_EQ(c->picture, nullptr) << "rendered anew at its next update";
    KWPageFormat f;
    KWCurrentPageFormat(g.pageFormat, &f);
    double r[4];
    KWAdjustedPageRect(f, r);
    EXPECT_EQ(c->contentHeight, int16_t(r[2]) - 20) << "the page's size until then";
    RefreshWindow(w);
    EXPECT_NE(c->picture, nullptr);
    EXPECT_LT(c->contentHeight, int16_t(r[2]) - 20);
    PdfPageToPng(pdf, 1, Grab("printed_chart_page.png"));
    // The title stands clear of the plot's top grid line: in a strip of the page that the title
    // crosses and the legend does not, blank rows part its letters from the next ink below.
    const std::string sharp = Grab("printed_chart_page_144.png");
    ASSERT_TRUE(PdfPageToPng(pdf, 1, sharp, 144));
    const QImage page(QString::fromStdString(sharp));
    ASSERT_FALSE(page.isNull());
    auto inked = [&](int y) {
        for (int x = page.width() * 55 / 100; x < page.width() * 65 / 100; ++x)
            if (qGray(page.pixel(x, y)) < 128) return true;
        return false;
    };
    int y = 0;
    while (y < page.height() / 4 && !inked(y)) ++y;  // the title's top
    while (y < page.height() / 4 && inked(y)) ++y;   // past its letters
    const int titleEnd = y;
    while (y < page.height() / 4 && !inked(y)) ++y;  // the plot's top line
    EXPECT_GE(y - titleEnd, 6) << "the title sits on the line at " << y << " (144 dpi)";
    CloseAnyWindow(w);
    RegisterMainListRecord(nullptr);
}

TEST_F(Printing, StoredFormatsReadBackOnlyWhenSound) {
    KWPageFormat f;
    f.orientation = 1;
    f.pageSizeId = 0;
    f.paperWidth = 595.28;
    f.paperHeight = 841.89;
    f.marginLeft = f.marginRight = 36;
    f.marginTop = f.marginBottom = 54;
    uint8_t bytes[kPageFormatBytes];
    KWFlattenPageFormat(f, bytes);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 1);
    EXPECT_EQ(bytes[3], 1) << "landscape";
    KWPageFormat back;
    ASSERT_TRUE(KWUnflattenPageFormat(bytes, sizeof bytes, &back));
    EXPECT_DOUBLE_EQ(back.paperHeight, 841.89);
    EXPECT_DOUBLE_EQ(back.marginTop, 54);
    double r[4];
    KWAdjustedPageRect(back, r);
    EXPECT_DOUBLE_EQ(r[3], 841.89 - 72) << "landscape: the long side across";
    EXPECT_FALSE(KWUnflattenPageFormat(bytes, sizeof bytes - 1, &back));
    uint8_t bad[kPageFormatBytes];
    std::memcpy(bad, bytes, sizeof bad);
    bad[1] = 2;
    EXPECT_FALSE(KWUnflattenPageFormat(bad, sizeof bad, &back)) << "another version";
    std::memcpy(bad, bytes, sizeof bad);
    std::memset(bad + 6, 0xFF, 8);
    EXPECT_FALSE(KWUnflattenPageFormat(bad, sizeof bad, &back)) << "no paper of that width";
    // Margins that fit the upright sheet but leave nothing of the turned page.
    KWPageFormat turned = f;
    turned.marginTop = 300, turned.marginBottom = 290;
    KWFlattenPageFormat(turned, bad);
    EXPECT_FALSE(KWUnflattenPageFormat(bad, sizeof bad, &back)) << "landscape: the page is the paper's width tall";
    // The real dialogs, for a person to look at.
    EXPECT_TRUE(KWGrabPrintDialogs(f, Grab("dialog_page_setup.png").c_str(), Grab("dialog_print.png").c_str()));
}

// The demo list, wider than an A4 portrait page once its columns fit their texts, prints
// scaled down so that every column reaches the paper: each name whole, the rank label too.
TEST_F(Printing, TheDemoListPrintsWholeAcrossAnA4PortraitPage) {
    ReadableColours();
    OpenDemoList();
    setupChange = [](KWPageFormat* f) {
        f->pageSizeId = int16_t(-1);
        f->orientation = 0;
        f->paperWidth = 595.28;
        f->paperHeight = 841.89;
        f->marginLeft = f->marginRight = f->marginTop = f->marginBottom = 36;
    };
    ListBlock* b = Main()->listBlock;
    ASSERT_GT(Main()->columnRects[13].right, 595 - 72) << "the list is wider than the paper";
    SelectWindow(g.mainWindow);
    HandleFileMenu(kFilePrintItem);
    ASSERT_EQ(PdfPageCount(pdf), 1) << "the demo list's rows on one page";
    const std::string text = PdfText(pdf);
    for (int i = 1; i <= b->entryCount; ++i) {
        std::string name = listtest::Text(b->entries[i].name).substr(0, 28);
        EXPECT_NE(text.find(name), std::string::npos) << name << "\n" << text;
    }
    EXPECT_NE(text.find("Rank"), std::string::npos);
    EXPECT_NE(text.find("Open Int"), std::string::npos);
    PdfPageToPng(pdf, 1, Grab("printed_demo_list_a4.png"), 144);
}

namespace {
// The text with every run of blanks and line ends made one blank.
std::string OneBlank(const std::string& text) {
    std::string out;
    for (char ch : text) {
        const bool blank = ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t' || ch == '\f';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out.push_back(blank ? ' ' : ch);
    }
    return out;
}
}  // namespace

// A printed chart says what the screen says: the Fibonacci retracements' price box of the page
// holds the figures the window shows for the same anchors, although the page's plot is of
// another height.
TEST_F(Printing, APrintedChartShowsTheScreensFibonacciFigures) {
    const int row = TourList();
    ASSERT_GT(row, 0);
    InstallStudyProcs();
    const float ratios[12] = {0.125f, 0.25f, 0.333f, 0.375f, 0.5f, 0.625f, 0.677f, 0.75f, 0.875f, 0.618f, 0.5f, 0.382f};
    std::memcpy(g.ratioTable, ratios, sizeof ratios);  // as start-up sets them
    ASSERT_EQ(HandleChartsMenu(Main()->listBlock->entries[row].dataFile, kBarsMenuID, 1, nullptr), noErr);
    WindowRef w = FrontWindow();
    KWWindowRec* c = GetKWWindowPtr(w);
    ASSERT_EQ(c->windowKind, kindChart);
    HandleFibGann(kFibonacciID, kFibRetracementsItem);
    StudyRec* fib = c->overStudies[overFibonacci];
    ASSERT_NE(fib, nullptr);
    // Anchors placed by the user on bars the window and the page both show.
    fib->computedFrom = 1;
    fib->variant = int16_t(c->lastBar - 8);
    fib->levels[0] = c->bars->high[fib->variant];
    fib->auxWords[0] = int16_t(c->lastBar - 45);
    fib->levels[2] = c->bars->low[fib->auxWords[0]];
    RefreshWindow(w);
    FibonacciFigure shown;
    ASSERT_TRUE(MakeFibonacciFigure(c, fib, &shown));
    const std::string label = OneBlank(std::string(reinterpret_cast<const char*>(shown.label + 1), shown.label[0]));
    ASSERT_EQ(label.rfind("Ratios ", 0), 0u) << label;
    HandleFileMenu(kFilePrintItem);
    ASSERT_EQ(PdfPageCount(pdf), 1);
    const std::string printed = OneBlank(PdfText(pdf));
    EXPECT_NE(printed.find(label), std::string::npos) << "the screen's " << label << "\nprinted: " << printed;
    PdfPageToPng(pdf, 1, Grab("printed_chart_fibonacci.png"), 144);
    CloseAnyWindow(w);
    RegisterMainListRecord(nullptr);
}

// A chart's one-pixel lines print as hairlines a quarter point wide, not a point: the date
// strip's bottom edge, the lowest ink of the page, is one pixel tall at 288 dots an inch.
TEST_F(Printing, AChartsHairlinesPrintAQuarterPointWide) {
    const int row = TourList();
    ASSERT_GT(row, 0);
    ASSERT_EQ(HandleChartsMenu(Main()->listBlock->entries[row].dataFile, kBarsMenuID, 1, nullptr), noErr);
    WindowRef w = FrontWindow();
    ASSERT_EQ(GetKWWindowPtr(w)->windowKind, kindChart);
    HandleFileMenu(kFilePrintItem);
    ASSERT_EQ(PdfPageCount(pdf), 1);
    const std::string fine = Grab("printed_chart_page_288.png");
    ASSERT_TRUE(PdfPageToPng(pdf, 1, fine, 288));
    const QImage page(QString::fromStdString(fine));
    ASSERT_FALSE(page.isNull());
    for (int share : {30, 50, 70}) {
        SCOPED_TRACE(share);
        const int x = page.width() * share / 100;
        int y = page.height() - 1;
        while (y > 0 && qGray(page.pixel(x, y)) >= 200) --y;  // up to the lowest ink
        ASSERT_GT(y, page.height() / 2) << "the date strip's edge";
        int thick = 0;
        while (y > 0 && qGray(page.pixel(x, y)) < 200) --y, ++thick;
        EXPECT_LE(thick, 2) << "a point is 4 pixels here";
        EXPECT_GE(thick, 1);
    }
    CloseAnyWindow(w);
    RegisterMainListRecord(nullptr);
}
