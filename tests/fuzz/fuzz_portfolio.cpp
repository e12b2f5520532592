// libFuzzer target for what the portfolio manager reads from a security's data file: the
// input, cut in five, is the file's position ('GNRL' 1997), pending order (1995), order state
// (103) and position prices (104), and a last slice of a kind byte, the symbol typed into the
// order entry (a length byte before it) and the prices of the trades that follow. The security
// is read into the list as a list reads it, beside a stock held long; the manager (open from
// run to run, as for a user) builds its list, follows the trades, shows its orders and the
// order entry for the typed symbol and the security's own, and goes back to its list. Its list holds the header, each order of today or
// later with its label rows, each position in a row of its own symbol, and the totals.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "database/datafile.h"
#include "database/listblock.h"
#include "database/listwindow.h"
#include "foundation/dates.h"
#include "platform/bigendian.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/lists.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "tests/fuzz/fuzz_support.h"
#include "trading/orderentry.h"
#include "trading/portfolio.h"
#include "ui/windows.h"

using namespace fuzzsupport;

namespace {
constexpr int16_t kToday = 8000;

std::vector<uint8_t> Bars(int16_t kind) {
    std::vector<uint8_t> bytes(size_t(6) * kDataRecordSize, 0);
    PackHeader(DataFileHeader{5, 0.01f, 0.01f, 2, kind, kind == kKindFuture ? 50.0f : 1.0f, 0.0f}, bytes.data());
    for (int i = 1; i <= 5; ++i)
        PackBar(BarRecord{12.5f, 11, 12, 1000, int16_t(kToday - 6 + i), 11.5f, 0},
                bytes.data() + size_t(i) * kDataRecordSize);
    return bytes;
}
std::vector<uint8_t> Symbol(const std::string& s) {
    std::vector<uint8_t> v{uint8_t(s.size())};
    v.insert(v.end(), s.begin(), s.end());
    return v;
}
void SetFace(DialogRef d, int16_t face) {
    ControlRef c = nullptr;
    if (GetDialogItemAsControl(d, kPMFaceItem, &c) == noErr && c) SetControlValue(c, face);
    HandlePManager(kPMFaceItem);
}
std::string Cell(ListHandle list, int16_t row, int16_t column) {
    char buf[256];
    int16_t len = 255;
    LGetCell(buf, &len, ::Cell{row, column}, list);
    return std::string(buf, size_t(std::max<int16_t>(len, 0)));
}
void Close() {
    if (!g.pmDialog) return;
    if (KWWindowRec* r = GetKWWindowPtr(g.pmDialog)) {
        LDispose(r->listHandle);
        r->listHandle = nullptr;
        KWFreeRecordBlocks(r);
        delete r;
    }
    DisposeDialog(g.pmDialog);
    g.pmDialog = nullptr;
}
// The manager's list against the entries: the header, the orders and their two label rows, a
// row of each position under its symbol, and the rule and totals.
void CheckList(ListBlock* block) {
    KWWindowRec* pm = GetKWWindowPtr(g.pmDialog);
    if (!pm || !pm->listHandle) return;
    int orders = 0, positions = 0;
    for (int16_t i = 1; i <= block->entryCount; ++i) {
        const SecurityRec& e = block->entries[i];
        if (e.orderQty > 0 && e.orderDate >= g.today) ++orders;
        if (e.positionQty >= 1) {
            ++positions;
            const std::string symbol(reinterpret_cast<const char*>(e.symbol + 1), e.symbol[0]);
            if (e.portfolioRow < 1 || Cell(pm->listHandle, e.portfolioRow, 0) != symbol) __builtin_trap();
        }
    }
    if (KWListRows(pm->listHandle) != 1 + (orders ? orders + 2 : 0) + positions + 2) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        Program();
        g.today = g.tradingDay = kToday;
        Str255 monaco = {6, 'm', 'o', 'n', 'a', 'c', 'o'};
        GetFNum(monaco, &g.monacoFont);
        KWWindowRec* main = MainList();
        RegisterMainListRecord(main);
        return Scratch("fuzz_portfolio");
    }();
    if (dir.empty()) return 0;
    auto parts = Slices(data, size, 5, 8);
    const std::vector<uint8_t>& control = parts[4];
    const int16_t kind = control.empty() ? 1 : int16_t(control[0] % 10);
    ListBlock* block = MainList()->listBlock;
    block->entryCount = 2;
    block->currentRow = 1;
    const std::string path = dir + "/Acme", held = dir + "/Held";
    WriteWithFork(path, Bars(kind), "KSW1KSWV",
                  Fork({Item(kGNRLType, 103, parts[2]), Item(kGNRLType, 104, parts[3]), Item(kGNRLType, 1995, parts[1]),
                        Item(kGNRLType, 1997, parts[0]), Item(kSTRType, 103, Symbol(kind == 2 ? "ES`Z" : "ACME"))}));
    std::vector<uint8_t> position(28, 0);
    PutF32BE(position.data() + 8, 10);    // bought at 10
    PutF32BE(position.data() + 12, 100);  // 100 of them
    PutF32BE(position.data() + 16, 1);    // long
    PutF32BE(position.data() + 20, float(kToday - 3));
    WriteWithFork(held, Bars(1), "KSW1KSWV",
                  Fork({Item(kGNRLType, 1997, position), Item(kSTRType, 103, Symbol("HELD"))}));
    FSSpec spec[2];
    KWFSSpecFromPath(path, &spec[0]);
    KWFSSpecFromPath(held, &spec[1]);
    for (int k = 0; k < 2; ++k) {
        SecurityRec& e = block->entries[k + 1];
        e = SecurityRec{};
        if (GetSymbol(spec[k], &e) != noErr) return 0;
        e.dataFile = spec[k];
    }
    // The manager stays open from run to run, as it does for a user: each run's list is built
    // again from the entries as a change of the list builds it.
    if (g.pmDialog) {
        ResetPMList();
    } else {
        OpenPM();
        // At exit, before what the dialog's making set up goes.
        if (g.pmDialog) std::atexit(Close);
    }
    if (!g.pmDialog) return 0;
    CheckList(block);
    // Trades at the prices of the input, each followed by the row's own update.
    size_t at = 1 + (control.size() > 1 ? std::min<size_t>(control[1], control.size() - 2) + 1 : 0);
    for (int trades = 0; at + 4 <= control.size() && trades < 8; at += 4, ++trades) {
        SecurityRec& e = block->entries[1 + trades % 2];
        e.prevLast = e.last;
        e.last = GetF32BE(&control[at]);
        UpdatePMRow(&e);
    }
    SetFace(g.pmDialog, kPMOrdersFace);
    SetFace(g.pmDialog, kPMEntryFace);
    for (int k = 0; k < 2; ++k) {
        Str255 typed{};
        if (k == 0 && control.size() > 1) {
            typed[0] = uint8_t(std::min<size_t>(control[1], control.size() - 2));
            std::memcpy(typed + 1, &control[2], typed[0]);
        } else {
            std::memcpy(typed, block->entries[1].symbol, size_t(block->entries[1].symbol[0]) + 1);
        }
        SetDialogItemText(g.pmDialog, kOESymbolItem, typed);
        HandlePManager(kPMSymbolLeft);
    }
    HandlePManager(kOEClearItem);
    SetFace(g.pmDialog, kPMListFace);
    CheckList(block);
    return 0;
}
