// Adding, removing and swapping entries with their quote slots, and the membership lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "database/intraday.h"
#include "database/listblock.h"
#include "database/listedit.h"
#include "database/listfile.h"
#include "records/securityrec.h"
#include "tests/database/list_fixture.h"

using namespace listtest;

namespace {
int gMessages = 0;
std::string gLastMessage;
void CountMessage(ConstStr255Param s) {
    ++gMessages;
    gLastMessage = Text(s);
}
}  // namespace

class ListEditTest : public ::testing::Test {
  protected:
    ScratchHome home;
    MainList main;
    FSSpec a, b, c;
    void SetUp() override {
        PinGlobals();
        ResetListServices();
        gListServices.stopAlert = CountMessage;
        gMessages = 0;
        g.quoteSlotCount = 0;
        std::memset(g.slotToRow, 0, sizeof g.slotToRow);
        g.intradayFileRef = -1;
        g.intradayFileSpec = FSSpec{};
        a = MakeDataFile(home, "A");
        b = MakeDataFile(home, "B");
        c = MakeDataFile(home, "C");
    }
    void TearDown() override {
        ResetListServices();
        g.feedConnected = 0;
    }
    // A list file of these names beside the data files.
    FSSpec ListFileOf(std::initializer_list<const char*> list) {
        auto v = ListHeader(int16_t(list.size()));
        for (const char* n : list) AddListRecord(v, n);
        return WriteListFile(home, "L", v);
    }
    // The main list anew as A, B, C, nothing selected, the list services as they start.
    void ListABC() {
        ResetListServices();
        main.block->entryCount = 0;
        main.block->currentRow = 0;
        for (const FSSpec& f : {a, b, c}) ASSERT_TRUE(AddToListIn(f, main.rec.get()));
    }
};

TEST_F(ListEditTest, LimitsOfflineAndConnected) {
    main.block->entryCount = 1500;
    EXPECT_FALSE(AddToListIn(a, main.rec.get()));
    main.block->entryCount = 500;
    g.feedConnected = 1;
    EXPECT_FALSE(AddToListIn(a, main.rec.get()));  // the 501st while connected
    EXPECT_EQ(main.block->entryCount, 500);
    main.block->entryCount = 0;
    EXPECT_TRUE(AddToListIn(a, main.rec.get()));
    EXPECT_EQ(main.block->entries[1].slot, 1);
    EXPECT_EQ(g.slotToRow[1], 1);
    EXPECT_EQ(main.block->currentRow, 1);
    EXPECT_EQ(main.rec->modified, 1);
}

TEST_F(ListEditTest, NoFreeSlotRefusesTheAddWithAMessage) {
    g.feedConnected = 1;
    g.quoteSlotCount = 900;
    for (int s = 1; s <= 900; ++s) g.slotToRow[s] = kRemovedSlotRow;
    EXPECT_FALSE(AddToListIn(a, main.rec.get()));
    EXPECT_EQ(main.block->entryCount, 0);
    EXPECT_EQ(gMessages, 1);
    g.slotToRow[37] = 0;  // a slot freed by a removal of the current entry is reused
    EXPECT_TRUE(AddToListIn(a, main.rec.get()));
    EXPECT_EQ(main.block->entries[1].slot, 37);
    EXPECT_EQ(g.quoteSlotCount, 900);
}

TEST_F(ListEditTest, RemoveRenumbersAndClearsTheVacatedRecord) {
    for (const FSSpec& f : {a, b, c}) ASSERT_TRUE(AddToListIn(f, main.rec.get()));
    ListBlock& blk = *main.block;
    blk.entries[3].historyBuffer = reinterpret_cast<uint8_t*>(0x10);  // must not survive as a copy
    RemoveFromListIn(a, main.rec.get());
    EXPECT_EQ(blk.entryCount, 2);
    EXPECT_EQ(Text(blk.entries[1].name), "B");
    EXPECT_EQ(blk.entries[1].listIndex, 1);
    EXPECT_EQ(blk.entries[2].listIndex, 2);
    EXPECT_EQ(blk.currentRow, 2);  // it was the last row, 3
    EXPECT_EQ(blk.entries[3].historyBuffer, nullptr);
    EXPECT_EQ(blk.entries[3].name[0], 0);
    blk.entries[2].historyBuffer = nullptr;
    RemoveFromListIn(Spec(home, "Nope"), main.rec.get());  // not in the list: nothing
    EXPECT_EQ(blk.entryCount, 2);
}

TEST_F(ListEditTest, SwapMovesSlotsAndCurrentRow) {
    g.feedConnected = 1;
    for (const FSSpec& f : {a, b}) ASSERT_TRUE(AddToListIn(f, main.rec.get()));
    SwapListItems(main.rec.get(), 1, 2);
    EXPECT_EQ(Text(main.block->entries[1].name), "B");
    EXPECT_EQ(g.slotToRow[main.block->entries[1].slot], 1);
    EXPECT_EQ(g.slotToRow[main.block->entries[2].slot], 2);
    EXPECT_EQ(main.block->currentRow, 1);
    EXPECT_EQ(main.block->entries[1].listIndex, 2);  // the identity moves with the record
}

TEST_F(ListEditTest, AddAllStopsAtTheLimitWithAMessage) {
    NameList notIn, the;
    Str255 name;
    for (int i = 0; i < 2000; ++i) {
        SetP(name, "S" + std::to_string(i));
        notIn.Append(name);
    }
    DoMembershipItem(kMemberAddAll, &notIn, &the);
    EXPECT_EQ(the.Count(), 1500);
    EXPECT_EQ(notIn.Count(), 500);
    EXPECT_EQ(gLastMessage, "Your request exceeds the maximum securities in a single List");
    notIn.selected[0] = notIn.selected[1] = true;
    DoMembershipItem(kMemberAdd, &notIn, &the);
    EXPECT_EQ(the.Count(), 1500);
    EXPECT_EQ(notIn.Count(), 500);  // the two rows came back rather than vanish
    EXPECT_EQ(gLastMessage, "Your request exceeded the maximum securities in a single List");
}

TEST_F(ListEditTest, InsertAndTransferDropUnreadableRows) {
    NameList notIn, the;
    Str255 name;
    for (const char* n : {"A", "C"}) SetP(name, n), the.Append(name);
    SetP(name, "B");
    notIn.Append(name, true);
    SetP(name, "Broken");
    notIn.Append(name, true);
    the.selected[1] = true;
    DoMembershipItem(kMemberInsert, &notIn, &the);
    ASSERT_EQ(the.Count(), 4);
    EXPECT_EQ(Text(the.rows[1].data()), "B");
    FSSpec list = WriteListFile(home, "L", ListHeader(0));
    XferTheListTo(list, the, main.rec.get());
    EXPECT_EQ(main.block->entryCount, 3);
    EXPECT_EQ(Text(main.block->entries[3].name), "C");
    EXPECT_EQ(main.block->entries[3].slot, 0);
    EXPECT_EQ(main.rec->modified, 1);
}

TEST_F(ListEditTest, MembershipListsFromTheFolder) {
    auto v = ListHeader(2);
    AddListRecord(v, "B");
    AddListRecord(v, "Gone");
    FSSpec list = WriteListFile(home, "L", v);
    NameList the, notIn;
    ASSERT_EQ(GetTheList(list, &the), noErr);
    ASSERT_EQ(the.Count(), 1);
    GetNotInList(list, &notIn, the);
    ASSERT_EQ(notIn.Count(), 2);  // A and C; the list file itself is no data file
    EXPECT_EQ(Text(notIn.rows[0].data()), "A");
}

TEST_F(ListEditTest, HandleRemoveCountCutsTheList) {
    for (const FSSpec& f : {a, b, c}) ASSERT_TRUE(AddToListIn(f, main.rec.get()));
    main.block->currentRow = 1;
    gListServices.askRemoveCount = [](int16_t* m) {
        *m = 1;
        return int16_t(1);
    };
    HandleRemoveIn(3, main.rec.get());
    EXPECT_EQ(main.block->entryCount, 2);
    EXPECT_EQ(Text(main.block->entries[1].name), "B");
    EXPECT_EQ(Text(main.block->entries[2].name), "C");
    main.block->currentRow = 2;
    HandleRemoveIn(1, main.rec.get());
    EXPECT_EQ(main.block->entryCount, 1);
    EXPECT_EQ(main.block->currentRow, 1);
}

// The one-move reorder against the selection sort it replaces, exchanging whole entries: the
// same rows, slot rows and current row for lists full of equal keys, both ways round, and for
// keys with no order (NaN).
TEST_F(ListEditTest, ReorderLeavesWhatTheSelectionSortsExchangesLeave) {
    ListBlock& blk = *main.block;
    auto slotRows = [] { return std::vector<int16_t>(g.slotToRow, g.slotToRow + kQuoteSlotCount); };
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        for (bool ascending : {false, true}) {
            uint32_t r = seed * 2654435761u;
            auto next = [&] { return r = r * 1664525u + 1013904223u, r >> 8; };
            const int16_t n = int16_t(seed == 4 ? 1 : 150 + seed * 40);
            blk.entryCount = n;
            std::memset(g.slotToRow, 0, sizeof g.slotToRow);
            std::vector<double> keys(size_t(n) + 1);
            for (int16_t i = 1; i <= n; ++i) {
                SecurityRec& e = blk.entries[i];
                e = SecurityRec{};
                e.listIndex = i;
                e.slot = i % 3 ? int16_t(i) : 0;  // some rows stream, some do not
                if (e.slot) g.slotToRow[e.slot] = i;
                keys[size_t(i)] = seed == 3 && i % 11 == 0 ? std::nan("") : double(next() % 7);
            }
            blk.currentRow = int16_t(next() % (n + 1));
            const int16_t current = blk.currentRow;
            // The sort as it was: whole entries exchanged in place.
            for (int16_t p = 1; p < n; ++p) {
                int16_t best = p;
                for (int16_t j = int16_t(p + 1); j <= n; ++j) {
                    const double a = keys[size_t(blk.entries[j].listIndex)],
                                 b = keys[size_t(blk.entries[best].listIndex)];
                    if (ascending ? a < b : a > b) best = j;
                }
                if (best != p) SwapListItems(main.rec.get(), p, best);
            }
            std::vector<int16_t> rows;
            for (int16_t i = 1; i <= n; ++i) rows.push_back(blk.entries[i].listIndex);
            const std::vector<int16_t> slots = slotRows();
            const int16_t row = blk.currentRow;
            // Back to the start, then the reorder.
            std::memset(g.slotToRow, 0, sizeof g.slotToRow);
            for (int16_t i = 1; i <= n; ++i) {
                SecurityRec& e = blk.entries[i];
                e = SecurityRec{};
                e.listIndex = i;
                e.slot = i % 3 ? int16_t(i) : 0;
                if (e.slot) g.slotToRow[e.slot] = i;
            }
            blk.currentRow = current;
            ReorderListItems(main.rec.get(), SelectionOrder(keys, ascending));
            std::vector<int16_t> after;
            for (int16_t i = 1; i <= n; ++i) after.push_back(blk.entries[i].listIndex);
            EXPECT_EQ(after, rows) << "seed " << seed << (ascending ? " ascending" : " descending");
            EXPECT_EQ(slotRows(), slots) << "seed " << seed;
            EXPECT_EQ(blk.currentRow, row) << "seed " << seed;
        }
    }
    blk.entryCount = 0;
}

// The charts open on a list's securities hang on their entries. Whatever takes an entry out of
// the list (a removal, a cut, a new membership, the list read anew, a save that drops it) lets
// its nodes go, and every chart of a security still listed stays on that security's entry,
// held by that one entry only.
namespace {
ChartWindowNode* gOpenedWhileRead = nullptr;

// What entries hold of their own (chart nodes, history buffers), each with its security: one
// of a security gone is held by no entry and freed; any other by its security's entry alone.
template <typename T>
void ExpectHeldOrLetGo(const std::map<T*, std::string>& owned, std::map<T*, std::vector<std::string>> holders,
                       const std::vector<std::string>& gone) {
    for (auto [thing, security] : owned) {
        if (std::find(gone.begin(), gone.end(), security) != gone.end()) {
            EXPECT_EQ(holders.count(thing), 0u) << security;
#if defined(__SANITIZE_ADDRESS__)
            EXPECT_TRUE(__asan_address_is_poisoned(thing)) << security << "'s was never let go";
#endif
        } else {
            EXPECT_EQ(holders[thing], std::vector<std::string>{security});
        }
    }
}
}  // namespace

TEST_F(ListEditTest, ChartChainsFollowTheirEntriesAndLeaveWithThem) {
    auto names = [](std::initializer_list<const char*> list) {
        NameList rows;
        Str255 name;
        for (const char* n : list) SetP(name, n), rows.Append(name);
        return rows;
    };
    auto listFile = [&](std::initializer_list<const char*> list) { return ListFileOf(list); };
    using Nodes = std::map<ChartWindowNode*, std::string>;  // each node: its chart's security
    struct Case {
        const char* what;
        std::function<void(Nodes&)> change;
        std::vector<std::string> gone;  // securities whose charts' nodes go
    };
    MainList& m = main;
    const Case cases[] = {
        {"removed by file", [&](Nodes&) { RemoveFromListIn(b, m.rec.get()); }, {"B"}},
        {"current removed", [&](Nodes&) { m.block->currentRow = 2, HandleRemoveIn(1, m.rec.get()); }, {"B"}},
        {"a count removed",
         [&](Nodes&) {
             gListServices.askRemoveCount = [](int16_t* n) {
                 *n = 1;
                 return int16_t(1);
             };
             m.block->currentRow = 2;
             HandleRemoveIn(3, m.rec.get());
             ASSERT_TRUE(AddToListIn(b, m.rec.get()));  // the row past the list is taken again
         },
         {"B"}},
        {"cut at the current",
         [&](Nodes&) {
             gListServices.askRemoveCount = [](int16_t* n) {
                 *n = 5;
                 return int16_t(1);
             };
             m.block->currentRow = 2;
             HandleRemoveIn(3, m.rec.get());
         },
         {"B", "C"}},
        {"new membership",
         [&](Nodes&) {
             XferTheListTo(listFile({}), names({"C", "A"}), m.rec.get());
         },
         {"B"}},
        {"list read anew",
         [&](Nodes&) {
             ASSERT_EQ(ReadListInto(listFile({"C", "A"}), m.rec.get(), nullptr), noErr);
         },
         {"B"}},
        {"list cut, then read anew",
         [&](Nodes&) {
             SetEntryCount(m.block.get(), 1);  // as the cut to the connected limit: B and C keep their rows
             ASSERT_EQ(ReadListInto(listFile({"A"}), m.rec.get(), nullptr), noErr);
         },
         {"B", "C"}},
        {"chart opened while the list is read",
         [&](Nodes& nodes) {
             // The read lets events through: a chart hangs on the first row before it is read.
             gOpenedWhileRead = nullptr;
             gListServices.progressEvent = [](uint16_t) {
                 if (!gOpenedWhileRead) {
                     gOpenedWhileRead = new ChartWindowNode{reinterpret_cast<WindowRef>(uintptr_t(0x9000)), nullptr};
                     SecurityRec& first = MainListRecord()->listBlock->entries[1];
                     gOpenedWhileRead->next = first.chartWindowChain;
                     first.chartWindowChain = gOpenedWhileRead;
                 }
                 return int16_t(0);
             };
             ASSERT_EQ(ReadListInto(listFile({"C", "A"}), m.rec.get(), nullptr), noErr);
             ASSERT_NE(gOpenedWhileRead, nullptr);
             nodes[gOpenedWhileRead] = "C";  // no record: it stays with its row's new security
         },
         {"B"}},
        {"saved without a duplicate",
         [&](Nodes&) {
             m.rec->fileSpec = listFile({});
             SetP(m.block->entries[2].name, "A");  // B's entry named like the one before it
             ASSERT_EQ(SaveListFrom(m.rec.get()), noErr);
         },
         {"B"}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        ListABC();
        // Two charts on B, one on each of the others; the window stands for its security.
        Nodes nodes;
        int w = 0;
        for (auto [row, security] : {std::pair{1, "A"}, {2, "B"}, {2, "B"}, {3, "C"}}) {
            auto* n = new ChartWindowNode{reinterpret_cast<WindowRef>(uintptr_t(0x1000 + 16 * ++w)), nullptr};
            ChartWindowNode** link = &m.block->entries[row].chartWindowChain;
            while (*link) link = &(*link)->next;
            *link = n;
            nodes[n] = security;
        }
        t.change(nodes);
        // Each node: the entries whose chains hold it.
        std::map<ChartWindowNode*, std::vector<std::string>> holders;
        for (SecurityRec& e : m.block->entries)
            for (ChartWindowNode* n = e.chartWindowChain; n; n = n->next) holders[n].push_back(Text(e.name));
        ExpectHeldOrLetGo(nodes, holders, t.gone);
        for (SecurityRec& e : m.block->entries) DisposeChartChain(&e);
    }
}

namespace {
std::vector<uint8_t*> gAskedWhileRead;
}  // namespace

// A history request still under way holds a receive buffer in its entry. The entry's leaving
// (removed, cut, dropped by a save, read over by a list) lets it go, as its reply can no longer
// land there; an entry moved up a row takes it along. Under the sanitizers a buffer lost on
// the way is also a leak at the end.
TEST_F(ListEditTest, AHistoryBufferGoesWithItsEntryAndMovesWithIt) {
    auto listFile = [&](std::initializer_list<const char*> list) { return ListFileOf(list); };
    auto removeCount = [&](int16_t count) {
        static int16_t n;
        n = count;
        gListServices.askRemoveCount = [](int16_t* m) {
            *m = n;
            return int16_t(1);
        };
        main.block->currentRow = 2;
        HandleRemoveIn(3, main.rec.get());
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> gone;  // securities whose buffers go
    };
    MainList& m = main;
    const Case cases[] = {
        {"removed by file", [&] { RemoveFromListIn(b, m.rec.get()); }, {"B"}},
        {"current removed", [&] { m.block->currentRow = 2, HandleRemoveIn(1, m.rec.get()); }, {"B"}},
        {"a count removed, its row taken again",
         [&] {
             removeCount(1);
             ASSERT_TRUE(AddToListIn(b, m.rec.get()));
         },
         {"B"}},
        {"cut at the current", [&] { removeCount(5); }, {"B", "C"}},
        {"saved without a duplicate",
         [&] {
             m.rec->fileSpec = listFile({});
             SetP(m.block->entries[2].name, "A");  // B's entry named like the one before it
             ASSERT_EQ(SaveListFrom(m.rec.get()), noErr);
         },
         {"B"}},
        {"new membership",
         [&] {
             NameList rows;
             Str255 name;
             for (const char* n : {"C", "A"}) SetP(name, n), rows.Append(name);
             XferTheListTo(listFile({}), rows, m.rec.get());
         },
         {"A", "B", "C"}},
        {"another list read over it",
         [&] {
             ASSERT_EQ(ReadListInto(listFile({"C", "A"}), m.rec.get(), nullptr), noErr);
         },
         {"A", "B", "C"}},
        {"list cut, then read anew",
         [&] {
             SetEntryCount(m.block.get(), 1);  // as the cut to the connected limit: B and C keep their rows
             ASSERT_EQ(ReadListInto(listFile({"A"}), m.rec.get(), nullptr), noErr);
         },
         {"A", "B", "C"}},
        {"histories asked for while another list is read",
         [&] {
             // The read lets events through: a live start asks histories of the rows before
             // they are read (the old list's three).
             gAskedWhileRead.clear();
             gListServices.progressEvent = [](uint16_t) {
                 if (gAskedWhileRead.empty())
                     for (int row = 1; row <= 3; ++row) {
                         SecurityRec& e = MainListRecord()->listBlock->entries[row];
                         DisposeHistoryBuffer(&e);
                         e.historyBuffer = new uint8_t[kHistoryBufferSize]();
                         gAskedWhileRead.push_back(e.historyBuffer);
                     }
                 return int16_t(0);
             };
             ASSERT_EQ(ReadListInto(listFile({"C", "A"}), m.rec.get(), nullptr), noErr);
             ASSERT_EQ(gAskedWhileRead.size(), 3u);
             for (uint8_t* buffer : gAskedWhileRead) {
                 for (const SecurityRec& e : m.block->entries) EXPECT_NE(e.historyBuffer, buffer);
#if defined(__SANITIZE_ADDRESS__)
                 EXPECT_TRUE(__asan_address_is_poisoned(buffer)) << "a buffer asked for while read was never let go";
#endif
             }
         },
         {"A", "B", "C"}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        ListABC();
        std::map<uint8_t*, std::string> buffers;  // each buffer: its entry's security
        for (int row = 1; row <= 3; ++row) {
            SecurityRec& e = m.block->entries[row];
            e.historyBuffer = new uint8_t[kHistoryBufferSize]();
            buffers[e.historyBuffer] = Text(e.name);
        }
        t.change();
        std::map<uint8_t*, std::vector<std::string>> holders;  // each buffer: the entries that hold it
        for (SecurityRec& e : m.block->entries)
            if (e.historyBuffer) holders[e.historyBuffer].push_back(Text(e.name));
        ExpectHeldOrLetGo(buffers, holders, t.gone);
        EXPECT_EQ(holders.size(), buffers.size() - t.gone.size()) << "a buffer nobody asked for";
        for (SecurityRec& e : m.block->entries) DisposeHistoryBuffer(&e);
    }
}
