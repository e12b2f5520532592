// List editing. Every entry made here starts from a cleared record, so nothing of a removed
// security (its chart chain, history buffer, tick ring or slot) survives into a new one.
#include "database/listedit.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstring>
#include <memory>

#include "database/datafile.h"
#include "database/intraday.h"
#include "database/listblock.h"
#include "database/listfile.h"
#include "database/listrows.h"
#include "database/listwindow.h"
#include "foundation/dates.h"
#include "foundation/strings.h"
#include "platform/files.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/windowrec.h"
#include "platform/pstring.h"

namespace {

void Message(const char* text) {
    Str255 s;
    SetPString(s, text);
    gListServices.stopAlert(s);
}

void ClearRecord(SecurityRec* e) { std::memset(static_cast<void*>(e), 0, sizeof *e); }
// Cleared for a reading in place: the row's charts stay on it until they are hung again.
void ClearKeepingCharts(SecurityRec* e) {
    ChartWindowNode* charts = e->chartWindowChain;
    ClearRecord(e);
    e->chartWindowChain = charts;
}

bool ValidSlot(int32_t slot) { return slot >= 1 && slot < kQuoteSlotCount; }

// The next slot for an add while connected, without taking it: 0 when none is free.
int32_t FindFreeSlot(bool* grows) {
    *grows = g.quoteSlotCount < kMaxQuoteSlot;
    if (*grows) return g.quoteSlotCount + 1;
    for (int32_t s = 1; s <= std::min(g.quoteSlotCount, kMaxQuoteSlot); ++s)
        if (g.slotToRow[s] == 0) return s;
    return 0;
}

void ClearLiveFields(SecurityRec* e) {
    int16_t date = e->minuteBar.date;
    e->minuteBar = BarRecord{};
    e->minuteBar.date = date;
    e->high = e->low = e->open = 0;
    e->volume = 0;
    e->prevClose = 0;
    e->lastDate = g.today;
    e->lastTradeMinute = 0;
}

void DeleteRow(ListBlock* block, int16_t row) {
    int16_t n = block->entryCount;
    int16_t removedIndex = block->entries[row].listIndex;
    DisposeChartChain(&block->entries[row]);  // the move below would write over its head
    DisposeHistoryBuffer(&block->entries[row]);
    for (int16_t r = row; r < n; ++r) block->entries[r] = block->entries[r + 1];
    ClearRecord(&block->entries[n]);
    n = int16_t(n - 1);
    for (int16_t k = 1; k <= n; ++k) {
        SecurityRec& e = block->entries[k];
        if (e.listIndex > removedIndex) e.listIndex = int16_t(e.listIndex - 1);
        if (ValidSlot(e.slot)) g.slotToRow[e.slot] = k;
    }
    SetEntryCount(block, n);
}

bool SameName(const uint8_t* a, ConstStr255Param b) { return EqualString(a, b, false, true); }

void DisposeNodes(ChartWindowNode* n) {
    while (n) {
        ChartWindowNode* next = n->next;
        delete n;
        n = next;
    }
}
}  // namespace

void DisposeChartChain(SecurityRec* e) {
    if (!e) return;
    DisposeNodes(e->chartWindowChain);
    e->chartWindowChain = nullptr;
}

void MoveListEntry(SecurityRec* to, SecurityRec* from) {
    if (to == from) return;
    DisposeChartChain(to);
    DisposeHistoryBuffer(to);
    *to = *from;
    from->chartWindowChain = nullptr;
    from->historyBuffer = nullptr;
}

ChartHomes ChartHomesOf(KWWindowRec* main) {
    ChartHomes homes;
    if (!main || !main->listBlock) return homes;
    const ListBlock& block = *main->listBlock;
    for (int16_t r = 0; r <= LastRowReached(block); ++r)
        for (ChartWindowNode* n = block.entries[r].chartWindowChain; n; n = n->next)
            homes.emplace_back(n, block.entries[r].dataFile);
    return homes;
}

void RehomeChartChains(KWWindowRec* main, const ChartHomes& before) {
    if (!main || !main->listBlock) return;
    ListBlock* block = main->listBlock;
    // A chart opened while the list was read hung on whatever its row held then.
    std::vector<std::pair<FSSpec, ChartWindowNode*>> nodes;
    for (int16_t r = 0; r <= LastRowReached(*block); ++r) {
        SecurityRec& e = block->entries[r];
        while (ChartWindowNode* n = e.chartWindowChain) {
            e.chartWindowChain = n->next;
            n->next = nullptr;
            FSSpec file = e.dataFile;
            if (const KWWindowRec* chart = GetKWWindowPtr(n->window)) {
                file = chart->fileSpec;
            } else {
                auto was = std::find_if(before.begin(), before.end(), [n](const auto& h) { return h.first == n; });
                if (was != before.end()) file = was->second;
            }
            nodes.emplace_back(file, n);
        }
    }
    for (const auto& [file, n] : nodes) {
        const int16_t row = SearchListIn(file, main);
        if (row < 1 || row > block->entryCount) {
            delete n;
            continue;
        }
        ChartWindowNode** link = &block->entries[row].chartWindowChain;
        while (*link) link = &(*link)->next;
        *link = n;
    }
}

void NameList::Append(ConstStr255Param name, bool select) {
    std::array<uint8_t, 33> row{};
    row[0] = std::min<uint8_t>(name[0], 32);
    std::memcpy(row.data() + 1, name + 1, row[0]);
    rows.push_back(row);
    selected.push_back(select);
}

void ResetMainScrollParameters(KWWindowRec* main) {
    if (!main) return;
    *MainContentHeight(main) = 0;
    if (!main->listBlock) return;
    main->listBlock->leftChar = 1;
    main->listBlock->topRow = 1;
    main->listBlock->currentRow = 0;
}

bool AddToListIn(FSSpec file, KWWindowRec* main) {
    if (!main || !main->listBlock) return false;
    ListBlock* block = main->listBlock;
    int16_t i = int16_t(block->entryCount + 1);
    if (i > (g.feedConnected ? kListMaxWhileConnected : kListMaxSecurities)) return false;
    bool grows = false;
    int32_t slot = 0;
    if (g.feedConnected) {
        slot = FindFreeSlot(&grows);
        if (slot == 0) {
            Message("There is no free quote slot for another security while connected.");
            return false;
        }
    }
    SecurityRec* e = &block->entries[i];
    DisposeChartChain(e);  // a row past the list holds no chart of it
    ClearRecord(e);
    e->dataFile = file;
    if (GetSymbol(file, e) != noErr) {
        ClearRecord(e);
        return false;
    }
    if (i == 1) SetMainLableRects(MainColumnRects(main), block->columnWidths, block->entries[0].rowLine);
    e->listIndex = i;
    NewSetList(e, block->columnWidths, e->cells);
    SetEntryCount(block, i);
    block->currentRow = i;
    main->modified = 1;
    gListServices.applyListSizeAndFont(g.mainWindow);
    gListServices.forceRedraw(g.mainWindow);
    EmptyTickRing(e);
    if (g.feedConnected) {
        if (grows) g.quoteSlotCount = slot;
        g.slotToRow[slot] = i;
        e->slot = slot;
        g.slotFirstRecord[slot] = 0;
        g.slotRecordCount[slot] = 0;
        (void)SetIntradaySlotName(slot, e->name);  // the entry joins the list whatever the store answers
        if (e->kind < kKindGeneralMarket) g.feedResult = gListServices.askForQuote(slot, e);
        ClearLiveFields(e);
        (void)ClearIntradaySlot(slot);  // likewise
    }
    return true;
}

void AddToList(FSSpec file, WindowRef mainWindow) { AddToListIn(file, ListRecordOf(mainWindow)); }

// The row of file's entry in the list, 0 when it is not there.
int16_t RowOf(FSSpec file, KWWindowRec* main) {
    int16_t row = SearchListIn(file, main);
    return (row >= 1 && row <= main->listBlock->entryCount) ? row : 0;
}

void ReleaseListEntry(SecurityRec* e) {
    if (!e || !ValidSlot(e->slot)) return;
    g.slotToRow[e->slot] = kRemovedSlotRow;
    if (g.feedConnected) {
        g.feedResult = gListServices.stopTicks(e->slot, e);
        Str255 deleted;
        SetPString(deleted, "Deleted");
        (void)SetIntradaySlotName(e->slot, deleted);  // the entry leaves the list whatever the store answers
    }
}

void RemoveFromListIn(FSSpec file, KWWindowRec* main) {
    int16_t row = RowOf(file, main);
    if (!row) return;
    ListBlock* block = main->listBlock;
    ReleaseListEntry(&block->entries[row]);
    DeleteRow(block, row);
    if (block->currentRow > block->entryCount) block->currentRow = block->entryCount;
    if (block->topRow > 1) block->topRow = int16_t(block->topRow - 1);
    main->modified = 1;
    // The rows below moved up one: cleared now and drawn again at the next update, so that the
    // removed row, and the highlight of a removed last row, leave the screen.
    if (g.mainWindow && GetKWWindowPtr(g.mainWindow) == main) {
        KWPortKeeper keep(g.mainWindow);
        if (g.palette) {
            KWSetCurrentPalette(g.palette);
            PmBackColor(0);
        }
        (void)InvalWindowRect(g.mainWindow, &main->columnRects[kRowsRect]);
        EraseRect(&main->columnRects[kRowsRect]);
    }
}

void RemoveFromList(FSSpec file, WindowRef mainWindow) {
    KWWindowRec* main = ListRecordOf(mainWindow);
    if (main && main->listBlock) RemoveFromListIn(file, main);
}

void HandleRemoveIn(int16_t mode, KWWindowRec* main) {
    if (!main || !main->listBlock) return;
    ListBlock* block = main->listBlock;
    int16_t c = block->currentRow, n = block->entryCount;
    if (mode == 1) {
        if (c < 1 || c > n) return;  // the beep belongs to the caller's sound service
        SecurityRec& e = block->entries[c];
        if (ValidSlot(e.slot)) {
            g.slotToRow[e.slot] = 0;
            if (g.feedConnected) {
                Str255 deleted;
                SetPString(deleted, "Deleted");
                (void)SetIntradaySlotName(e.slot, deleted);  // likewise
            }
        }
        DeleteRow(block, c);
        n = block->entryCount;
    } else if (mode == 3) {
        int16_t m = 0;
        if (gListServices.askRemoveCount(&m) != 1 || m <= 0) return;
        if (n - m < c) {
            n = int16_t(std::max(c - 1, 0));
        } else {
            n = int16_t(n - m);
            for (int16_t k = c; k <= n; ++k) SwapListItems(main, k, int16_t(k + m));
        }
        // The removed entries lie past the new end: their charts and history requests leave
        // with them.
        for (int16_t r = int16_t(n + 1); r <= block->entryCount && r < kListEntryCount; ++r) {
            DisposeChartChain(&block->entries[r]);
            DisposeHistoryBuffer(&block->entries[r]);
        }
    } else {
        return;
    }
    SetEntryCount(block, n);
    if (block->currentRow > n) block->currentRow = n;  // never a selection past the list
    main->modified = 1;
}

void HandleRemove(int16_t mode, WindowRef mainWindow) { HandleRemoveIn(mode, ListRecordOf(mainWindow)); }

void AdjustListDataIn(FSSpec file, KWWindowRec* main) {
    int16_t row = RowOf(file, main);
    if (!row) return;
    ListBlock* block = main->listBlock;
    SecurityRec& e = block->entries[row];
    if (!g.studyComputeOnly && GetSymbol(file, &e) != noErr) return;
    NewSetList(&e, block->columnWidths, e.cells);
    if (g.feedConnected) {
        g.feedResult = gListServices.askForQuote(e.slot, &e);
        e.high = e.low = e.open = 0;
        e.volume = 0;
        e.prevClose = 0;
        e.lastDate = g.today;
        e.lastTradeMinute = 0;
        if (ValidSlot(e.slot)) (void)SetIntradaySlotName(e.slot, e.name);  // the list's names rule; the store follows
    }
    // The row is drawn again from its new texts at the next update.
    if (g.mainWindow && GetKWWindowPtr(g.mainWindow) == main)
        (void)InvalWindowRect(g.mainWindow, &main->columnRects[kRowsRect]);
}

void AdjustListData(FSSpec file, WindowRef mainWindow) {
    KWWindowRec* main = ListRecordOf(mainWindow);
    if (main && main->listBlock) AdjustListDataIn(file, main);
}

// No caller yet: kept for the callers the program's design gives it.
void UpdateTheList() {
    KWWindowRec* main = MainListRecord();
    if (!main || !main->listBlock) return;
    ListBlock* block = main->listBlock;
    if (block->entryCount <= 0) return;
    Str255 title;
    SetPString(title, "Updating List Info\xC9");  // Mac Roman ellipsis
    gListServices.setWindowTitle(g.mainWindow, title);
    for (int16_t i = 1; i <= std::min<int16_t>(block->entryCount, kListMaxSecurities); ++i) {
        SecurityRec& e = block->entries[i];
        (void)GetSymbol(e.dataFile, &e);  // an entry whose file cannot be read keeps what it shows
        NewSetList(&e, block->columnWidths, e.cells);
        block->latestDate = std::max(block->latestDate, e.lastDate);
    }
    CopyPStrings(g.listFileName, main->title);
    CatDateOrNone(main->title, block->latestDate, ' ');
    gListServices.setWindowTitle(g.mainWindow, main->title);
    gListServices.refreshWindow(g.mainWindow);
}

void SwapListItems(KWWindowRec* main, int16_t a, int16_t b) {
    if (!main || !main->listBlock || a < 1 || b < 1 || a > kListMaxSecurities || b > kListMaxSecurities) return;
    ListBlock* block = main->listBlock;
    SecurityRec& ea = block->entries[a];
    SecurityRec& eb = block->entries[b];
    if (ValidSlot(ea.slot)) g.slotToRow[ea.slot] = b;
    if (ValidSlot(eb.slot)) g.slotToRow[eb.slot] = a;
    std::swap(ea, eb);
    if (block->currentRow == a) block->currentRow = b;
    else if (block->currentRow == b) block->currentRow = a;
}

void ReorderListItems(KWWindowRec* main, const std::vector<int16_t>& order) {
    if (!main || !main->listBlock || order.size() < 2) return;
    const int16_t n = int16_t(std::min<size_t>(order.size() - 1, size_t(kListMaxSecurities)));
    GatherListItems(main, order, n);  // a permutation of 1..n: nothing to clear
}

void GatherListItems(KWWindowRec* main, const std::vector<int16_t>& from, int16_t clearTo) {
    if (!main || !main->listBlock) return;
    ListBlock* block = main->listBlock;
    const int16_t k = int16_t(std::min<size_t>(from.empty() ? 0 : from.size() - 1, size_t(kListMaxSecurities)));
    const int16_t last = std::clamp<int16_t>(clearTo, k, int16_t(kListEntryCount - 1));
    // Where each source row's entry goes (0: the row holds nothing to keep).
    std::vector<int16_t> target(size_t(last) + 1, 0);
    for (int16_t p = 1; p <= k; ++p) {
        const int16_t row = from[size_t(p)];
        if (row < 1 || row > last || target[size_t(row)]) return;  // not distinct rows of the list
        target[size_t(row)] = p;
    }
    if (block->currentRow >= 1 && block->currentRow <= last) block->currentRow = target[size_t(block->currentRow)];
    for (int16_t p = 1; p <= k; ++p) {
        const SecurityRec& e = block->entries[from[size_t(p)]];
        if (from[size_t(p)] != p && ValidSlot(e.slot)) g.slotToRow[e.slot] = p;
    }
    // Each entry is copied once (12 KB apiece: the copies, not the comparisons, are what a
    // sort of the list costs).
    std::vector<bool> placed(size_t(k) + 1, false);
    for (int16_t p = 1; p <= k; ++p) placed[size_t(p)] = from[size_t(p)] == p;
    // A row whose entry is let go starts a chain: its newcomer's row is free next, and so on
    // until the chain leaves rows 1..k. Whatever is left goes round in cycles.
    for (int16_t start = 1; start <= k; ++start) {
        if (placed[size_t(start)] || target[size_t(start)]) continue;
        for (int16_t p = start;;) {
            placed[size_t(p)] = true;
            const int16_t row = from[size_t(p)];
            block->entries[p] = block->entries[row];
            if (row > k) break;
            p = row;
        }
    }
    std::unique_ptr<SecurityRec> spare;
    for (int16_t start = 1; start <= k; ++start) {
        if (placed[size_t(start)]) continue;
        if (!spare) spare = std::make_unique<SecurityRec>();
        *spare = block->entries[start];
        int16_t p = start;
        for (;;) {
            placed[size_t(p)] = true;
            const int16_t row = from[size_t(p)];
            if (row == start) break;
            block->entries[p] = block->entries[row];
            p = row;
        }
        block->entries[p] = *spare;
    }
    // The rows past them held copies or let-go entries: nothing of them may stay.
    for (int16_t r = int16_t(k + 1); r <= last; ++r)
        std::memset(static_cast<void*>(&block->entries[r]), 0, sizeof(SecurityRec));
}

std::vector<int16_t> SelectionOrderOfRanks(const std::vector<int32_t>& rank) {
    const size_t n = rank.empty() ? 0 : rank.size() - 1;
    std::vector<int16_t> order(n + 1);
    for (size_t i = 0; i <= n; ++i) order[i] = int16_t(i);
    if (n < 2) return order;
    // The rows each rank holds now, as min-heaps. Row p is the first row not yet placed, so it is
    // the least of its rank's rows; the winner at p is the least row of the best rank still held.
    // An exchange moves row p's entry to the winner's row within p's own rank, so the best rank
    // loses one row a place and the search for it only ever moves down.
    const int32_t ranks = *std::max_element(rank.begin() + 1, rank.end()) + 1;
    std::vector<std::vector<int16_t>> rows(static_cast<size_t>(ranks));
    std::vector<int32_t> at(rank);
    for (size_t i = 1; i <= n; ++i) rows[size_t(rank[i])].push_back(int16_t(i));  // ascending: a heap already
    const auto later = std::greater<int16_t>();
    int32_t best = ranks - 1;
    for (size_t p = 1; p < n; ++p) {
        while (rows[size_t(best)].empty()) --best;
        std::vector<int16_t>& top = rows[size_t(best)];
        std::pop_heap(top.begin(), top.end(), later);
        const size_t j = size_t(top.back());
        top.pop_back();
        if (j == p) continue;
        std::vector<int16_t>& own = rows[size_t(at[p])];
        std::pop_heap(own.begin(), own.end(), later);  // row p itself
        own.back() = int16_t(j);
        std::push_heap(own.begin(), own.end(), later);
        std::swap(order[p], order[j]);
        std::swap(at[p], at[j]);
    }
    return order;
}

std::vector<int16_t> SelectionOrder(const std::vector<double>& keys, bool ascending) {
    const size_t n = keys.empty() ? 0 : keys.size() - 1;
    if (std::any_of(keys.begin() + (n ? 1 : 0), keys.end(), [](double k) { return std::isnan(k); })) {
        // No order to rank by: the scan itself, comparison for comparison.
        std::vector<double> k(keys);
        std::vector<int16_t> order(n + 1);
        for (size_t i = 0; i <= n; ++i) order[i] = int16_t(i);
        for (size_t p = 1; p < n; ++p) {
            size_t best = p;
            for (size_t j = p + 1; j <= n; ++j)
                if (ascending ? k[j] < k[best] : k[j] > k[best]) best = j;
            if (best != p) {
                std::swap(k[p], k[best]);
                std::swap(order[p], order[best]);
            }
        }
        return order;
    }
    const std::vector<int32_t> rank = RanksOf(n, [&](int16_t a, int16_t b) {
        return ascending ? keys[size_t(a)] > keys[size_t(b)] : keys[size_t(a)] < keys[size_t(b)];
    });
    return SelectionOrderOfRanks(rank);
}

OSErr ModifyListDialog(FSSpec list) { return gListServices.membershipDialog(list); }

OSErr GetTheList(FSSpec list, NameList* theList, ListFileReport* leftOut) {
    int16_t ref;
    OSErr err = FSpOpenDF(&list, fsRdPerm, &ref);
    if (err) return err;
    int32_t eof = 0;
    err = GetEOF(ref, &eof);
    std::vector<uint8_t> bytes(size_t(std::max(eof, 0)));
    int32_t n = eof;
    if (!err && n > 0) err = FSRead(ref, &n, bytes.data());
    (void)FSClose(ref);  // read only
    std::vector<std::vector<uint8_t>> names;
    ListFileReport report;
    ScanListFile(bytes.data(), bytes.size(), &names, &report);
    for (const auto& nm : names) {
        Str255 name;
        name[0] = uint8_t(nm.size());
        std::memcpy(name + 1, nm.data(), nm.size());
        FSSpec file;
        if (FSMakeFSSpec(list.vRefNum, list.parID, name, &file) == noErr && KWCheckEntryFile(&file) == noErr) {
            theList->Append(name);
        } else {
            ++report.missing;
            if (report.missingNames.size() < 5) report.missingNames.push_back(nm);
        }
    }
    if (leftOut) *leftOut = report;
    return err;
}

void GetNotInList(FSSpec list, NameList* notInList, const NameList& theList) {
    std::vector<KWFolderItem> items;
    if (KWListFolder(list.vRefNum, list.parID, &items)) return;
    for (const KWFolderItem& it : items) {
        if (it.isFolder || it.type != kDataFileType) continue;
        bool listed = std::any_of(theList.rows.begin(), theList.rows.end(),
                                  [&](const auto& r) { return SameName(r.data(), it.spec.name); });
        if (!listed) notInList->Append(it.spec.name);
    }
}

namespace {
void MoveRows(NameList* from, NameList* to, bool selectedOnly, size_t at) {
    NameList moved;
    for (size_t i = 0; i < from->rows.size();) {
        if (!selectedOnly || from->selected[i]) {
            moved.rows.push_back(from->rows[i]);
            moved.selected.push_back(false);
            from->rows.erase(from->rows.begin() + long(i));
            from->selected.erase(from->selected.begin() + long(i));
        } else {
            ++i;
        }
    }
    at = std::min(at, to->rows.size());
    to->rows.insert(to->rows.begin() + long(at), moved.rows.begin(), moved.rows.end());
    to->selected.insert(to->selected.begin() + long(at), moved.selected.begin(), moved.selected.end());
}
}  // namespace

void DoMembershipItem(int16_t item, NameList* notInList, NameList* theList) {
    switch (item) {
        case kMemberAdd: MoveRows(notInList, theList, true, theList->rows.size()); break;
        case kMemberRemove: MoveRows(theList, notInList, true, notInList->rows.size()); break;
        case kMemberAddAll:
            while (notInList->Count() > 0 && theList->Count() <= kListMaxSecurities - 1) {
                theList->rows.push_back(notInList->rows.front());
                theList->selected.push_back(false);
                notInList->rows.erase(notInList->rows.begin());
                notInList->selected.erase(notInList->selected.begin());
            }
            if (notInList->Count() > 0) Message("Your request exceeds the maximum securities in a single List");
            break;
        case kMemberInsert: {
            auto first = std::find(theList->selected.begin(), theList->selected.end(), true);
            if (first == theList->selected.end()) break;
            MoveRows(notInList, theList, true, size_t(first - theList->selected.begin()));
            break;
        }
        default: return;
    }
    if (theList->Count() > kListMaxSecurities) {
        // The rows past the limit go back to the other list rather than vanish.
        while (theList->Count() > kListMaxSecurities) {
            notInList->rows.push_back(theList->rows.back());
            notInList->selected.push_back(false);
            theList->rows.pop_back();
            theList->selected.pop_back();
        }
        Message("Your request exceeded the maximum securities in a single List");
    }
}

void XferTheListTo(FSSpec list, const NameList& theList, KWWindowRec* main) {
    if (!main || !main->listBlock) return;
    ListBlock* block = main->listBlock;
    int limit = g.feedConnected ? kListMaxWhileConnected : kListMaxSecurities;
    int n = std::min(theList.Count(), limit);
    main->fileSpec = list;
    main->hasFile = 1;
    block->latestDate = 0;
    DisposeHistoryBuffers(block);  // the rows are made anew: no history reply due finds its entry
    const ChartHomes charts = ChartHomesOf(main);
    int16_t made = 0;
    for (int k = 0; k < n; ++k) {
        Str255 name;
        name[0] = std::min<uint8_t>(theList.rows[size_t(k)][0], 32);
        std::memcpy(name + 1, theList.rows[size_t(k)].data() + 1, name[0]);
        FSSpec file;
        if (FSMakeFSSpec(list.vRefNum, list.parID, name, &file)) continue;
        SecurityRec* e = &block->entries[made + 1];
        ClearKeepingCharts(e);
        if (GetSymbol(file, e) != noErr) {
            ClearKeepingCharts(e);
            continue;  // an unreadable row makes no entry
        }
        ++made;
        e->listIndex = made;
        EmptyTickRing(e);
        NewSetList(e, block->columnWidths, e->cells);
        block->latestDate = std::max(block->latestDate, e->lastDate);
    }
    SetEntryCount(block, made);
    RehomeChartChains(main, charts);
    if (n > 0) main->modified = 1;
    CopyPStrings(list.name, main->title);
    CatDateOrNone(main->title, block->latestDate, ' ');
    *MainContentHeight(main) = 0;
    gListServices.setWindowTitle(g.mainWindow, main->title);
}

void XferTheListToMain(FSSpec list, const NameList& theList) { XferTheListTo(list, theList, MainListRecord()); }
