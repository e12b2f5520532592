// libFuzzer target for the trades a Trade List window reads ('trdu' in a data file's sidecar):
// the input, cut in twelve, is the file's 'trdu' 128 .. 139 (an empty slice: none); the window
// shows the file with a row for each trade and each trade's profit, running total and
// drawdown, and stays open from one input to the next. Nothing may crash, every trade gets
// its row, and no drawdown shown is below zero.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/lists.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/traderec.h"
#include "records/windowrec.h"
#include "tests/fuzz/fuzz_support.h"
#include "trading/tradelist.h"
#include "ui/windows.h"

using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        Program();
        g.today = g.tradingDay = 8000;
        Str255 monaco = {6, 'm', 'o', 'n', 'a', 'c', 'o'};
        GetFNum(monaco, &g.monacoFont);
        return Scratch("fuzz_tradelist");
    }();
    if (dir.empty()) return 0;
    constexpr int kTrades = 12;
    auto parts = Slices(data, size, kTrades, 1);
    std::vector<KWResItem> items;
    for (int k = 0; k < kTrades; ++k)
        if (!parts[size_t(k)].empty()) items.push_back(Item(kTradeType, int16_t(kFirstTradeID + k), parts[size_t(k)]));
    const std::string path = dir + "/Acme";
    WriteWithFork(path, {}, "KSW1KSWV", Fork(items));
    FSSpec spec;
    KWFSSpecFromPath(path, &spec);
    // The window stays open from run to run, as for a user who picks its trades again; the
    // first run opens it.
    static WindowRef w = nullptr;
    if (!w) {
        if (OpenTradeList(spec) != noErr) return 0;
        w = FrontWindow();
        std::atexit([] { CloseAnyWindow(w); });
    } else if (ShowTrades(spec, kClosedTradesChoice, w) != noErr) {
        return 0;
    }
    KWWindowRec* rec = GetKWWindowPtr(w);
    if (!rec || rec->windowKind != kindListView) std::abort();
    const int16_t rows = KWListRows(rec->listHandle);
    if (rows != int16_t(items.size())) std::abort();  // a row for every stored trade
    for (int16_t row = 0; row < rows; ++row) {
        char text[256];
        int16_t length = 255;
        LGetCell(text, &length, Cell{row, 9}, rec->listHandle);
        if (length > 0 && text[0] == '-') std::abort();  // the drawdown is never negative
    }
    return 0;
}
