// A live session on a copy of the demo list as a user starts it from the Live menu, against the
// built simulator as its own process on a port the test sets, both on one ORRAVEL_CLOCK: the
// rows follow the trades, minute bars reach the store and a minute chart, a server killed and
// started again is followed without a word from the user, a level alert fires once, and a
// Saturday session tells the user that it stores nothing.
#include "records/studyrec.h"  // before Qt, whose signals macro its field names

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <memory>
#include <thread>

#include "database/datafile.h"
#include "database/intraday.h"
#include "database/listfile.h"
#include "feed/sequencer.h"
#include "feed/session.h"
#include "feed/livehooks.h"
#include "feed/transport.h"
#include "foundation/dates.h"
#include "foundation/prices.h"
#include "foundation/resfile.h"
#include "platform/credentials.h"
#include "platform/controls.h"
#include "platform/lists.h"
#include "platform/sound.h"
#include "platform/ticks.h"
#include "shell/settings/clock.h"
#include "shell/settings/feedsettings.h"
#include "shell/menus/handlers.h"
#include "shell/menus/livecommands.h"
#include "shell/start/mainloop.h"
#include "shell/start/startup.h"
#include "tests/shell/shipped_prefs.h"
#include "tests/feed/feed_fixture.h"
#include "tests/feed/live_fixture.h"
#include "tests/shell/dialogs_fixture.h"
#include "tests/support/dialog_steps.h"
#include "tests/support/update_done.h"
#include "tests/shell/simulator_account.h"
#include "trading/alerts.h"
#include "ui/dialogkit.h"
#include "ui/windowprocs.h"
#include "ui/windows.h"

using dialogsteps::ClickItem;
using dialogsteps::gSteps;
constexpr auto Put = dialogsteps::PutField;
using Clock = std::chrono::steady_clock;

namespace {
using namespace simaccount;
bool NoPrompt(ConstStr255Param, Str255 password) {
    password[0] = 0;
    return false;
}
void FeedThenStep() {
    ProcessAmbrel();
    dialogsteps::RunStep();
}
// Every alert the feed raises reaches the trading layer's TriggerAlert, counted by kind.
std::map<int16_t, int> gAlerts;
std::string gAlertTicker;  // the ticker's message line as the alert left it
void CountingAlert(SecurityRec* e, int16_t kind, WindowRef w) {
    ++gAlerts[kind];
    TriggerAlert(e, kind, w);
    gAlertTicker = PString(g.lastTickerMessage);
}
std::vector<int16_t> gSounds;
void RecordSound(int16_t id) { gSounds.push_back(id); }

struct LiveSession : DialogsTest {
    std::unique_ptr<feedtest::Simulator> sim;
    std::string savedTZ;
    bool hadTZ = false;
    void SetUp() override {
        DialogsTest::SetUp();
        if (const char* tz = std::getenv("TZ")) savedTZ = tz, hadTZ = true;
        setenv("TZ", "America/New_York", 1);  // the local clock is the market's: times read alike
        gWindowProcs.dialogIdle = FeedThenStep;
        KWCredentialsUseMemory();
        KWSetPasswordAsker(NoPrompt);
        InstallFeedLiveProcs();  // as start-up installs the live routines
        gListServices.askForQuote = fdAskForEntryQuote;
        gListServices.stopTicks = fdStopEntryTicks;
        gListServices.askReplaceIntraday = AskReplaceIntraday;
        LoadLiveIcons();
        gListServices.setWindowTitle = SetWTitle;  // as start-up wires the list's retitling
        gListServices.forceRedraw = ForceRedraw;
        gAlerts.clear();
        gFeedLive.triggerAlert = CountingAlert;
        gSounds.clear();
        g.alertSounds[1] = g.alertSounds[2] = 3;  // the preferences' tones for levels crossed
        KWSetSoundHook(RecordSound);
        UseShippedGeneralPrefs();  // five days of intraday data, the ticker at the bottom
        g.quoteMonitorOn = 0;
        std::filesystem::copy(feedtest::BuildDir() + "/bin/Demo Data", home.Path("Demo"),
                              std::filesystem::copy_options::recursive);
        FSSpec list{};
        KWFSSpecFromPath(home.Path("Demo/A Tour List"), &list);
        ListFileReport report;
        ASSERT_EQ(ReadListInto(list, Main(), &report), noErr);
        FSSpec folder{};
        KWFSSpecFromPath(home.Path("Demo/x"), &folder);
        PathNameFromDirID(folder.vRefNum, folder.parID, g.appFolderPath);
        KWFSSpecFromPath(home.Path("Server"), &g.feedSettingsSpec);
        FSpCreateResFile(&g.feedSettingsSpec, FOUR_CC("KSWV"), FOUR_CC("rsrc"), 0);
        std::filesystem::create_directories(feedtest::BuildDir() + "/grabs");
    }
    void TearDown() override {
        StopLiveQuotes();
        sim.reset();
        FreeRebuildBlock();
        fdSetSessionPort(0);
        KWSetPasswordAsker(nullptr);
        KWSetSoundHook(nullptr);
        gFeedLive = FeedLiveProcs{};
        g.quoteMonitorOn = 0;
        g.feedSettingsSpec = FSSpec{};
        unsetenv("ORRAVEL_CLOCK");
        if (g.mainWindow && Main()) {  // the position typed in the alerts dialog made the list's order block
            delete[] Main()->orderBlock;
            Main()->orderBlock = nullptr;
        }
        if (hadTZ) setenv("TZ", savedTZ.c_str(), 1);
        else unsetenv("TZ");
        DialogsTest::TearDown();
    }
    ListBlock* List() { return Main()->listBlock; }
    // The program's clock and the simulator's, from one text; the day and minute as the main
    // loop reads them. The weekdays are those after the demo's stored week (its store holds
    // the minutes up to Friday 18 December).
    void SetClock(const char* text) {
        setenv("ORRAVEL_CLOCK", text, 1);
        g.today = GetToday();
    }
    // With a record file, the simulator writes there every reply it sends.
    void StartSimulator(uint16_t port = 0, const std::string& record = "") {
        std::string file = home.Path("simulator-password");
        std::ofstream(file) << kPassword << "\n";
        std::vector<std::string> args = {"--account",   kAccount, "--password-file", file,
                                         "--tick-rate", "200",    "--port",          std::to_string(port)};
        if (!record.empty()) args.insert(args.end(), {"--record", record});
        sim = std::make_unique<feedtest::Simulator>(args);
        ASSERT_NE(sim->port, 0);
        fdSetSessionPort(sim->port);
    }
    // Server Settings, Server Name "127.0.0.1", then Start Live Quotes, as the README has it.
    void StartLive() {
        gSteps.push_back([](DialogRef d) {
            Put(d, 4, kAccount);
            Put(d, 5, kPassword);
            for (int16_t k = 0; k < 4; ++k) Put(d, int16_t(6 + k), kTimes[k]);
            ClickItem(d, 4);
        });
        gSteps.push_back([](DialogRef d) { ClickItem(d, 1); });
        ASSERT_TRUE(SetServer());
        gSteps.push_back([](DialogRef d) {
            Put(d, 4, "127.0.0.1");
            ClickItem(d, 4);
        });
        gSteps.push_back([](DialogRef d) { ClickItem(d, 1); });
        ASSERT_TRUE(ChangeDNS());
        ASSERT_STREQ(g.serverHostName, "127.0.0.1");
        ASSERT_EQ(HandleLiveMenu(kLiveStartItem), noErr);
        gSteps.clear();
        ASSERT_EQ(g.quoteMonitorOn, 1);
    }
    // The main loop's turns: the clock read, the feed polled.
    template <class Pred>
    bool Until(Pred pred, int ms) {
        auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (!pred()) {
            if (Clock::now() > end) return false;
            g.today = GetToday();
            ProcessAmbrel();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // A weekday session past its update, its first stock streaming and selected.
    SecurityRec& StreamingStock() {
        SetClock("2026-12-21 10:30");
        StartSimulator();
        StartLive();
        const std::vector<int16_t> stocks = Stocks();
        EXPECT_FALSE(stocks.empty());
        const int16_t row = stocks.empty() ? 1 : stocks.front();
        SecurityRec& e = List()->entries[row];
        EXPECT_TRUE(Until([&] { return StartsUpdateEnded() && e.tradeSize > 0; }, 20000))
            << "no trade after the update";
        List()->currentRow = row;
        return e;
    }
    // The stock rows of the list (kind 1), by row.
    std::vector<int16_t> Stocks() {
        std::vector<int16_t> rows;
        for (int16_t r = 1; r <= List()->entryCount; ++r)
            if (List()->entries[r].kind == 1 && List()->entries[r].symbol[1] != '!') rows.push_back(r);
        return rows;
    }
    std::string Title() {
        Str255 t;
        GetWTitle(g.mainWindow, t);
        return PString(t);
    }
    // Today's stored minutes of a slot, each with its close.
    std::map<int, float> StoredToday(int slot) {
        if (g.intradayFileRef != -1) FSFlushFile(g.intradayFileRef);
        std::map<int, float> out;
        for (int r = 1; r <= std::min(g.slotRecordCount[slot], 12000); ++r) {  // after the days before
            livetest::StoredBar b = livetest::ReadStored(home.Path("Demo/Intraday1"), slot, r);
            if (b.date == g.tradingDay) out[b.minute] = b.close;
        }
        return out;
    }
    void Grab(WindowRef w, const char* name) {
        EXPECT_TRUE(KWGrabWindowToPNG(w, (feedtest::BuildDir() + "/grabs/" + name).c_str()));
    }
};

std::string Price(const SecurityRec& e, float v) {
    Str255 t;
    FloatToString(v, DetermineFormat(e.priceFormat, e.kind, e.tick), t);
    return PString(t);
}
std::string Whole(int32_t v) {
    Str255 t;
    NumToString(v, t);
    return PString(t);
}
std::string TimeText(int16_t minute) {
    char t[16];
    std::snprintf(t, sizeof t, "%02d:%02d", minute / 60, minute % 60);
    return t;
}

// A weekday within the collect window: every stock row's volume, change, size and time follow
// the trades it is sent, and the ticker shows along the screen's bottom.
TEST_F(LiveSession, OnAWeekdayTheRowsFollowTheTrades) {
    SetClock("2026-12-21 10:30");
    StartSimulator();
    StartLive();
    ASSERT_NE(g.tickerWindow, nullptr);
    EXPECT_TRUE(IsWindowVisible(g.tickerWindow));
    ASSERT_NE(g.quoteBugDialog, nullptr);
    for (int16_t item = 1; item <= 3; ++item) {  // the ticker's side window names its securities
        Str255 text;
        GetDialogItemText(g.quoteBugDialog, item, text);
        EXPECT_EQ(PString(text), PString(List()->entries[item].symbol));
    }
    std::vector<int16_t> stocks = Stocks();
    ASSERT_GE(stocks.size(), 3u);
    ASSERT_TRUE(Until([&] { return StartsUpdateEnded(); }, 20000)) << "update at slot " << g.updateIndex;
    std::map<int16_t, int32_t> volumeBefore;
    for (int16_t r : stocks) volumeBefore[r] = List()->entries[r].volume;
    ASSERT_TRUE(Until(
        [&] {
            // A correcting quote moves the volume too: the row waits for a trade of its own.
            for (int16_t r : stocks)
                if (List()->entries[r].volume <= volumeBefore[r] || List()->entries[r].tradeSize == 0) return false;
            return true;
        },
        15000))
        << "a stock row's volume never moved with a trade";
    Grab(g.mainWindow, "live_session_rows.png");
    for (int16_t r : stocks) {
        const SecurityRec& e = List()->entries[r];
        SCOPED_TRACE(PString(e.symbol));
        EXPECT_GT(e.prevClose, 0);
        EXPECT_GT(e.tradeSize, 0);
        EXPECT_EQ(PString(e.cells[kLiveVolume]), Whole(e.volume));
        // The size shown is the newest trade's, the one in the ring, also after refused trades.
        const TickRing& ring = e.tickRing;
        EXPECT_EQ(PString(e.cells[kLiveTradeSize]),
                  Whole(ring.sizes[(ring.nextIndex + kTickRingLength - 1) % kTickRingLength]));
        EXPECT_EQ(PString(e.cells[kLiveTradeSize]), Whole(e.tradeSize));
        EXPECT_EQ(PString(e.cells[kLiveBidSize]), Whole(e.bidSize));
        EXPECT_EQ(PString(e.cells[kLiveAskSize]), Whole(e.askSize));
        EXPECT_EQ(PString(e.cells[kLiveLast]), Price(e, e.last));
        EXPECT_EQ(PString(e.cells[kLiveNetChange]), Price(e, e.last - e.prevClose));
        EXPECT_GE(e.lastTradeMinute, 630);
        EXPECT_LE(e.lastTradeMinute, 632);
        EXPECT_EQ(PString(e.cells[kLiveTime]), TimeText(e.lastTradeMinute));
    }
}

// Live > Stop Live Quotes gives every row back the name cell it had before the session: the
// name after two blanks, set from the column's left, whole.
TEST_F(LiveSession, AfterStopTheNamesStandAsBeforeTheSession) {
    std::vector<std::string> before;
    for (int16_t r = 1; r <= List()->entryCount; ++r) before.push_back(PString(List()->entries[r].cells[kCellName]));
    StreamingStock();
    ASSERT_EQ(HandleLiveMenu(kLiveStopItem), noErr);
    ASSERT_EQ(g.quoteMonitorOn, 0);
    for (int16_t r = 1; r <= List()->entryCount; ++r) {
        SCOPED_TRACE(PString(List()->entries[r].name));
        EXPECT_EQ(PString(List()->entries[r].cells[kCellName]), before[size_t(r - 1)]);
        EXPECT_EQ(PString(List()->entries[r].cells[kCellName]), "  " + PString(List()->entries[r].name));
    }
    Grab(g.mainWindow, "after_live_session_rows.png");
}

// The minute bars of the day reach the store, each minute once, the live minute after the
// rebuilt ones; F1 then opens a five-minute chart whose newest bars are today's.
TEST_F(LiveSession, MinuteBarsReachTheStoreAndTheMinuteChart) {
    SetClock("2026-12-21 10:29:50");
    StartSimulator();
    StartLive();
    const int16_t row = Stocks().front();
    SecurityRec& e = List()->entries[row];
    auto newestTrade = [&] {
        return e.tickRing.minutes[(e.tickRing.nextIndex + kTickRingLength - 1) % kTickRingLength];
    };
    ASSERT_TRUE(Until([&] { return StartsUpdateEnded() && newestTrade() >= 630; }, 30000))
        << "the clock reached no later minute; update at slot " << g.updateIndex;
    std::map<int, float> stored = StoredToday(e.slot);
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.begin()->first, 570) << "the day's bars start at the chart start";
    EXPECT_EQ(stored.rbegin()->first, 629) << "the minute the clock left is stored";
    EXPECT_EQ(int(stored.size()), 629 - 570 + 1) << "a minute missing between the rebuilt and the live bars";
    int records = 0;
    for (int r = 1; r <= g.slotRecordCount[e.slot]; ++r)
        records += livetest::ReadStored(home.Path("Demo/Intraday1"), e.slot, r).date == g.tradingDay;
    EXPECT_EQ(records, int(stored.size())) << "a minute is stored twice";

    // F1 to F4: the 5-, 15-, 30- and 60-minute charts of the current row, each ending on
    // today's bars; a bar's minute is the end of its period.
    List()->currentRow = row;
    // At 10:30 the hour from 9:30 is the 60-minute chart's first period, which is not shown.
    struct Key {
        uint32_t message;
        int16_t minutes, bars;
    } keys[] = {{0x27A10, 5, 10}, {0x27810, 15, 2}, {0x26310, 30, 1}, {0x27610, 60, 0}};
    for (const Key& k : keys) {
        SCOPED_TRACE(k.minutes);
        EventRecord key{};
        key.what = keyDown;
        key.message = k.message;
        HandleEvent(&key);
        WindowRef w = FrontWindow();
        KWWindowRec* c = GetKWWindowPtr(w);
        ASSERT_TRUE(c && c->windowKind == kindChart);
        ASSERT_NE(c->bars, nullptr);
        EXPECT_EQ(c->minutesPerBar, k.minutes);
        EXPECT_GE(c->lastBar, k.bars);
        if (c->lastBar >= 1) {
            EXPECT_EQ(c->bars->date[c->lastBar], g.tradingDay);
            const int32_t end = c->bars->openInterest[c->lastBar];
            EXPECT_GE(end, 570 + k.minutes);
            EXPECT_LE(end, 630 + k.minutes);
        }
        RefreshWindow(w);
        if (k.minutes == 5) Grab(w, "live_session_f1_chart.png");
        CloseAnyWindow(w);
    }
}

// The server killed: the ticker and the title say so; started again on its port, the rows
// move again with no action of the user, and every bar stored before the drop is still there.
// The restarted server serves its day from the open again: no row's high goes down, nor does
// its volume start over.
TEST_F(LiveSession, AServerKilledAndStartedAgainIsFollowedAndNoBarIsLost) {
    SecurityRec& e = StreamingStock();
    ASSERT_GT(e.tradeSize, 0);
    const uint16_t port = sim->port;
    const std::map<int, float> before = StoredToday(e.slot);
    ASSERT_FALSE(before.empty());
    const std::string title = Title();
    std::map<int16_t, std::pair<float, int32_t>> day;  // each stock row's high and volume
    for (int16_t r : Stocks()) day[r] = {List()->entries[r].high, List()->entries[r].volume};
    std::string wentBack;
    auto watchDay = [&] {
        for (auto& [r, was] : day) {
            const SecurityRec& x = List()->entries[r];
            if (wentBack.empty() && (x.high < was.first || x.volume < was.second))
                wentBack = PString(x.name) + ": high " + std::to_string(was.first) + " -> " + std::to_string(x.high) +
                           ", volume " + std::to_string(was.second) + " -> " + std::to_string(x.volume);
            was = {std::max(was.first, x.high), std::max(was.second, x.volume)};
        }
        return false;
    };

    sim.reset();
    ASSERT_TRUE(Until([&] { return !g.feedConnected; }, 5000));
    ASSERT_TRUE(Until([&] { return Title().find("lost") != std::string::npos; }, 3000)) << Title();
    EXPECT_NE(PString(g.lastTickerMessage).find("lost"), std::string::npos) << PString(g.lastTickerMessage);
    EXPECT_EQ(g.quoteMonitorOn, 1);

    StartSimulator(port);
    ASSERT_EQ(sim->port, port);
    ASSERT_TRUE(Until([&] { return !watchDay() && g.feedConnected && Title() == title; }, 15000)) << Title();
    const int16_t ring = e.tickRing.nextIndex;
    ASSERT_TRUE(Until([&] { return watchDay() || e.tickRing.nextIndex != ring; }, 10000)) << "the row stayed frozen";
    Until(watchDay, 2000);  // every row quoted again by the new server, and trading
    EXPECT_EQ(wentBack, "") << "a row's day went back with the server's";
    std::map<int, float> after = StoredToday(e.slot);
    for (const auto& [minute, close] : before) {
        ASSERT_TRUE(after.count(minute)) << "the bar of minute " << minute << " was lost";
        EXPECT_FLOAT_EQ(after[minute], close) << minute;
    }
}

// A level typed in the alerts dialog fires once on the first trade across it, with its sound
// and its text in the ticker and in the row; the level is then switched off.
TEST_F(LiveSession, ALevelAlertFiresOnceOnACrossingTrade) {
    SecurityRec& e = StreamingStock();
    ASSERT_GT(e.tradeSize, 0);
    const std::string upper = Price(e, e.last + 0.01f), lower = Price(e, e.last - 0.01f);
    gSteps.push_back([&](DialogRef d) {
        Put(d, 4, lower);
        Put(d, 5, upper);
        ClickItem(d, 2);
    });
    SetAlertsDialog();
    gSteps.clear();
    ASSERT_GT(e.upperAlert, 0);
    ASSERT_GT(e.lowerAlert, 0);
    const size_t soundsBefore = gSounds.size();
    ASSERT_TRUE(Until([&] { return gAlerts[1] + gAlerts[2] > 0; }, 15000)) << "no trade crossed a level";
    const int16_t kind = gAlerts[1] ? 1 : 2;
    const std::string text = PString(e.cells[kLiveAlert]);
    EXPECT_FALSE(text.empty());
    EXPECT_NE(gAlertTicker.find(text), std::string::npos) << gAlertTicker;
    EXPECT_NE(gAlertTicker.find(PString(e.symbol)), std::string::npos) << gAlertTicker;
    EXPECT_GT(gSounds.size(), soundsBefore) << "no alert sound";
    EXPECT_EQ(kind == 1 ? e.upperAlert : e.lowerAlert, 0.0f);
    Until([] { return false; }, 2000);
    EXPECT_EQ(gAlerts[kind], 1) << "the level fired again";
}

// A long position typed in the alerts dialog: the portfolio manager (F9) shows its row, whose
// last price and open profit follow the trades.
TEST_F(LiveSession, AnOpenPositionMovesInThePortfolioWithTheTrades) {
    SecurityRec& e = StreamingStock();
    ASSERT_GT(e.tradeSize, 0);
    const std::string paid = Price(e, e.last);
    KWSetControlTrackHook([](ControlRef, ControlPartCode) { return int16_t(1); });  // the side pop-up: long
    gSteps.push_back([&](DialogRef d) {
        Put(d, 6, paid);
        Put(d, 7, "100");
        ClickItem(d, 10);
        gSteps.push_front([](DialogRef d) { ClickItem(d, 2); });
    });
    SetAlertsDialog();
    gSteps.clear();
    ASSERT_EQ(e.positionQty, 100);
    ASSERT_EQ(e.positionSide, 1);
    EventRecord f9{};
    f9.what = keyDown;
    f9.message = 0x26510;  // F9: the portfolio manager
    HandleEvent(&f9);
    ASSERT_NE(g.pmDialog, nullptr);
    ListHandle list = GetKWWindowPtr(g.pmDialog)->listHandle;
    ASSERT_NE(list, nullptr);
    ASSERT_GT(e.portfolioRow, 0) << "the open position has no row";
    auto cell = [&](int16_t column) {
        char text[256] = {};
        int16_t n = 255;
        LGetCell(text, &n, ::Cell{e.portfolioRow, column}, list);
        std::string t(text, size_t(std::max<int16_t>(n, 0)));
        return t.substr(t.find_first_not_of(' ') == std::string::npos ? t.size() : t.find_first_not_of(' '));
    };
    std::set<std::string> shown;
    ASSERT_TRUE(Until(
        [&] {
            if (cell(4) == Price(e, e.last)) shown.insert(cell(5));
            return shown.size() >= 3;
        },
        15000))
        << "the position's open profit did not follow the trades";
    Grab(g.pmDialog, "live_session_portfolio.png");
    CloseAnyWindow(g.pmDialog);
    KWSetControlTrackHook(nullptr);
}

// Live > Stop Live Quotes ends the session, not the minutes it stored: F1 opens the same
// five-minute chart after the stop as before it, the minute the stop wrote included.
TEST_F(LiveSession, AfterTheStopF1StillChartsTheStoredMinutes) {
    SecurityRec& e = StreamingStock();
    auto f1 = [&] {
        EventRecord key{};
        key.what = keyDown;
        key.message = 0x27A10;
        HandleEvent(&key);
        WindowRef w = FrontWindow();
        KWWindowRec* c = GetKWWindowPtr(w);
        int16_t bars = c && c->windowKind == kindChart && c->minutesPerBar == 5 ? c->lastBar : int16_t(-1);
        int16_t day = bars >= 1 ? c->bars->date[bars] : int16_t(0);
        if (c && c->windowKind == kindChart) CloseAnyWindow(w);
        return std::pair<int16_t, int16_t>(bars, day);
    };
    const auto live = f1();
    ASSERT_GE(live.first, 1) << "no five-minute chart while live";
    ASSERT_EQ(HandleLiveMenu(kLiveStopItem), noErr);
    ASSERT_EQ(g.quoteMonitorOn, 0);
    ASSERT_GE(e.slot, 1);
    const auto stopped = f1();
    EXPECT_GE(stopped.first, live.first - 1) << "the chart after the stop lost the session's bars";
    EXPECT_LE(stopped.first, live.first + 1);
    EXPECT_EQ(stopped.second, g.tradingDay);
}

// On a Saturday the session subscribes and stores no live minute: the ticker says so at the
// start and the main window's title keeps saying it; no live bar is written.
TEST_F(LiveSession, ASaturdaySessionTellsTheUserNothingIsStored) {
    SetClock("2026-12-19 10:30");
    StartSimulator();
    StartLive();
    EXPECT_NE(PString(g.lastTickerMessage).find("Market closed"), std::string::npos) << PString(g.lastTickerMessage);
    EXPECT_NE(Title().find("past days' minutes only, no live ones"), std::string::npos) << Title();
    Until([&] { return StartsUpdateEnded(); }, 20000);
    std::vector<int32_t> counts(g.slotRecordCount, g.slotRecordCount + kQuoteSlotCount);
    Until([] { return false; }, 2000);
    EXPECT_NE(Title().find("past days' minutes only, no live ones"), std::string::npos) << Title();
    for (int16_t r : Stocks()) {
        const SecurityRec& e = List()->entries[r];
        EXPECT_EQ(e.tradeSize, 0) << PString(e.symbol) << " streamed on a Saturday";
        EXPECT_EQ(g.slotRecordCount[e.slot], counts[size_t(e.slot)]) << PString(e.symbol);
    }
    Grab(g.mainWindow, "live_session_saturday.png");
}

// A Sunday start asks what a weekday start asks before its today: the days Live > Days of
// Intraday Data keeps (five), up to Friday, none older, and for the option (whose weekday start
// asks today alone) none; the title says what it stores. The Monday start that follows finds
// those days held and adds its own day.
TEST_F(LiveSession, AWeekendStartAsksTheDaysKeptUpToFridayAndNoMore) {
    const DayNumber friday = DayOfCivilDate(2026, 12, 18), monday = DayOfCivilDate(2026, 12, 21);
    std::set<int16_t> kept;  // the five trading days up to Friday
    for (DayNumber d = friday; kept.size() < 5; d = DayNumber(d - 1))
        if (IsWeekday(d)) kept.insert(d);
    // The days each rebuilt slot holds, by kind: options apart.
    auto storedDays = [&](bool options) {
        std::map<std::string, std::set<int16_t>> out;
        for (int16_t r = 1; r <= List()->entryCount; ++r) {
            const SecurityRec& e = List()->entries[r];
            if (e.kind < kKindStock || e.kind > kKindOption || (e.kind == kKindOption) != options) continue;
            if (e.slot < 1 || e.slot >= kQuoteSlotCount || e.allowNegative || e.symbol[1] == '!') continue;
            const int32_t count = g.slotFirstRecord[e.slot] < 1 ? 0 : g.slotRecordCount[e.slot];
            std::set<int16_t>& days = out[PString(e.symbol)];
            for (const auto& [day, n] : livetest::ReadSlot(home.Path("Demo/Intraday1"), e.slot, count).days)
                if (n > 0) days.insert(day);
        }
        return out;
    };
    SetClock("2026-12-20 10:30");  // a Sunday
    StartSimulator();
    StartLive();
    EXPECT_NE(Title().find("market closed: past days' minutes only, no live ones"), std::string::npos) << Title();
    ASSERT_TRUE(Until([&] { return StartsUpdateEnded(); }, 30000)) << "the Sunday start's update did not end";
    const auto sunday = storedDays(false);
    ASSERT_GE(sunday.size(), 10u);
    for (const auto& [symbol, days] : sunday) EXPECT_EQ(days, kept) << symbol << " after the Sunday start";
    const auto options = storedDays(true);
    ASSERT_FALSE(options.empty()) << "the demo list holds an option";
    for (const auto& [symbol, days] : options) EXPECT_TRUE(days.empty()) << symbol << ": its weekday start asks today";
    EXPECT_NE(Title().find("past days' minutes only"), std::string::npos) << Title();
    Grab(g.mainWindow, "live_session_sunday.png");
    ASSERT_EQ(HandleLiveMenu(kLiveStopItem), noErr);
    sim.reset();

    SetClock("2026-12-21 10:30");
    StartSimulator();
    StartLive();
    EXPECT_EQ(Title().find("market closed"), std::string::npos) << Title();
    ASSERT_TRUE(Until([&] { return StartsUpdateEnded(); }, 30000)) << "the Monday start's update did not end";
    std::set<int16_t> withMonday = kept;
    withMonday.insert(monday);
    for (const auto& [symbol, days] : storedDays(false)) EXPECT_EQ(days, withMonday) << symbol << " on Monday";
    for (const auto& [symbol, days] : storedDays(true)) EXPECT_EQ(days, std::set<int16_t>{monday}) << symbol;
}

// A Saturday session quotes nothing, so it changes no figure of the rows: the live columns show
// the stored day's volume and leave the time, size, bid and ask empty, and after Stop the list
// shows what it showed before the start, its title without the closed market's words.
TEST_F(LiveSession, ASaturdaySessionChangesNoFigureAndStopShowsTheListAsBefore) {
    SetClock("2026-12-19 10:30");
    StartSimulator();
    struct Row {
        std::vector<std::string> cells;
        float last, high, low, open, prevClose;
        int32_t volume;
        int16_t lastDate;
    };
    auto rows = [&] {
        std::vector<Row> out;
        for (int16_t r = 1; r <= List()->entryCount; ++r) {
            const SecurityRec& e = List()->entries[r];
            Row row{{}, e.last, e.high, e.low, e.open, e.prevClose, e.volume, e.lastDate};
            // The name cell's layout after a live session (its alignment) is a matter of its own.
            for (int c = 0; c <= 13; ++c) row.cells.push_back(c == 11 ? std::string() : PString(e.cells[c]));
            out.push_back(row);
        }
        return out;
    };
    ForceRedraw(g.mainWindow);  // the title the list reading gave
    const std::vector<Row> before = rows();
    const std::string titleBefore = Title();
    const int16_t latestBefore = List()->latestDate;
    StartLive();
    Until([&] { return StartsUpdateEnded(); }, 20000);
    Until([] { return false; }, 1000);
    for (int16_t r : Stocks()) {
        const SecurityRec& e = List()->entries[r];
        SCOPED_TRACE(PString(e.name));
        EXPECT_EQ(PString(e.cells[kLiveVolume]), before[size_t(r - 1)].cells[kCellVolume]) << "the stored day's volume";
        for (int c : {0, 9, 10, 11, 12, 13}) EXPECT_EQ(PString(e.cells[c]), "") << "cell " << c;
    }
    EXPECT_EQ(List()->latestDate, latestBefore);
    ASSERT_EQ(HandleLiveMenu(kLiveStopItem), noErr);
    const std::vector<Row> after = rows();
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(PString(List()->entries[i + 1].name));
        EXPECT_EQ(after[i].cells, before[i].cells);
        EXPECT_EQ(after[i].last, before[i].last);
        EXPECT_EQ(after[i].high, before[i].high);
        EXPECT_EQ(after[i].low, before[i].low);
        EXPECT_EQ(after[i].open, before[i].open);
        EXPECT_EQ(after[i].volume, before[i].volume);
        EXPECT_EQ(after[i].prevClose, before[i].prevClose);
        EXPECT_EQ(after[i].lastDate, before[i].lastDate);
    }
    EXPECT_EQ(Title().find("market closed"), std::string::npos) << Title();
    EXPECT_EQ(Title(), titleBefore);
}

// Every live row shows its own security's figures: a bid and an ask about its own last price
// (also for a security whose ticks come in three forms), sizes of its own, and breadth rows
// that go on from their stored day, one chain a market: advances and declines about the stored
// day's, the volumes the session's share of them, and the TRIN of those four in the low.
TEST_F(LiveSession, EveryLiveRowShowsItsOwnSecuritysFigures) {
    SetClock("2026-12-21 10:30");  // the Monday after the demo's newest stored day
    StartSimulator();
    struct Stored {
        int16_t row;
        float advances, declines, upVolume;
        int32_t downVolume;
    };
    // A breadth file's newest day before the session's, as stored.
    auto storedDay = [&](const SecurityRec& e) {
        std::string path;
        EXPECT_EQ(KWPathFromFSSpec(&e.dataFile, &path), noErr);
        std::ifstream in(path, std::ios::binary);
        BarRecord newest{};
        uint8_t raw[kDataRecordSize];
        for (bool header = true; in.read(reinterpret_cast<char*>(raw), sizeof raw); header = false) {
            BarRecord b;
            UnpackBar(raw, &b);
            if (!header && b.date < g.today && b.volume >= 0) newest = b;
        }
        return newest;
    };
    std::vector<Stored> breadth;
    for (int16_t r = 1; r <= List()->entryCount; ++r)
        if (const SecurityRec& e = List()->entries[r]; e.kind == kKindGeneralMarket) {
            const BarRecord b = storedDay(e);
            breadth.push_back({r, b.open, b.high, b.close, int32_t(b.volume)});
        }
    ASSERT_EQ(breadth.size(), 2u);
    StartLive();
    ASSERT_TRUE(Until([&] { return StartsUpdateEnded(); }, 20000)) << "update at slot " << g.updateIndex;
    auto quoted = [&] {
        std::vector<int16_t> rows;
        for (int16_t r = 1; r <= List()->entryCount; ++r)
            if (const SecurityRec& e = List()->entries[r]; e.kind >= 1 && e.kind <= 6 && e.symbol[1] != '!')
                rows.push_back(r);
        return rows;
    };
    ASSERT_TRUE(Until(
        [&] {
            for (int16_t r : quoted())
                if (List()->entries[r].bid <= 0) return false;
            for (const Stored& b : breadth)
                if (List()->entries[b.row].volume <= 0) return false;
            return true;
        },
        15000))
        << "a row never had its bid, or a breadth row its four figures";
    std::set<int32_t> bidSizes, askSizes;
    // Every quote and tick in a while, each row looked at after every turn.
    const auto end = Clock::now() + std::chrono::seconds(3);
    while (Clock::now() < end) {
        ProcessAmbrel();
        for (int16_t r : quoted()) {
            const SecurityRec& e = List()->entries[r];
            ASSERT_GE(e.ask, e.bid) << PString(e.name);
            ASSERT_LE(std::fabs(e.bid - e.last), e.last * 0.02f)
                << PString(e.name) << ": bid " << e.bid << ", last " << e.last;
            ASSERT_LE(std::fabs(e.ask - e.last), e.last * 0.02f)
                << PString(e.name) << ": ask " << e.ask << ", last " << e.last;
            bidSizes.insert(e.bidSize);
            askSizes.insert(e.askSize);
        }
    }
    EXPECT_GE(bidSizes.size(), 5u) << "the rows' bid sizes are one figure";
    EXPECT_GE(askSizes.size(), 5u) << "the rows' ask sizes are one figure";
    for (const Stored& b : breadth) {
        const SecurityRec& e = List()->entries[b.row];
        SCOPED_TRACE(PString(e.name));
        EXPECT_NEAR(e.open, b.advances, b.advances * 0.02f) << "advances";
        EXPECT_NEAR(e.high, b.declines, b.declines * 0.02f) << "declines";
        EXPECT_GT(e.last, 0);
        EXPECT_LE(e.last, b.upVolume * 1.02f) << "up volume of the session so far";
        EXPECT_GT(e.volume, 0);
        EXPECT_LE(e.volume, b.downVolume * 1.02f) << "down volume of the session so far";
        char trin[32];
        std::snprintf(trin, sizeof trin, "%.2f", double((e.open / e.high) / (e.last / float(e.volume))));
        EXPECT_EQ(PString(e.cells[kLiveLow]), trin);
        EXPECT_EQ(PString(e.cells[kLiveTime]), TimeText(e.lastTradeMinute));
    }
    EXPECT_NE(List()->entries[breadth[0].row].last, List()->entries[breadth[1].row].last)
        << "one chain for both markets";
}

// The replies to the breadth chains the simulator has sent so far, by request id, each with its
// value: read from its record file, every whole line a message as sent.
std::map<uint32_t, std::vector<float>> ChainReplies(const std::string& record) {
    std::ifstream in(record);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text.resize(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
    std::map<uint32_t, std::vector<float>> out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<uint8_t> msg;
        for (size_t i = 0; i + 1 < line.size(); i += 2)
            msg.push_back(uint8_t(std::stoi(line.substr(i, 2), nullptr, 16)));
        QuoteReply q;
        double v;
        if (msg.size() < 8 || fdGet16(msg.data()) != kFeedQuote) continue;
        const uint32_t id = fdGet32(msg.data() + 4);
        if (id > 900 && id <= 1000 && fdDecodeQuoteReply(msg.data(), int(msg.size()), &q) &&
            fdDecodePrice(q.last, q.priceCode, &v))
            out[id].push_back(float(v));
    }
    return out;
}

// The breadth rows ask a few values a second, not one on every reply: over two seconds each
// chain's four values are asked and answered in turn, at most ten a second a chain, and each
// row shows what its chain's replies brought.
TEST_F(LiveSession, TheBreadthChainsAskAFewValuesASecondAndTheRowsShowEachOne) {
    SetClock("2026-12-21 10:30");
    const std::string record = home.Path("replies.txt");
    StartSimulator(0, record);
    StartLive();
    std::vector<int16_t> rows;
    for (int16_t r = 1; r <= List()->entryCount; ++r)
        if (List()->entries[r].kind == kKindGeneralMarket) rows.push_back(r);
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_TRUE(Until(
        [&] {
            return StartsUpdateEnded() && List()->entries[rows[0]].volume > 0 && List()->entries[rows[1]].volume > 0;
        },
        20000))
        << "the breadth rows never had their four figures";
    const auto before = ChainReplies(record);
    const auto start = Clock::now();
    Until([] { return false; }, 2000);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const auto after = ChainReplies(record);
    size_t answered = 0;
    for (int16_t row : rows) {
        const SecurityRec& e = List()->entries[row];
        SCOPED_TRACE(PString(e.name));
        const uint32_t first = 900 + 4 * uint32_t(e.symbol[1] - 64);
        const float* shown[4] = {&e.open, &e.high, &e.last, nullptr};
        for (uint32_t j = 0; j < 4; ++j) {
            const auto was = before.find(first + j);
            const auto now = after.find(first + j);
            ASSERT_NE(now, after.end()) << "value " << j << " never answered";
            const size_t n = now->second.size() - (was == before.end() ? 0 : was->second.size());
            EXPECT_GE(n, 1u) << "value " << j << " not asked in " << seconds << " s";
            answered += n;
            // The row shows a value its chain was sent (they change only with the minute).
            const float v = j == 3 ? float(e.volume) : *shown[j];
            const float scale = j >= 2 ? 100.0f : 1.0f;
            bool sent = false;
            for (float x : now->second) sent = sent || std::fabs(x * scale - v) <= std::fabs(v) * 1e-6f + 0.5f;
            EXPECT_TRUE(sent) << "value " << j << " shows " << v;
        }
    }
    EXPECT_LE(double(answered), 2 * 10 * seconds + 8) << "chain values answered in " << seconds << " s";
}
}  // namespace
