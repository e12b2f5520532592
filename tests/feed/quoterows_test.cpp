// Row redraws of the quote monitor drawn cell by cell must leave the pixels a whole-row drawing
// leaves: a run of trades, bid/ask changes, arrows, bold highs and lows, a change of sign, an
// alert text, a long symbol, the selected row and the marker of the row quoted last (staying
// on a row quoted twice running), drawn once as the monitor draws it and once with every row
// drawn whole (something else drawn in the port first each time).
#include "feed/quoterows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "database/listwindow.h"
#include "feed/session.h"
#include "platform/memory.h"
#include "platform/quickdraw.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "tests/database/list_fixture.h"
#include "tests/support/qt_app.h"

namespace {
using namespace listtest;

void SetCell(Str255 cell, const std::string& s) {
    cell[0] = uint8_t(s.size());
    std::memcpy(cell + 1, s.data(), s.size());
}

struct QuoteRows : ::testing::Test {
    MainList main;
    WindowRef window = nullptr;
    Handle arrows[2] = {nullptr, nullptr};
    Handle marker = nullptr;
    bool wide = false;  // volumes and bid sizes wider than their cells now and then

    void SetUp() override {
        KWTestApp();
        const int16_t metrics[5] = {26, 16, 17, 12, 11};
        std::memcpy(g.listMetrics, metrics, sizeof metrics);
        main.rec->contentHeight = int16_t(16 + 8 * 12);
        Rect bounds{40, 10, int16_t(40 + 20 + 16 + 8 * 12 + 30), 830};
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &bounds, &window), noErr);
        SetWRefCon(window, main.rec.get());
        g.mainWindow = window;
        ResetDefaultRects(main.rec.get());
        g.listColumnCount = 15;
        main.block->entryCount = 8;
        main.block->topRow = 1;
        main.block->currentRow = 0;
        for (int i = 0; i < 2; ++i) {
            arrows[i] = NewHandle(128);
            for (int b = 0; b < 128; ++b)
                arrows[i]->data[size_t(b)] = uint8_t(i == 0 ? 0xF0 >> (b % 4) : 0x0F << (b % 3));
            g.icons[i] = arrows[i];
        }
        marker = NewHandle(128);
        for (int b = 0; b < 128; ++b) marker->data[size_t(b)] = uint8_t(b % 8 < 4 ? 0x3C : 0x7E);
        g.icons[3] = marker;
    }
    void TearDown() override {
        for (int i = 0; i < 2; ++i) {
            g.icons[i] = nullptr;
            DisposeHandle(arrows[i]);
        }
        g.icons[3] = nullptr;
        DisposeHandle(marker);
        g.mainWindow = nullptr;
        DisposeWindow(window);
    }

    // Step n of the run: the row it moves and what that row shows then.
    int16_t Step(int n, int16_t* icon, bool* bidAsk) {
        const int16_t row = int16_t(1 + (n * 5) % 7);
        *bidAsk = n % 4 == 3;
        SecurityRec& e = main.block->entries[row];
        const int price = 5000 + (n * 7) % 11 - 5;
        e.last = float(price) / 100;
        e.high = float(5004) / 100;
        e.low = float(4996) / 100;
        e.bid = float(price - 1) / 100;
        e.ask = float(price + (n % 3 == 0 ? 0 : 1)) / 100;
        e.netChange = n % 9 == 4 ? -0.5f : 0.5f;
        SetCell(e.cells[kLiveTime], n % 5 == 0 ? "09:3" + std::to_string(n % 10) : "09:30");
        SetCell(e.cells[kLiveSymbol], row == 5 && n > 20 ? "AVERYLONGSYMBOLNAME" : "SYM" + std::to_string(row));
        SetCell(e.cells[kLiveLast], std::to_string(price / 100) + "." + std::to_string(price % 100));
        SetCell(e.cells[kLiveNetChange], n % 9 == 4 ? "-0.50" : "0.50");
        SetCell(e.cells[kLivePercent], n % 2 ? "1.01" : "0.99");
        SetCell(e.cells[kLiveHigh], "50.04");
        SetCell(e.cells[kLiveLow], "49.96");
        SetCell(e.cells[kLiveVolume], std::to_string((wide && n % 3 ? 1000000 : 1000) + 100 * n));
        SetCell(e.cells[kLiveTradeSize], n % 4 ? "100" : "2000");
        if (*bidAsk) {  // a trade leaves these as they were
            SetCell(e.cells[kLiveBid], std::to_string(price - 1));
            SetCell(e.cells[kLiveAsk], std::to_string(price + 1));
            SetCell(e.cells[kLiveBidSize], wide && n % 2 ? "1234567890" : std::to_string(n % 30));
            SetCell(e.cells[kLiveAskSize], std::to_string(n % 50));
        }
        SetCell(e.cells[kLiveAlert], n % 13 == 6 ? "High alert" : "");
        main.block->currentRow = n >= 40 && n < 48 ? 4 : 0;
        *icon = int16_t(n % 3 == 2 ? -1 : n % 3);
        return row;
    }

    std::vector<std::vector<uint32_t>> Run(bool whole) {
        SetPortWindowPort(window);
        Rect all{0, 0, 400, 900};
        EraseRect(&all);
        for (int row = 1; row <= 8; ++row) main.block->entries[row] = SecurityRec{};
        main.block->lastQuotedRow = 0;
        std::vector<std::vector<uint32_t>> shots;
        // Moves the port's draw count and leaves its pixels as they were.
        auto disturb = [&] {
            if (!whole) return;
            Rect corner{0, 0, 1, 1};
            InvertRect(&corner);
            InvertRect(&corner);
        };
        for (int n = 0; n < 64; ++n) {
            disturb();
            int16_t icon;
            bool bidAsk;
            int16_t row = Step(n, &icon, &bidAsk);
            if (bidAsk) UpdateBidAskMonitor(main.rec.get(), row);
            else UpdateQuoteMonitor(main.rec.get(), row, icon);
            main.block->lastQuotedRow = row;  // as the sequencer leaves it
            if (n % 5 == 1) {                 // a quote for the same row next: the marker stays
                disturb();
                UpdateBidAskMonitor(main.rec.get(), row);
            }
            shots.push_back(Shot(20));
        }
        return shots;
    }

    // The pixels of the rows' part of the window, from line top down.
    std::vector<uint32_t> Shot(int16_t top = 0) {
        GrafPtr port = GetWindowPort(window);
        std::vector<uint32_t> px;
        for (int16_t v = top; v < 140; ++v)
            for (int16_t h = 0; h < 820; ++h) {
                RGBColor c;
                KWGetPixel(port, h, v, &c);
                px.push_back(uint32_t(c.red >> 8) << 16 | uint32_t(c.green >> 8) << 8 | uint32_t(c.blue >> 8));
            }
        return px;
    }
};

size_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    size_t n = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i];
    return n;
}

TEST_F(QuoteRows, CellByCellRedrawsLeaveTheWholeRowsPixels) {
    const auto byCell = Run(false);
    const auto whole = Run(true);
    ASSERT_EQ(byCell.size(), whole.size());
    for (size_t n = 0; n < whole.size(); ++n) { EXPECT_EQ(Differing(whole[n], byCell[n]), 0u) << "after step " << n; }
    // The run draws something: rows of text, not a blank window.
    size_t inked = 0;
    for (uint32_t p : whole.back()) inked += p != 0xFFFFFF;
    EXPECT_GT(inked, 500u);
}

// A text wider than its cell goes to the text box, which draws elsewhere in the cell than the
// text's own glyphs would: redrawing such a cell, or a quote's cell over it, still leaves the
// whole rows' pixels.
TEST_F(QuoteRows, TextsWiderThanTheirCellsLeaveTheWholeRowsPixels) {
    wide = true;
    const auto byCell = Run(false);
    const auto whole = Run(true);
    ASSERT_EQ(byCell.size(), whole.size());
    for (size_t n = 0; n < whole.size(); ++n) EXPECT_EQ(Differing(whole[n], byCell[n]), 0u) << "after step " << n;
}

// The trades of a pass of the sequencer drawn once a row, from each row's last trade, when the
// pass ends: in the palette's colours, the pixels (at the pass's end, and when something reads
// or draws in the window during it) are those the trades drawn one by one leave. The run moves
// the marker, turns highs and lows bold, narrows and widens prices, changes sign, selects a
// row, and in one case scrolls the list by a row so that the top row goes out, in another moves
// its top row with nothing drawn, so that rows held are held again in other bands.
TEST_F(QuoteRows, APassLeavesTheRowsAsItsTradesDrawnOneByOne) {
    std::vector<RGBColor> colours;
    for (int i = 0; i < 80; ++i)
        colours.push_back(RGBColor{uint16_t(i * 800), uint16_t(65535 - i * 700), uint16_t((i * 37 % 80) * 800)});
    colours[0] = RGBColor{65535, 65535, 65535};
    g.palette = NewPalette(int16_t(colours.size()), colours.data());
    struct Gone {
        ~Gone() {
            DisposePalette(g.palette);
            g.palette = nullptr;
        }
    } gone;
    const int16_t listColors[4] = {70, 71, 72, 73};
    std::memcpy(g.listColors, listColors, sizeof listColors);
    enum Between { kNothing, kRead, kFill, kScroll, kColumns, kTopRow };
    struct Case {
        const char* what;
        int pass;              // trades a pass
        Between between;       // in the middle of each pass
        bool bidAsk;           // bid/ask changes between the trades
        bool below;            // and trades in a row below the window (the marker stays where it was)
        bool twice = false;    // each bid/ask change followed by another in the same row
        int16_t columns = 15;  // the list's
    } cases[] = {
        {"passes of nine trades", 9, kNothing, false, false},
        {"passes of nine, with bid/ask changes", 9, kNothing, true, false},
        {"passes of nine, with two bid/ask changes running in a row", 9, kNothing, true, false, true},
        {"one pass of all the trades and bid/ask changes", 64, kNothing, true, false},
        {"bid/ask changes in a list of fewer columns", 9, kNothing, true, false, false, 13},
        {"passes of nine, with trades below the window", 9, kNothing, false, true},
        {"one pass of all the trades", 64, kNothing, false, false},
        {"pixels read during each pass", 12, kRead, false, false},
        {"a fill over two rows during each pass", 12, kFill, false, false},
        {"the list scrolled by a row during a pass", 16, kScroll, false, false},
        {"pixels read during each pass of trades and bid/ask changes", 12, kRead, true, false},
        {"a fill over two rows during each pass of trades and bid/ask changes", 12, kFill, true, false},
        {"the list scrolled by a row during a pass of trades and bid/ask changes", 16, kScroll, true, false},
        {"the columns moved right during each pass of trades and bid/ask changes", 16, kColumns, true, false},
        {"the top row moved, nothing drawn, during a pass of trades and bid/ask changes", 16, kTopRow, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.listColumnCount = c.columns;
        std::vector<std::vector<uint32_t>> shots[2];  // [0] one by one, [1] in passes
        for (int inPasses = 0; inPasses < 2; ++inPasses) {
            SetPortWindowPort(window);
            RGBBackColor(&colours[size_t(listColors[0])]);  // the list's, as the row drawings leave it
            Rect all{0, 0, 400, 900};
            EraseRect(&all);
            for (int row = 1; row <= 8; ++row) main.block->entries[row] = SecurityRec{};
            main.block->lastQuotedRow = 0;
            main.block->topRow = 1;
            ResetDefaultRects(main.rec.get());
            for (int n = 0; n < 64; ++n) {
                if (inPasses && n % c.pass == 0) BeginRowsPass();
                int16_t icon;
                bool bidAsk;
                const int16_t row = Step(n, &icon, &bidAsk);
                if (row >= main.block->topRow) {  // the sequencer draws only rows shown
                    if (bidAsk && c.bidAsk) {
                        UpdateBidAskMonitor(main.rec.get(), row);
                        if (c.twice) {
                            SecurityRec& e = main.block->entries[row];
                            SetCell(e.cells[kLiveBid], n % 2 ? "4.99" : "4999.99");
                            SetCell(e.cells[kLiveAskSize], std::to_string(n % 7));
                            UpdateBidAskMonitor(main.rec.get(), row);
                        }
                    } else {
                        UpdateQuoteMonitor(main.rec.get(), row, icon);
                    }
                }
                main.block->lastQuotedRow = row;
                if (c.below && n % 3 == 1) main.block->lastQuotedRow = 9;  // drawn nowhere
                if (n % c.pass == c.pass / 2) {
                    SetPortWindowPort(window);
                    if (c.between == kRead) {
                        shots[inPasses].push_back(Shot());
                    } else if (c.between == kFill) {
                        Rect part{int16_t(QuoteRowBottom(3, 1) - 6), 90, int16_t(QuoteRowBottom(4, 1) - 4), 400};
                        PaintRect(&part);
                    } else if (c.between == kScroll && main.block->topRow == 1) {
                        Rect list{int16_t(g.listMetrics[1] + 1), 0, int16_t(QuoteRowBottom(8, 1) + 1), 830};
                        RgnHandle left = NewRgn();
                        ScrollRect(&list, 0, int16_t(-g.listMetrics[3]), left);
                        DisposeRgn(left);
                        main.block->topRow = 2;
                    } else if (c.between == kTopRow && main.block->topRow == 1) {
                        main.block->topRow = 2;          // nothing drawn: the next trades draw in the moved bands
                    } else if (c.between == kColumns) {  // nothing drawn: the next trades draw there
                        for (int k = 6; k < kRecordRects; ++k) {
                            main.rec->columnRects[k].left = int16_t(main.rec->columnRects[k].left + 3);
                            main.rec->columnRects[k].right = int16_t(main.rec->columnRects[k].right + 3);
                        }
                    }
                }
                if (n % c.pass == c.pass - 1 || n == 63) {
                    if (inPasses) EndRowsPass();
                    shots[inPasses].push_back(Shot());
                }
            }
        }
        ASSERT_EQ(shots[0].size(), shots[1].size());
        for (size_t k = 0; k < shots[0].size(); ++k) EXPECT_EQ(Differing(shots[0][k], shots[1][k]), 0u) << "shot " << k;
        size_t inked = 0;
        for (uint32_t p : shots[0].back()) inked += p != 0xFFFFFF;
        EXPECT_GT(inked, 500u);
    }
    main.block->topRow = 1;
    g.listColumnCount = 15;
    ResetDefaultRects(main.rec.get());
}

// A bid/ask change joins the drawing the pass's trades hold: nothing reaches the window's
// pixels until the pass ends, where each row is drawn from the last of what came for it.
TEST_F(QuoteRows, BidAskChangesJoinThePassesHeldDrawing) {
    SetPortWindowPort(window);
    Rect all{0, 0, 400, 900};
    EraseRect(&all);
    GrafPtr port = GetWindowPort(window);
    uint32_t start = 0, during = 0, end = 0;
    BeginRowsPass();
    ASSERT_TRUE(KWPortDrawSerial(port, &start));
    int quotes = 0;
    for (int n = 0; n < 24; ++n) {
        int16_t icon;
        bool bidAsk;
        const int16_t row = Step(n, &icon, &bidAsk);
        if (bidAsk) UpdateBidAskMonitor(main.rec.get(), row);
        else UpdateQuoteMonitor(main.rec.get(), row, icon);
        quotes += bidAsk;
        main.block->lastQuotedRow = row;
    }
    ASSERT_TRUE(KWPortDrawSerial(port, &during));
    EndRowsPass();
    ASSERT_TRUE(KWPortDrawSerial(port, &end));
    ASSERT_GT(quotes, 0);
    EXPECT_EQ(during, start) << "a bid/ask change drew what the pass held before the pass's end";
    EXPECT_NE(end, start) << "the pass's end drew nothing";
}

// In the main list's face a quote's glyphs keep to its cells: a later quote of a row already
// held takes the held one's place, so a pass of quotes to every row in turn, four each, draws
// nothing before its end, and leaves the pixels the quotes drawn one by one leave.
TEST_F(QuoteRows, ALaterQuoteOfAHeldRowTakesItsPlace) {
    SetPortWindowPort(window);
    TextFont(kFontIDMonaco);
    TextSize(9);
    GrafPtr port = GetWindowPort(window);
    std::vector<uint32_t> shots[2];
    for (int inPass = 0; inPass < 2; ++inPass) {
        SetPortWindowPort(window);
        Rect all{0, 0, 400, 900};
        EraseRect(&all);
        for (int row = 1; row <= 8; ++row) main.block->entries[row] = SecurityRec{};
        main.block->lastQuotedRow = 0;
        for (int n = 0; n < 8; ++n) {  // the rows drawn once, as the first quotes left them
            int16_t icon;
            bool bidAsk;
            UpdateQuoteMonitor(main.rec.get(), Step(n, &icon, &bidAsk), -1);
        }
        uint32_t start = 0, during = 0;
        if (inPass) BeginRowsPass();
        ASSERT_TRUE(KWPortDrawSerial(port, &start));
        for (int n = 0; n < 32; ++n) {
            const int16_t row = int16_t(1 + n % 8);
            SecurityRec& e = main.block->entries[row];
            SetCell(e.cells[kLiveBid], std::to_string(4990 + n % 5 * row));
            SetCell(e.cells[kLiveAsk], std::to_string(5010 + n % 3 * row));
            SetCell(e.cells[kLiveBidSize], std::to_string(1 + (n * 7 + row) % 50));
            SetCell(e.cells[kLiveAskSize], std::to_string(1 + (n * 11 + row) % 50));
            UpdateBidAskMonitor(main.rec.get(), row);
            main.block->lastQuotedRow = row;
        }
        ASSERT_TRUE(KWPortDrawSerial(port, &during));
        if (inPass) {
            EXPECT_EQ(during, start) << "the held drawing was drawn before the pass's end";
            EndRowsPass();
        }
        shots[inPass] = Shot();
    }
    EXPECT_EQ(Differing(shots[0], shots[1]), 0u);
}

// The row's text colour: rising for a change of 0 and for a fall too small to show in the
// row's format, falling for a fall that shows. Counted as the text pixels of each colour.
TEST_F(QuoteRows, AFallThatShowsAsZeroIsDrawnRising) {
    RGBColor colours[4] = {{65535, 65535, 65535}, {0, 0, 0}, {0, 0x9999, 0}, {0xCCCC, 0, 0}};
    g.palette = NewPalette(4, colours);
    struct Gone {
        ~Gone() {
            DisposePalette(g.palette);
            g.palette = nullptr;
        }
    } gone;
    const int16_t listColors[4] = {0, 0, 2, 3};
    std::memcpy(g.listColors, listColors, sizeof listColors);
    struct Case {
        float change;
        const char* text;
        bool rises;
    } cases[] = {{0, "0", true}, {-0.004f, "0", true}, {-0.01f, "-.01", false}, {0.25f, ".25", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        SetPortWindowPort(window);
        Rect all{0, 0, 400, 900};
        EraseRect(&all);
        SecurityRec& e = main.block->entries[1];
        e = SecurityRec{};
        e.kind = kKindStock;
        e.tick = 0.01f;
        e.priceFormat = 2;
        e.netChange = c.change;
        SetCell(e.cells[kLiveSymbol], "SYM");
        SetCell(e.cells[kLiveLast], "50.00");
        SetCell(e.cells[kLiveNetChange], c.text);
        UpdateQuoteMonitor(main.rec.get(), 1, -1);
        size_t rising = 0, falling = 0;
        GrafPtr port = GetWindowPort(window);
        for (int16_t v = 0; v < 60; ++v)
            for (int16_t h = 0; h < 820; ++h) {
                RGBColor px;
                KWGetPixel(port, h, v, &px);
                rising += px.green >> 8 == 0x99 && px.red >> 8 == 0;
                falling += px.red >> 8 == 0xCC && px.green >> 8 == 0;
            }
        EXPECT_GT(c.rises ? rising : falling, 0u);
        EXPECT_EQ(c.rises ? falling : rising, 0u);
    }
}
}  // namespace
