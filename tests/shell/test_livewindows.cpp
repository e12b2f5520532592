// The live windows drawn offscreen: one quote-monitor row redrawn in place (its band, colours,
// bold cells, selection and trade marker), the ticker's two lines, and a whole windowed start
// against a loopback peer, grabbed to build/test/grabs/ (start window, logon alert, live list,
// ticker).
#include "tests/shell/mainlist_fixture.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>

#include "database/listrows.h"
#include "feed/messages.h"
#include "feed/quoterows.h"
#include "feed/sequencer.h"
#include "feed/session.h"
#include "feed/ticker.h"
#include "feed/transport.h"
#include "foundation/resfile.h"
#include "platform/alerts.h"
#include "platform/credentials.h"
#include "platform/tcp.h"
#include "platform/ticks.h"
#include "shell/menus/handlers.h"
#include "shell/menus/livecommands.h"
#include "shell/menus/menubar.h"
#include "shell/start/startup.h"
#include "trading/alerts.h"
#include "foundation/fileutil.h"
#include "tests/feed/feed_fixture.h"
#include "tests/feed/live_fixture.h"
#include "tests/shell/shellfixture.h"
#include "ui/dialogwindows.h"
#include "ui/windows.h"

namespace {
const RGBColor kWhite{65535, 65535, 65535}, kPale{0xEEEE, 0xF4F4, 0xFFFF}, kBlack{0, 0, 0}, kRed{0xCCCC, 0, 0};

struct LiveWindows : MainListTest {
    void SetUp() override {
        MainListTest::SetUp();
        ReadableColours();  // rows pale and white, texts black and red
        SetEntryColor(g.palette, 35, &kRed);
        SetEntryColor(g.palette, 1, &kBlack);
        ASSERT_EQ(InitMainWindow(), noErr);
        FillEntries(8);
        ListBlock* b = Main()->listBlock;
        b->topRow = 1;
        for (int i = 1; i <= 8; ++i) {
            SecurityRec& e = b->entries[i];
            listtest::SetP(e.symbol, "SYM" + std::to_string(i));
            e.slot = i;
            g.slotToRow[i] = int16_t(i);
            for (int k = 0; k < 14; ++k)
                listtest::SetP(e.cells[k], k == 0 ? "10:31" : k == 1 ? "SYM" + std::to_string(i) : "12.50");
            e.cells[kLiveAlert][0] = 0;
        }
        g.quoteMonitorOn = 1;
        g.listColumnCount = 15;
        ResetDefaultRects(Main());
        Main()->controlRect.right = Main()->columnRects[15].right;
        InstallFeedLiveProcs();  // as start-up installs the live routines
        gListServices.askForQuote = fdAskForEntryQuote;
        gListServices.stopTicks = fdStopEntryTicks;
        gListServices.askReplaceIntraday = AskReplaceIntraday;
        LoadLiveIcons();
        std::filesystem::create_directories(BuildDir() + "/grabs");
    }
    void TearDown() override {
        g.quoteMonitorOn = 0;
        CloseTickerTape();
        MainListTest::TearDown();
    }
    Rect CellOf(int16_t row, int16_t column) {
        int16_t bottom = QuoteRowBottom(row, Main()->listBlock->topRow);
        const Rect& c = Main()->columnRects[column];
        return Rect{int16_t(bottom - g.listMetrics[4]), c.left, bottom, c.right};
    }
    int Colour(const Rect& r, const RGBColor& c) {
        int n = 0;
        for (int16_t v = r.top; v < r.bottom; ++v)
            for (int16_t h = r.left; h < r.right; ++h) n += Same(Pixel(h, v), c);
        return n;
    }
    void Fill(const Rect& r, const RGBColor& c) {
        SetPortWindowPort(g.mainWindow);
        RGBForeColor(&c);
        PaintRect(&r);
    }
};

TEST_F(LiveWindows, ARowIsRedrawnInItsBandOnly) {
    EXPECT_EQ(QuoteRowBottom(3, 1), 53);
    Rect all{0, 0, 200, 900};
    Fill(all, kRed);
    SecurityRec& e = Main()->listBlock->entries[4];
    e.netChange = 0;
    UpdateQuoteMonitor(Main(), 4, -1);
    // Row 4's band is 53..65; the rows around it are untouched.
    EXPECT_TRUE(Same(Pixel(300, 52), kRed));
    EXPECT_TRUE(Same(Pixel(300, 65), kRed));
    EXPECT_TRUE(Same(Pixel(300, 55), kPale));  // even row background
    // A net change of 0 counts as rising: the text is black, not red.
    Rect change = CellOf(4, 4);
    EXPECT_GT(Colour(change, kBlack), 0);
    EXPECT_EQ(Colour(change, kRed), 0);
    e.netChange = -0.5f;
    UpdateQuoteMonitor(Main(), 4, -1);
    EXPECT_GT(Colour(change, kRed), 0);
}

TEST_F(LiveWindows, TheHighIsBoldAtTheLastButNeverTheOpen) {
    SecurityRec& e = Main()->listBlock->entries[2];
    e.last = e.high = e.open = e.low = 12.5f;
    UpdateQuoteMonitor(Main(), 2, -1);
    int high = Ink(CellOf(2, 6), kPale), open = Ink(CellOf(2, 8), kPale), plain = Ink(CellOf(2, 9), kPale);
    EXPECT_GT(high, plain);
    EXPECT_EQ(open, plain);
}

// Every drawing of a row gives its cells the same faces, by the column set in use: offline the
// high, low and open are bold at the last price; on the quote monitor the high, low, bid, ask
// and the watched alert are, and the open never. A column counts as bold when the row drawn
// with the last price at every mark differs there from the same texts drawn with it at none
// (the texts and colours are the same: only the face can tell them apart).
TEST_F(LiveWindows, EveryDrawingOfARowGivesItsCellsTheSameFaces) {
    struct Drawing {
        const char* name;
        void (*draw)();
        int16_t first, last;  // the columns it draws
    };
    const Drawing drawings[] = {
        {"the list drawn whole", [] { RewriteMain(GetKWWindowPtr(g.mainWindow), g.mainWindow); }, 1, 15},
        {"a one-line scroll", [] { DrawOneMonitorLine(GetKWWindowPtr(g.mainWindow), 2); }, 1, 15},
        {"a trade", [] { UpdateQuoteMonitor(GetKWWindowPtr(g.mainWindow), 2, -1); }, 1, 15},
        {"a bid/ask change", [] { UpdateBidAskMonitor(GetKWWindowPtr(g.mainWindow), 2); }, 11, 14},
    };
    struct Set {
        bool monitorOn;
        int16_t columns;
        std::set<int> bold;
    };
    const Set sets[] = {{false, 13, {5, 6, 7}}, {true, 15, {6, 7, 11, 12, 15}}};
    SizeWindow(g.mainWindow, 900, 425, true);
    Rect port;
    GetPortBounds(GetWindowPort(g.mainWindow), &port);
    Main()->contentWidth = int16_t(port.right - port.left - 15);
    Main()->contentHeight = port.bottom;
    SecurityRec& e = Main()->listBlock->entries[2];
    listtest::SetP(e.cells[kLiveAlert], "Above 12");
    e.upperAlert = 12;
    auto mark = [&](bool atEveryMark) {
        e.last = atEveryMark ? 12.5f : 1;
        e.high = e.low = e.open = e.bid = e.ask = 12.5f;
        Main()->listBlock->rankColumn = atEveryMark ? 304 : 0;
    };
    for (const Set& set : sets) {
        g.quoteMonitorOn = set.monitorOn;
        g.listColumnCount = set.columns;
        for (const Drawing& d : drawings) {
            const int16_t last = std::min(d.last, set.columns);
            std::vector<std::vector<bool>> ink[2];  // by column, plain and marked
            for (int marked = 0; marked < 2; ++marked) {
                mark(marked == 1);
                SetPortWindowPort(g.mainWindow);
                EraseRect(&port);
                d.draw();
                for (int16_t k = d.first; k <= last; ++k) {
                    const Rect c = CellOf(2, k);
                    std::vector<bool>& cell = ink[marked].emplace_back();
                    for (int16_t v = c.top; v < c.bottom; ++v)
                        for (int16_t h = c.left; h < c.right; ++h) cell.push_back(!Same(Pixel(h, v), kPale));
                }
            }
            std::set<int> bold, expected;
            for (int16_t k = d.first; k <= last; ++k) {
                if (ink[1][size_t(k - d.first)] != ink[0][size_t(k - d.first)]) bold.insert(k);
                if (set.bold.count(k)) expected.insert(k);
            }
            EXPECT_EQ(bold, expected) << d.name << (set.monitorOn ? ", monitor on" : ", monitor off");
        }
    }
}

TEST_F(LiveWindows, AnEmptyAlertTextClearsTheLastColumn) {
    Main()->columnRects[15] = Rect{1, 600, 12, 700};  // inside the window's row band
    Rect last = CellOf(2, 15);
    Fill(last, kRed);
    UpdateQuoteMonitor(Main(), 2, -1);
    EXPECT_EQ(Colour(last, kRed), 0);
    EXPECT_EQ(Ink(last, kPale), 0);
    listtest::SetP(Main()->listBlock->entries[2].cells[kLiveAlert], "Above 12");
    UpdateQuoteMonitor(Main(), 2, -1);
    EXPECT_GT(Ink(last, kPale), 0);
}

// A text wider than its column, a volume grown past the width the column was fitted to or an
// alert's words in the last column, stays in its own cell: the empty cell beside it keeps no
// ink, as the whole list's drawing leaves it.
TEST_F(LiveWindows, TextsWiderThanTheirColumnStayInTheirCell) {
    SizeWindow(g.mainWindow, 1000, 425, true);
    SecurityRec& e = Main()->listBlock->entries[3];
    listtest::SetP(e.cells[kLiveVolume], "123456789012");
    e.cells[kLiveVolume - 1][0] = 0;  // the open, left of it: a figure is flush right
    listtest::SetP(e.cells[kLiveAlert], "Above the upper alert level");
    e.cells[kLiveAlert - 1][0] = 0;  // the ask size before the alert's column
    const int16_t volume = kLiveVolume + 1, alert = 15;
    ASSERT_GT(TextWidth("123456789012", 0, 12), CellOf(3, volume).right - CellOf(3, volume).left);
    for (bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "the list drawn whole" : "a trade");
        Rect all{0, 0, 200, 1000};
        Fill(all, whole ? kWhite : kRed);  // the whole drawing comes after an update's erase
        if (whole) RewriteMain(GetKWWindowPtr(g.mainWindow), g.mainWindow);
        else UpdateQuoteMonitor(Main(), 3, -1);
        EXPECT_GT(Ink(CellOf(3, volume), kWhite), 0) << "the volume is drawn";
        EXPECT_EQ(Ink(CellOf(3, volume - 1), kWhite), 0) << "nothing of it over the open";
        EXPECT_GT(Ink(CellOf(3, alert), kWhite), 0) << "the alert is drawn in the last column";
        EXPECT_EQ(Ink(CellOf(3, alert - 1), kWhite), 0) << "nothing of it over the ask size";
    }
    EXPECT_TRUE(KWGrabWindowToPNG(g.mainWindow, (BuildDir() + "/grabs/live_wide_cells.png").c_str()));
}

// The widest figures the live columns must hold, a price of five digits before the point in
// the open and a volume of eight digits beside it, stand apart with a gap; the last column
// holds the longest alert text whole.
TEST_F(LiveWindows, TheWidestFiguresStandApartAndAnAlertFitsItsColumn) {
    SizeWindow(g.mainWindow, 1400, 425, true);
    SecurityRec& e = Main()->listBlock->entries[3];
    listtest::SetP(e.cells[kLiveOpen], "99999.99");
    listtest::SetP(e.cells[kLiveVolume], "38162000");
    for (SecurityRec* other : {&Main()->listBlock->entries[2], &Main()->listBlock->entries[4]})
        other->cells[kLiveVolume][0] = 0;  // only row 3's volume beside its open
    Str255 longest{};
    for (int16_t i = 1;; ++i) {
        Str255 text;
        GetIndString(text, kAlertTextsID, i);
        if (text[0] == 0) break;
        if (text[0] > longest[0]) std::memcpy(longest, text, size_t(text[0]) + 1);
    }
    ASSERT_GT(longest[0], 20) << "the program's alert texts";
    std::memcpy(e.cells[kLiveAlert], longest, size_t(longest[0]) + 1);
    const int16_t open = kLiveOpen + 1, volume = kLiveVolume + 1;
    // The layout as a list stored it when its volumes had seven digits: the volume column just
    // wide enough for them.
    SetPortWindowPort(g.mainWindow);
    Rect* rects = Main()->columnRects;
    rects[volume].left = std::max(rects[open].right, int16_t(rects[volume].right - TextWidth("0000000", 0, 7) - 1));
    ForceRedraw(g.mainWindow);
    const Rect openCell = CellOf(3, open), volumeCell = CellOf(3, volume);
    // The ink of the two texts along the row: the open's right edge, the volume's left edge.
    auto inked = [&](int16_t h) {
        for (int16_t v = openCell.top; v < openCell.bottom; ++v)
            if (Same(Pixel(h, v), kBlack) || Same(Pixel(h, v), kRed)) return true;
        return false;
    };
    int16_t openRight = -1, volumeLeft = -1;
    for (int16_t h = openCell.left; h < volumeCell.right; ++h)
        if (inked(h)) {
            if (h < volumeCell.left) openRight = h;
            else if (volumeLeft < 0) volumeLeft = h;
        }
    ASSERT_GE(openRight, 0) << "the open drawn";
    ASSERT_GE(volumeLeft, 0) << "the volume drawn";
    SetPortWindowPort(g.mainWindow);
    EXPECT_GE(volumeLeft - openRight, TextWidth("0", 0, 1) / 2) << "the open and the volume run together";
    EXPECT_GE(volumeCell.right - volumeCell.left, TextWidth("38162000", 0, 8)) << "the volume whole";
    TextFace(bold);
    const int16_t alertWidth = StringWidth(longest);
    TextFace(normal);
    const Rect alert = CellOf(3, 15);
    EXPECT_GE(alert.right - alert.left, alertWidth) << "the alert text whole in the last column";
    EXPECT_TRUE(KWGrabWindowToPNG(g.mainWindow, (BuildDir() + "/grabs/live_widest_cells.png").c_str()));
}

// A day volume of nine digits that a quote brings after the list was drawn whole (an index's,
// which the live start cleared) widens its column: the figure shows whole, apart from the open
// beside it, in the row's own drawing and in every drawing of the list after it.
TEST_F(LiveWindows, ANineDigitVolumeWidensItsColumn) {
    SizeWindow(g.mainWindow, 1400, 425, true);
    ListBlock* b = Main()->listBlock;
    for (int i = 1; i <= 8; ++i) listtest::SetP(b->entries[i].cells[kLiveVolume], "38162000");
    ForceRedraw(g.mainWindow);  // the columns fitted to eight digits
    SecurityRec& e = b->entries[3];
    listtest::SetP(e.cells[kLiveOpen], "99999.99");
    listtest::SetP(e.cells[kLiveVolume], "828065949");
    const int16_t open = kLiveOpen + 1, volume = kLiveVolume + 1;
    SetPortWindowPort(g.mainWindow);
    const int16_t digit = TextWidth("0", 0, 1), figure = TextWidth("828065949", 0, 9);
    ASSERT_GT(figure + digit, CellOf(3, volume).right - CellOf(3, volume).left) << "the column fitted eight digits";
    for (bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "the list drawn whole" : "the quote's row");
        if (whole) ForceRedraw(g.mainWindow);
        else UpdateQuoteMonitor(Main(), 3, -1);
        const Rect openCell = CellOf(3, open), volumeCell = CellOf(3, volume);
        auto inked = [&](int16_t h) {
            for (int16_t v = openCell.top; v < openCell.bottom; ++v)
                if (Same(Pixel(h, v), kBlack) || Same(Pixel(h, v), kRed)) return true;
            return false;
        };
        int16_t openRight = -1, volumeLeft = -1, volumeRight = -1;
        for (int16_t h = openCell.left; h < volumeCell.right; ++h)
            if (inked(h)) {
                if (h < volumeCell.left) openRight = h;
                else if (volumeLeft < 0) volumeLeft = h;
                if (h >= volumeCell.left) volumeRight = h;
            }
        ASSERT_GE(openRight, 0) << "the open drawn";
        ASSERT_GE(volumeLeft, 0) << "the volume drawn";
        SetPortWindowPort(g.mainWindow);
        EXPECT_GE(volumeCell.right - volumeCell.left, figure + digit - 1) << "the volume's column";
        EXPECT_GE(volumeRight - volumeLeft + 1, figure - digit / 2) << "the volume drawn whole";
        EXPECT_GE(volumeLeft - openRight, digit / 2) << "the open and the volume run together";
    }
    EXPECT_TRUE(KWGrabWindowToPNG(g.mainWindow, (BuildDir() + "/grabs/live_nine_digit_volume.png").c_str()));
}

TEST_F(LiveWindows, TheCurrentRowStaysInvertedAndTheMarkerMovesToTheNewRow) {
    ListBlock* b = Main()->listBlock;
    b->currentRow = 2;
    UpdateQuoteMonitor(Main(), 2, -1);
    EXPECT_FALSE(Same(Pixel(20, 39), kPale)) << "the selection was not kept";
    b->lastQuotedRow = 2;
    Rect marker2{int16_t(12 * 1 + 26 - 8), 1, int16_t(12 * 1 + 26 + 4), 13};
    Rect marker5{int16_t(12 * 4 + 26 - 8), 1, int16_t(12 * 4 + 26 + 4), 13};
    Fill(marker2, kRed);
    UpdateQuoteMonitor(Main(), 2, -1);  // the same row: its marker stays
    EXPECT_GT(Colour(marker2, kRed) + Ink(marker2, kWhite), 0);
    UpdateQuoteMonitor(Main(), 5, -1);
    EXPECT_EQ(Colour(marker2, kRed), 0);
    EXPECT_EQ(Ink(marker2, kWhite), 0);
    EXPECT_GT(Ink(marker5, kWhite), 0);
}

// A reply placed in the receive ring as the receiver leaves it: the header in host order.
void QueueReply(uint16_t type, uint32_t id, uint8_t* msg, int length) {
    std::memcpy(msg, &type, 2);
    const uint16_t seq = 1;
    std::memcpy(msg + 2, &seq, 2);
    std::memcpy(msg + 4, &id, 4);
    std::memcpy(g.responseRing[g.ringWrite], msg, size_t(length));
    g.responseLength[g.ringWrite] = int16_t(length);
    g.ringWrite = (g.ringWrite + 1) % kFeedRingSlots;
    g.ringCount++;
}

// A trade on row 2, then the breadth values of row 5 and another trade on row 2: one marker,
// on the traded row, the breadth row's redraw leaving it there.
TEST_F(LiveWindows, BreadthValuesLeaveTheMarkerOnTheRowOfTheNewestTrade) {
    ListBlock* b = Main()->listBlock;
    SecurityRec& market = b->entries[5];
    market.kind = kKindGeneralMarket;
    listtest::SetP(market.symbol, "A");
    for (int j = 0; j < 4; ++j) g.slotToRow[904 + j] = 5;  // the chain of letter A
    b->entries[2].prevClose = b->entries[2].last = 12.5f;
    g.today = g.tradingDay = 7000;
    g.nowMinute = 620;
    ASSERT_EQ(fdStartup(), kFeedOK);
    auto trade = [&](double price) {
        uint8_t msg[kFeedMaxMessage] = {0};
        TickReply t{};
        t.hour = 10;
        t.minute = 20;
        t.priceCode = 2;
        t.price = fdEncodePrice(price, 2);
        t.sizeOrAsk = 100;
        QueueReply(kFeedTick, 2, msg, fdEncodeTickReply(msg, t));
        ProcessAmbrel();
    };
    auto marker = [&](int16_t row) {
        const int16_t top = int16_t(g.listMetrics[3] * (row - b->topRow) + g.listMetrics[0] - 8);
        return Ink(Rect{top, 1, int16_t(top + 12), 13}, kWhite);
    };
    ForceRedraw(g.mainWindow);
    trade(12.55);
    EXPECT_EQ(b->lastQuotedRow, 2);
    EXPECT_GT(marker(2), 0);
    uint8_t msg[kFeedMaxMessage] = {0};
    QueueReply(kFeedQuote, 907, msg, fdEncodeQuoteReply(msg, livetest::FullQuote(4000, 0, 0, 0, 0, 10, 20)));
    ProcessAmbrel();  // the chain's fourth value: the breadth row is drawn again
    EXPECT_EQ(listtest::Text(market.cells[kLiveNetChange]), "---") << "the breadth row was not redrawn";
    EXPECT_EQ(marker(5), 0) << "a second marker on the breadth row";
    EXPECT_GT(marker(2), 0);
    trade(12.60);
    EXPECT_EQ(marker(5), 0);
    EXPECT_GT(marker(2), 0);
    EXPECT_EQ(b->lastQuotedRow, 2);
    fdShutdown();
}

TEST_F(LiveWindows, TheTickerScrollsMessagesAndShowsFilteredTrades) {
    ASSERT_NE(SetTickerWindow(), nullptr);
    g.lastTickerMessage[0] = 0;
    MessageTickerC("Updating...",
                   reinterpret_cast<const uint8_t*>("\x03"
                                                    "IBM"),
                   false);
    EXPECT_EQ(listtest::Text(g.lastTickerMessage), "Updating... IBM");
    MessageTickerC(" Done", nullptr, false);
    EXPECT_EQ(listtest::Text(g.lastTickerMessage), " Done");
    SecurityRec& e = Main()->listBlock->entries[1];
    listtest::SetP(e.cells[kLiveSymbol], "IBM");
    listtest::SetP(e.cells[kLiveLast], "123.25");
    listtest::SetP(e.cells[kLiveVolume], "15300");
    e.netChange = -1;
    e.last = 123.25f;
    UpdateTicker(&e);
    const Rect& t = g.tickerBounds;
    int red = 0;
    for (int16_t h = int16_t(t.right - 60); h < t.right; ++h)
        for (int16_t v = t.top; v < t.bottom; ++v) {
            RGBColor c;
            KWGetPixel(GetWindowPort(g.tickerWindow), h, v, &c);
            red += Same(c, kRed);
        }
    EXPECT_GT(red, 0) << "a falling price is drawn in colour 35";
    EXPECT_TRUE(KWGrabWindowToPNG(g.tickerWindow, (BuildDir() + "/grabs/live_ticker.png").c_str()));
    // The filter: stocks above the minimum size only.
    std::memset(g.tickerPrefs, 0, sizeof g.tickerPrefs);
    g.tickerPrefs[9] = 1;
    g.tickerPrefs[1] = 5;
    e.kind = 1;
    e.alwaysOnTicker = 0;
    e.tradeSize = 5;
    EXPECT_FALSE(TickerWants(&e));
    e.tradeSize = 6;
    EXPECT_TRUE(TickerWants(&e));
    g.tickerPrefs[12] = 1;
    EXPECT_FALSE(TickerWants(&e));
    e.alwaysOnTicker = 1;
    EXPECT_TRUE(TickerWants(&e));
}

// The ticker beside a window where the test makes a trade's scrolls and draws its texts one by
// one: symbol, volume with its "s" in 9 points, last price (falling in colour 35), bold at a high
// or low.
struct TickerBeside {
    WindowRef ticker = g.tickerWindow, pieces = nullptr;
    Rect bounds{0, 0, 0, 0};
    const Rect r = g.tickerBounds;
    struct Trade {
        const char* symbol;
        const char* last;
        const char* volume;
        float change;
        bool high;
    };
    // Descenders and accented capitals reach the strip's edges.
    static constexpr Trade kTrades[] = {
        {"IBM", "123.25", "15300", -1, false},
        {"ACME", "122.20", "1689300", 0.5f, true},
        {"ES`H27", "8727.25", "0", 1, false},
        {"gjpq(y)", "14.57", "3744100", -0.2f, false},
        {"CL`G27", "329.57", "", 2, true},
        {"WWWWWWWWWWWW", "1.5", "100", -3, true},
        {"A", "", "7", 0, false},
        {"Zephyr (watch)", "52.39", "1158000", 0.1f, false},
        {"\x81\x83\x84", "5.5", "2100", 0.1f, true},  // capitals with accents reach above the strip
        {"HLXP", "73.45", "2233300", -0.79f, true},
        {"DJI", "43285.89", "403722112", 190, false},
    };
    TickerBeside() {
        GetPortBounds(GetWindowPort(ticker), &bounds);
        EXPECT_EQ(CreateNewWindow(kPlainWindowClass, kWindowNoAttributes, &bounds, &pieces), noErr);
        SetPortWindowPort(pieces);
        TextFont(kFontIDGeneva);
        TextSize(10);
    }
    ~TickerBeside() { DisposeWindow(pieces); }
    static void Set(SecurityRec& e, const Trade& t) {
        listtest::SetP(e.cells[kLiveSymbol], t.symbol);
        listtest::SetP(e.cells[kLiveLast], t.last);
        listtest::SetP(e.cells[kLiveVolume], t.volume);
        e.netChange = t.change;
        e.last = 10;
        e.high = t.high ? 10 : 11;
        e.low = 9;
    }
    void ByPieces(const SecurityRec& e) {
        SetPortWindowPort(pieces);
        TextFace(e.last == e.high || e.last == e.low ? bold : normal);
        auto scrollIn = [&](const uint8_t* text, int16_t gap, int16_t baseline) {
            int16_t w = StringWidth(text);
            ScrollRect(&r, int16_t(-(gap + w)), 0, nullptr);
            MoveTo(int16_t(r.right - gap - w), baseline);
            DrawString(text);
        };
        scrollIn(e.cells[kLiveSymbol], 3, int16_t(r.bottom - 2));
        if (e.cells[kLiveVolume][0] > 0 && e.cells[kLiveVolume][1] != '0') {
            TextSize(9);
            scrollIn(e.cells[kLiveVolume], 9, int16_t(r.bottom - 1));
            DrawChar('s');
            TextSize(10);
        }
        KWSetCurrentPalette(g.palette);
        PmForeColor(e.netChange < 0 ? 35 : 1);
        scrollIn(e.cells[kLiveLast], 6, int16_t(r.bottom - 2));
        PmForeColor(1);
        TextFace(normal);
    }
    int Differing() const {
        int differing = 0;
        for (int16_t v = bounds.top; v < bounds.bottom; ++v)
            for (int16_t h = bounds.left; h < bounds.right; ++h) {
                RGBColor a, b;
                KWGetPixel(GetWindowPort(ticker), h, v, &a);
                KWGetPixel(GetWindowPort(pieces), h, v, &b);
                differing += !MainListTest::Same(a, b);
            }
        return differing;
    }
};

// Each trade scrolls into the ticker as the strip scrolled piece by piece leaves it; text in a
// larger size, which the port may be left in, reaches above the strip, where pixels do not scroll.
TEST_F(LiveWindows, TradesScrollIntoTheTickerAsAScrollAPieceLeavesIt) {
    ASSERT_NE(SetTickerWindow(), nullptr);
    TickerBeside beside;
    SecurityRec e{};
    for (int round = 0; round < 4; ++round)
        for (const TickerBeside::Trade& t : TickerBeside::kTrades) {
            if (round == 3)  // a larger face that the port was left in reaches above the strip
                for (WindowRef w : {beside.ticker, beside.pieces}) {
                    SetPortWindowPort(w);
                    TextSize(18);
                }
            TickerBeside::Set(e, t);
            UpdateTicker(&e);
            beside.ByPieces(e);
            EXPECT_EQ(beside.Differing(), 0) << "after " << t.symbol << " in round " << round;
        }
}

// The trades of one pass of the sequencer go onto the strip together, and leave it as the trades
// one by one leave theirs: at the pass's end, when the ticker's pixels are read during the pass,
// and when something else draws over the strip during it (a fill, a line), that drawing lands
// after the trades before it and under the ones after it. A pass of more trades than any strip
// holds leaves just the last ones.
TEST_F(LiveWindows, ThePassesTradesLeaveTheTickerAsTheTradesOneByOne) {
    ASSERT_NE(SetTickerWindow(), nullptr);
    TickerBeside beside;
    enum Between { kNothing, kRead, kFill, kLine, kLargerFace };
    struct Case {
        const char* what;
        int trades;
        Between between;  // done after the fifth trade, in both windows
    } cases[] = {
        {"a pass", 11, kNothing},
        {"pixels read during the pass", 11, kRead},
        {"a fill over the strip", 11, kFill},
        {"a line across the strip", 11, kLine},
        {"text reaching above the strip", 11, kLargerFace},
        {"a pass of 1,600 trades", 1600, kNothing},
    };
    SecurityRec e{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BeginTickerPass();
        for (int k = 0; k < c.trades; ++k) {
            TickerBeside::Set(e, TickerBeside::kTrades[size_t(k) % std::size(TickerBeside::kTrades)]);
            UpdateTicker(&e);
            beside.ByPieces(e);
            if (k != 4) continue;
            const Rect& r = beside.r;
            for (WindowRef w : {beside.ticker, beside.pieces}) {
                SetPortWindowPort(w);
                if (c.between == kFill) {
                    Rect part{int16_t(r.top + 2), int16_t(r.right - 90), int16_t(r.bottom - 3), int16_t(r.right - 20)};
                    PaintRect(&part);
                } else if (c.between == kLine) {
                    MoveTo(r.left, int16_t(r.top + 6));
                    LineTo(r.right, int16_t(r.top + 6));
                } else if (c.between == kLargerFace) {
                    TextSize(18);
                }
            }
            if (c.between == kRead) EXPECT_EQ(beside.Differing(), 0) << "read during the pass";
        }
        EndTickerPass();
        EXPECT_EQ(beside.Differing(), 0) << "at the pass's end";
        for (WindowRef w : {beside.ticker, beside.pieces}) {
            SetPortWindowPort(w);
            TextSize(10);
        }
    }
}

TEST_F(LiveWindows, WithoutATickerWindowOnlyTheMessageIsKept) {
    CloseTickerTape();
    MessageTickerC(" Done", nullptr, false);
    EXPECT_EQ(listtest::Text(g.lastTickerMessage), " Done");
    UpdateTicker(&Main()->listBlock->entries[1]);
}

int Resolve(const char*, uint32_t* out, int) {
    out[0] = 0x7F000001;
    return 1;
}
feedtest::RawPeer* gPeer = nullptr;
WindowRef gProgress = nullptr;
bool gGrabbed = false, gAnswered = false;
int16_t GrabbingProgress(uint16_t) {
    if (gProgress && !gGrabbed && g.feedConnected) {
        gGrabbed = KWGrabWindowToPNG(gProgress, (BuildDir() + "/grabs/live_start.png").c_str());
    }
    if (g.feedConnected && !gAnswered && gPeer) {
        if (gPeer->peer < 0) gPeer->Accept();
        if (gPeer->Read(2 + kLogonLength).size() == size_t(2 + kLogonLength)) {
            gPeer->Write(Framed(kFeedLogon, kLogonId));
            gAnswered = true;
        }
    }
    return 0;
}

TEST_F(LiveWindows, AWindowedStartShowsItsStepsAndTheListGoesLive) {
    feedtest::RawPeer peer;
    gPeer = &peer;
    Str255 account, password;
    listtest::SetP(account, "tester");
    listtest::SetP(password, "s3cret-pw");
    SaveAnyString(g.prefsResFile, 1000, account);
    KWCredentialsUseMemory();
    KWSetPassword(account, password);
    std::strcpy(g.serverHostName, "feed.example");
    TCPSetResolver(Resolve);
    fdSetSessionPort(peer.port);
    ASSERT_EQ(fdStartup(), kFeedOK);
    g.today = g.tradingDay = 7000;
    g.quoteMonitorOn = 0;
    g.listColumnCount = 13;
    ListBlock* b = Main()->listBlock;
    for (int i = 1; i <= 8; ++i) {
        b->entries[i].kind = 1;
        b->entries[i].tick = 0.01f;
        b->entries[i].prevClose = 12.0f;
        listtest::SetP(b->entries[i].cells[kCellSymbol], "SYM" + std::to_string(i));  // the offline set: symbol first
    }
    gProgress = CreateProgressWindow(0);
    Rect text{20, 20, 40, 340};
    auto saved = gListServices.progressEvent;
    gListServices.progressEvent = GrabbingProgress;
    OSErr r = InitializeAmbrel(gProgress, &text);
    gListServices.progressEvent = saved;
    gProgress = nullptr;
    EXPECT_EQ(r, noErr);
    EXPECT_TRUE(gGrabbed);
    EXPECT_EQ(g.quoteMonitorOn, 1);
    EXPECT_EQ(g.listColumnCount, 15);
    EXPECT_EQ(listtest::Text(b->entries[1].cells[kLiveTime]), "00:00");
    EXPECT_EQ(listtest::Text(b->entries[1].cells[kLiveSymbol]), "SYM1");
    // Quotes have set the previous closes; trades arrive and the rows update in place.
    for (int i = 1; i <= 8; ++i) b->entries[i].prevClose = 12.0f;
    SetTickerWindow();
    for (int i = 1; i <= 8; ++i) {
        std::vector<uint8_t> body(24, 0);
        TickReply t{};
        t.hour = 10;
        t.minute = uint8_t(i);
        t.priceCode = 2;
        t.price = fdEncodePrice(12.0 + (i % 3 - 1) * 0.25, 2);
        t.sizeOrAsk = 100 * i;
        uint8_t msg[kFeedMaxMessage] = {0};
        int n = fdEncodeTickReply(msg, t);
        peer.Write(Framed(kFeedTick, uint32_t(i), std::vector<uint8_t>(msg + 8, msg + n)));
    }
    g.tickerPrefs[9] = 1;
    g.nowMinute = 620;
    for (int k = 0; k < 20 && b->entries[8].tradeSize == 0; ++k) {
        ProcessAmbrel();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(b->entries[8].tradeSize, 800);
    EXPECT_EQ(listtest::Text(b->entries[8].cells[kLiveTime]), "10:08");
    ForceRedraw(g.mainWindow);
    for (int i = 1; i <= 8; ++i) {
        UpdateQuoteMonitor(Main(), int16_t(i), int16_t(i % 3 == 0 ? 1 : 0));
        b->lastQuotedRow = int16_t(i);
    }
    EXPECT_TRUE(KWGrabWindowToPNG(g.mainWindow, (BuildDir() + "/grabs/live_list.png").c_str()));
    EXPECT_TRUE(KWGrabWindowToPNG(g.tickerWindow, (BuildDir() + "/grabs/live_ticker_session.png").c_str()));
    // The refusal's alert as the user would see it.
    Str255 refusal;
    fdErrorLogonText(5, refusal);
    DialogRef alert = KWNewStandardAlertDialog(kAlertStopAlert, refusal, nullptr);
    ASSERT_NE(alert, nullptr);
    DrawDialog(alert);
    EXPECT_TRUE(KWGrabWindowToPNG(alert, (BuildDir() + "/grabs/live_logon_alert.png").c_str()));
    DisposeDialog(alert);
    StopLiveQuotes();
    EXPECT_EQ(g.quoteMonitorOn, 0);
    EXPECT_EQ(g.listColumnCount, 13);
    EXPECT_EQ(listtest::Text(b->entries[1].cells[kCellSymbol]), "SYM1");
    TCPSetResolver(nullptr);
    fdSetSessionPort(0);
    gPeer = nullptr;
}

int16_t AnswerLogon(uint16_t) {
    if (g.feedConnected && !gAnswered && gPeer) {
        if (gPeer->peer < 0) gPeer->Accept();
        if (gPeer->Read(2 + kLogonLength).size() == size_t(2 + kLogonLength)) {
            gPeer->Write(Framed(kFeedLogon, kLogonId));
            gAnswered = true;
        }
    }
    return 0;
}

TEST_F(LiveWindows, TheLiveMenuReachesItsCommands) {
    feedtest::RawPeer peer;
    gPeer = &peer;
    gAnswered = false;
    Str255 account, password;
    listtest::SetP(account, "tester");
    listtest::SetP(password, "s3cret-pw");
    SaveAnyString(g.prefsResFile, 1000, account);
    KWCredentialsUseMemory();
    KWSetPassword(account, password);
    std::strcpy(g.serverHostName, "feed.example");
    TCPSetResolver(Resolve);
    fdSetSessionPort(peer.port);
    FSSpec folder{};
    KWFSSpecFromPath(home.Path("x"), &folder);
    PathNameFromDirID(folder.vRefNum, folder.parID, g.appFolderPath);
    g.quoteMonitorOn = 0;
    g.today = g.tradingDay = 7000;
    auto saved = gListServices.progressEvent;
    gListServices.progressEvent = AnswerLogon;
    EXPECT_EQ(KWMenuChoice((int32_t(kLiveMenuID) << 16) | kLiveStartItem), noErr);
    gListServices.progressEvent = saved;
    EXPECT_STREQ(KWMenuRoute(kLiveMenuID, kLiveStartItem).name, "HandleLiveMenu");
    EXPECT_EQ(g.quoteMonitorOn, 1);
    EXPECT_NE(g.tickerWindow, nullptr);
    EXPECT_NE(g.intradayFileRef, -1);
    Main()->listBlock->currentRow = 2;
    EXPECT_EQ(KWMenuChoice((int32_t(kLiveMenuID) << 16) | kLiveRebuildItem), noErr);
    EXPECT_EQ(g.pendingRequestType, 29);  // the selected entry's one-minute rebuild was asked
    EXPECT_EQ(KWMenuChoice((int32_t(kLiveMenuID) << 16) | kLiveAutoPilotItem), noErr);
    EXPECT_EQ(g.autoPilotOn, 1);
    EXPECT_EQ(KWMenuChoice((int32_t(kLiveMenuID) << 16) | kLiveAutoPilotItem), noErr);
    EXPECT_EQ(g.autoPilotOn, 0);
    EXPECT_EQ(KWMenuChoice((int32_t(kLiveMenuID) << 16) | kLiveStopItem), noErr);
    EXPECT_EQ(g.quoteMonitorOn, 0);
    EXPECT_EQ(g.tickerWindow, nullptr);
    EXPECT_EQ(g.intradayFileRef, -1);
    EXPECT_FALSE(g.feedStarted);
    TCPSetResolver(nullptr);
    fdSetSessionPort(0);
    gPeer = nullptr;
}
}  // namespace
