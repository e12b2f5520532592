// A burst of trades and quotes drained through the sequencer as the simulator sends them (the
// securities in turn, most ticks a bid and ask, now and then a pair of trades that the quotes
// after them follow): afterwards every row shows the last trade and the last quote that came
// for it, in its cells and on the screen, where its band holds what drawing the row whole from
// those cells leaves. A trade no quote bears out stays refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "database/listwindow.h"
#include "feed/quoterows.h"
#include "feed/sequencer.h"
#include "platform/quickdraw.h"
#include "platform/windows.h"
#include "records/windowrec.h"
#include "tests/feed/live_fixture.h"
#include "tests/support/qt_app.h"

using namespace livetest;

namespace {
constexpr int kShown = 20;  // rows in the window; one more below it
constexpr int kRows = kShown + 1;

struct Drained : LiveFixture {
    WindowRef window = nullptr;
    uint32_t random = 0x9E3779B9u;
    uint32_t Random() {
        random ^= random << 13;
        random ^= random >> 17;
        random ^= random << 5;
        return random;
    }
    // What was sent last for a row, as the row's cells show it.
    struct Sent {
        std::string last, size, bid, ask, bidSize, askSize;
    };
    std::vector<Sent> sent = std::vector<Sent>(kRows + 1);

    void SetUp() override {
        LiveFixture::SetUp();
        KWTestApp();
        g.quoteMonitorOn = 1;
        g.hoursFromEastern = 0;
        main.rec->contentHeight = int16_t(16 + kShown * 12);
        Rect bounds{40, 10, int16_t(40 + 20 + 16 + kShown * 12 + 30), 830};
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &bounds, &window), noErr);
        SetWRefCon(window, main.rec.get());
        g.mainWindow = window;
        ResetDefaultRects(main.rec.get());
        g.listColumnCount = 15;
        SetPortWindowPort(window);
        TextFont(kFontIDMonaco);  // the main list's face
        TextSize(9);
    }
    void TearDown() override {
        g.mainWindow = nullptr;
        DisposeWindow(window);
        LiveFixture::TearDown();
    }
    std::vector<uint32_t> Shot() {
        GrafPtr port = GetWindowPort(window);
        std::vector<uint32_t> px;
        for (int16_t v = 0; v < QuoteRowBottom(kShown, 1); ++v)
            for (int16_t h = 0; h < 820; ++h) {
                RGBColor c;
                KWGetPixel(port, h, v, &c);
                px.push_back(uint32_t(c.red >> 8) << 16 | uint32_t(c.green >> 8) << 8 | uint32_t(c.blue >> 8));
            }
        return px;
    }
    static std::string Cents(int64_t c, int decimals = 2) {
        char t[32];
        std::snprintf(t, sizeof t, "%.*f", decimals, double(c) / 100);
        return t;
    }
};

// Quotes come about twenty ticks apart for a row and most repeat the one before; now and then a
// pair of trades, the second past the standing bid and ask, and the quotes after them stand
// around the new price.
TEST_F(Drained, EveryRowShowsItsLastTradeAndQuoteAfterABurst) {
    std::vector<int64_t> last(kRows + 1), bid(kRows + 1), ask(kRows + 1);
    for (int r = 1; r <= kRows; ++r) {
        const bool future = r % 7 == 3;  // a quarter-point tick, as the E-Mini's
        SecurityRec& e = Add(int16_t(r), ("S" + std::to_string(r)).c_str(), future ? 2 : 1);
        e.tick = future ? 0.25f : 0.01f;
        last[size_t(r)] = future ? 871500 : 1000 + 997 * r;
        QueueQuote(uint32_t(r), FullQuote(double(last[size_t(r)]) / 100, double(last[size_t(r)]) / 100 - 1,
                                          double(last[size_t(r)]) / 100 + 5, double(last[size_t(r)]) / 100 - 5,
                                          double(last[size_t(r)]) / 100, 10, 0));
        ProcessAmbrel();
        bid[size_t(r)] = last[size_t(r)] - (future ? 25 : 1);
        ask[size_t(r)] = last[size_t(r)] + (future ? 25 : 1);
    }
    int tick = 0;
    for (int fill = 0; fill < 400; ++fill) {
        while (g.ringCount < kFeedRingSlots - 2) {
            const int r = 1 + tick % kRows;
            Sent& s = sent[size_t(r)];
            ++tick;
            if ((tick / kRows) % 23 == 5) {
                // A pair of trades: the first at the standing bid or ask, the second a few
                // ticks past them (the quote follows the trades; the test before the trade
                // refuses it), and the quotes after them around the new price.
                const int64_t spread = ask[size_t(r)] - bid[size_t(r)], tick = spread / 2;
                for (int k = 0; k < 2; ++k) {
                    const bool up = Random() % 2;
                    const int64_t p = k == 0 ? (up ? ask[size_t(r)] : bid[size_t(r)])
                                             : last[size_t(r)] + (up ? 1 : -1) * (spread + 3 * tick);
                    const int32_t size = int32_t(1 + Random() % 60) * 100;
                    QueueTick(uint32_t(r), double(p) / 100, size, 600);
                    last[size_t(r)] = p;
                    s.last = Cents(p);
                    s.size = std::to_string(size);
                }
                bid[size_t(r)] = last[size_t(r)] - tick;
                ask[size_t(r)] = last[size_t(r)] + tick;
                continue;
            }
            const int16_t bs = int16_t(1 + Random() % 50), as = int16_t(1 + Random() % 50);
            QueueBidAsk(uint32_t(r), double(bid[size_t(r)]) / 100, double(ask[size_t(r)]) / 100, bs, as);
            s.bid = Cents(bid[size_t(r)]);
            s.ask = Cents(ask[size_t(r)]);
            s.bidSize = std::to_string(bs);
            s.askSize = std::to_string(as);
        }
        ProcessAmbrel();
    }
    for (int turns = 0; g.ringCount > 0 && turns < 1000; ++turns) ProcessAmbrel();
    ASSERT_EQ(g.ringCount, 0) << "the ring was not drained";
    for (int r = 1; r <= kRows; ++r) {
        const SecurityRec& e = main.block->entries[r];
        const Sent& s = sent[size_t(r)];
        SCOPED_TRACE("row " + std::to_string(r));
        ASSERT_FALSE(s.last.empty());
        EXPECT_EQ(Text(e.cells[kLiveLast]), s.last);
        EXPECT_EQ(Text(e.cells[kLiveTradeSize]), s.size);
        EXPECT_EQ(Text(e.cells[kLiveBid]), s.bid);
        EXPECT_EQ(Text(e.cells[kLiveAsk]), s.ask);
        EXPECT_EQ(Text(e.cells[kLiveBidSize]), s.bidSize);
        EXPECT_EQ(Text(e.cells[kLiveAskSize]), s.askSize);
    }
    // The screen: each shown row against the row drawn whole from its cells (something drawn
    // in the port first, so that no row's memory of its last drawing is used).
    const std::vector<uint32_t> drained = Shot();
    SetPortWindowPort(window);
    Rect corner{0, 0, 1, 1};
    InvertRect(&corner);
    InvertRect(&corner);
    for (int r = 1; r <= kShown; ++r) UpdateQuoteMonitor(main.rec.get(), int16_t(r), -1, false);
    const std::vector<uint32_t> whole = Shot();
    ASSERT_EQ(drained.size(), whole.size());
    size_t differ = 0, inked = 0;
    int firstRow = 0;
    for (size_t i = 0; i < whole.size(); ++i) {
        inked += whole[i] != 0xFFFFFF;
        if (whole[i] == drained[i]) continue;
        if (differ++ == 0) {
            const int v = int(i / 820);
            while (firstRow < kShown && QuoteRowBottom(int16_t(firstRow + 1), 1) <= v) ++firstRow;
            ++firstRow;
        }
    }
    EXPECT_EQ(differ, 0u) << "pixels unlike the whole row's, the first in row " << firstRow;
    EXPECT_GT(inked, 2000u);
}

// A print far from the bid and ask, and quotes after it where they stood: it stays refused (its
// correcting quote will tell), and the next trade within the quote is taken.
TEST_F(Drained, ATradeTheQuotesAfterItDoNotBearOutStaysRefused) {
    SecurityRec& e = Add(1, "IBM");
    QueueQuote(1, FullQuote(50, 49, 51, 48, 49.5, 10, 0));
    QueueBidAsk(1, 49.99, 50.01, 5, 7);
    QueueTick(1, 53.00, 900, 600);
    QueueBidAsk(1, 49.99, 50.01, 6, 8);
    ProcessAmbrel();
    EXPECT_EQ(Text(e.cells[kLiveLast]), "50.00");
    EXPECT_EQ(Text(e.cells[kLiveBidSize]), "6");
    QueueTick(1, 50.01, 300, 601);
    QueueBidAsk(1, 50.00, 50.02, 6, 8);
    QueueBidAsk(1, 50.00, 50.02, 1, 2);
    ProcessAmbrel();
    EXPECT_EQ(Text(e.cells[kLiveLast]), "50.01");
    EXPECT_EQ(Text(e.cells[kLiveTradeSize]), "300");
    EXPECT_EQ(Text(e.cells[kLiveAskSize]), "2");
    EXPECT_EQ(e.volume, 1000 + 300) << "the refused print's size was counted";
}
}  // namespace
