// The program's start: the application's resources, the toolbox set-up in its order, the menu
// bar, the main window, the launch's events and the main loop; the end frees what it made.
#include "shell/start/startup.h"
#include "shell/menus/livecommands.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "foundation/moneytext.h"
#include "charts/studytables.h"
#include "feed/services.h"
#include "platform/macroman.h"
#include "platform/messagebox.h"
#include "platform/pstring.h"
#include "platform/files.h"
#include "shell/menus/filecommands.h"
#include "shell/menus/handlers.h"
#include "database/listblock.h"
#include "database/listedit.h"
#include "database/listwindow.h"
#include "database/recent.h"
#include "records/securityrec.h"
#include "foundation/memory.h"
#include "foundation/resfile.h"
#include "platform/application.h"
#include "platform/alerts.h"
#include "platform/appevents.h"
#include "platform/carbonevents.h"
#include "platform/cursors.h"
#include "platform/events.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "shell/start/appevents.h"
#include "foundation/apptexts.h"
#include "shell/settings/clock.h"
#include "ui/errors.h"
#include "records/globals.h"
#include "shell/mainlist/mainlist.h"
#include "shell/start/mainloop.h"
#include "shell/menus/menubar.h"
#include "shell/settings/prefs.h"
#include "ui/windows.h"
#include "studies/studyprocs.h"
#include "ui/dialogkit.h"
#include "ui/membership.h"
#include "ui/windowprocs.h"
#include "analysis/calculator.h"
#include "analysis/statistics.h"
#include "charts/datalist.h"
#include "charts/drawnlines.h"
#include "charts/graph.h"
#include "charts/marquee.h"
#include "charts/opener.h"
#include "charts/quoteline.h"
#include "charts/settings.h"
#include "feed/requests.h"
#include "shell/chartpanes/drawer.h"
#include "shell/menus/maintcommands.h"
#include "shell/menus/listmenus.h"
#include "shell/start/companions.h"
#include "database/rewrite.h"
#include "feed/livehooks.h"
#include "feed/session.h"
#include "platform/dialogs.h"
#include "records/resourceids.h"
#include "shell/menus/spreaddialog.h"
#include "trading/alerts.h"
#include "trading/livecharts.h"
#include "trading/portfolio.h"
#include "trading/tradelist.h"
#include "ui/dialogwindows.h"
#include "ui/maintdialogs.h"
#include "ui/save.h"
#include "ui/securitydialog.h"

namespace {
constexpr float kRatios[12] = {0.125f, 0.25f, 0.333f, 0.375f, 0.5f, 0.625f,
                               0.667f, 0.75f, 0.875f, 0.618f, 0.5f, 0.382f};
Cursor gCursorStore[3];
KWNumberParts gNumberParts;

void MoneyText(double value, Str255 out) { FloatToDollars(float(value), out); }
void HandleEventHook(EventRecord* ev) { HandleEvent(ev); }
int16_t ListTextWidth(const uint8_t* text, int16_t first, int16_t count) { return TextWidth(text, first, count); }
int16_t ListProgressEvent(uint16_t mask) { return ProgressEvent(mask, nullptr); }
int16_t AskSaveList() { return AskUser(MainListRecord()); }
int16_t AskCopyDataFiles() { return int16_t(CautionAlert(kOtherFolderAlertID, MyModalFilter)); }
[[nodiscard]] OSErr SaveListWindow(WindowRef main) { return DoSave(main, false); }
}  // namespace

void InstallHookTables() {
    InstallStudyProcedures();
    InstallWindowProcs();
    InstallListServices();
    InstallRewriteProgress();
    InstallSecurityDialogProcs();
    InstallFeedLiveProcs();
}

void InstallWindowProcs() {
    WindowProcs& p = gWindowProcs;
    p.progressEvent = ProgressEvent;
    p.filePicker = FilePicker;
    p.adjustMenusMain = AdjustMenusMain;
    p.adjustMenusNoWindow = AdjustMenusNoWindow;
    p.adjustMenusGraph = AdjustMenusGraph;
    p.adjustMenusList = AdjustMenusList;
    p.adjustMenusText = AdjustMenusText;
    p.adjustMenusModeless = AdjustMenusModeless;
    p.adjustCursors = AdjustCursors;
    p.writeMainHeader = WriteMainHeader;
    p.rewriteMain = RewriteMain;
    p.mainScrollAction = MyMainScrollAction;
    p.createDrawer = CreateDrawer;
    p.fillDrawer = FillDrawer;
    p.graph = Graph;
    p.getPref = GetPref;
    p.handleChartsMenu = HandleChartsMenu;
    p.titleChart = TitleChart;
    p.storeManualLines = StoreManualLines;
    p.storeChartStudies = StoreChartStudies;
    p.updateQuoteLine = UpdateQuoteLine;
    p.setBugSymbols = SetBugSymbols;
    p.handleListEdit = HandleListEdit;
    p.ants = KWAnts;
    p.displayStats = DisplayStats;
    p.tradeHistory = ShowTrades;
    p.calculator = Calculator;
    p.bumpSelectforNext = BumpSelectforNext;
    p.autoAdjustMainScroll = AutoAdjustMainScroll;
    p.newsHeadlines = fdNewsHeadlines;
    p.dialogIdle = ProcessAmbrel;
    p.dialogEvent = HandleEventHook;
}

void InstallListServices() {
    ListServices& s = gListServices;
    s.textWidth = ListTextWidth;
    s.askCopyDataFiles = AskCopyDataFiles;
    s.askSaveList = AskSaveList;
    s.askSaveLeftOut = KWAskSaveChangesBox;  // alert 306 with the program's filter, as its stand-in
    s.doSave = SaveListWindow;
    s.stopAlert = KWStopMessage;  // alert 307: a list reading's left-out entries, a full list
    s.askReplaceIntraday = AskReplaceIntraday;
    // The list code redraws, retitles and re-enables through the shell's own routines.
    s.forceRedraw = ForceRedraw;
    s.refreshWindow = RefreshWindow;
    s.adjustMenusMain = AdjustMenusMain;
    s.applyListSizeAndFont = KWApplyListSizeAndFont;
    s.progressEvent = ListProgressEvent;
    s.askRemoveCount = KWAskRemoveCount;
    s.setWindowTitle = SetWTitle;
    s.askForQuote = fdAskForEntryQuote;
    s.stopTicks = fdStopEntryTicks;
    s.moneyText = MoneyText;
    s.membershipDialog = RunMembershipDialog;
    s.askReplaceFile = AskReplaceFile;
    s.dataFileAlert = ErrorHandler;
    s.recentListsChanged = KWSyncRecentMenus;
    // closeAllWindows keeps its stand-in: the automatic list change leaves the windows open.
}

void InstallRewriteProgress() {
    RewriteProgress& r = gRewriteProgress;
    r.open = KWOpenProgress;
    r.setLine = KWProgressLine;
    r.close = CloseProgressWindow;
    r.askQuote = AskQuote;
}

void InstallSecurityDialogProcs() { gSecurityDialogProcs.defineSpread = DefineSpread; }

void InstallFeedLiveProcs() {
    FeedLiveProcs& f = gFeedLive;
    f.triggerAlert = TriggerAlert;
    f.updateTheCharts = UpdateTheCharts;
    f.updatePMRow = UpdatePMRow;
}

OSErr CheckSystem() {
    g.hasColorQD = 1;
    g.hasDragManager = 1;
    return noErr;
}

OSErr LoadCursors() {
    OSErr err = noErr;
    const int16_t ids[3] = {4, 2, 1};
    for (int i = 0; i < 3; ++i) {
        if (KWGetCursor(ids[i], &gCursorStore[i]) != noErr) err = resNotFound;
        g.cursors[i] = &gCursorStore[i];
    }
    return err;
}

OSErr GetNumParts() { return KWGetNumberParts(&gNumberParts) ? OSErr(noErr) : OSErr(errSystemUnsupported); }


// Every slot first holds the empty procedure (the chart layer's tables), then the studies
// take their slots.
void InstallStudyProcedures() { InstallStudyProcs(); }

OSErr InitToolbox() {
    g.inBackground = 0;
    g.quitRequested = 0;
    g.appResFile = CurResFile();
    InitCursor();
    OSErr status = CheckSystem();
    if (!status) status = SetupPrefs();
    if (!status) status = LoadCursors();
    if (!status) {
        g.mouseRegion = nullptr;
        g.palette = GetNewPalette(0);  // the application's palette; none when its file lacks one
        g.genevaFont = g.monacoFont = 0;
        GetFNum(reinterpret_cast<const uint8_t*>("\x06"
                                                 "geneva"),
                &g.genevaFont);
        GetFNum(reinterpret_cast<const uint8_t*>("\x06"
                                                 "monaco"),
                &g.monacoFont);
        g.firstWindow = g.windowChainMark = g.lastWindow = nullptr;
        g.sleepTicks = 12;
        g.cancelKey = 27;
        g.commandCancelKey = '.';
        std::memcpy(g.ratioTable, kRatios, sizeof kRatios);
        GetMainScreenRect(&g.screenRect);
        g.screenRect.top = 20;  // below the menu bar
        g.areaWidth = int16_t(g.screenRect.right - g.screenRect.left);
        g.areaHeight = int16_t(g.screenRect.bottom - g.screenRect.top);
        InstallHookTables();
        InstallDialogKit();
        InitWindowPool();
        g.alertAutoDismiss = 0;
        g.newsWindow = g.infoTextWindow = g.findDialog = g.pmDialog = nullptr;
        g.progressWindowOpen = 0;
        SetupEasternOffset();
        (void)SetupMarketHours();  // falls back to the stored session texts
        SetupScheduleDates();
        (void)SetupStartList();  // falls back to the sample list
        g.historiesPending = 0;
        g.listShowsNames = 0;
        const int16_t metrics[5] = {26, 16, 17, 12, 11};
        std::memcpy(g.listMetrics, metrics, sizeof metrics);
        LoadLiveIcons();
        status = GetNumParts();
        if (!status) status = InstallAEHandlers();
    }
    APBAddress();
    FlushEvents(everyEvent & ~highLevelEventMask, 0);
    return status;
}


void DisposeMainWindow() {
    WindowRef w = g.mainWindow;
    KWWindowRec* rec = GetKWWindowPtr(w);
    if (!w) return;
    RemoveWindowFromMenu(w);
    KWRemoveWindowHandlers(w);
    if (rec) {
        DisposeWindowData(rec);
        KWFreeRecordBlocks(rec);
        // Charts still open at the end leave their chain nodes here, and a history asked for
        // and not yet answered (a quit while live) its buffer.
        if (rec->listBlock)
            for (int16_t r = 0; r <= LastRowReached(*rec->listBlock); ++r) {
                DisposeChartChain(&rec->listBlock->entries[r]);
                DisposeHistoryBuffer(&rec->listBlock->entries[r]);
            }
        DisposeListBlock(rec->listBlock);
        delete rec;
    }
    SetWRefCon(w, nullptr);
    DisposeWindow(w);
    g.mainWindow = nullptr;
}

namespace {
// The descriptors of this process and what each names ("/path", "socket:[..]", "pipe:[..]").
std::map<int, std::string> OpenDescriptors() {
    std::map<int, std::string> fds;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        int fd = std::atoi(e.path().filename().c_str());
        std::error_code rc;
        fds[fd] = std::filesystem::read_symlink(e.path(), rc).string();
    }
    return fds;
}

// The files the run left open: descriptors that were not open before start-up and that name a
// file. Qt's own (its event loop's sockets, pipes and event descriptors, devices) and the
// listing's own descriptor on /proc are not counted.
std::vector<std::string> FilesLeftOpen(const std::map<int, std::string>& before) {
    std::vector<std::string> left;
    for (const auto& [fd, target] : OpenDescriptors()) {
        auto was = before.find(fd);
        if (was != before.end() && was->second == target) continue;
        if (target.empty() || target[0] != '/') continue;
        if (target.rfind("/proc/", 0) == 0 || target.rfind("/dev/", 0) == 0) continue;
        left.push_back(target);
    }
    return left;
}

void ReportFilesLeftOpen(const std::map<int, std::string>& before) {
    std::vector<std::string> left = FilesLeftOpen(before);
    std::printf("open-files %zu\n", left.size());
    for (const std::string& f : left) std::printf("open-file %s\n", f.c_str());
    std::fflush(stdout);
}
}  // namespace

namespace {
// The application's resource file cannot be read: said in a stop alert whose words are the
// program's own, since the texts it would take them from are in that file.
void ApplicationFileFailed(const std::string& appFile) {
    const char* tail = " is missing, damaged or cannot be read. Install the program again, then start it.";
    std::string text = "The program cannot start: its resource file \"" + Utf8ToMacRoman(appFile) + "\"" + tail;
    if (text.size() > 255) text = std::string("The program cannot start: its resource file Orravel.rsrc") + tail;
    Str255 s;
    SetPString(s, text.c_str());
    KWStopAlertBox(s);
}
}  // namespace

int KWRunSession(const std::string& appFile, const KWLaunchOptions& options) {
    g.prefsTab = 1;
    g.mainWindow = nullptr;
    int16_t app = KWOpenResForkFile(appFile, fsRdPerm);
    if (app == kNoResFile) {
        std::fprintf(stderr, "orravel: cannot open %s\n", appFile.c_str());
        ApplicationFileFailed(appFile);
        return 1;
    }
    int exitStatus = 0;
    OSErr status = InitToolbox();
    if (status) {
        ErrorHandler(status);
        exitStatus = 1;
    } else if ((status = SetUpMenuBar()) != noErr) {
        ErrorHandler(status);
        exitStatus = 1;
    } else {
        LoadRecentMenus();
        KWSyncRecentMenus();
        UseResFile(g.prefsResFile);
        AdjustMenusList();
        // --no-splash answers the splash with a key, as a user would; a key it did not take goes.
        if (options.answerStartup) {
            EventRecord answer{};
            answer.what = keyDown;
            KWPostEvent(answer);
        }
        status = InitMainWindow();
        if (options.answerStartup) FlushEvents(keyDownMask, 0);
        if (status != noErr) {
            ErrorHandler(status);
            exitStatus = 1;
        } else {
            // The main list is the first member of the window chain, for the whole run: it
            // answers item F of the Windows menu even while it is hidden.
            g.windowsMenuFixedItems = 0;
            AddWindowToMenu(g.mainWindow);
            const EventTypeSpec types[] = {{1, 0}};
            OSStatus installed =
                InstallWindowEventHandler(g.mainWindow, XebMainWindowEventHandler, 1, types, g.mainWindow, nullptr);
            g.studyComputeOnly = 0;
            g.autoAdvance = 0;
            g.barsToLoad = 999;
            g.generalPrefs.variantMode = 0;
            g.intradayFileRef = -1;
            g.rebuildBlock = nullptr;
            g.quietListCopy = 1;
            // The saved list font and size go on the main window's port before any list is
            // read: the column rectangles are measured in the port's font when the first row
            // comes, and rows drawn in a wider font than they were measured in are cut.
            KWApplyListSizeAndFont(g.mainWindow);
            AppendTrailingMenus();
            KWInstallQuitSources();
            KWPostLaunchEvents(options);
            KWSetAnswerStartupMessage(options.answerStartup);
            if (options.paintNotice)
                KWWatchFirstPaint(
                    g.mainWindow, [] { return MainListBlock() && MainListBlock()->entryCount > 0; },
                    [] {
                        std::fputs("painted\n", stdout);
                        std::fflush(stdout);
                    });
            if (options.readyNotice || options.quitWhenIdle)
                KWSetFirstIdleHook([ready = options.readyNotice, quit = options.quitWhenIdle] {
                    if (ready) {
                        std::fputs("ready\n", stdout);
                        std::fflush(stdout);
                    }
                    if (quit) HandleMenuChoice((int32_t(kFileMenuID) << 16) | kFileQuitItem);
                });
            MainLoop();
            if (installed) ErrorHandler(OSErr(installed));
            exitStatus = installed ? 1 : 0;
        }
    }
    KWForgetAppleEvents();
    AERemoveAllEventHandlers();
    DisposeMainWindow();
    DisposeWindowPool();
    if (g.mouseRegion) DisposeRgn(g.mouseRegion);  // the cursor zone of the last front window
    g.mouseRegion = nullptr;
    DisposeHandle(g.pageFormat);  // the run's page set-up
    g.pageFormat = nullptr;
    KWDisposeMenus();
    ForgetRecentItems();
    if (g.prefsResFile != kNoResFile) (void)ClosePrefsFiles();  // at quit there is no one left to tell
    // Only now: a window closed above may still write and say it failed, and a logout's SIGTERM
    // meanwhile must answer that alert as a quit does, not end the run halfway. From here on
    // such a signal is ignored.
    KWRemoveQuitSources();
    CloseResFile(app);
    g.appResFile = kNoResFile;
    KWDropKeptFiles("");  // the data parts' descriptors kept for a next open: a session leaves no file open
    return exitStatus;
}

namespace {
constexpr const char* kUsage =
    "usage: orravel [--print] [--no-splash] [--] [FILE]...\n"
    "  Starts the program on its start list and opens each FILE named (a list, a security's\n"
    "  data file, a layout or a text file); when the program already runs, that run opens them.\n"
    "  --print      print the files named instead of opening them\n"
    "  --no-splash  go past the start-up message without waiting for a key\n"
    "  --help, -h   show this text and start nothing\n"
    "  --           every argument after it is a file, even one that begins with -\n"
    "  ORRAVEL_CLOCK=\"YYYY-MM-DD HH:MM\" sets the program's clock (US Eastern time at start);\n"
    "  ORRAVEL_FEED_PORT=N moves the port of the market-data server (default 9983).\n";
}  // namespace

int KWRunProgram(int argc, char** argv) {
    if (KWAsksForHelp(argc, argv)) {
        // Before anything opens a display, preferences or the single-instance socket.
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::map<int, std::string> before = OpenDescriptors();
    KWPlatformInit(argc, argv);
    KWLaunchOptions options = KWParseLaunchArguments(argc, argv);
    if (options.answerAlerts)
        KWSetMessageBoxHook([](const std::string& text) {
            std::string line = text;
            std::replace(line.begin(), line.end(), '\r', ' ');
            std::replace(line.begin(), line.end(), '\n', ' ');
            std::printf("alert %s\n", line.c_str());
            std::fflush(stdout);
            return int16_t(1);
        });
    if (KWHandOffToRunningInstance(options)) {
        // The application object must go before the runtime's exit handlers run.
        KWPlatformShutdown();
        return 0;
    }
    int exitStatus = KWRunSession(std::string(KWPlatformAppFolder()) + "/Orravel.rsrc", options);
    KWStopListening();
    if (options.reportFiles) ReportFilesLeftOpen(before);
    KWPlatformShutdown();
    return exitStatus;
}
