// The quick quote: its replies decoded into the block and the dialog (full and short forms,
// the price format, the label sets), backgrounds, the re-ask after a refusal, the portfolio
// manager's quote items, and grabs of the dialog for a stock and an option.
#include "feed/quickquote.h"
#include "foundation/apptexts.h"
#include "feed/sequencer.h"
#include "tests/feed/feed_fixture.h"
#include "tests/feed/live_fixture.h"
#include "tests/trading/trading_fixture.h"
#include "trading/orderentry.h"
#include "trading/portfolio.h"
#include "trading/quotedialog.h"

namespace {
using namespace livetest;
using tradetest::ItemText;
using tradetest::SetItem;

// Reads the expected label from the program's own text list, so the tests check which label is
// used and not how it is worded.
std::string Label(int16_t k) {
    Str255 s;
    GetAppIndString(s, kQuoteLabelsList, k);
    return Text(s);
}

// Replies are told apart by id: 1001 and 1002 are the quick quote's price and background replies,
// 1003 and 1004 those of the portfolio manager. The clock is advanced by hand, so no test has to
// wait.
struct QuickQuotes : LiveFixture {
    DialogRef d = nullptr;
    KWWindowRec* rec = nullptr;
    void SetUp() override {
        LiveFixture::SetUp();
        tradetest::OpenTradingSession();
        // The retry waits are kept outside the dialog and would outlive it. They are cleared
        // before and after a test, so that a wait grown in one does not delay the next.
        ForgetQuickQuoteRetries();
        QuickQuote();
        d = g.quickQuoteDialog;
        ASSERT_NE(d, nullptr);
        rec = GetKWWindowPtr(d);
        SetP(rec->symbolText, "ABC");
        // Set to 1, this flag makes the first full reply write its labels, after which it reads 0;
        // repeatQuote allows a refused quote to be asked again. The block starts zeroed.
        rec->modified = 1;
        rec->repeatQuote = 1;
        rec->quickQuoteBlock = new uint8_t[kQuickQuoteBlockSize]();
    }
    void TearDown() override {
        ForgetQuickQuoteRetries();
        tradetest::CloseTradingSession();
        LiveFixture::TearDown();
    }
    // A full stock reply. The prices are encoded with the same code, 4, that the reply carries; a
    // mismatch would make them decode to other values. Bid, ask, high, low and the year's range
    // are derived from last, so a test can work out its texts from two numbers.
    static QuoteReply Full(double last, double prev, uint8_t form = 0) {
        QuoteReply q{};
        q.form = form;
        q.priceCode = 4;
        q.hour = 11;
        q.minute = 5;
        q.last = fdEncodePrice(last, 4);
        q.prevClose = fdEncodePrice(prev, 4);
        q.high = fdEncodePrice(last + 1, 4);
        q.low = fdEncodePrice(last - 1, 4);
        q.open = fdEncodePrice(prev, 4);
        q.bid = fdEncodePrice(last - 0.05, 4);
        q.ask = fdEncodePrice(last + 0.05, 4);
        q.yearHigh = fdEncodePrice(last * 2, 4);
        q.yearLow = fdEncodePrice(last / 2, 4);
        q.volume = 1000;
        // Divided by 100 this is 2,500, which beats the 1,000 of the reply's own volume.
        q.compositeVolume = 250000;  // 2,500 hundreds: more than the reply's own volume
        q.bidSize = 3;
        q.askSize = 4;
        q.count56 = 77;
        // Thousandths: 2500 is 2.5 per share, so at a price of 20.5 the ratio is 8.2 and shows as
        // 8.
        q.eps1000 = 2500;
        q.dividendMultiplier = 4;
        q.dividend1000 = 250;
        q.shownDate[0] = 15;
        q.shownDate[1] = 3;
        q.shownDate[2] = 24;
        return q;
    }
    // The short form keeps open, the extra price and several counts in fields of its own. The
    // counts all differ, so a value that lands in the wrong item is noticed.
    static QuoteReply Short(double last) {
        QuoteReply q{};
        q.form = 2;
        q.priceCode = 2;
        q.hour = 14;
        q.minute = 30;
        q.last = fdEncodePrice(last, 2);
        q.prevClose = fdEncodePrice(last - 0.5, 2);
        q.high = fdEncodePrice(last + 1, 2);
        q.low = fdEncodePrice(last - 1, 2);
        q.shortOpen = fdEncodePrice(last - 0.25, 2);
        q.bid = q.last;
        q.ask = q.last;
        q.shortPrice52 = fdEncodePrice(45, 2);
        q.shortLabel60 = 1;
        q.shortCount64 = 640;
        q.shortCount56 = 56;
        q.shortCount76 = 76;
        q.shortCount44 = 44;
        return q;
    }
    // Queues the reply in the ring and converts it at once. Both steps need the same id, as the
    // converter looks for replies to its own request.
    void Deliver(uint32_t id, const QuoteReply& q) {
        QueueQuote(id, q);
        ConvertQuickQuote(id);
    }
    // A new request clears the block, so a zero length byte on text 4 means that one has gone out.
    // The texts are 33 bytes apart. Call Mark first: a block that was zero already would read as
    // asked, while a missing block reads as not asked.
    bool Asked() const { return rec->quickQuoteBlock && rec->quickQuoteBlock[kQQTexts + 33 * 4] == 0; }
    // Writes a non-zero length into text 4, which lasts until the block is cleared by the next
    // request.
    void Mark() { QQText(rec->quickQuoteBlock, 4)[0] = 9; }
};

TEST_F(QuickQuotes, ThePriceFormatFollowsTheQuote) {
    // The format is the number of decimals, chosen from both prices: 52.125 needs three, 10.25
    // needs two, and prices below 1 get four. 52.40 after 52.0 keeps a format of 1 but turns 0
    // into 2, so the old format counts too.
    const struct {
        float last, prev;
        int16_t before, after;
    } rows[] = {
        {52.25f, 52.125f, 1, 3}, {0.75f, 0.70f, 1, 4},  {52.40f, 52.0f, 1, 1},
        {52.40f, 52.0f, 0, 2},   {10.5f, 10.25f, 1, 2},
    };
    for (const auto& r : rows) {
        PutF32BE(rec->quickQuoteBlock + kQQLast, r.last);
        PutF32BE(rec->quickQuoteBlock + kQQPrevClose, r.prev);
        rec->priceFormat = r.before;
        DetermineQQFormat(rec);
        EXPECT_EQ(rec->priceFormat, r.after) << r.last << " after " << r.prev;
    }
    // Forms other than 0, 1 and 11 ask for it; the texts follow.
    Deliver(1001, Full(52.25, 52.125, 3));
    EXPECT_EQ(rec->priceFormat, 3);
    EXPECT_EQ(ItemText(d, 4), "52.250");
    Deliver(1001, Full(52.25, 52.125, 0));
    EXPECT_EQ(rec->priceFormat, 2);
    EXPECT_FLOAT_EQ(rec->tick, 0.01f);
}

TEST_F(QuickQuotes, AFullQuoteFillsTheStockTextsAndLabelsOnce) {
    Deliver(1001, Full(20.5, 20));
    EXPECT_EQ(ItemText(d, 3), "11:05");
    EXPECT_EQ(ItemText(d, 4), "20.50");
    EXPECT_EQ(ItemText(d, 5), "77");
    // 20.5 - 20, shown without a leading zero.
    EXPECT_EQ(ItemText(d, 6), ".50");
    EXPECT_EQ(ItemText(d, 10), "2500") << "the composite volume is larger";
    EXPECT_EQ(ItemText(d, 14), "3");
    EXPECT_EQ(ItemText(d, 15), "4");
    EXPECT_EQ(ItemText(d, 18), "8") << "20.5 / 2.5";
    EXPECT_EQ(ItemText(d, 21), "41.00");
    EXPECT_EQ(ItemText(d, 40), Label(5));
    EXPECT_EQ(ItemText(d, 50), Label(3));
    EXPECT_EQ(rec->modified, 0);
    SetItem(d, 2, "ABC");
    tradetest::Grab(d, "quickquote_stock.png");
    // A marker no reply would write: if the labels were written again, it would be gone, while the
    // price in item 4 must still change.
    SetItem(d, 40, "kept");
    Deliver(1001, Full(20.75, 20));
    EXPECT_EQ(ItemText(d, 40), "kept") << "the stock labels are written once";
    EXPECT_EQ(ItemText(d, 4), "20.75");
    // The texts are already in the dialog when the block is cleared for the next request, so
    // nothing shown is lost.
    EXPECT_EQ(GetI32BE(rec->quickQuoteBlock + kQQVolume), 0) << "the next ask starts a cleared block";
}

TEST_F(QuickQuotes, AShortQuoteIsAnOptionWithItsOwnLabels) {
    SetP(rec->symbolText, "ABC D");
    rec->securityKind = 6;
    // Format and tick start at values that do not fit, so that the checks for 1 and 0.01 show the
    // reply set them.
    rec->priceFormat = 2;
    rec->tick = 0.05f;
    Deliver(1001, Short(3.5));
    EXPECT_EQ(rec->priceFormat, 1);
    EXPECT_FLOAT_EQ(rec->tick, 0.01f);
    EXPECT_EQ(ItemText(d, 3), "14:30");
    EXPECT_EQ(ItemText(d, 4), "3.5");
    EXPECT_EQ(ItemText(d, 11), "640");
    // In this form item 14 holds a label and item 15 the price it belongs to; a full quote has the
    // bid and ask sizes there.
    EXPECT_EQ(ItemText(d, 14), Label(12));
    EXPECT_EQ(ItemText(d, 15), "45.0");
    EXPECT_EQ(ItemText(d, 17), "56");
    EXPECT_EQ(ItemText(d, 41), Label(8));
    EXPECT_EQ(ItemText(d, 49), Label(2));
    EXPECT_EQ(ItemText(d, 50), Label(4));
    // Checked apart from the label list, so that a shifted list, which would change both sides of
    // the line above, is still caught.
    EXPECT_EQ(ItemText(d, 50)[0], '#');
    SetItem(d, 2, "ABC D");
    tradetest::Grab(d, "quickquote_option.png");
    SetItem(d, 41, "kept");
    Deliver(1001, Short(3.6));
    EXPECT_EQ(ItemText(d, 41), "kept") << "the option labels are written once";
}

TEST_F(QuickQuotes, ARefusedQuoteIsAskedAgainAfterAGrowingWait) {
    // Status 3 is a refusal that may pass and is tried again; status 7, further down, is an
    // unknown symbol and is final.
    QuoteReply refused{};
    refused.status = 3;
    // A good reply first, so that the waits start from the beginning at 60.
    Deliver(1001, Full(20, 20));
    uint32_t waits[] = {60, 120, 240, 480};
    for (uint32_t wait : waits) {
        // Marked before the refusal, so a zero afterwards can only come from a new request. The
        // refusal itself must not send one.
        Mark();
        Deliver(1001, refused);
        EXPECT_FALSE(Asked()) << "not at once";
        EXPECT_NE(Text(g.lastTickerMessage).find("ABC"), std::string::npos) << "the ticker shows the symbol";
        // One step short of the wait nothing may happen, and the next step must trigger the
        // request. This pins the wait exactly, not just as a lower limit.
        gClock += wait - 1;
        PollQuickQuoteRetry();
        EXPECT_FALSE(Asked()) << wait;
        gClock += 1;
        PollQuickQuoteRetry();
        EXPECT_TRUE(Asked()) << wait;
    }
    // After 480 the wait doubles to 960 and 1,920; the next doubling, 3,840, is cut to 3,600 and
    // stays there.
    for (int i = 0; i < 6; ++i) Deliver(1001, refused);
    EXPECT_EQ(QuickQuoteRetryDelay(1001), 3600u) << "the wait stops growing";
    Deliver(1001, Full(20, 20));
    EXPECT_EQ(QuickQuoteRetryDelay(1001), 60u) << "a good reply starts over";
    // An unknown symbol is not asked again at all.
    QuoteReply unknown{};
    unknown.status = 7;
    Mark();
    Deliver(1001, unknown);
    // Far beyond the longest wait of 3,600, so a retry that had been planned would be due by now.
    gClock += 100000;
    PollQuickQuoteRetry();
    EXPECT_FALSE(Asked());
    // Closed: the poll stops.
    rec->repeatQuote = 0;
    Deliver(1001, refused);
    gClock += 100000;
    PollQuickQuoteRetry();
    EXPECT_FALSE(Asked());
}

TEST_F(QuickQuotes, BackgroundsFillTheCompanyTextsAndARefusalEmptiesThem) {
    BackgroundReply b{};
    SetP(b.name, "Acme Widgets");
    SetP(b.code12, "NYSE MAIN   ");
    SetP(b.code6, "ACM001");
    // Category 0 is the first text of the list, so the number from the feed is one lower than the
    // place in the list.
    b.category = 0;
    b.figure68 = 1234;
    b.figure72 = 55;
    // Hundredths, shown as whole numbers with the rest cut off: 120000 becomes 1200, and 9999
    // becomes 99, not 100.
    b.figure76 = 120000;
    b.figure80 = 9999;
    uint8_t msg[kFeedMaxMessage] = {};
    // The encoder fills the buffer and returns its length while the arguments are evaluated, so
    // the message is complete before it is queued.
    Queue(kFeedBackground, 1002, msg, fdEncodeBackgroundReply(msg, b));
    ConvertBackground(1002);
    EXPECT_EQ(ItemText(d, 23), "Acme Widgets");
    Str255 first;
    GetAppIndString(first, kCategoryList, 1);
    EXPECT_EQ(ItemText(d, 24), Text(first));
    EXPECT_EQ(ItemText(d, 26), "1234");
    EXPECT_EQ(ItemText(d, 27), "1200");
    EXPECT_EQ(ItemText(d, 28), "99");
    EXPECT_EQ(ItemText(d, 29), "ACM001");
    EXPECT_EQ(ItemText(d, 60), "Acme Widgets");
    // Item 60 doubles as a place for messages about the list. A name arriving late must not wipe
    // out such a message.
    SetItem(d, 60, kAlreadyListed);
    Queue(kFeedBackground, 1002, msg, fdEncodeBackgroundReply(msg, b));
    ConvertBackground(1002);
    EXPECT_EQ(ItemText(d, 60), kAlreadyListed) << "the list message stays";
    b.status = 7;
    // Converting takes the reply out of the ring, so it has to be queued anew for each try.
    Queue(kFeedBackground, 1002, msg, fdEncodeBackgroundReply(msg, b));
    ConvertBackground(1002);
    for (int16_t i = 23; i <= 30; ++i) EXPECT_EQ(ItemText(d, i), "") << i;
    // A cut reply changes nothing.
    SetItem(d, 23, "still");
    // The buffer still holds the reply with status 7. If the first 20 bytes were acted on, item 23
    // would be emptied, so the text that remains shows that the length was checked first.
    Queue(kFeedBackground, 1002, msg, 20);
    ConvertBackground(1002);
    EXPECT_EQ(ItemText(d, 23), "still");
}

TEST_F(QuickQuotes, UnreadableOrMissingRecordsLeaveEverythingAsItWas) {
    // A good quote first, so that there are texts and a format that the unreadable one could
    // spoil.
    Deliver(1001, Full(20.5, 20));
    QuoteReply bad = Full(30, 30);
    bad.priceCode = 200;  // a divisor no price can have
    Deliver(1001, bad);
    EXPECT_EQ(ItemText(d, 4), "20.50");
    EXPECT_EQ(rec->priceFormat, 2);
    // Without a portfolio manager its replies are taken out of the ring and dropped.
    Deliver(1003, Full(30, 30));
    EXPECT_EQ(g.ringCount, 0);
}

TEST_F(QuickQuotes, ThePortfolioManagerShowsItsQuoteItemsAndTheForm) {
    SecurityRec& e = Add(1, "ABC");
    e.dataFile = MakeDataFile(home, "ABC");
    OpenPM();
    ASSERT_NE(g.pmDialog, nullptr);
    KWWindowRec* pm = GetKWWindowPtr(g.pmDialog);
    tradetest::SetPopUp(g.pmDialog, kPMFaceItem, kPMEntryFace);
    HandlePManager(kPMFaceItem);
    // Offline no request is made, so the block that a reply is decoded into is supplied by hand.
    pm->quickQuoteBlock = new uint8_t[kQuickQuoteBlockSize]();
    Deliver(1003, Full(20.5, 20));
    EXPECT_EQ(ItemText(g.pmDialog, 28), "20.50");
    EXPECT_EQ(ItemText(g.pmDialog, 29), ".50");
    EXPECT_EQ(ItemText(g.pmDialog, 31), "3");
    EXPECT_EQ(ItemText(g.pmDialog, 33), "4");
    EXPECT_EQ(ItemText(g.pmDialog, 34), "21.50");
    // Item 58 shows the form of the reply, here 0.
    EXPECT_EQ(ItemText(g.pmDialog, 58), "0");
    // The list face has no quote items; a reply then writes none.
    tradetest::SetPopUp(g.pmDialog, kPMFaceItem, kPMListFace);
    HandlePManager(kPMFaceItem);
    EXPECT_EQ(pm->repeatQuote, 0) << "leaving order entry stops the polling";
    // The quote items went away with the face. The converter has to notice this and not write to
    // item numbers the dialog no longer has; the count stays at 2.
    Deliver(1003, Full(21, 20));
    EXPECT_EQ(CountDITL(g.pmDialog), 2);
}

// While live, the order entry's quote items of a listed security follow its row: a bid and ask
// change moves the sizes shown, and the face's own quote poll, whose answer holds the server's
// sizes of that moment, leaves the row's figures standing.
TEST_F(QuickQuotes, TheOrderEntrysQuoteFollowsTheRowsLastQuote) {
    SecurityRec& e = Add(1, "ABC");
    e.dataFile = MakeDataFile(home, "ABC");
    e.last = 20.5f;
    e.netChange = 0.5f;
    e.bid = 20.49f;
    e.ask = 20.51f;
    e.bidSize = 5;
    e.askSize = 7;
    // Without this hook a bid, ask or trade would update the entry but not reach the portfolio
    // manager's window.
    gFeedLive.updatePMRow = UpdatePMRow;  // as start-up installs it
    // The face polls its quote only over an open link, so a local server accepts a real
    // connection. It sends nothing itself.
    feedtest::RawPeer server;             // a link up, its replies put straight into the ring
    ASSERT_EQ(fdConnect("127.0.0.1", server.port), kFeedOK);
    server.Accept();
    g.feedConnected = 1;
    OpenPM();
    ASSERT_NE(g.pmDialog, nullptr);
    KWWindowRec* pm = GetKWWindowPtr(g.pmDialog);
    tradetest::SetPopUp(g.pmDialog, kPMFaceItem, kPMEntryFace);
    HandlePManager(kPMFaceItem);
    SetItem(g.pmDialog, kOESymbolItem, "ABC");
    HandlePManager(kPMSymbolLeft);
    ASSERT_EQ(pm->auxIndex, 1);
    // Right after the lookup the sizes come from the entry, 5 and 7, before any reply has arrived.
    EXPECT_EQ(ItemText(g.pmDialog, 31), "5");
    EXPECT_EQ(ItemText(g.pmDialog, 33), "7");
    // Live messages carry the place in the list, 1, as their id, not a request id such as 1003.
    QueueBidAsk(1, 20.50, 20.52, 33, 34);
    ProcessAmbrel();
    EXPECT_EQ(ItemText(g.pmDialog, 30), "20.50");
    EXPECT_EQ(ItemText(g.pmDialog, 31), "33");
    EXPECT_EQ(ItemText(g.pmDialog, 32), "20.52");
    EXPECT_EQ(ItemText(g.pmDialog, 33), "34");
    // Without a block the reply below would have nowhere to go, and the sizes would stay the same
    // for the wrong reason.
    ASSERT_NE(pm->quickQuoteBlock, nullptr) << "the face polls its quote";
    // The sizes 3 and 4 differ from the row's 33 and 34, so an overwrite would show. For a listed
    // security the row is the fresher source and wins.
    QueueQuote(1003, Full(20.5, 20));  // its sizes 3 and 4
    ProcessAmbrel();
    EXPECT_EQ(ItemText(g.pmDialog, 31), "33");
    EXPECT_EQ(ItemText(g.pmDialog, 33), "34");
    // The name is the list's, whatever the server calls the company.
    EXPECT_EQ(ItemText(g.pmDialog, 27), "ABC Corp");
    BackgroundReply company{};
    SetP(company.name, "ABC Simulated Corp");
    uint8_t msg[kFeedMaxMessage] = {};
    Queue(kFeedBackground, 1004, msg, fdEncodeBackgroundReply(msg, company));
    ConvertBackground(1004);
    EXPECT_EQ(ItemText(g.pmDialog, 27), "ABC Corp");
    // The row is still followed after the poll's reply: a trade moves the last price from 20.50 to
    // 20.52.
    QueueTick(1, 20.52, 200, 600);
    ProcessAmbrel();
    EXPECT_EQ(ItemText(g.pmDialog, 28), "20.52");
    // A symbol the list does not hold keeps the poll's figures.
    SetItem(g.pmDialog, kOESymbolItem, "XYZ");
    HandlePManager(kPMSymbolLeft);
    QueueQuote(1003, Full(30.5, 30));
    ProcessAmbrel();
    EXPECT_EQ(ItemText(g.pmDialog, 31), "3");
    // The link is closed and the flag, set by hand above, is put back, so that the next test
    // starts offline.
    fdDisconnect();
    g.feedConnected = 0;
}
}  // namespace
