// The whole run in this process on the compiled application file and a copy of the demo
// data: the fields start-up leaves, the launch's start list, documents opened by kind while
// the loop runs, a grab of the main window, and the end through File > Quit.
#include <gtest/gtest.h>

#include <QTimer>
#include <sys/stat.h>
#include <random>
#include <functional>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "database/listwindow.h"
#include "records/securityrec.h"
#include "foundation/status.h"
#include "platform/appevents.h"
#include "platform/files.h"
#include "platform/geometry.h"
#include "platform/menus.h"
#include "platform/print.h"
#include "platform/quickdraw.h"
#include "platform/windows.h"
#include "platform/windowwidget.h"
#include "platform/eventsink.h"
#include "charts/layouts.h"
#include "shell/start/appevents.h"
#include "records/globals.h"
#include "shell/start/mainloop.h"
#include "shell/menus/menubar.h"
#include "shell/settings/prefs.h"
#include "shell/start/startup.h"
#include "ui/errors.h"
#include "ui/windows.h"
#include "records/windowrec.h"
#include "tests/shell/session_fixture.h"
#include "tests/support/dialog_steps.h"
#include "feed/requests.h"
#include "foundation/dates.h"
#include "platform/pstring.h"
#include "tests/support/pdftools.h"
#include "tests/support/qt_app.h"

namespace {
std::string Text(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

struct StartupRun : SessionRun {
    // An open- or print-documents event for these files, run by its handler as the loop would.
    static OSErr Documents(OSType id, std::vector<std::string> paths) {
        AppleEvent ev{kCoreEventClass, id, std::move(paths), false};
        return id == kAEOpenDocuments ? QVHandleODocAE(&ev, nullptr, 0) : QVHandlePDocAE(&ev, nullptr, 0);
    }
};
}  // namespace

TEST_F(StartupRun, FieldsAfterStartUpAndTheStartListLoaded) {
    struct Seen {
        int16_t windowPoolTop = 0, sleepTicks = 0, barsToLoad = 0, intradayFileRef = 0, quietListCopy = 0;
        int16_t listMetrics[5] = {};
        float ratios[12] = {};
        int entries = 0;
        bool mainShown = false, grabbed = false, columnsLaidOut = false;
        std::string firstCell;
        int bodyInk = 0;  // pixels of the list body that differ from its background
    } seen;
    int status = Run([&] {
        seen.windowPoolTop = g.windowPoolTop;
        seen.sleepTicks = g.sleepTicks;
        seen.barsToLoad = g.barsToLoad;
        seen.intradayFileRef = g.intradayFileRef;
        seen.quietListCopy = g.quietListCopy;
        std::memcpy(seen.listMetrics, g.listMetrics, sizeof seen.listMetrics);
        std::memcpy(seen.ratios, g.ratioTable, sizeof seen.ratios);
        ListBlock* list = MainListBlock();
        seen.entries = list ? list->entryCount : -1;
        seen.mainShown = g.mainWindow && IsWindowVisible(g.mainWindow);
        std::string dir = BuildDir() + "/grabs";
        std::filesystem::create_directories(dir);
        ForceRedraw(g.mainWindow);
        seen.grabbed = KWGrabWindowToPNG(g.mainWindow, (dir + "/startup_main_window.png").c_str());
        KWWindowRec* main = GetKWWindowPtr(g.mainWindow);
        if (!list || list->entryCount < 1 || !main) return;
        seen.columnsLaidOut = !EmptyRect(&main->columnRects[1]);
        seen.firstCell = Text(list->entries[1].cells[kCellSymbol]);
        // The first two rows: odd rows stand on listColors[0], so anything else there is ink.
        RGBColor back;
        GetEntryColor(g.palette, g.listColors[0], &back);
        const int16_t top = int16_t(g.listMetrics[0] + 3 - g.listMetrics[4]);
        for (int16_t v = top; v < top + 2 * g.listMetrics[3]; ++v)
            for (int16_t h = 16; h < 300; ++h) {
                RGBColor c;
                KWGetPixel(GetWindowPort(g.mainWindow), h, v, &c);
                if (c.red != back.red || c.green != back.green || c.blue != back.blue) ++seen.bodyInk;
            }
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(seen.windowPoolTop, -1);
    EXPECT_EQ(seen.sleepTicks, 10);
    EXPECT_EQ(seen.barsToLoad, 999);
    const int16_t metrics[5] = {26, 16, 17, 12, 11};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(seen.listMetrics[i], metrics[i]) << i;
    EXPECT_EQ(seen.intradayFileRef, -1);
    EXPECT_EQ(seen.quietListCopy, 1);
    const float ratios[12] = {0.125f, 0.25f, 0.333f, 0.375f, 0.5f, 0.625f, 0.667f, 0.75f, 0.875f, 0.618f, 0.5f, 0.382f};
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(seen.ratios[i], ratios[i]) << i;
    EXPECT_GT(seen.entries, 10);  // the open-application event opened the demo list
    EXPECT_TRUE(seen.mainShown);
    EXPECT_TRUE(seen.grabbed);
    // The rows are drawn: the columns have a layout, the first entry has its symbol cell,
    // and its text shows in the body.
    EXPECT_TRUE(seen.columnsLaidOut);
    EXPECT_FALSE(seen.firstCell.empty());
    EXPECT_GT(seen.bodyInk, 100);
    // The end: every record and file of the run is gone.
    EXPECT_EQ(g.mainWindow, nullptr);
    EXPECT_EQ(g.prefsResFile, -1);
    EXPECT_EQ(g.appResFile, -1);
    EXPECT_EQ(g.menuFile, nullptr);
}

TEST_F(StartupRun, DocumentsOpenByTheirKind) {
    std::string demo = appFolder + "/Demo Data";
    FSSpec textSpec;
    KWFSSpecFromPath(home.Path("notes.txt"), &textSpec);
    ASSERT_EQ(FSpCreate(&textSpec, FOUR_CC("ttxt"), FOUR_CC("TEXT"), 0), noErr);
    struct Seen {
        OSErr data = 1, text = 1, list = 1, print = 1, printNone = 1, two = 1, foreign = 1, missing = 1;
        int printedPages = 0;
        bool frontAfterPrint = false;
        int frontKind = -1, frontAfterList = -1;
        std::string folderBefore, folderAfterData, folderAfterList, curName;
    } s;
    int status = Run([&] {
        s.folderBefore = Text(g.appFolderPath);
        WindowRef before = FrontWindow();
        // A data file opens as a chart; the application folder is its folder only meanwhile.
        s.data = Documents(kAEOpenDocuments, {demo + "/Acme Industries"});
        if (FrontWindow() != before && GetKWWindowPtr(FrontWindow()))
            s.frontKind = GetKWWindowPtr(FrontWindow())->windowKind;
        s.curName = Text(g.curName);
        s.folderAfterData = Text(g.appFolderPath);
        s.text = Documents(kAEOpenDocuments, {home.Path("notes.txt")});
        s.foreign = Documents(kAEOpenDocuments, {CompiledAppResources()});  // not one of ours: skipped
        s.missing = Documents(kAEOpenDocuments, {home.Path("gone")});
        s.two = Documents(kAEOpenDocuments, {home.Path("notes.txt"), home.Path("gone")});
        // Printed as it would open: the chart on one page of a PDF, its window closed again.
        const std::string pdf = home.Path("printed.pdf");
        KWSetPrintHooks([](KWPageFormat*) { return true; },
                        [pdf](KWPrintSettings*, std::string* to) {
                            *to = pdf;
                            return true;
                        });
        WindowRef frontBefore = FrontWindow();
        s.print = Documents(kAEPrintDocuments, {demo + "/Acme Industries"});
        KWSetPrintHooks(nullptr, nullptr);
        s.printedPages = PdfPageCount(pdf);
        s.frontAfterPrint = FrontWindow() == frontBefore;
        s.printNone = Documents(kAEPrintDocuments, {});
        // A list file becomes the list, and its folder the application folder from then on.
        s.list = Documents(kAEOpenDocuments, {demo + "/A Tour List"});
        s.folderAfterList = Text(g.appFolderPath);
        KWWindowRec* front = GetKWWindowPtr(FrontWindow());
        s.frontAfterList = front ? front->windowKind : -1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(s.data, noErr);
    EXPECT_EQ(s.frontKind, kindChart);
    EXPECT_EQ(s.curName, "Acme Industries");
    EXPECT_EQ(s.folderAfterData, s.folderBefore);
    EXPECT_EQ(s.text, noErr);  // a text window
    EXPECT_EQ(s.foreign, noErr);
    EXPECT_EQ(s.missing, fnfErr);
    EXPECT_EQ(s.two, fnfErr);  // one of the two failed: its own status
    EXPECT_EQ(s.print, noErr);
    EXPECT_EQ(s.printedPages, 1);
    EXPECT_TRUE(s.frontAfterPrint);
    EXPECT_EQ(s.printNone, noErr);
    EXPECT_EQ(s.list, noErr);
    EXPECT_NE(s.folderAfterList.find("Demo Data"), std::string::npos) << s.folderAfterList;
    EXPECT_EQ(s.frontAfterList, kindMainList);  // the old list's chart closed before the list was replaced
}

// A list's or a font's name is an item text as it stands: no character of it is a mark.
TEST_F(StartupRun, ItemTextsKeepMarkCharacters) {
    MenuRef m = NewMenu(200, reinterpret_cast<const uint8_t*>("\x04Test"));
    const uint8_t name[] =
        "\x13"
        "S&P 500; (Daily)/!<";
    KWAppendMenuItemText(m, name);
    ASSERT_EQ(CountMenuItems(m), 1);
    Str255 back;
    GetMenuItemText(m, 1, back);
    EXPECT_EQ(Text(back), Text(name));
    EXPECT_TRUE(IsMenuItemEnabled(m, 1));
    int16_t cmd = -1;
    GetItemCmd(m, 1, &cmd);
    EXPECT_EQ(cmd, 0);
    DisposeMenu(m);
}

// The idle program sleeps in its waits: two seconds with the pointer resting over a window
// cost a small part of a core, and the mouse region holds the pointer.
class IdleRun : public StartupRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(IdleRun, IdleLoopSleepsWithThePointerOverTheWindow) {
    std::string doc = GetParam();
    double cpu = -1;
    bool holdsPointer = false;
    KWLaunchOptions options;
    options.answerStartup = true;
    KWSetFirstIdleHook([&] {
        if (!doc.empty()) Documents(kAEOpenDocuments, {appFolder + "/Demo Data/" + doc});
        WindowRef front = FrontWindow();
        if (!front) {
            g.quitRequested = 1;
            return;
        }
        for (int x = 100; x < 106; ++x) KWTestMouseMove(front->widget->content, QPoint(x, 70));
        timespec start{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
        QTimer::singleShot(2000, [&, start] {
            timespec now{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
            cpu = double(now.tv_sec - start.tv_sec) + double(now.tv_nsec - start.tv_nsec) / 1e9;
            holdsPointer = g.mouseRegion && PtInRgn(KWMouseGlobal(), g.mouseRegion);
            g.quitRequested = 1;
        });
    });
    EXPECT_EQ(KWRunSession(appFolder + "/Orravel.rsrc", options), 0);
    ASSERT_GE(cpu, 0) << "the loop never idled";
    EXPECT_LT(cpu, 0.25) << "seconds of CPU in 2 s of idle turns";
    EXPECT_TRUE(holdsPointer);
}
INSTANTIATE_TEST_SUITE_P(WindowKinds, IdleRun, ::testing::Values("", "Acme Industries"),
                         [](const auto& info) { return std::string(info.param).empty() ? "MainList" : "Chart"; });

// A chart made smaller is drawn anew on a clean page, grabbed for a person to look at.
TEST_F(StartupRun, ChartShrunkIsRepaintedWhole) {
    bool grabbed = false;
    Rect port{};
    int status = Run([&] {
        if (Documents(kAEOpenDocuments, {appFolder + "/Demo Data/Acme Industries"}) != noErr) return;
        WindowRef w = FrontWindow();
        Rect big{60, 60, 660, 960}, small{60, 60, 360, 560};
        SetWindowBounds(w, kWindowContentRgn, &big);
        ForceRedraw(w);
        SetWindowBounds(w, kWindowContentRgn, &small);
        EventRecord ev{};
        while (WaitNextEvent(updateMask, &ev, 0, nullptr)) HandleEvent(&ev);
        std::string dir = BuildDir() + "/grabs";
        std::filesystem::create_directories(dir);
        grabbed = KWGrabWindowToPNG(w, (dir + "/chart_after_shrink.png").c_str());
        GetPortBounds(GetWindowPort(w), &port);
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(grabbed);
    EXPECT_EQ(port.right, 500);
    EXPECT_EQ(port.bottom, 300);
}

// Every file of the preferences folder damaged in each of six ways (a pipe, a folder, a link
// that loops, empty, cut short, random bytes): each start reaches its main window, and a
// preferences file that cannot serve is set aside with the one message that says so.
TEST_F(StartupRun, EveryDamagedStartupFileStillReachesTheMainWindow) {
    namespace fs = std::filesystem;
    ASSERT_EQ(Run([] {}), 0);
    const std::string folder = home.Path("config/Kestrelwave"), good = home.Path("good prefs");
    fs::copy(folder, good, fs::copy_options::recursive);
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path().filename().string());
    ASSERT_GE(files.size(), 7u);  // preferences, sectors and server with their sidecars, folder ids
    std::mt19937 rng(7);
    const struct {
        const char* what;
        std::function<void(const std::string&)> apply;
    } damages[] = {
        {"pipe",
         [](const std::string& p) {
             fs::remove(p);
             ASSERT_EQ(mkfifo(p.c_str(), 0600), 0);
         }},
        {"folder",
         [](const std::string& p) {
             fs::remove(p);
             fs::create_directory(p);
         }},
        {"link loop",
         [](const std::string& p) {
             fs::remove(p);
             fs::create_symlink(fs::path(p).filename(), p);
         }},
        {"empty", [](const std::string& p) { fs::resize_file(p, 0); }},
        {"cut short", [](const std::string& p) { fs::resize_file(p, fs::file_size(p) / 2); }},
        {"random",
         [&](const std::string& p) {
             std::vector<uint8_t> b(fs::file_size(p) + 64);
             for (uint8_t& x : b) x = uint8_t(rng());
             WriteBytes(p, b);
         }},
    };
    for (const std::string& file : files)
        for (const auto& d : damages) {
            fs::remove_all(folder);
            fs::copy(good, folder, fs::copy_options::recursive);
            d.apply(folder + "/" + file);
            KWResetFolderTable();
            alerts.clear();
            exits = 0;
            bool shown = false;
            const int status = Run([&] { shown = g.mainWindow && IsWindowVisible(g.mainWindow); });
            const std::string what = file + ", " + d.what;
            EXPECT_EQ(status, 0) << what;
            EXPECT_TRUE(shown) << what;
            EXPECT_EQ(exits, 0) << what;
            // The preferences' own resources (the sidecar), or anything but a file in their place.
            const std::string how = d.what;
            const bool noFile = how == "pipe" || how == "folder" || how == "link loop";
            const bool prefsUnusable = file == "._Orravel Preferences" || (file == "Orravel Preferences" && noFile);
            if (prefsUnusable)
                EXPECT_TRUE(std::find(alerts.begin(), alerts.end(), std::string(kPrefsDamagedText)) != alerts.end())
                    << what;
            std::string said;
            for (const std::string& a : alerts) said += "[" + a + "] ";
            RecordProperty(what, said);
        }
}

// A data file that cannot open as a chart, opened as a document, is said to have failed: its
// open returns a status the loop's error alert puts in words (never one it passes over in
// silence, nor noErr with no window).
TEST_F(StartupRun, ADataFileThatCannotOpenIsSaidToHaveFailed) {
    namespace fs = std::filesystem;
    const std::string demo = appFolder + "/Demo Data", acme = demo + "/Acme Industries";
    auto copy = [&](const std::string& name) {
        fs::copy_file(acme, home.Path(name));
        fs::copy_file(demo + "/._Acme Industries", home.Path("._" + name));
        return home.Path(name);
    };
    const std::string empty = copy("Empty"), folderSide = copy("Folder sidecar"), flipped = copy("Flipped");
    fs::resize_file(empty, 0);
    fs::remove(home.Path("._Folder sidecar"));
    fs::create_directory(home.Path("._Folder sidecar"));
    std::vector<uint8_t> side = ReadBytes(home.Path("._Flipped"));
    side[side.size() / 2] ^= 0x10;  // one bit of the resource part
    side[30] ^= 0x01;               // and one of the entry table
    WriteBytes(home.Path("._Flipped"), side);
    struct Row {
        std::string path;
        OSErr err = 1;
        bool chart = false;
    } rows[] = {{empty}, {folderSide}, {flipped}};
    const int status = Run([&] {
        for (Row& r : rows) {
            WindowRef before = FrontWindow();
            r.err = Documents(kAEOpenDocuments, {r.path});
            r.chart = FrontWindow() != before && GetKWWindowPtr(FrontWindow()) &&
                      GetKWWindowPtr(FrontWindow())->windowKind == kindChart;
        }
    });
    EXPECT_EQ(status, 0);
    for (const Row& r : rows) {
        Str255 words;
        EXPECT_TRUE(r.chart || ErrorAlertText(r.err, words)) << r.path << " failed without a word (" << r.err << ")";
    }
}

// A layout saved with no chart open holds none: opened, it says so, and not only that files
// could not be found.
TEST_F(StartupRun, ALayoutWithoutChartsSaysItHoldsNone) {
    const std::string layout = home.Path("Empty Layout");
    OSErr saved = -1;
    const int status = Script({[&] {
                                   FSSpec spec{};
                                   (void)KWFSSpecFromPath(layout, &spec);
                                   saved = SaveLayoutTo(spec);  // the main list is the only window
                                   KWPostAppleEvent(AppleEvent{kCoreEventClass, kAEOpenDocuments, {layout}, false});
                               },
                               [] {}, [] { EndScript(); }},
                              300);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(saved, noErr);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("holds none"), std::string::npos) << alerts[0];
}

// Holidays typed into Live > Server Settings… hold after a restart: the next start reads them
// back, and a holiday then counts as no missing trading day.
TEST_F(StartupRun, HolidaysFromServerSettingsHoldAfterARestart) {
    auto dialogUp = [] { return KWModalRunDialog() && KWModalRunDialog() == FrontWindow(); };
    int status = Script({
        [] { EXPECT_TRUE(Choose("Live", "Server Settings…")); },
        Until(dialogUp, "the Server Settings dialog"),
        [] {
            WindowRef d = FrontWindow();
            dialogsteps::PutField(d, 4, "K12345");
            dialogsteps::PutField(d, 10, "12/24/26");
            dialogsteps::PutField(d, 11, "12/31/26");
            dialogsteps::PutField(d, 12, "");
            dialogsteps::ClickItem(d, 10);
            dialogsteps::ClickItem(d, 1);
        },
        Until([] { return AtRest(); }, "the Server Settings dialog to close"),
    });
    ASSERT_EQ(status, 0);
    Str255 text;
    SetPString(text, "12/24/26");
    const int16_t christmasEve = MakeJulian(text);
    SetPString(text, "12/31/26");
    const int16_t newYearsEve = MakeJulian(text);
    ASSERT_EQ(g.scheduleDates[0], christmasEve) << "Server Settings took the holiday";
    std::memset(g.scheduleDates, 0, sizeof g.scheduleDates);  // what a new process starts with

    int16_t after[3] = {-1, -1, -1};
    status = Script({[&] { std::memcpy(after, g.scheduleDates, sizeof after); }});
    ASSERT_EQ(status, 0);
    EXPECT_EQ(after[0], christmasEve);
    EXPECT_EQ(after[1], newYearsEve);
    EXPECT_EQ(after[2], 0);
    // Monday 21 to Thursday 31 December: nine weekdays, two of them holidays.
    SetPString(text, "12/21/26");
    EXPECT_EQ(fdMissingTradingDays(MakeJulian(text), newYearsEve, after), 7);
}
