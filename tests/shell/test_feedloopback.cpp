// The feed's settings against the simulated server over loopback: a user's first start on a set
// clock (the host typed as an address, the password asked, trades of the minute now, prices from
// the stored close, running headlines); the account and password the
// server dialog saves log on through the Live menu's start with no password question, a wrong
// one is refused with the server's message, at a start and at a reconnect; and under each of
// the server's faults every settings dialog opens and saves while the shared modal filter
// reads the live feed.
#include "records/studyrec.h"  // before Qt, whose signals macro its field names

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "database/listrows.h"
#include "feed/sequencer.h"
#include "feed/session.h"
#include "feed/transport.h"
#include "foundation/resfile.h"
#include "platform/alerts.h"
#include "platform/credentials.h"
#include "platform/tcp.h"
#include "platform/textedit.h"
#include "platform/ticks.h"
#include "shell/settings/alertsystems.h"
#include "shell/settings/clock.h"
#include "shell/settings/feedsettings.h"
#include "shell/menus/livecommands.h"
#include "shell/mainlist/mainlist.h"
#include "shell/settings/settingsdialogs.h"
#include "tests/shell/shipped_prefs.h"
#include "tests/feed/feed_fixture.h"
#include "tests/feed/live_fixture.h"
#include "tests/shell/alertsystem_fixture.h"
#include "ui/dialogkit.h"
#include "ui/windowprocs.h"
#include "tests/shell/dialogs_fixture.h"
#include "tests/support/dialog_steps.h"
#include "tests/shell/simulator_account.h"

using dialogsteps::ClickItem;
using dialogsteps::gSteps;
constexpr auto Text = dialogsteps::FieldText;
constexpr auto Put = dialogsteps::PutField;
using Clock = std::chrono::steady_clock;

namespace {
using namespace simaccount;

// Ticks run twenty times faster than the wall clock, so that the start's wait for a logon the
// server never answers ends in a second.
Clock::time_point gClockStart;
uint32_t FastTicks() {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - gClockStart).count();
    return uint32_t(1000 + ms * 60 * 20 / 1000);
}

// The dialogs' idle turn as the program runs it (the feed read), then the test's step; the
// longest feed turn is kept.
double gLongestTurnMs = 0;
int gFeedTurns = 0;
int gDepth = 0, gDeepest = 0;  // feed turns inside the idle of a dialog a feed turn showed
void FeedThenStep() {
    auto t0 = Clock::now();
    gDeepest = std::max(gDeepest, ++gDepth);
    ProcessAmbrel();
    --gDepth;
    gLongestTurnMs = std::max(gLongestTurnMs, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    ++gFeedTurns;
    dialogsteps::RunStep();
}
// A step that keeps the dialog up for ms of real time, or until done() holds, the feed read
// all the while.
struct Dwell {
    int ms;
    std::function<bool()> done = nullptr;
    Clock::time_point until{};
    void operator()(DialogRef) {
        if (until == Clock::time_point{}) until = Clock::now() + std::chrono::milliseconds(ms);
        if (!(done && done()) && Clock::now() < until) gSteps.push_front(*this);
    }
};

int gPrompts = 0;
bool CountPrompt(ConstStr255Param, Str255 password) {
    ++gPrompts;
    password[0] = 0;
    return false;
}
int16_t gPopUpValue = 0;

struct FeedLoopback : DialogsTest {
    std::unique_ptr<feedtest::Simulator> sim;
    void SetUp() override {
        DialogsTest::SetUp();
        gWindowProcs.dialogIdle = FeedThenStep;
        KWSetModalIdleLimit(600);
        KWSetControlTrackHook([](ControlRef, ControlPartCode) { return gPopUpValue; });
        KWCredentialsUseMemory();
        gPrompts = 0;
        KWSetPasswordAsker(CountPrompt);
        gClockStart = Clock::now();
        KWSetTickSource(FastTicks);
        gLongestTurnMs = 0;
        g.hoursFromEastern = 0;
        std::strcpy(g.serverHostName, "feed.example");
        TCPSetResolver(livetest::LoopbackResolver);
        FSSpec folder{};
        KWFSSpecFromPath(home.Path("x"), &folder);
        PathNameFromDirID(folder.vRefNum, folder.parID, g.appFolderPath);
        DayNumber day = 0;
        ASSERT_TRUE(fdDateToDay(2026, 12, 15, &day));  // a Tuesday, as the simulator is told
        g.today = g.tradingDay = day;
        g.nowMinute = 600;
        const int16_t times[4] = {555, 975, 570, 960};
        std::copy(times, times + 4, g.sessionTimes);
        UseShippedGeneralPrefs();  // five days of intraday data, the ticker at the bottom
        g.quoteMonitorOn = 0;
        g.listColumnCount = 13;
        Files(4, 40);
        for (int16_t i = 1; i <= 4; ++i) {
            Main()->listBlock->entries[i].slot = i;
            g.slotToRow[i] = i;
        }
        g.quoteSlotCount = 4;
        KWFSSpecFromPath(home.Path("Server"), &g.feedSettingsSpec);
        FSpCreateResFile(&g.feedSettingsSpec, FOUR_CC("KSWV"), FOUR_CC("rsrc"), 0);
    }
    void TearDown() override {
        KWSetTradingTestProc(nullptr);
        StopLiveQuotes();
        sim.reset();
        FreeRebuildBlock();
        TCPSetResolver(nullptr);
        fdSetSessionPort(0);
        KWSetPasswordAsker(nullptr);
        KWSetTickSource(nullptr);
        std::memset(g.slotToRow, 0, sizeof g.slotToRow);
        g.quoteSlotCount = 0;
        g.quoteMonitorOn = 0;
        g.feedSettingsSpec = FSSpec{};
        DialogsTest::TearDown();
    }
    // The simulator for the account, its password in a file (never on the command line).
    void StartSimulator(std::vector<std::string> extra) {
        std::string file = home.Path("simulator-password");
        std::ofstream(file) << kPassword << "\n";
        std::vector<std::string> args = {"--account", kAccount,     "--password-file", file,
                                         "--date",    "2026-12-15", "--tick-rate",     "200"};
        args.insert(args.end(), extra.begin(), extra.end());
        sim = std::make_unique<feedtest::Simulator>(args);
        ASSERT_NE(sim->port, 0);
        fdSetSessionPort(sim->port);
    }
    // Dialog 366 with the account, the password and the session times typed, then OK.
    static void TypeServer(DialogRef d, const std::string& account, const std::string& password) {
        Put(d, 4, account);
        Put(d, 5, password);
        for (int16_t k = 0; k < 4; ++k) Put(d, int16_t(6 + k), kTimes[k]);
        ClickItem(d, 4);
    }
    void SaveServer(const std::string& account, const std::string& password) {
        gSteps.push_back([=](DialogRef d) { TypeServer(d, account, password); });
        gSteps.push_back([](DialogRef d) { ClickItem(d, 1); });
        EXPECT_TRUE(SetServer());
    }
    // Runs the feed as the main loop does until pred holds or ms pass.
    template <class Pred>
    bool Until(Pred pred, int ms = 3000) {
        auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (!pred()) {
            if (Clock::now() > end) return false;
            ProcessAmbrel();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    Rect TickerBounds() {
        Rect r{};
        if (g.tickerWindow) GetWindowBounds(g.tickerWindow, kWindowContentRgn, &r);
        return r;
    }
};

TEST_F(FeedLoopback, TheSavedAccountLogsOnWithoutAQuestionAndAWrongPasswordIsRefused) {
    StartSimulator({});
    SaveServer(kAccount, kPassword);
    EXPECT_EQ(HandleLiveMenu(kLiveStartItem), noErr);
    EXPECT_EQ(gPrompts, 0);
    EXPECT_TRUE(alerts.empty()) << alerts.front();
    ASSERT_EQ(g.quoteMonitorOn, 1);
    ASSERT_NE(g.tickerWindow, nullptr);
    EXPECT_TRUE(Until([&] { return Main()->listBlock->entries[4].last > 0; })) << "no quote reached the list";

    // The set-up dialog over the live list: fifteen columns, the last named as the live set names it.
    std::string last;
    bool liveItems = false;
    gSteps.push_back([&](DialogRef d) {
        liveItems = !KWIsDialogItemHidden(d, 17) && !KWIsDialogItemHidden(d, 18) && !KWIsDialogItemHidden(d, 51);
        last = Text(d, 18);
        EXPECT_TRUE(dialogsteps::GrabTo(d, "dialog138_setup_loopback.png"));
        ClickItem(d, 2);
    });
    EXPECT_EQ(SetUpQM(nullptr), 0);
    EXPECT_TRUE(liveItems);
    Str255 label;
    GetColumnLabel(true, 15, label);
    EXPECT_EQ(last, PString(label));
    EXPECT_EQ(g.listColumnCount, 15);

    // The placement pop-up moves the live ticker at once; OK keeps it there.
    const Rect before = TickerBounds();
    Rect preview{};
    gPopUpValue = 2;
    gSteps.push_back([](DialogRef d) { ClickItem(d, 16); });
    gSteps.push_back([&](DialogRef d) {
        preview = TickerBounds();
        Put(d, 14, "300");
        ClickItem(d, 1);
    });
    EXPECT_TRUE(SetTicker());
    Until([] { return false; }, 200);  // a few trades along the moved tape
    EXPECT_TRUE(KWGrabWindowToPNG(g.tickerWindow, (feedtest::BuildDir() + "/grabs/ticker_loopback_top.png").c_str()));
    EXPECT_EQ(before.top, 768 - 27);
    EXPECT_EQ(preview.top, 22);
    EXPECT_EQ(TickerBounds().top, 22);
    EXPECT_EQ(g.generalPrefs.tickerPlacement, 2);

    // A wrong password saved: the next start is refused with the server's message, no question asked.
    StopLiveQuotes();
    SaveServer(kAccount, "not-the-password");
    // The day's store ends before now: the start may first ask whether to resume it.
    gSteps.push_back([](DialogRef d) { ClickItem(d, 1); });
    EXPECT_EQ(HandleLiveMenu(kLiveStartItem), errFullUpdateDue);
    gSteps.clear();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], "Invalid password/account number combination.");
    EXPECT_EQ(gPrompts, 0);
    EXPECT_EQ(g.quoteMonitorOn, 0);
    EXPECT_FALSE(g.feedConnected);
    EXPECT_EQ(g.tickerWindow, nullptr);
}

// A wrong password saved while live, then the server drops the link: the reconnect is refused.
// Its alert is shown as the user sees it, not stacked again by the feed read under it, and the
// session given up puts the list back to its normal set, so that a later start shifts it once.
TEST_F(FeedLoopback, ARefusedReconnectShowsOneAlertAndPutsTheListBack) {
    StartSimulator({"--fault", "close-mid"});
    SaveServer(kAccount, kPassword);
    ASSERT_EQ(HandleLiveMenu(kLiveStartItem), noErr);
    SaveServer(kAccount, "not-the-password");
    KWSetMessageBoxHook(nullptr);
    const ModalFilterProcPtr savedFilter = KWAppModalFilter();
    InstallDialogKit();  // alerts run the program's modal filter, as after start-up
    std::string shown;
    int alertsSeen = 0;
    gDeepest = 0;
    gSteps.push_back([&](DialogRef d) {
        ++alertsSeen;
        shown = Text(d, 2);
        EXPECT_TRUE(dialogsteps::GrabTo(d, "logon_refused_reconnect.png"));
    });
    gSteps.push_back(Dwell{1500});  // unanswered longer than the logon wait (1,200 ticks: 1 s here)
    gSteps.push_back([](DialogRef d) { ClickItem(d, 1); });
    Until([&] { return gSteps.empty(); }, 4000);
    KWSetAppModalFilter(savedFilter);
    EXPECT_EQ(alertsSeen, 1);
    EXPECT_EQ(shown, "Invalid password/account number combination.");
    EXPECT_LE(gDeepest, 1) << "an alert was shown over the alert";
    EXPECT_EQ(g.quoteMonitorOn, 0);
    EXPECT_FALSE(g.feedConnected);
    // The session given up, the list shows its normal set again: symbol first, 13 columns.
    const SecurityRec& e = Main()->listBlock->entries[1];
    EXPECT_EQ(listtest::Text(e.cells[kCellSymbol]), "S1");
    EXPECT_EQ(g.listColumnCount, 13);
    StopLiveQuotes();
    EXPECT_EQ(listtest::Text(e.cells[kCellSymbol]), "S1");
    // The right password again: the next start shifts the cells once, the time first.
    SaveServer(kAccount, kPassword);
    gSteps.push_back([](DialogRef d) { ClickItem(d, 1); });  // resume the day's store, if asked
    EXPECT_EQ(HandleLiveMenu(kLiveStartItem), noErr);
    gSteps.clear();
    EXPECT_EQ(g.listColumnCount, 15);
    EXPECT_EQ(listtest::Text(e.cells[kLiveSymbol]), "S1");
}

// The set-up dialog open over the live list when a refused reconnect gives the session up: the
// live layout typed in it no longer applies to the list's normal columns, which OK leaves as
// the session's end put them.
TEST_F(FeedLoopback, TheSetUpKeepsTheNormalColumnsWhenTheSessionEndsUnderIt) {
    StartSimulator({"--fault", "close-mid"});
    SaveServer(kAccount, kPassword);
    ASSERT_EQ(HandleLiveMenu(kLiveStartItem), noErr);
    SaveServer(kAccount, "not-the-password");
    Rect normal[kRecordRects] = {};
    bool ended = false;
    gSteps.push_back(Dwell{2000, [] { return g.quoteMonitorOn == 0; }});
    gSteps.push_back([&](DialogRef d) {
        ended = g.quoteMonitorOn == 0;
        std::memcpy(normal, Main()->columnRects, sizeof normal);
        Put(d, 25, "44");
        ClickItem(d, 27);
    });
    gSteps.push_back([](DialogRef d) { ClickItem(d, 1); });
    EXPECT_EQ(SetUpQM(nullptr), 0);
    ASSERT_TRUE(ended);
    EXPECT_EQ(alerts.size(), 1u);
    EXPECT_EQ(std::memcmp(normal, Main()->columnRects, sizeof normal), 0);
    EXPECT_EQ(g.listColumnCount, 13);
}

// Every settings dialog opened from the live list and saved, each kept up a while so that the
// modal filter reads the feed underneath it.
struct Opened {
    const char* dialog;
    std::function<void(FeedLoopback&)> open;
    std::function<void(DialogRef)> type;  // what the user types (a step ends with at most one click)
    int16_t saveItem;                     // the button that saves
    std::function<void(FeedLoopback&)> check;
};

void Stage1(DialogRef d);
using alerttest::gRuns;

const std::vector<Opened>& Dialogs() {
    static const std::vector<Opened> table = {
        {"366 server", [](FeedLoopback&) { EXPECT_TRUE(SetServer()); },
         [](DialogRef d) { FeedLoopback::TypeServer(d, kAccount, kPassword); }, 1,
         [](FeedLoopback&) {
             Str255 t{}, p{};
             LoadAnyString(g.prefsResFile, kAccountNameID, t);
             EXPECT_EQ(PString(t), kAccount);
             EXPECT_EQ(KWGetPassword(t, p), noErr);
             EXPECT_EQ(PString(p), kPassword);
         }},
        {"367 host", [](FeedLoopback&) { EXPECT_TRUE(ChangeDNS()); },
         [](DialogRef d) {
             Put(d, 4, "feed.example.net");
             ClickItem(d, 4);
         },
         1, [](FeedLoopback&) { EXPECT_STREQ(g.serverHostName, "feed.example.net"); }},
        {"145 intraday days", [](FeedLoopback&) { EXPECT_EQ(ChangeID12(), noErr); },
         [](DialogRef d) {
             Put(d, 4, "3");
             ClickItem(d, 4);
         },
         1, [](FeedLoopback&) { EXPECT_EQ(g.generalPrefs.intradayDays, 3); }},
        {"141 ticker", [](FeedLoopback&) { EXPECT_TRUE(SetTicker()); },
         [](DialogRef d) {
             Put(d, 14, "275");
             ClickItem(d, 14);
         },
         1, [](FeedLoopback&) { EXPECT_EQ(g.tickerPrefs[1], 275); }},
        {"138 set-up", [](FeedLoopback&) { EXPECT_EQ(SetUpQM(nullptr), 1); },
         [](DialogRef d) {
             Put(d, 25, "44");
             ClickItem(d, 27);
         },
         1,
         [](FeedLoopback& t) {
             const Rect& r = t.Main()->columnRects[2];
             EXPECT_EQ(r.right - r.left, 44);
         }},
        {"150 buy system", [](FeedLoopback&) { EXPECT_EQ(HandleLiveMenu(kLiveAlertSystemItem), noErr); }, Stage1, 2,
         [](FeedLoopback& t) {
             EXPECT_EQ(alerttest::ReadSystem(t.Main()->listBlock->entries[1].dataFile, false).stageCount, 1);
         }},
        {"208 test options", [](FeedLoopback&) { EXPECT_EQ(HandleLiveMenu(kLiveTestSystemsItem), noErr); },
         [](DialogRef d) {
             Put(d, 6, "12500");
             ClickItem(d, 5);
         },
         1,
         [](FeedLoopback&) {
             EXPECT_EQ(gRuns, 1);
             EXPECT_EQ(alerttest::RunAmount(), 12500.0f);
         }},
    };
    return table;
}
// Stage 1 of the buy system: the first test, comparison ">"; pop-ups answer gPopUpValue.
void Stage1(DialogRef d) {
    gPopUpValue = 1;
    ClickItem(d, 8);
    gSteps.push_front([](DialogRef d) {
        gPopUpValue = 5;
        ClickItem(d, 12);
    });
}

// Per fault: whether the Live menu's start logs on at all, and whether the simulator's ticks
// then flow (close-mid and bad-length drop the link at the first answer after each logon).
struct Fault {
    const char* name;
    bool logsOn, ticksFlow;
};
void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }
struct FaultDialogs : FeedLoopback, ::testing::WithParamInterface<Fault> {};

TEST_P(FaultDialogs, EverySettingsDialogOpensAndSavesWhileTheFeedIsRead) {
    const Fault fault = GetParam();
    StartSimulator({"--fault", fault.name, "--delay", "50"});
    SaveServer(kAccount, kPassword);
    KWSetTradingTestProc(alerttest::RecordRun);
    gRuns = 0;
    alerttest::PutSystem(Main()->listBlock->entries[1].dataFile, true, alerttest::System(1));

    auto started = Clock::now();
    OSErr start = HandleLiveMenu(kLiveStartItem);
    EXPECT_EQ(start == noErr, fault.logsOn) << start;
    EXPECT_EQ(g.quoteMonitorOn, fault.logsOn ? 1 : 0);
    EXPECT_EQ(gPrompts, 0);
    Main()->listBlock->currentRow = 1;
    int read = 0;  // replies taken from the ring under the dialogs (wraps not counted)
    for (const Opened& o : Dialogs()) {
        SCOPED_TRACE(o.dialog);
        gFeedTurns = 0;
        gLongestTurnMs = 0;
        bool opened = false;
        gSteps.push_back([&](DialogRef) { opened = true; });
        gSteps.push_back(Dwell{80});
        gSteps.push_back(o.type);
        gSteps.push_back(Dwell{50});
        gSteps.push_back([&o](DialogRef d) { ClickItem(d, o.saveItem); });
        auto t0 = Clock::now();
        const int32_t readBefore = g.ringRead;
        o.open(*this);
        read += (g.ringRead - readBefore + kFeedRingSlots) % kFeedRingSlots;
        EXPECT_TRUE(opened);
        EXPECT_TRUE(gSteps.empty());
        gSteps.clear();
        EXPECT_LT(std::chrono::duration<double>(Clock::now() - t0).count(), 3.0);
        EXPECT_GE(gFeedTurns, 5);
        EXPECT_LT(gLongestTurnMs, 500.0);
        o.check(*this);
        EXPECT_LE(g.ringCount, kFeedRingSlots);
    }
    if (fault.ticksFlow) EXPECT_GT(read, 50) << "the feed was not read under the dialogs";
    EXPECT_EQ(gPrompts, 0);
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - started).count(), 6.0);
}

INSTANTIATE_TEST_SUITE_P(Server, FaultDialogs,
                         ::testing::Values(Fault{"close-mid", true, false}, Fault{"bad-length", true, false},
                                           Fault{"odd-types", true, true}, Fault{"no-echo", true, true},
                                           Fault{"slow", true, true}, Fault{"silent", false, false}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });
}  // namespace

namespace {

// The program and the simulator on one set clock, a weekday after the demo list's last stored
// day at 11:00 Eastern, with the local zone Eastern so that typed times are Eastern times; the
// simulator serves the demo list beside it, on the port ORRAVEL_FEED_PORT names.
struct ClockedLoopback : FeedLoopback {
    feedtest::LastBar acme;
    std::string savedTZ;
    bool hadTZ = false;
    void SetUp() override {
        FeedLoopback::SetUp();
        if (const char* tz = std::getenv("TZ")) savedTZ = tz, hadTZ = true;
        ::setenv("TZ", "America/New_York", 1);
        ::tzset();
        acme = feedtest::StoredLastBar("Acme Industries");
        ASSERT_GT(acme.day, 0) << "the demo list is not built";
        ::setenv("ORRAVEL_CLOCK", feedtest::ClockAfter(acme.day, 11, 0).c_str(), 1);
        TCPSetResolver(nullptr);  // the typed address through the system's resolver
        SetupEasternOffset();
        Turn();
        // Row 1 is ACME of the demo list, its data file a copy of the demo's.
        SecurityRec& e = Main()->listBlock->entries[1];
        std::memcpy(e.symbol,
                    "\x04"
                    "ACME",
                    5);
        const std::string demo = feedtest::BuildDir() + "/bin/Demo Data/";
        for (const char* name : {"Acme Industries", "._Acme Industries"})
            std::filesystem::copy_file(demo + name, home.Path(name), std::filesystem::copy_options::overwrite_existing);
        ASSERT_EQ(KWFSSpecFromPath(home.Path("Acme Industries"), &e.dataFile), noErr);
        KWSetPasswordAsker(nullptr);  // the program's own password dialog
    }
    void TearDown() override {
        FeedLoopback::TearDown();
        ::unsetenv("ORRAVEL_CLOCK");
        ::unsetenv("ORRAVEL_FEED_PORT");
        if (hadTZ) ::setenv("TZ", savedTZ.c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }
    // The main loop's clock reading after each turn.
    static void Turn() {
        g.today = GetToday();
        g.tradingDay = g.today;
    }
    template <class Pred>
    bool Running(Pred pred, int ms = 5000) {
        return Until(
            [&] {
                Turn();
                return pred();
            },
            ms);
    }
};

TEST_F(ClockedLoopback, AFirstStartByTheAddressTypedTakesTheTradesOfTheMinuteNowFromTheStoredClose) {
    std::string file = home.Path("simulator-password");
    std::ofstream(file) << kPassword << "\n";
    sim = std::make_unique<feedtest::Simulator>(std::vector<std::string>{"--account", kAccount, "--password-file", file,
                                                                         "--tick-rate", "200", "--headlines", "2",
                                                                         "--headline-every", "1"});
    ASSERT_NE(sim->port, 0);
    ::setenv("ORRAVEL_FEED_PORT", std::to_string(sim->port).c_str(), 1);
    fdSetSessionPort(0);
    EXPECT_EQ(g.nowMinute, 11 * 60);

    // Live > Server Name: the address typed in.
    gSteps.push_back([](DialogRef d) {
        Put(d, 4, "127.0.0.1");
        ClickItem(d, 4);
    });
    gSteps.push_back([](DialogRef d) { ClickItem(d, 1); });
    EXPECT_TRUE(ChangeDNS());
    EXPECT_STREQ(g.serverHostName, "127.0.0.1");
    // Server Settings: the account, no password kept.
    SaveServer(kAccount, "");
    EXPECT_TRUE(alerts.empty()) << alerts.front();

    // Start Live Quotes asks for the password in its dialog, then logs on.
    std::string asked;
    gSteps.push_back([&](DialogRef d) {
        Str255 title;
        GetWTitle(GetDialogWindow(d), title);
        asked = PString(title);
        EXPECT_TRUE(dialogsteps::GrabTo(d, "dialog231_password.png"));
        Put(d, 4, kPassword);
        ClickItem(d, 4);
    });
    gSteps.push_back([](DialogRef d) { ClickItem(d, 1); });
    EXPECT_EQ(HandleLiveMenu(kLiveStartItem), noErr);
    EXPECT_EQ(asked, "Password");
    EXPECT_TRUE(gSteps.empty());
    EXPECT_TRUE(alerts.empty()) << alerts.front();
    ASSERT_EQ(g.quoteMonitorOn, 1);

    // ACME's trades: the minute now, of some shares, from the last stored close.
    const SecurityRec& e = Main()->listBlock->entries[1];
    const float close = float(acme.closeCents) / 100.0f;
    EXPECT_TRUE(Running([&] { return e.prevLast > 0 && e.tradeSize > 0; })) << "no trade was taken";
    EXPECT_NEAR(e.prevClose, close, 0.005);
    EXPECT_NEAR(e.last, close, close * 0.05) << "the live price does not continue from the stored bar";
    EXPECT_EQ(e.lastTradeMinute, g.nowMinute);

    // Live > Headline News, opened after the start: the running headlines reach it.
    ASSERT_EQ(HandleLiveMenu(kLiveHeadlinesItem), noErr);
    WindowRef news = g.newsWindow;
    ASSERT_NE(news, nullptr);
    auto text = [&] {
        KWWindowRec* r = GetKWWindowPtr(news);
        return r && r->textEdit ? std::string(r->textEdit->text.begin(), r->textEdit->text.end()) : std::string();
    };
    EXPECT_TRUE(Running([&] { return text().rfind("11:0", 0) == 0; }, 4000))
        << "no running headline reached Headline News: " << text();
    EXPECT_NE(text().find("09:00 Simulated headline 1"), std::string::npos)
        << "the logon's headlines, from before the window opened: " << text();
}
}  // namespace
