// Row redraws of the quote monitor drawn cell by cell must leave the pixels a whole-row drawing
// leaves: a run of trades, bid/ask changes, arrows, bold highs and lows, a change of sign, an
// alert text, a long symbol and the selected row, drawn once as the monitor draws it and once
// with every row drawn whole (something else drawn in the port first each time).
#include "feed/quoterows.h"

#include <gtest/gtest.h>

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
    }
    void TearDown() override {
        for (int i = 0; i < 2; ++i) {
            g.icons[i] = nullptr;
            DisposeHandle(arrows[i]);
        }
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
        SetCell(e.cells[kLiveVolume], std::to_string(1000 + 100 * n));
        SetCell(e.cells[kLiveTradeSize], n % 4 ? "100" : "2000");
        if (*bidAsk) {  // a trade leaves these as they were
            SetCell(e.cells[kLiveBid], std::to_string(price - 1));
            SetCell(e.cells[kLiveAsk], std::to_string(price + 1));
            SetCell(e.cells[kLiveBidSize], std::to_string(n % 30));
            SetCell(e.cells[kLiveAskSize], std::to_string(n % 50));
        }
        SetCell(e.cells[kLiveAlert], n % 13 == 6 ? "High alert" : "");
        main.block->currentRow = n >= 40 && n < 48 ? 4 : 0;
        *icon = int16_t(n % 3 == 2 ? -1 : n % 3);
        return row;
    }

    std::vector<std::vector<uint32_t>> Run(bool whole) {
        GrafPtr port = GetWindowPort(window);
        SetPortWindowPort(window);
        Rect all{0, 0, 400, 900};
        EraseRect(&all);
        for (int row = 1; row <= 8; ++row) main.block->entries[row] = SecurityRec{};
        std::vector<std::vector<uint32_t>> shots;
        for (int n = 0; n < 64; ++n) {
            if (whole) {  // moves the port's draw count and leaves its pixels as they were
                Rect corner{0, 0, 1, 1};
                InvertRect(&corner);
                InvertRect(&corner);
            }
            int16_t icon;
            bool bidAsk;
            int16_t row = Step(n, &icon, &bidAsk);
            if (bidAsk) UpdateBidAskMonitor(main.rec.get(), row);
            else UpdateQuoteMonitor(main.rec.get(), row, icon);
            std::vector<uint32_t> px;
            for (int16_t v = 20; v < 140; ++v)
                for (int16_t h = 0; h < 820; ++h) {
                    RGBColor c;
                    KWGetPixel(port, h, v, &c);
                    px.push_back(uint32_t(c.red >> 8) << 16 | uint32_t(c.green >> 8) << 8 | uint32_t(c.blue >> 8));
                }
            shots.push_back(std::move(px));
        }
        return shots;
    }
};

TEST_F(QuoteRows, CellByCellRedrawsLeaveTheWholeRowsPixels) {
    const auto byCell = Run(false);
    const auto whole = Run(true);
    ASSERT_EQ(byCell.size(), whole.size());
    for (size_t n = 0; n < whole.size(); ++n) {
        size_t differing = 0;
        for (size_t i = 0; i < whole[n].size(); ++i) differing += whole[n][i] != byCell[n][i];
        EXPECT_EQ(differing, 0u) << "after step " << n;
    }
    // The run draws something: rows of text, not a blank window.
    size_t inked = 0;
    for (uint32_t p : whole.back()) inked += p != 0xFFFFFF;
    EXPECT_GT(inked, 500u);
}
}  // namespace
