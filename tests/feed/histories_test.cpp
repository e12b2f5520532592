// The daily history update: what is asked and when, replies turned into bars in the data
// files read back by their stored layout, the retries, the errors log, and the update over
// loopback against the simulated server.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "database/datafile.h"
#include "feed/histories.h"
#include "feed/requests.h"
#include "feed/sequencer.h"
#include "platform/messagebox.h"
#include "ui/errors.h"
#include "tests/feed/feed_fixture.h"
#include "tests/feed/live_fixture.h"

using namespace livetest;

namespace {

// One day's record as a test writes it, with prices in plain units. `extra` fills the record's
// last field: the tests use it as a stock's adjustment factor (2 halves the prices) or as a
// future's second quantity (777 in the swap case).
struct Rec {
    DayNumber date;
    double open, high, low, close;
    int32_t volume;
    int32_t extra = 0;
};

// Reads a data file back from disk as big-endian records of 26 bytes, the first of which is the
// header. `count` comes from the header's first two bytes and not from the records found, so a
// test can hold the two against each other; it is -1 when the file is too short to have one.
std::vector<Bar> ReadBars(const std::string& path, int16_t* count = nullptr) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> v((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Bar> out;
    if (count) *count = v.size() >= 2 ? int16_t(v[0] << 8 | v[1]) : -1;
    // Starts past the header and drops a partial record at the end: a file of seven bars is 26 + 7
    // * 26 = 208 bytes, and the last bar starts at 182.
    for (size_t at = 26; at + 26 <= v.size(); at += 26) {
        const uint8_t* p = v.data() + at;
        // The two-byte date at offset 16 puts the volume at 18 and the open interest at 22, so the
        // fields are picked out byte by byte rather than by laying a struct over the record.
        out.push_back(
            {BEf(p), BEf(p + 4), BEf(p + 8), BEf(p + 12), int16_t(p[16] << 8 | p[17]), BEf(p + 18), BEi(p + 22)});
    }
    return out;
}

std::string Ticker() { return Text(g.lastTickerMessage); }

// The client is linked to a peer that reads its requests and sends no answers. A test puts the
// replies into the ring itself with QueueHistory, has them converted and recorded, and then checks
// both the entry and the file on disk.
struct Histories : LiveFixture {
    feedtest::RawPeer peer;

    void SetUp() override {
        LiveFixture::SetUp();
        ASSERT_EQ(fdConnect("127.0.0.1", peer.port), kFeedOK);
        peer.Accept();
        g.historiesPending = 0;
    }
    // A security whose data file holds six weekday bars, the newest on Friday 6997.
    SecurityRec& Security(int16_t row, const char* symbol, int16_t kind = 1) {
        // Writing the file anew gives a test that calls this again for the same row six bars to
        // start from. The date and count set below must agree with that file, because requests are
        // worked out from the entry's historyDate.
        SecurityRec& e = Add(row, symbol, kind);
        e.dataFile = MakeDataFile(home, symbol, 6, kind, symbol);
        e.historyDate = 6997;
        e.barCount = 6;
        return e;
    }
    // Reads the file and not the entry, so it shows what was really saved.
    std::vector<Bar> Bars(const char* symbol, int16_t* count = nullptr) { return ReadBars(home.Path(symbol), count); }

    // Puts one history reply into the ring as if the server had sent it. A `completion` of 0 says
    // that more replies follow for the same request, 1 that this is the last; a nonzero `status`
    // is a refusal, sent here without records.
    void QueueHistory(uint32_t id, int8_t kind, const std::vector<Rec>& recs, int32_t adjustment = 1,
                      uint8_t completion = 1, int8_t status = 0) {
        uint8_t msg[kFeedMaxMessage] = {0};
        HistoryReply h{};
        h.status = status;
        h.recordKind = kind;
        h.completion = completion;
        h.count = int(recs.size());
        h.adjustment = adjustment;
        // The length is settled here, so h.count has to be set before this call; the records are
        // then written into the space behind the header.
        int len = fdEncodeHistoryReply(msg, h);
        for (size_t i = 0; i < recs.size(); ++i) {
            const Rec& r = recs[i];
            // The price code 2 stands in the record and is also what the prices below are encoded
            // with; the two must stay the same for the prices to read back right.
            HistoryRecord x{r.date,
                            2,
                            fdEncodePrice(r.open, 2),
                            fdEncodePrice(r.high, 2),
                            fdEncodePrice(r.low, 2),
                            fdEncodePrice(r.close, 2),
                            r.volume,
                            r.extra};
            fdEncodeHistoryRecord(msg, h, int(i), x);
        }
        // A reply is queued with at least 16 bytes, even if the encoder gives a smaller length;
        // the zeroed message supplies the rest.
        Queue(kFeedHistory, id, msg, std::max(len, 16));
    }
    // The history requests the client sent so far: id and day count.
    std::vector<std::pair<uint32_t, int>> Asked() {
        // Reading takes the requests off the socket, so a second call shows just what was sent
        // since the first. The size check keeps b[27], the day count, inside the message.
        std::vector<std::pair<uint32_t, int>> out;
        for (const auto& b : feedtest::SentRequests(peer))
            if (b.size() >= 28 && fdGet16(b.data()) == kFeedHistory) out.push_back({fdGet32(b.data() + 4), b[27]});
        return out;
    }
    // Gives the entry the zeroed buffer that ConvertHistory gathers bars in, freeing an earlier
    // one first. The entry owns it from here on; RecordTheHistory and XferTheHistory free it.
    void Buffer(SecurityRec& e) {
        fdDisposeHistoryBuffer(&e);
        e.historyBuffer = new uint8_t[kHistoryBufferSize]();
    }
};

TEST_F(Histories, WhileTheSessionRunsYesterdayIsCurrentAndAfterTheCollectEndTodayIsAsked) {
    Security(1, "IBM");
    SecurityRec& behind = Security(2, "MSFT");
    behind.historyDate = 6996;
    // symbol[0] is the length, so this overwrites the first letter and marks the row as invalid.
    // Rows 3 and 4 are both far behind by date, yet neither may be asked for.
    Security(3, "BAD").symbol[1] = '!';
    main.block->entries[3].historyDate = 6990;
    Security(4, "NOBARS", kKindNoBars).historyDate = 6990;

    g.nowMinute = 600;
    EXPECT_EQ(RequestHistories(), noErr);
    // Request ids are 5000 plus the row. The newest stored day is Thursday 6996, so two weekdays
    // are asked for: Friday 6997 and Monday 7000.
    EXPECT_EQ(Asked(), (std::vector<std::pair<uint32_t, int>>{{5002, 2}}));
    EXPECT_EQ(g.historiesPending, 0);  // the cut-off is yesterday: no countdown, no log
    behind.historyDate = 6997;
    EXPECT_EQ(RequestHistories(), errNothingToDo);
    EXPECT_TRUE(Asked().empty());

    g.nowMinute = 980;
    EXPECT_EQ(RequestHistories(), noErr);
    // At minute 980 today counts as well, so both rows, stored up to Friday 6997, lack one day,
    // Monday 7000.
    EXPECT_EQ(Asked(), (std::vector<std::pair<uint32_t, int>>{{5001, 1}, {5002, 1}}));
    EXPECT_EQ(g.historiesPending, 2);
    // The search begins after the row given: past row 1 it finds row 2, and past row 2 there are
    // just the marked row and the one without bars.
    EXPECT_EQ(RequestNextHistories(1), noErr);
    EXPECT_EQ(Asked(), (std::vector<std::pair<uint32_t, int>>{{5002, 1}}));
    EXPECT_EQ(RequestNextHistories(2), errNothingToDo);
}

TEST_F(Histories, RepliesBecomeBarsInDateOrderAfterTheNewestStoredDay) {
    g.nowMinute = 980;
    SecurityRec& e = Security(1, "IBM");
    e.last = 30;
    Buffer(e);
    // Newest first as the server sends them, over two replies; Friday repeats the stored day.
    QueueHistory(5001, 0, {{7000, 20, 22, 19, 21, 150000, 1}}, 1, 0);
    QueueHistory(5001, 0, {{6997, 9, 9, 9, 9, 100, 1}});
    // ConvertHistory takes one reply from the ring at a time: 0 means the history is not complete
    // yet, 1 that it is and can be recorded.
    EXPECT_EQ(ConvertHistory(&e), 0);
    EXPECT_EQ(ConvertHistory(&e), 1);
    RecordTheHistory(&e);
    EXPECT_EQ(e.historyBuffer, nullptr);
    int16_t count;
    auto bars = Bars("IBM", &count);
    ASSERT_EQ(bars.size(), 7u);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(bars[5].close, 15.0f);  // Friday kept as stored
    EXPECT_EQ(bars[6].date, 7000);
    EXPECT_FLOAT_EQ(bars[6].close, 21.0f);
    EXPECT_FLOAT_EQ(bars[6].open, 20.0f);
    // The reply counts shares and the file hundreds: 150000 becomes 1500.
    EXPECT_FLOAT_EQ(bars[6].volume, 1500.0f);
    EXPECT_EQ(e.historyDate, 7000);
    EXPECT_EQ(e.barCount, 7);
    EXPECT_FLOAT_EQ(e.prevClose, 21.0f);
    // The close of the newest bar becomes the previous close, and the net change follows from it:
    // 30 - 21 = 9.
    EXPECT_FLOAT_EQ(e.netChange, 9.0f);
}

// Unlike the test before, where Friday came along with a newer day and was passed over, Friday is
// the sole record here. Its close of 21 takes the place of the stored 15 and the count stays at
// six.
TEST_F(Histories, ASingleRecordOfTheNewestDayReplacesIt) {
    g.nowMinute = 980;
    SecurityRec& e = Security(1, "IBM");
    Buffer(e);
    QueueHistory(5001, 0, {{6997, 20, 22, 19, 21, 100, 1}});
    EXPECT_EQ(ConvertHistory(&e), 1);
    RecordTheHistory(&e);
    int16_t count;
    auto bars = Bars("IBM", &count);
    ASSERT_EQ(bars.size(), 6u);
    EXPECT_EQ(count, 6);
    EXPECT_FLOAT_EQ(bars[5].close, 21.0f);
}

TEST_F(Histories, FactorsFuturesAndTodaysBarWhileTheSessionRuns) {
    struct Case {
        const char* name;
        int16_t entryKind;
        int8_t recordKind;
        int32_t replyFactor, recordFactor;
        float close, volume;
        int32_t oi;
    } cases[] = {
        {"factor 2 in a reply of 1 halves prices, doubles volume", 1, 0, 1, 2, 10.5f, 3000.0f, 0},
        {"a reply factor of 0 adjusts nothing", 1, 0, 0, 2, 21.0f, 1500.0f, 0},
        {"a record factor of 0 adjusts nothing", 1, 0, 1, 0, 21.0f, 1500.0f, 0},
        {"a future's volume and open interest swap", kKindFuture, 5, 1, 777, 21.0f, 777.0f, 150000},
    };
    g.nowMinute = 980;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Row 1 and its file are set up afresh in each round, so bars[6] is the bar this case
        // added.
        SecurityRec& e = Security(1, "IBM", c.entryKind);
        Buffer(e);
        QueueHistory(5001, c.recordKind, {{7000, 20, 22, 19, 21, 150000, c.recordFactor}}, c.replyFactor);
        EXPECT_EQ(ConvertHistory(&e), 1);
        RecordTheHistory(&e);
        auto bars = Bars("IBM");
        ASSERT_EQ(bars.size(), 7u);
        EXPECT_FLOAT_EQ(bars[6].close, c.close);
        EXPECT_FLOAT_EQ(bars[6].volume, c.volume);
        EXPECT_EQ(bars[6].oi, c.oi);
    }
    // Before the collect end today's bar is not final: it waits for the next update.
    g.nowMinute = 600;
    SecurityRec& e = Security(1, "IBM");
    Buffer(e);
    QueueHistory(5001, 0, {{7000, 20, 22, 19, 21, 100, 1}});
    // The reply still counts as complete; it is the bar for 7000 that is kept out, and historyDate
    // stays at Friday so that the day is asked for again.
    EXPECT_EQ(ConvertHistory(&e), 1);
    RecordTheHistory(&e);
    EXPECT_EQ(Bars("IBM").size(), 6u);
    EXPECT_EQ(e.historyDate, 6997);
}

TEST_F(Histories, TodaysBarFromTheQuoteGoesAfterTheReceivedDays) {
    g.tradingDay = g.today = 7001;
    g.nowMinute = 980;
    SecurityRec& e = Security(1, "IBM");
    // Without a last trade the close is taken midway between bid and ask, (40 + 42) / 2 = 41, and
    // the two quotes serve as low and high.
    e.last = 0;
    e.bid = 40;
    e.ask = 42;
    Buffer(e);
    QueueHistory(5001, 0, {{7000, 20, 22, 19, 21, 100, 1}});
    EXPECT_EQ(ConvertHistory(&e), 1);
    EXPECT_EQ(XferTheHistory(&e), 1);  // records and frees the buffer
    EXPECT_EQ(e.historyBuffer, nullptr);
    auto bars = Bars("IBM");
    // Six stored bars, Monday 7000 from the reply and Tuesday 7001 from the quote.
    ASSERT_EQ(bars.size(), 8u);
    EXPECT_EQ(bars[6].date, 7000);
    EXPECT_EQ(bars[7].date, 7001);
    EXPECT_FLOAT_EQ(bars[7].close, 41.0f);
    EXPECT_FLOAT_EQ(bars[7].high, 42.0f);
    EXPECT_FLOAT_EQ(bars[7].low, 40.0f);
    EXPECT_EQ(XferTheHistory(&e), 0);  // no buffer
}

TEST_F(Histories, RefusalsRetryOnceThenMarkTheSymbol) {
    g.nowMinute = 980;
    SecurityRec& fresh = Security(1, "NEW");
    fresh.historyDate = 0;  // a new file: its first request asks the early days
    Buffer(fresh);
    QueueHistory(5001, 0, {}, 1, 1, kServerNoPeriod);
    QueueHistory(5001, 0, {}, 1, 1, kServerNoPeriod);
    EXPECT_EQ(RequestHistories(), noErr);  // starts the update: no retries sent yet
    // Throws away the update's own request, so that the count below holds the retry alone.
    Asked();
    // 0 here means that a retry went out and its answer is awaited; 2 means that the security is
    // given up.
    EXPECT_EQ(ConvertHistory(&fresh), 0);
    EXPECT_EQ(ConvertHistory(&fresh), 2);
    EXPECT_EQ(Asked().size(), 1u);

    // A refused future is asked for once more under another form of its symbol, which needs the
    // contract month. The retry already spent on row 1 does not count against this row.
    SecurityRec& future = Security(2, "CL`Z", kKindFuture);
    SetP(future.contractMonth, "12/26");
    Buffer(future);
    QueueHistory(5002, 0, {}, 1, 1, kServerInvalidSymbol);
    QueueHistory(5002, 0, {}, 1, 1, kServerInvalidSymbol);
    EXPECT_EQ(ConvertHistory(&future), 0);
    EXPECT_EQ(Text(future.symbol), "CL`Z");  // restored after the retry
    EXPECT_EQ(ConvertHistory(&future), 2);
    EXPECT_EQ(Asked().size(), 1u);
    EXPECT_EQ(Text(future.symbol), "CL`Z");

    SecurityRec& stock = Security(3, "XYZQ");
    Buffer(stock);
    QueueHistory(5003, 0, {}, 1, 1, kServerInvalidSymbol);
    // A stock with an invalid symbol gets no retry. The '!' is put in front of the whole symbol,
    // in the entry and in its cell, which keeps later updates from asking for it; the ticker still
    // shows the plain symbol.
    EXPECT_EQ(ConvertHistory(&stock), 2);
    EXPECT_EQ(Text(stock.symbol), "!XYZQ");
    EXPECT_EQ(Text(stock.cells[kLiveSymbol]), "!XYZQ");
    EXPECT_EQ(Ticker(), " WARNING...invalid symbol XYZQ");
}

TEST_F(Histories, TheUpdateCountsDownAndLogsWhatIsStillBehind) {
    g.nowMinute = 980;
    SetP(g.startListSpec.name, "");
    main.rec->fileSpec = Spec(home, "My List");
    const std::string log = home.Path("Data Errors Log");
    Security(1, "IBM");
    Security(2, "MSFT");
    ASSERT_EQ(RequestHistories(), noErr);
    ASSERT_EQ(g.historiesPending, 2);
    QueueHistory(5001, 0, {{7000, 20, 22, 19, 21, 100, 1}});
    ReceiveHistoryReply(5001);
    EXPECT_EQ(Ticker(), "Update Received... IBM");
    EXPECT_EQ(g.historiesPending, 1);
    // This row has a stored date, so the refusal brings no retry for early days as it did for the
    // new file: the row is finished at once and the countdown goes from 1 to 0.
    QueueHistory(5002, 0, {}, 1, 1, kServerNoPeriod);  // no quote either: nothing from the quote
    ReceiveHistoryReply(5002);
    EXPECT_EQ(g.historiesPending, 0);
    EXPECT_EQ(Ticker(), "Finished Updating ");
    std::ifstream in(log, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // MSFT is listed because its newest day is still 6997 while the cut-off is 7000; IBM was
    // brought up to date by its reply.
    EXPECT_EQ(text.str(), "Please check the following symbol(s) for potential problems.\nMSFT,MSFT Corp\n");

    // Once everything is current the log goes; a file of that name that is no log stays.
    main.block->entries[2].historyDate = 7000;
    CheckNonData();
    EXPECT_FALSE(std::filesystem::exists(log));
    WriteBytes(log, {'m', 'i', 'n', 'e'});
    // MSFT is behind again, so there is something to log, and still the four foreign bytes must be
    // neither replaced nor added to.
    main.block->entries[2].historyDate = 6997;
    CheckNonData();
    EXPECT_EQ(std::filesystem::file_size(log), 4u);
}

TEST_F(Histories, AllCurrentAsksNothing) {
    g.nowMinute = 980;
    Security(1, "IBM").historyDate = 7000;
    // A count left over from an earlier update has to be cleared even when nothing is asked.
    g.historiesPending = 3;
    EXPECT_EQ(RequestHistories(), errNothingToDo);
    EXPECT_EQ(g.historiesPending, 0);
    EXPECT_TRUE(Asked().empty());
}

// A data file that will not open (gone, or a folder in its place) is left as it is and the
// buffer freed; the ticker names the security and the alert says what stands in the way.
TEST_F(Histories, ADataFileThatWillNotOpenIsLeftAndSaysWhy) {
    feedtest::AppResources res;  // the alert's words
    std::vector<std::string> alerts;
    // Keeps the text of each alert instead of showing it and answers with 1.
    KWSetMessageBoxHook([&](const std::string& t) {
        alerts.push_back(t);
        return int16_t(1);
    });
    struct Case {
        const char* symbol;
        bool folder;
        OSErr status;
    } cases[] = {
        {"IBM", false, fnfErr},
        {"GE", true, notAFileErr},
    };
    g.nowMinute = 980;
    int16_t row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        SecurityRec& e = Security(row++, c.symbol);
        std::filesystem::remove(home.Path(c.symbol));
        if (c.folder) std::filesystem::create_directory(home.Path(c.symbol));
        Buffer(e);
        QueueHistory(uint32_t(5000 + row), 0, {{7000, 20, 22, 19, 21, 100, 1}});
        EXPECT_EQ(ConvertHistory(&e), 1);
        // Drops whatever came up during the setup, so the single alert expected below is the one
        // from RecordTheHistory.
        alerts.clear();
        RecordTheHistory(&e);
        EXPECT_EQ(e.historyBuffer, nullptr);
        // The missing file must not be created, and the folder must still be there.
        EXPECT_EQ(std::filesystem::exists(home.Path(c.symbol)), c.folder);
        EXPECT_EQ(e.historyDate, 6997);
        EXPECT_NE(Ticker().find("History Not Saved"), std::string::npos) << Ticker();
        EXPECT_NE(Ticker().find(c.symbol), std::string::npos) << Ticker();
        Str255 words;
        ASSERT_TRUE(ErrorAlertText(c.status, words));
        ASSERT_EQ(alerts.size(), 1u);
        // Compares just the opening words, since the alert may go on after them.
        EXPECT_EQ(alerts[0].substr(0, words[0]), std::string((const char*)words + 1, words[0]));
    }
    KWSetMessageBoxHook(nullptr);
}

// Five securities (one future) a day behind against the simulator, whose files hold one more
// day: every file gains exactly that day. Under each of the server's faults the files stay whole.
struct HistoryLoopback : Histories, ::testing::WithParamInterface<const char*> {
    const char* kSymbols[5] = {"IBM", "MSFT", "CL`Z26", "AAPL", "GE"};
    std::unique_ptr<feedtest::Simulator> sim;

    // Replaces the raw peer's link with one to the simulator. The server's files must be written
    // before it starts; they run over seven weekdays from 6990 to 7000, one more than the
    // client's. The arguments come from the caller because the fixture also serves a TEST_F, where
    // GetParam has no value.
    void Start(std::vector<std::string> extra) {
        fdShutdown();
        ASSERT_EQ(fdStartup(), kFeedOK);
        std::filesystem::create_directories(home.Path("server"));
        for (int i = 0; i < 5; ++i) {
            int16_t kind = i == 2 ? kKindFuture : kKindStock;
            auto v = Header(7, 0.01f, 0.01f, 2, kind, 1.0f, 0.0f);
            for (const Bar& b : Weekdays(6990, 7)) AddBar(v, b);
            WriteBytes(home.Path("server/" + std::string(kSymbols[i])), v);
            Security(int16_t(i + 1), kSymbols[i], kind);
        }
        extra.insert(extra.begin(), {"--data", home.Path("server")});
        sim = std::make_unique<feedtest::Simulator>(extra);
        ASSERT_NE(sim->port, 0);
        ASSERT_EQ(fdConnect("127.0.0.1", sim->port), kFeedOK);
        feedtest::LogOn();
        g.nowMinute = 980;
    }
    // The feed's turns with the history replies routed as the sequencer routes them.
    void Pump(int ms) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end && g.feedConnected) {
            fdTickle();
            uint16_t type;
            uint32_t id;
            // The info call leaves the reply in the ring, so both branches have to take it out;
            // otherwise this loop would meet the same reply forever.
            while (fdGetResponseInfo(&type, &id) == kFeedOK) {
                if (type == kFeedHistory && id >= 5001 && id <= 6000) {
                    ReceiveHistoryReply(id);
                } else {
                    uint8_t reply[kFeedMaxMessage];
                    fdGetResponse(reply);
                }
            }
            // Leaves early once no security is pending and the ring is empty. Under a fault that
            // may never come about, and then the time limit ends the loop.
            if (g.historiesPending == 0 && g.ringCount == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void TearDown() override {
        // The client lets go of its link first; the simulator is then ended and waited for before
        // the base fixture is taken down.
        fdShutdown();
        sim.reset();
        Histories::TearDown();
    }
};

TEST_F(HistoryLoopback, ADayBehindGainsExactlyThatDay) {
    Start({});
    ASSERT_EQ(RequestHistories(), noErr);
    EXPECT_EQ(g.historiesPending, 5);
    Pump(10000);
    EXPECT_EQ(g.historiesPending, 0);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(kSymbols[i]);
        int16_t count;
        auto bars = Bars(kSymbols[i], &count);
        ASSERT_EQ(bars.size(), 7u);
        EXPECT_EQ(count, 7);
        EXPECT_EQ(bars[6].date, 7000);
        // The closes rise by one a day: the sixth bar, Friday, has 15 and the seventh 16.
        EXPECT_FLOAT_EQ(bars[6].close, 16.0f);
        EXPECT_FLOAT_EQ(bars[6].high, 17.0f);
        // Hundreds of shares in the file, shares on the wire, hundreds again in the file.
        if (i != 2) EXPECT_FLOAT_EQ(bars[6].volume, 1000.0f);
        EXPECT_EQ(main.block->entries[i + 1].historyDate, 7000);
        EXPECT_EQ(main.block->entries[i + 1].historyBuffer, nullptr);
    }
    EXPECT_FALSE(std::filesystem::exists(home.Path("Data Errors Log")));
}

TEST_P(HistoryLoopback, UnderAFaultTheFilesStayWhole) {
    Start({"--fault", GetParam()});
    // The result is left unchecked, because the rules below must hold however far the update gets.
    RequestHistories();
    Pump(1500);
    KWSetTickSource(nullptr);  // the stop's echo wait runs on the real clock
    StopAmbrel(1);
    // The stop has to clear the countdown and free the buffers of securities whose replies never
    // came.
    EXPECT_EQ(g.historiesPending, 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(main.block->entries[i + 1].historyBuffer, nullptr);
        SCOPED_TRACE(kSymbols[i]);
        int16_t count;
        auto bars = Bars(kSymbols[i], &count);
        // A file may gain Monday or stay as it was, but it never loses a stored bar; the header
        // must agree with the records, and the dates must rise without repeats.
        ASSERT_GE(bars.size(), 6u);
        EXPECT_EQ(size_t(count), bars.size());
        for (size_t k = 1; k < bars.size(); ++k) EXPECT_LT(bars[k - 1].date, bars[k].date);
        EXPECT_LE(bars.back().date, 7000);
    }
}
INSTANTIATE_TEST_SUITE_P(Server, HistoryLoopback,
                         ::testing::Values("close-mid", "bad-length", "odd-types", "no-echo", "slow", "silent",
                                           "short-history", "news-length", "short-pulse"));

TEST(HistoryDates, CharDateTakesTheYearWindow) {
    // The bytes are month, day and two-digit year: 95 is read as 1995 and 5 as 2005. A day that
    // does not exist, such as February 30, gives 0.
    const uint8_t a[3] = {1, 2, 95}, b[3] = {1, 2, 5}, bad[3] = {2, 30, 5};
    DayNumber d95, d05;
    ASSERT_TRUE(fdDateToDay(1995, 1, 2, &d95));
    ASSERT_TRUE(fdDateToDay(2005, 1, 2, &d05));
    EXPECT_EQ(CharDate(a), d95);
    EXPECT_EQ(CharDate(b), d05);
    EXPECT_EQ(CharDate(bad), 0);
}

// The automatic update runs only for a list whose newest day is Monday to Thursday and more than
// a day before today (a Friday's list is current over the weekend).
TEST_F(Histories, TheAutomaticUpdateAsksOnlyForAWeekdayListMoreThanADayBehind) {
    // The security is behind in each case, so it is the list's latestDate that decides whether
    // anything is asked.
    Security(1, "IBM").historyDate = 6990;
    g.nowMinute = 600;
    struct Case {
        DayNumber latest, today;
        bool asks;
    };
    // In order: Thursday seen on Friday is one day old; Thursday seen on Monday is four and asks;
    // Friday seen on Monday is three but exempt; Monday seen on Wednesday is two and asks.
    for (const Case& c :
         {Case{6996, 6997, false}, Case{6996, 7000, true}, Case{6997, 7000, false}, Case{6993, 6995, true}}) {
        SCOPED_TRACE(testing::Message() << "latest " << c.latest << ", today " << c.today);
        main.block->latestDate = c.latest;
        g.today = c.today;
        AutoUpdateHistories();
        EXPECT_EQ(!Asked().empty(), c.asks);
    }
}

}  // namespace
