// News, market pulse and server messages in an offscreen session against the simulated server
// over loopback: each reply line reaches the one window its request made, texts stay bounded,
// the page set-up dialog keeps its table, and the windows are grabbed to look at.
#include "tests/shell/mainlist_fixture.h"

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <thread>

#include "feed/messages.h"
#include "feed/news.h"
#include "feed/pulse.h"
#include "feed/sequencer.h"
#include "feed/transport.h"
#include "foundation/apptexts.h"
#include "platform/alerts.h"
#include "platform/bigendian.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/textedit.h"
#include "platform/ticks.h"
#include "shell/menus/find.h"
#include "shell/menus/handlers.h"
#include "shell/menus/livecommands.h"
#include "shell/menus/menubar.h"
#include "platform/menus.h"
#include "tests/feed/feed_fixture.h"
#include "ui/textwindows.h"
#include "ui/windowprocs.h"

#include <QWidget>

#include "platform/windowwidget.h"

namespace {
using feedtest::BuildDir;
using Step = std::function<void(DialogRef)>;
// Steps for a modal dialog that a test starts later: they are queued before the call that runs the
// dialog, because that call does not return until the dialog ends.
std::deque<Step> gSteps;
// Hung on gWindowProcs.dialogIdle by SetUp, so one idle call runs one step, with the front window
// as its dialog. The step leaves the queue before it runs: if it causes another idle call itself,
// that call takes the next step and not the same one again.
void RunStep() {
    if (gSteps.empty()) return;
    Step s = std::move(gSteps.front());
    gSteps.pop_front();
    s(FrontWindow());
}

// A reply placed in the receive ring as the receiver leaves it (header in host order).
void QueueRaw(const uint8_t* msg, int length) {
    // The header is decoded from the encoded message first, then its type, sequence and request id
    // are written over the slot's first 8 bytes in host order. The body from byte 8 on stays as it
    // was encoded.
    FeedMessageHeader h = fdGetHeader(msg);
    uint8_t* slot = g.responseRing[g.ringWrite];
    std::memcpy(slot, msg, size_t(length));
    std::memcpy(slot, &h.type, 2);
    std::memcpy(slot + 2, &h.sequence, 2);
    std::memcpy(slot + 4, &h.requestId, 4);
    g.responseLength[g.ringWrite] = int16_t(length);
    // The write index wraps at kFeedRingSlots. The count is raised without a look at how full the
    // ring is, so a test must let the program take its messages out before the ring fills up.
    g.ringWrite = (g.ringWrite + 1) % kFeedRingSlots;
    g.ringCount++;
}

// Clicks the middle of the item's rectangle on the dialog's content widget, so the hit goes
// through the same mouse handling as a user's click instead of calling the item's routine.
void KWPostItemHit(DialogRef d, int16_t item) {
    Rect r;
    GetDialogItem(d, item, nullptr, nullptr, &r);
    KWTestClick(d->widget->content, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
}

// A Pascal string holds its length in byte 0 and its characters from byte 1, without a terminating
// zero.
std::string P2S(ConstStr255Param s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }
// Fills the caller's buffer and returns its address, so that *PS("IBM", t) can stand inside a
// call. The result lives as long as that buffer, and a second use of the same buffer overwrites
// the first.
Str255* PS(const std::string& s, Str255& out) {
    listtest::SetP(out, s);
    return &out;
}

std::string Text(WindowRef w) {
    KWWindowRec* r = w ? GetKWWindowPtr(w) : nullptr;
    if (!r || !r->textEdit) return "<none>";
    return std::string(r->textEdit->text.begin(), r->textEdit->text.end());
}
// Splits at carriage returns. A return at the very end adds no empty line, while an empty line
// before other text counts: "a\rb\r" gives 2 lines, "\rb" gives 2 with the first empty, and ""
// gives none.
std::vector<std::string> Lines(const std::string& t) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < t.size()) {
        size_t end = t.find('\r', at);
        if (end == std::string::npos) end = t.size();
        out.push_back(t.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// Walks the program's window chain and returns the first window whose title matches byte for byte,
// or null. Titles are Mac Roman, which is why the tests write the ellipsis as \xC9.
WindowRef Titled(const std::string& title) {
    Str255 t;
    listtest::SetP(t, title);
    for (WindowRef w = g.firstWindow; w; w = GetKWWindowPtr(w)->nextWindow) {
        Str255 have;
        GetWTitle(w, have);
        if (P2S(have) == title) return w;
    }
    return nullptr;
}

// A null window is passed over without a failure, so callers assert the window first. A text
// window is adjusted before the grab.
void Grab(WindowRef w, const char* name) {
    std::string dir = BuildDir() + "/grabs";
    std::filesystem::create_directories(dir);
    if (w) {
        if (GetKWWindowPtr(w) && GetKWWindowPtr(w)->textEdit) AdjustTextDocument(w);
        EXPECT_TRUE(KWGrabWindowToPNG(w, (dir + "/" + name).c_str()));
    }
}

struct News : MainListTest {
    std::unique_ptr<feedtest::Simulator> sim;
    std::vector<std::string> alerts;

    void SetUp() override {
        MainListTest::SetUp();
        ASSERT_EQ(InitMainWindow(), noErr);
        FlushEvents(everyEvent, 0);
        ListBlock* b = Main()->listBlock;
        // Tests address these by row, counted from 1: row 1 a stock, row 2 a fund, row 3 a second
        // stock, row 4 a stock whose slot is too high for news, row 5 a stock without a slot.
        // Changing their order or slots breaks the request ids the tests expect, such as 6001 for
        // slot 1.
        struct {
            const char* symbol;
            const char* name;
            int16_t kind;
            int32_t slot;
        } rows[] = {
            {"IBM", "IBM", 1, 1},          {"VFIAX", "Index Fund", 5, 2}, {"MSFT", "Microsoft", 1, 3},
            {"HIGH", "High Slot", 1, 501}, {"NONE", "No Slot", 1, 0},
        };
        b->entryCount = 5;
        for (int i = 0; i < 5; ++i) {
            SecurityRec& e = b->entries[i + 1];
            listtest::SetP(e.symbol, rows[i].symbol);
            listtest::SetP(e.name, rows[i].name);
            e.kind = rows[i].kind;
            e.slot = rows[i].slot;
            // Slot 0 means none, and a slot at or past kQuoteSlotCount would fall outside the
            // table, so neither gets a way back from slot to row.
            if (e.slot > 0 && e.slot < kQuoteSlotCount) g.slotToRow[e.slot] = int16_t(i + 1);
        }
        g.updateReady = 0;
        g.quoteMonitorOn = 0;
        gSteps.clear();
        gWindowProcs.dialogIdle = RunStep;
        // A dialog for which no step is left gives up after this idle limit instead of holding the
        // run.
        KWSetModalIdleLimit(60);
        // With the hook set, an alert's text is noted and answered with 1 at once, so tests can
        // count alerts without a dialog running.
        KWSetMessageBoxHook([this](const std::string& t) {
            alerts.push_back(t);
            return int16_t(1);
        });
    }
    void TearDown() override {
        // The feed is shut down while the simulated server still exists; only then is the server
        // destroyed.
        fdShutdown();
        sim.reset();
        KWSetModalIdleLimit(0);
        gWindowProcs.dialogIdle = nullptr;
        KWSetControlTrackHook(nullptr);
        KWSetTickSource(nullptr);
        gSteps.clear();
        g.alertAutoDismiss = 0;
        MainListTest::TearDown();
    }
    void Connect(std::vector<std::string> extra = {}) {
        // The tick rate is appended after the test's own options, so every simulator started here
        // gets it.
        extra.insert(extra.end(), {"--tick-rate", "0"});
        sim = std::make_unique<feedtest::Simulator>(extra);
        ASSERT_NE(sim->port, 0);
        feedtest::StartAndConnect(sim->port);
        feedtest::LogOn();
    }
    // Runs the sequencer until pred holds (or five seconds pass).
    template <class Pred>
    bool Until(Pred pred, int ms = 5000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        // The condition is tested before the first ProcessAmbrel, so one that already holds
        // returns without handling a message. Replies are handled only inside this loop: between
        // two calls of Until a test sees the state as its own calls left it.
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            ProcessAmbrel();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Runs the sequencer for a while, for what must not arrive.
    void Settle(int ms = 300) {
        // The condition is never true, so the loop runs its full time and its false result is
        // dropped.
        Until([] { return false; }, ms);
    }
    SecurityRec* Entry(int row) { return &Main()->listBlock->entries[row]; }
    // Puts the text on the clipboard and tells nobody: the test then calls CheckScrap or
    // NewsCopyMade to have the program look at it.
    void Copy(const std::string& text) {
        KWPutClipboard(reinterpret_cast<const uint8_t*>(text.data()), text.size(), {});
    }
};

TEST_F(News, ASecuritysNewsArrivesInTwoPhasesAndEndsAtItsFirstLine) {
    Connect();
    ASSERT_EQ(StartNewsHistory(Entry(1)), noErr);
    WindowRef w = Titled("Search News for\xC9IBM");
    ASSERT_NE(w, nullptr);
    // The window keeps the request id its replies carry: 6000 plus the security's slot, here 6000
    // + 1.
    EXPECT_EQ(GetKWWindowPtr(w)->intradaySlot, 6001);
    EXPECT_EQ(GetKWWindowPtr(w)->noSavePrompt, 1);
    // Today's news: 3 lines, the last replaced; then 20 history lines.
    ASSERT_TRUE(Until([&] { return Lines(Text(w)).size() >= 24; }));
    auto lines = Lines(Text(w));
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines[0], "Searching Today's News");
    EXPECT_EQ(lines[1], "01/01 IBM news item 1  code 100000");
    EXPECT_EQ(lines[3], "Searching Historical News");
    EXPECT_EQ(lines[23], "08/20 IBM news item 20  code 100019");
    EXPECT_EQ(GetKWWindowPtr(w)->textEdit->selStart, 0);
    Grab(w, "news_history.png");

    // Starting again reuses and clears the same window.
    ASSERT_EQ(StartNewsHistory(Entry(1)), noErr);
    EXPECT_EQ(Titled("Search News for\xC9IBM"), w);
    // The sequencer has not run since the second start, so nothing but the new heading can be in
    // the window; older lines here would mean it was not cleared.
    EXPECT_EQ(Text(w), "Searching Today's News\r");
}

TEST_F(News, OnlyStocksWithANewsSlotGetAWindowAndARequest) {
    // Row 2 is refused for its kind, row 4 for slot 501 and row 5 for slot 0. Each refusal must
    // also leave no window behind, since a window without a request would stay empty.
    struct Case {
        int row;
        OSErr status;
    } cases[] = {{2, errStocksOnly}, {4, errNewsSlotTooHigh}, {5, errNoIntradaySlot}};
    Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(StartNewsHistory(Entry(c.row)), c.status);
        EXPECT_EQ(Titled("Search News for\xC9" + P2S(Entry(c.row)->name)), nullptr);
    }
    // A null entry gets the same answer as a security that is not a stock.
    EXPECT_EQ(StartNewsHistory(nullptr), errStocksOnly);
}

TEST_F(News, ACopiedStoryNumberOpensItsStoryWithoutTheLeadingZero) {
    Connect();
    Copy("012345");
    CheckScrap(0, nullptr);
    WindowRef w = Titled("12345");
    ASSERT_NE(w, nullptr);
    // The story number itself is the request id, unlike a security's news, whose id is made from
    // its slot.
    EXPECT_EQ(GetKWWindowPtr(w)->intradaySlot, 12345);
    ASSERT_TRUE(Until([&] { return Lines(Text(w)).size() >= 6; }));
    EXPECT_EQ(Lines(Text(w))[0], "Story 12345 line 1 of the simulated news service.");
    EXPECT_EQ(Lines(Text(w)).size(), 6u);
    Grab(w, "news_story.png");

    // Texts that are no story number open nothing.
    for (const char* bad : {"12a45", "1234", "0123456789012", "12345678901234", ""}) {
        SCOPED_TRACE(bad);
        // Windows are counted before and after because a wrongly opened one could bear a title the
        // test cannot foretell. The texts cover a letter among digits, too few digits, 13 and 14
        // digits, and an empty clipboard.
        const int before = [] {
            int n = 0;
            for (WindowRef x = g.firstWindow; x; x = GetKWWindowPtr(x)->nextWindow) ++n;
            return n;
        }();
        Copy(bad);
        CheckScrap(0, nullptr);
        int after = 0;
        for (WindowRef x = g.firstWindow; x; x = GetKWWindowPtr(x)->nextWindow) ++after;
        EXPECT_EQ(after, before);
    }
}

TEST_F(News, ACodeCopiedInANewsWindowOpensItsSpecialStory) {
    Connect();
    ASSERT_EQ(StartNewsHistory(Entry(1)), noErr);
    WindowRef news = Titled("Search News for\xC9IBM");
    ASSERT_TRUE(Until([&] { return Lines(Text(news)).size() >= 24; }));
    Copy("IBM  012345678");  // 14 characters, character 7 a digit: a code
    NewsCopyMade(news);
    WindowRef w = Titled("Newsworthy\xC9IBM");
    ASSERT_NE(w, nullptr);
    // A special story's id is 6500 plus the slot, so slot 1 gives 6501 and cannot be taken for the
    // same security's news at 6001.
    EXPECT_EQ(GetKWWindowPtr(w)->intradaySlot, 6501);
    ASSERT_TRUE(Until([&] { return Lines(Text(w)).size() >= 4; }));
    EXPECT_EQ(Lines(Text(w)).size(), 4u);
    Grab(w, "news_special.png");

    // In a news window a copied 5- or 6-character text is a story number.
    Copy("54321");
    NewsCopyMade(news);
    EXPECT_NE(Titled("54321"), nullptr);
}

TEST_F(News, AStoryWithANonzeroStatusChangesNothing) {
    // No server is needed: the feed is started for its ring alone, and the messages are placed
    // there by hand and given straight to StoryIn.
    ASSERT_EQ(fdStartup(), kFeedOK);
    WindowRef w = nullptr;
    OSErr status;
    Str255 t;
    w = KWMakeHeadlineWindow(*PS("777", t), &status);
    ASSERT_NE(w, nullptr);
    // StoryIn finds the window by this id, which must equal the request id in the message's
    // header.
    GetKWWindowPtr(w)->intradaySlot = 777;
    uint8_t msg[kFeedMaxMessage] = {};
    const char* text = "a line";
    NewsLine n{777, 3, 1, reinterpret_cast<const uint8_t*>(text), 6};
    fdPutHeader(msg, {kFeedStory, 1, 777});
    int len = fdEncodeNewsLine(msg, kFeedStory, n);
    QueueRaw(msg, len);
    StoryIn();
    EXPECT_EQ(Text(w), "");
    // The same line is sent again with just its status cleared. That it now appears shows the
    // status kept it out before, not a wrong id or length.
    n.status = 0;
    len = fdEncodeNewsLine(msg, kFeedStory, n);
    QueueRaw(msg, len);
    StoryIn();
    EXPECT_EQ(Text(w), "a line\r");
}

TEST_F(News, HeadlinesStackNewestFirstAndBadLengthsAreDropped) {
    // The window is opened before the connection is made, so that the headlines arrive while it is
    // open.
    ASSERT_EQ(HandleLiveMenu(kLiveHeadlinesItem), noErr);
    WindowRef w = g.newsWindow;
    ASSERT_NE(w, nullptr);
    Connect({"--headlines", "50", "--headline-every", "0", "--fault", "news-length"});
    ASSERT_TRUE(Until([&] { return Lines(Text(w)).size() >= 50; }));
    // Fifty lines are there by now; the extra time gives a line that should have been dropped the
    // chance to show up.
    Settle();
    auto lines = Lines(Text(w));
    ASSERT_EQ(lines.size(), 50u);  // the lines of length bytes 0 and 200 never arrived
    EXPECT_EQ(lines[0].rfind("09:49 Simulated headline 50", 0), 0u) << lines[0];
    EXPECT_EQ(lines[49].rfind("09:00 Simulated headline 1", 0), 0u) << lines[49];
    Grab(w, "news_headlines.png");
    // A second choice of the item brings the same window forward.
    ASSERT_EQ(HandleLiveMenu(kLiveHeadlinesItem), noErr);
    EXPECT_EQ(g.newsWindow, w);
    // Edit > Copy of a headline's story number opens that story.
    const int32_t at = int32_t(Text(w).find("012394"));
    // A failed search becomes -1 in the cast and stops the test here, before it is used as a
    // selection.
    ASSERT_GT(at, 0);
    SelectWindow(w);
    TESetSelect(at, at + 6, GetKWWindowPtr(w)->textEdit);
    HandleEditMenu(2);
    WindowRef story = Titled("12394");
    ASSERT_NE(story, nullptr);
    ASSERT_TRUE(Until([&] { return Lines(Text(story)).size() >= 6; }));

    // The limit is inclusive: 160 characters are kept, 161 dropped.
    for (int L : {161, 160, 1}) {
        uint8_t msg[kFeedMaxMessage] = {};
        // The length byte counts one more than the characters shown, so a length of L goes with L
        // - 1 characters: 160 shows 159.
        std::string text(size_t(L - 1), 'h');
        fdPutHeader(msg, {kFeedHeadlines, 1, 0});
        int len = fdEncodeHeadline(msg, reinterpret_cast<const uint8_t*>(text.data()), L - 1);
        // The length byte is set by hand so that the message carries exactly the length under
        // test.
        msg[8] = uint8_t(L);
        QueueRaw(msg, len);
        HeadlinesIn();
    }
    lines = Lines(Text(w));
    // Newest first: length 1 came last and left an empty line on top, and 160 lies below it with
    // 159 characters. With 161 dropped, the 50 earlier lines become 52.
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], std::string(159, 'h'));
    EXPECT_EQ(lines.size(), 52u);
}

// The headlines of the session before the window was opened, and while it was closed, are
// in it when it opens: newest first, as they would have stacked up in it.
TEST_F(News, TheHeadlinesWindowShowsTheSessionsHeadlinesSoFar) {
    Connect({"--headlines", "0"});
    Settle();
    // Headlines are kept outside any window, so those from before this point must be forgotten for
    // the exact texts below to hold.
    ForgetHeadlines();
    auto arrive = [](const std::string& text) {
        uint8_t msg[kFeedMaxMessage] = {};
        fdPutHeader(msg, {kFeedHeadlines, 1, 0});
        QueueRaw(msg, fdEncodeHeadline(msg, reinterpret_cast<const uint8_t*>(text.data()), int(text.size())));
        HeadlinesIn();
    };
    // With no window open, the next three headlines can survive only in the kept text.
    ASSERT_EQ(g.newsWindow, nullptr);
    for (const char* h : {"first", "second", "third"}) arrive(h);
    ASSERT_EQ(HandleLiveMenu(kLiveHeadlinesItem), noErr);
    WindowRef w = g.newsWindow;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Text(w), "third\rsecond\rfirst\r");
    arrive("fourth");
    EXPECT_EQ(Text(w), "fourth\rthird\rsecond\rfirst\r");
    CloseAnyWindow(w);
    ASSERT_EQ(g.newsWindow, nullptr);
    // This one arrives while the window is closed, after four that were kept, so the reopened
    // window must show all five.
    arrive("fifth");
    ASSERT_EQ(HandleLiveMenu(kLiveHeadlinesItem), noErr);
    EXPECT_EQ(Text(g.newsWindow), "fifth\rfourth\rthird\rsecond\rfirst\r");
    Grab(g.newsWindow, "news_headlines_kept.png");
    // The kept text stays under the window's limit, the oldest falling off the end.
    for (int i = 0; i < 400; ++i) arrive(std::string(150, char('a' + i % 26)));
    // The 400 headlines of 150 characters and a return come to 60,400 characters, sent while the
    // window is open. The same bound is then checked on the text a reopened window is given.
    EXPECT_LT(Text(g.newsWindow).size(), size_t(kNewsTextLimit) + 1);
    CloseAnyWindow(g.newsWindow);
    ASSERT_EQ(HandleLiveMenu(kLiveHeadlinesItem), noErr);
    const std::string again = Text(g.newsWindow);
    EXPECT_LE(again.size(), size_t(kNewsTextLimit));
    // The newest headline has i = 399, and 399 % 26 = 9, so it is made of the letter 'j'. It must
    // come through whole at the top.
    EXPECT_EQ(again.substr(0, 150), std::string(150, char('a' + 399 % 26)));
    // The kept headlines outlive the window and would otherwise show up in a later test's window.
    ForgetHeadlines();
}

TEST_F(News, FindNewsForFillsTheWindowTheFormMadeAndNoOther) {
    Connect();
    FindRequest(true);
    ASSERT_NE(g.findDialog, nullptr);
    Str255 t;
    SetDialogItemText(g.findDialog, 3, *PS("IBM", t));
    // The form's text is read from item 3 when the request is made, so the item must be set before
    // this call.
    DoRequestHeadForUser(GetKWWindowPtr(g.findDialog));
    WindowRef w = Titled("Headlines For\xC9IBM");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(GetKWWindowPtr(w)->intradaySlot, kFindNewsRequestId);
    ASSERT_TRUE(Until([&] { return Lines(Text(w)).size() >= 4; }));
    EXPECT_EQ(Lines(Text(w))[0].rfind("01/01 IBM news item 1", 0), 0u) << Text(w);
    Grab(w, "news_find.png");

    // Closed before its reply: the reply goes nowhere.
    SetDialogItemText(g.findDialog, 3, *PS("MSFT", t));
    DoRequestHeadForUser(GetKWWindowPtr(g.findDialog));
    WindowRef second = Titled("Headlines For\xC9MSFT");
    ASSERT_NE(second, nullptr);
    // Closed before the sequencer runs again, so the reply is handled when its window is gone. The
    // IBM window is still open and must keep its 4 lines.
    CloseAnyWindow(second);
    Settle();
    EXPECT_EQ(Lines(Text(w)).size(), 4u);
}

TEST_F(News, APulseGroupFetchesItsSwitchedOnPagesInOrder) {
    Connect();
    ASSERT_EQ(HandleMarketPulseMenu(1), noErr);
    WindowRef w = Titled("Market Pulse");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(GetKWWindowPtr(w)->intradaySlot, 104);
    // Group 1 of the defaults: 104, 105, 106, then nothing (entries 13..19 are off).
    ASSERT_TRUE(Until([&] { return Lines(Text(w)).size() >= 72; }));
    Settle();
    auto lines = Lines(Text(w));
    ASSERT_EQ(lines.size(), 72u);
    EXPECT_EQ(lines[0].rfind("MARKET PULSE  PAGE 104", 0), 0u);
    EXPECT_EQ(lines[24].rfind("MARKET PULSE  PAGE 105", 0), 0u);
    EXPECT_EQ(lines[48].rfind("MARKET PULSE  PAGE 106", 0), 0u);
    EXPECT_EQ(lines[3].size(), 80u);
    // Line 3 of page 104: "ITEM03    " and 10 + (104 + 3) % 90 = 27, then 1 + 107 % 15 = 3/16.
    EXPECT_EQ(lines[3].substr(0, 16), "ITEM03    27`03 ");
    Grab(w, "pulse_window.png");

    // A group whose pages are all off closes the window without asking.
    int16_t table[kPulseEntries];
    LoadPulseTable(table);
    // A negative page number means switched off. Taking the absolute value first keeps an entry
    // that is already off from being switched on again.
    for (int k = 1; k <= 20; ++k) table[k] = int16_t(-std::abs(table[k]));
    uint8_t raw[200];
    // The table is stored as 100 big-endian 16-bit numbers, 200 bytes, whatever the host's byte
    // order. StartMP must find it in the preferences, so it is saved before the call.
    for (int i = 0; i < 100; ++i) PutU16BE(raw + 2 * i, uint16_t(table[i]));
    ASSERT_EQ(SaveArray(g.prefsResFile, FOUR_CC("GNRL"), kPulseTableID, raw, 200), noErr);
    StartMP(1);
    EXPECT_EQ(Titled("Market Pulse"), nullptr);
}

TEST_F(News, AShortPulsePageIsDroppedAndEndsTheFetch) {
    Connect({"--fault", "short-pulse"});
    StartMP(1);
    WindowRef w = Titled("Market Pulse");
    ASSERT_NE(w, nullptr);
    Settle(500);
    EXPECT_EQ(Text(w), "");
    // The bad page must also have been taken out of the ring, not just kept out of the window.
    EXPECT_EQ(fdResponsesWaiting(), 0);
}

TEST_F(News, AServerMessageShowsOnceAndClosesItselfAfterAMinute) {
    ASSERT_EQ(fdStartup(), kFeedOK);
    auto queue = [](int length) {
        uint8_t msg[kFeedMaxMessage] = {};
        std::string text(size_t(length), 'm');
        fdPutHeader(msg, {kFeedServerMessage, 1, 0});
        int len = fdEncodeServerMessage(msg, reinterpret_cast<const uint8_t*>(text.data()), length);
        // The length byte is written after encoding so that it holds exactly the value under test,
        // 0 and 81 included. A message is at least 10 bytes long, enough to contain this byte at
        // offset 9.
        msg[9] = uint8_t(length);
        QueueRaw(msg, std::max(len, 10));
    };
    // These are the values just outside the accepted range of 1 to 80; neither may raise an alert.
    for (int length : {0, 81}) {
        queue(length);
        ServerSideMessage();
    }
    EXPECT_TRUE(alerts.empty());
    queue(80);
    ServerSideMessage();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].substr(0, 80), std::string(80, 'm'));
    EXPECT_NE(alerts[0].find("help desk"), std::string::npos);
    EXPECT_EQ(g.alertAutoDismiss, 0);
    {  // The alert as the user sees it, with the texts a message sets.
        Str255 m, call, e;
        GetAppIndString(call, kServerMessageTexts, 1);
        // A zero length byte is all an empty Pascal string needs.
        e[0] = 0;
        ParamText(*PS("Markets close at 1:00 PM Eastern today for the holiday.", m), call, e, e);
        DialogRef d = KWNewAlertDialog(kErrorAlertID, 0);
        ASSERT_NE(d, nullptr);
        ShowWindow(d);
        DrawDialog(d);
        Grab(d, "server_message_alert.png");
        DisposeDialog(d);
        // The alert texts are shared by all alerts, so they are emptied again before the next one
        // is shown.
        ParamText(e, e, e, e);
    }

    // Without the hook the alert runs and answers itself once 3,600 ticks have passed.
    KWSetMessageBoxHook(nullptr);
    // Each reading moves the clock on by 120 ticks, so the 3,600 ticks of a minute pass in 30
    // readings without a real wait. The check below needs a 31st: 1000 + 31 * 120 = 4720, which is
    // past 4600. The variable is static because the lambda captures nothing.
    static uint32_t clock = 1000;
    KWSetTickSource([] { return clock += 120; });
    queue(80);
    ServerSideMessage();
    EXPECT_GT(clock, 1000u + 3600u);
    EXPECT_EQ(g.alertAutoDismiss, 0);
}

TEST_F(News, ThePageDialogSavesOnOKOnlyAndNegatesWhatWasSwitchedOff) {
    ASSERT_EQ(g.generalPrefs.alertBringsChart, 0);
    // Set to 1 to show that SetMP clears this preference while its dialog runs, as the first step
    // checks, and puts it back afterwards.
    g.generalPrefs.alertBringsChart = 1;
    // Cancel after a change: no table is stored.
    gSteps.push_back([](DialogRef d) {
        // The entries' check boxes follow 5 other items, so an entry's item is 5 plus its place in
        // its group of 20: entry 3 is item 8, and entry 61, the first of group 4, is item 6.
        EXPECT_EQ(CountDITL(d), 25);
        ControlRef c;
        ASSERT_EQ(GetDialogItemAsControl(d, 8, &c), noErr);  // entry 3 = 104, on
        EXPECT_EQ(GetControlValue(c), 1);
        EXPECT_EQ(g.generalPrefs.alertBringsChart, 0);
    });
    gSteps.push_back([](DialogRef d) {
        Grab(d, "pulse_dialog_group1.png");
        KWPostItemHit(d, 8);
    });
    gSteps.push_back([](DialogRef d) { KWPostItemHit(d, 2); });
    SetMP();
    EXPECT_EQ(g.generalPrefs.alertBringsChart, 1);
    uint8_t raw[200];
    // The load must fail: no table had been saved, and the change made before Cancel may not
    // create one.
    EXPECT_NE(LoadArray(g.prefsResFile, FOUR_CC("GNRL"), 200, kPulseTableID, raw), noErr);

    // Group 4, entry 61 (401) switched off, then OK: stored negative; the rest as before.
    KWSetControlTrackHook([](ControlRef, ControlPartCode) { return int16_t(4); });
    gSteps.push_back([](DialogRef d) { KWPostItemHit(d, kPulseGroupItem); });
    gSteps.push_back([](DialogRef d) {
        EXPECT_EQ(CountDITL(d), 16);
        Grab(d, "pulse_dialog_group4.png");
        KWPostItemHit(d, 6);
    });
    gSteps.push_back([](DialogRef d) { KWPostItemHit(d, 1); });
    SetMP();
    ASSERT_EQ(LoadArray(g.prefsResFile, FOUR_CC("GNRL"), 200, kPulseTableID, raw), noErr);
    EXPECT_EQ(GetI16BE(raw + 2 * 61), -401);
    EXPECT_EQ(GetI16BE(raw + 2 * 62), 402);
    // Page 104 was switched off in the cancelled dialog; that it is stored positive shows the
    // second dialog did not start from that change.
    EXPECT_EQ(GetI16BE(raw + 2 * 3), 104);
}

}  // namespace

namespace {
TEST_F(News, EachLiveItemReachesItsRoutineOrAnswersNotAvailable) {
    g.menuAutoPilot = GetMenu(kLiveMenuID);
    // The destructor runs on any way out of the test, a failed ASSERT included, and clears the
    // global so that nothing later uses the disposed menu.
    struct Dispose {
        ~Dispose() {
            DisposeMenu(g.menuAutoPilot);
            g.menuAutoPilot = nullptr;
        }
    } dispose;
    Connect({"--message", "Markets close early today"});
    ASSERT_TRUE(Until([&] { return alerts.size() == 1; }));  // the server message over loopback
    EXPECT_EQ(alerts[0].rfind("Markets close early today\r", 0), 0u) << alerts[0];
    // A menu choice is one 32-bit number with the menu's id in the high word and the item in the
    // low word.
    auto choose = [](int16_t menu, int16_t item) { return KWMenuChoice(int32_t(menu) << 16 | item); };
    EXPECT_EQ(choose(kLiveMenuID, kLiveHeadlinesItem), noErr);
    EXPECT_EQ(Titled("Headline News"), g.newsWindow);
    Main()->listBlock->currentRow = 1;
    // The choice before this one brought a news window to the front, so the list is selected again
    // before the command acts on its current row.
    SelectWindow(g.mainWindow);
    EXPECT_EQ(choose(kLiveMenuID, kLiveSecurityNewsItem), noErr);
    EXPECT_NE(Titled("Search News for\xC9IBM"), nullptr);
    Main()->listBlock->currentRow = 2;
    SelectWindow(g.mainWindow);
    EXPECT_EQ(choose(kLiveMenuID, kLiveSecurityNewsItem), errStocksOnly);
    EXPECT_EQ(choose(kMarketPulseMenuID, 2), noErr);
    EXPECT_STREQ(KWMenuRoute(kMarketPulseMenuID, 2).name, "StartMP");
    ASSERT_NE(Titled("Market Pulse"), nullptr);
    // Item 2 of the submenu starts group 2, whose first page is 204.
    EXPECT_EQ(GetKWWindowPtr(Titled("Market Pulse"))->intradaySlot, 204);
    gSteps.push_back([](DialogRef d) { KWPostItemHit(d, 2); });
    EXPECT_EQ(choose(kLiveMenuID, kLivePulsePagesItem), noErr);
    // The step can run only from a dialog's idle call, so an empty queue shows that the dialog
    // really opened and was cancelled.
    EXPECT_TRUE(gSteps.empty());
    EXPECT_EQ(choose(kLiveMenuID, kLiveAutoPilotItem), noErr);
    EXPECT_EQ(g.autoPilotOn, 1);
    Str255 text;
    GetMenuItemText(g.menuAutoPilot, kLiveAutoPilotItem, text);
    EXPECT_EQ(P2S(text), "Disable AutoPilot");
    // Set by hand to show that switching AutoPilot off also drops a run that is due.
    g.autoPilotDue = 1;
    EXPECT_EQ(choose(kLiveMenuID, kLiveAutoPilotItem), noErr);
    EXPECT_EQ(g.autoPilotOn, 0);
    EXPECT_EQ(g.autoPilotDue, 0);
    GetMenuItemText(g.menuAutoPilot, kLiveAutoPilotItem, text);
    EXPECT_EQ(P2S(text), "Enable AutoPilot");
    // The feed settings and alert systems open their dialogs (their own tests).
    gSteps.push_back([](DialogRef d) { KWPostItemHit(d, 2); });  // the alert sounds, cancelled
    EXPECT_EQ(choose(kLiveMenuID, kLiveAlertSoundsItem), noErr);
    EXPECT_TRUE(gSteps.empty());
    // The menu as built from its resource: 22 items, 7 carrying the group submenu.
    ASSERT_NE(g.menuAutoPilot, nullptr);
    EXPECT_EQ(CountMenuItems(g.menuAutoPilot), 22);
    // Starts at 0 so that a call that sets nothing cannot pass for the right submenu.
    MenuID sub = 0;
    GetMenuItemHierarchicalID(g.menuAutoPilot, kLivePulseItem, &sub);
    EXPECT_EQ(sub, kMarketPulseMenuID);
}
}  // namespace

namespace {
TEST_F(News, AStoryNumberAmongTheNewsIdsReachesItsStoryWhenNoNewsWindowHoldsIt) {
    ASSERT_EQ(fdStartup(), kFeedOK);
    Str255 t;
    OSErr status;
    WindowRef story = KWMakeHeadlineWindow(*PS("6002", t), &status);
    ASSERT_NE(story, nullptr);
    // 6002 can be read two ways: as the story of that number, or as news for slot 2. The choice
    // depends on which window is open.
    GetKWWindowPtr(story)->intradaySlot = 6002;
    auto queue = [](uint32_t id, const char* text) {
        uint8_t msg[kFeedMaxMessage] = {};
        fdPutHeader(msg, {kFeedStory, 1, id});
        // The message is built by hand: two zero bytes, the length in byte 10 and the text from
        // byte 11, so its size is 11 plus the text.
        msg[8] = 0;
        msg[9] = 0;
        msg[10] = uint8_t(std::strlen(text));  // a story line: L characters
        std::memcpy(msg + 11, text, std::strlen(text));
        QueueRaw(msg, 11 + int(std::strlen(text)));
    };
    queue(6002, "story text");  // slot 2 is the fund: it has no news window
    // The sequencer is run here rather than StoryIn, because the choice between story and news is
    // what is under test.
    ProcessAmbrel();
    EXPECT_EQ(Text(story), "story text\r");
    // With the security's news window open the same id is its news (L - 1 characters).
    ASSERT_EQ(StartNewsHistory(Entry(3)), noErr);
    WindowRef news = Titled("Search News for\xC9Microsoft");
    ASSERT_NE(news, nullptr);
    // The text has 10 characters. Read as news it loses the last one, so a visible X would mean it
    // was handled as a story.
    queue(6003, "news lineX");
    ProcessAmbrel();
    EXPECT_EQ(Text(news), "Searching Today's News\rnews line\r");
    EXPECT_EQ(g.ringCount, 0);
}
}  // namespace

namespace {
// A page goes in whole and is laid out once; one that would pass the text limit ends the fetch.
TEST_F(News, APageThatWouldPassTheTextLimitEndsTheFetch) {
    ASSERT_EQ(fdStartup(), kFeedOK);
    Str255 t;
    OSErr status;
    WindowRef w = KWMakeNewsWindow(*PS("Market Pulse", t), kFontIDMonaco, 10, &status);
    ASSERT_NE(w, nullptr);
    KWWindowRec* r = GetKWWindowPtr(w);
    // A pulse window keeps its fetch in fields of the window record: the page table in
    // studyParams, the entry being fetched in firstFileDate and the group's last entry in
    // lastFileDate. Here the fetch stands at entry 3 of 1 to 20.
    DefaultPulseTable(r->studyParams);
    r->firstFileDate = 3;
    r->lastFileDate = 20;
    auto queuePage = [] {
        uint8_t msg[kFeedMaxMessage] = {};
        uint8_t lines[kPulseLines * kPulseLineWidth];
        std::memset(lines, 'p', sizeof lines);
        fdPutHeader(msg, {kFeedMarketPulse, 1, 1099});
        QueueRaw(msg, fdEncodeMarketPulse(msg, 0, lines));
    };
    queuePage();
    MarketPulseIn();
    // Each of the 24 lines is 80 characters and a return, so a page adds 24 * 81 = 1944
    // characters.
    EXPECT_EQ(TEGetTextLength(r->textEdit), 24 * 81);
    EXPECT_EQ(r->firstFileDate, 4);  // the next switched-on entry (105) was asked
    queuePage();
    const int64_t layouts = KWTELayoutCount();  // the window has its text's width now
    MarketPulseIn();
    EXPECT_EQ(TEGetTextLength(r->textEdit), 2 * 24 * 81);
    EXPECT_EQ(KWTELayoutCount() - layouts, 1) << "a page is laid out once, not once a line";
    const int16_t asked = r->firstFileDate;
    // Leaves room for exactly one page below 32767: 30823 + 1944 = 32767. The page is still
    // refused, so a text may not reach that length. It is refused whole, which leaves the 30823
    // characters as they were.
    std::string big(size_t(32767 - 24 * 81), 'x');
    TESetText(big.data(), int32_t(big.size()), r->textEdit);
    queuePage();
    MarketPulseIn();
    EXPECT_EQ(TEGetTextLength(r->textEdit), int32_t(big.size()));
    EXPECT_EQ(r->firstFileDate, asked);  // nothing more asked
}
}  // namespace
