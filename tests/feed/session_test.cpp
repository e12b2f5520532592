// The session over loopback with a test clock and a memory credential store: the account
// check, the address list, the logon's answers, the weekend, server error codes, the stop
// and the next start's resume from what the stop saved.
#include <functional>

#include "database/intraday.h"
#include "feed/sequencer.h"
#include "feed/session.h"
#include "feed/ticker.h"
#include "foundation/fileutil.h"
#include "foundation/resfile.h"
#include "platform/alerts.h"
#include "platform/credentials.h"
#include "platform/menus.h"
#include "records/menuitems.h"
#include "platform/tcp.h"
#include "tests/feed/feed_fixture.h"
#include "tests/support/qt_app.h"
#include "tests/feed/live_fixture.h"

using namespace livetest;

namespace {
uint32_t gStep = 0;
uint32_t SteppingClock() { return gClock += gStep; }

int ThreeAddresses(const char*, uint32_t* out, int max) {
    const uint32_t a[3] = {0x7F000002, 0x7F000003, 0x7F000001};
    int n = std::min(max, 3);
    for (int i = 0; i < n; ++i) out[i] = a[i];
    return n;
}
int LoopbackOnly(const char*, uint32_t* out, int) {
    out[0] = 0x7F000001;
    return 1;
}

struct Session : LiveFixture {
    feedtest::RawPeer peer;
    std::vector<std::string> alerts;
    int16_t savedPrefs = 0;

    void SetUp() override {
        KWTestApp();  // the refusal's alert sets the arrow cursor
        LiveFixture::SetUp();
        savedPrefs = g.prefsResFile;
        FSSpec prefs = Spec(home, "Prefs");
        FSpCreateResFile(&prefs, FOUR_CC("KSWV"), FOUR_CC("pref"), 0);
        g.prefsResFile = FSpOpenResFile(&prefs, fsRdWrPerm);
        ASSERT_NE(g.prefsResFile, -1);
        SetAccount("tester");
        KWCredentialsUseMemory();
        Str255 a, p;
        SetP(a, "tester");
        SetP(p, "s3cret-pw");
        KWSetPassword(a, p);
        std::strcpy(g.serverHostName, "feed.example");
        TCPSetResolver(LoopbackOnly);
        fdSetSessionPort(peer.port);
        KWSetMessageBoxHook([this](const std::string& t) {
            alerts.push_back(t);
            return int16_t(1);
        });
        FSSpec folder = Spec(home, "x");
        PathNameFromDirID(folder.vRefNum, folder.parID, g.appFolderPath);
        Add(1, "IBM");
        Add(2, "MSFT");
    }
    void TearDown() override {
        KWSetMessageBoxHook(nullptr);
        TCPSetResolver(nullptr);
        fdSetSessionPort(0);
        gStep = 0;
        ForgetSessionStart();
        LiveFixture::TearDown();
        CloseResFile(g.prefsResFile);
        g.prefsResFile = savedPrefs;
    }
    void SetAccount(const char* account) {
        Str255 a;
        SetP(a, account);
        SaveAnyString(g.prefsResFile, 1000, a);
    }
    // Windowless start steps until it is no longer under way (at most n calls).
    OSErr Run(int n = 400, std::function<void()> between = {}) {
        OSErr r = noErr;
        for (int i = 0; i < n; ++i) {
            r = InitializeAmbrel(nullptr, nullptr);
            if (!SessionStartPending()) return r;
            if (between) between();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return r;
    }
    // The client's messages (each without its length prefix) until none comes within the wait.
    std::vector<std::vector<uint8_t>> Sent() {
        std::vector<std::vector<uint8_t>> out;
        for (;;) {
            std::vector<uint8_t> prefix = peer.Read(2);
            if (prefix.size() < 2) return out;
            out.push_back(peer.Read(size_t(prefix[0] << 8 | prefix[1])));
        }
    }
    void StartAndConnectRaw() {
        ASSERT_EQ(fdConnect("127.0.0.1", peer.port), kFeedOK);
        peer.Accept();
        accepted = true;
    }
    bool accepted = false;
    void AcceptOnce() {
        if (accepted) return;
        pollfd p{peer.listener, POLLIN, 0};
        if (poll(&p, 1, 0) > 0) {
            peer.Accept();
            accepted = true;
        }
    }
};

TEST_F(Session, AOneCharacterAccountFailsBeforeAnyConnection) {
    SetAccount("t");
    EXPECT_EQ(Run(), errNoAccount);
    EXPECT_FALSE(g.feedConnected);
    pollfd p{peer.listener, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 50), 0) << "a connection was attempted";
}

// An account or password the logon has no room for (over 16 characters) is named as the
// reason, not the network: the connection is made, and nothing is sent.
TEST_F(Session, ALogonFieldThatDoesNotFitIsNamedNotTheNetwork) {
    struct Case {
        const char *account, *password;
        OSErr expected;
    };
    const Case cases[] = {
        {"tester", "seventeen-chars-x", errPasswordTooLong},
        {"tester-with-17-ch", "s3cret-pw", errAccountTooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ForgetSessionStart();
        fdDisconnect();
        accepted = false;
        SetAccount(c.account);
        Str255 a, p;
        SetP(a, c.account);
        SetP(p, c.password);
        ASSERT_EQ(KWSetPassword(a, p), noErr);
        EXPECT_EQ(Run(400, [&] { AcceptOnce(); }), c.expected);
        AcceptOnce();
        EXPECT_TRUE(accepted) << "the network was fine: the connection was made";
        EXPECT_TRUE(Sent().empty()) << "no logon went";
        if (accepted) peer.Close();
    }
}

TEST_F(Session, TheFirstAddressThatAcceptsIsConnectedAndTheLogonAnswered) {
    TCPSetResolver(ThreeAddresses);
    bool answered = false;
    OSErr r = Run(400, [&] {
        AcceptOnce();
        if (accepted && !answered && g.feedConnected) {
            std::vector<uint8_t> logon = peer.Read(2 + kLogonLength);
            if (logon.size() == size_t(2 + kLogonLength)) {
                peer.Write(Framed(kFeedLogon, kLogonId));
                answered = true;
            }
        }
    });
    EXPECT_EQ(r, noErr);
    EXPECT_TRUE(g.feedConnected);
    EXPECT_EQ(g.serverAddress[7], 1);  // 127.0.0.1
    // The list's quotes follow the logon: slots 1 and 2.
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(fdGet16(sent[0].data()), kFeedQuote);
    EXPECT_EQ(fdGet32(sent[1].data() + 4), 2u);
    EXPECT_EQ(g.slotToRow[2], 2);
}

TEST_F(Session, SilenceAfterTheLogonGivesUpAfter1200Ticks) {
    OSErr r = Run(400, [&] {
        AcceptOnce();
        if (g.feedConnected) gClock += 100;
    });
    EXPECT_EQ(r, errNoReply);
    EXPECT_TRUE(alerts.empty());
    // The next attempt waits: the first call after the failure does not connect.
    EXPECT_EQ(InitializeAmbrel(nullptr, nullptr), noErr);
    EXPECT_TRUE(SessionStartPending());
    EXPECT_FALSE(g.feedConnected);
}

// A link lost soon after its logon is a failed attempt: the next waits 2 s, then 4 s, as after a
// refused connect. Only a link that held as long as the longest wait so far starts the waits over
// and is dialled again at once.
TEST_F(Session, ALinkLostSoonAfterItsLogonWaitsAndOneThatHeldIsDialledAtOnce) {
    auto logOn = [&] {
        accepted = false;
        bool answered = false;
        return Run(400, [&] {
            AcceptOnce();
            if (accepted && !answered && g.feedConnected &&
                peer.Read(2 + kLogonLength).size() == size_t(2 + kLogonLength)) {
                peer.Write(Framed(kFeedLogon, kLogonId));
                answered = true;
            }
        });
    };
    auto dropAfter = [&](uint32_t ticks) {
        gClock += ticks;
        peer.Close();
        for (int i = 0; i < 200 && g.feedConnected; ++i) {
            fdTickle();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_FALSE(g.feedConnected) << "the client saw the close";
    };
    auto dialled = [&] {
        pollfd p{peer.listener, POLLIN, 0};
        return poll(&p, 1, 50) > 0;
    };
    struct Case {
        uint32_t held, wait;  // ticks the link held; the wait before the next connect
    };
    const Case cases[] = {{10, 120}, {10, 240}, {239, 480}, {480, 0}, {10, 120}};
    ASSERT_EQ(logOn(), noErr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "held " << c.held << ", wait " << c.wait);
        dropAfter(c.held);
        if (c.wait > 0) {
            EXPECT_EQ(InitializeAmbrel(nullptr, nullptr), noErr);
            gClock += c.wait - 1;
            EXPECT_EQ(InitializeAmbrel(nullptr, nullptr), noErr);
            EXPECT_FALSE(dialled()) << "dialled before the wait was over";
            gClock += 1;
        }
        ASSERT_EQ(logOn(), noErr);
    }
}

TEST_F(Session, ARefusedLogonShowsItsTextAndGives1062) {
    bool answered = false;
    OSErr r = Run(400, [&] {
        AcceptOnce();
        if (accepted && !answered && g.feedConnected &&
            peer.Read(2 + kLogonLength).size() == size_t(2 + kLogonLength)) {
            std::vector<uint8_t> body{5};
            peer.Write(Framed(kFeedErrorReport, kLogonId, body));
            answered = true;
        }
    });
    EXPECT_EQ(r, errFullUpdateDue);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("Invalid password/account number combination."), std::string::npos);
    for (const std::string& a : alerts) EXPECT_EQ(a.find("s3cret-pw"), std::string::npos);
}

TEST_F(Session, OnTheWeekendTheTradingDayIsFridayAndSaturdaySubscribesNothing) {
    for (int16_t day : {int16_t(7005), int16_t(7006)}) {
        ForgetSessionStart();  // each day a session of its own, not a reconnect of the one before
        fdShutdown();
        ASSERT_EQ(fdStartup(), kFeedOK);
        g.today = day;
        accepted = false;
        if (peer.peer >= 0) peer.Close();
        bool answered = false;
        OSErr r = Run(400, [&] {
            AcceptOnce();
            if (accepted && !answered && g.feedConnected &&
                peer.Read(2 + kLogonLength).size() == size_t(2 + kLogonLength)) {
                peer.Write(Framed(kFeedLogon, kLogonId));
                answered = true;
            }
        });
        ASSERT_EQ(r, noErr) << day;
        EXPECT_EQ(g.tradingDay, 7004) << day;
        EXPECT_EQ(Sent().size(), day == 7005 ? 0u : 2u) << day;
    }
}

TEST_F(Session, CodeTwentyRestartsTheClientAndReconnects) {
    StartAndConnectRaw();
    HandleFDError(20);
    EXPECT_TRUE(g.feedStarted);
    EXPECT_TRUE(SessionStartPending());  // the reconnect is under way, not waited for
    EXPECT_EQ(g.lastTickerMessage[1], ' ');
}

TEST_F(Session, AStopWhileQuittingWaitsAtMostSixtyTicksForTheEcho) {
    StartAndConnectRaw();
    g.quitRequested = 1;
    gStep = 1;
    KWSetTickSource(SteppingClock);
    uint32_t before = gClock;
    StopAmbrel(1);
    uint32_t waited = gClock - before;
    KWSetTickSource(Clock);
    g.quitRequested = 0;
    EXPECT_LE(waited, 70u);
    EXPECT_GE(waited, 60u);
    EXPECT_FALSE(g.feedConnected);
}

TEST_F(Session, AStopSoonAfterTheCollectEndStoresTheLastBarsAndTheNextStartResumes) {
    for (int16_t now : {int16_t(980), int16_t(981)}) {
        OSErr made = SetUpIntraDayFile(nullptr, nullptr);
        ASSERT_TRUE(made == errFullUpdateDue || made == noErr) << made;
        storePath = home.Path("Intraday1");
        SecurityRec& e = main.block->entries[1];
        g.slotFirstRecord[1] = g.slotRecordCount[1] = 0;
        e.minuteBar = BarRecord{10, 9, 9.5f, 40, g.tradingDay, 9.8f, 960};
        e.tickRing.nextIndex = 7;
        e.tickRing.prices[6] = 9.5f;
        g.nowMinute = now;
        StopAmbrel(1);
        EXPECT_EQ(g.intradayFileRef, -1);
        EXPECT_EQ(ReadStored(storePath, 1, 1).minute, now == 980 ? 960 : 0) << now;
        // The next start reads back the tables and rings the stop saved.
        std::memset(g.slotRecordCount, 0, sizeof g.slotRecordCount);
        e.tickRing = TickRing{};
        SetUpIntraDayFile(nullptr, nullptr);
        if (now == 980) EXPECT_EQ(g.slotRecordCount[1], 1);
        EXPECT_EQ(e.tickRing.nextIndex, 7) << now;
        EXPECT_FLOAT_EQ(e.tickRing.prices[6], 9.5f);
        FSClose(g.intradayFileRef);
        g.intradayFileRef = -1;
        std::filesystem::remove(storePath);
        std::filesystem::remove(home.Path("._Intraday1"));
    }
}
// An unrecoverable error ends the session: its alert, AutoPilot off and its item renamed back,
// the monitor off, the result cleared and the intraday store's data part closed.
TEST_F(Session, AFatalDisconnectShowsTheErrorAndStopsWhatTheSessionRan) {
    Str255 title, item;
    SetP(title, "Live");
    MenuRef menu = NewMenu(130, title);
    for (int i = 1; i <= kLiveAutoPilotItem; ++i) {
        SetP(item, i == kLiveAutoPilotItem ? "Disable AutoPilot" : "Item");
        KWAppendMenuItemText(menu, item);
    }
    MenuRef savedMenu = g.menuAutoPilot;
    g.menuAutoPilot = menu;
    WriteBytes(home.Path("Intraday1"), {0, 0});
    FSSpec store = Spec(home, "Intraday1");
    int16_t ref = 0;
    ASSERT_EQ(FSpOpenDF(&store, fsRdWrPerm, &ref), noErr);
    g.intradayFileRef = ref;
    g.autoPilotOn = g.autoPilotDue = 1;
    g.quoteMonitorOn = 1;
    g.feedResult = 9;
    FatalDisconnect(memFullErr);
    EXPECT_EQ(alerts.size(), 1u);
    EXPECT_EQ(g.autoPilotOn, 0);
    EXPECT_EQ(g.autoPilotDue, 0);
    EXPECT_EQ(g.quoteMonitorOn, 0);
    EXPECT_EQ(g.feedResult, 0);
    EXPECT_EQ(g.intradayFileRef, -1);
    EXPECT_NE(FSClose(ref), noErr);  // closed already
    GetMenuItemText(menu, kLiveAutoPilotItem, item);
    EXPECT_EQ(Text(item), "Enable AutoPilot");
    g.menuAutoPilot = savedMenu;
    DisposeMenu(menu);
}

}  // namespace
