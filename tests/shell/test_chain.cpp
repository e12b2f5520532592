// The Windows-menu chain: Command digits, item numbers, finding by title, related windows
// by file identity, and the security chains of chart windows.
#include "tests/shell/test_window_fixture.h"

#include <filesystem>
#include <memory>

#include "database/listwindow.h"
#include "records/securityrec.h"

namespace {
// GetMenuItemText fills a Pascal string, so t[0] is the length and the characters start at t + 1;
// a std::string built from them can be compared with a plain literal.
std::string ItemText(int16_t item) {
    Str255 t;
    GetMenuItemText(g.menuWindows, item, t);
    return std::string(reinterpret_cast<char*>(t + 1), t[0]);
}
// The key comes back as a character code, which is why the tests compare it with '0' and '1'; k
// starts at 0 so an item without a key cannot pass for a digit.
int16_t ItemKey(int16_t item) {
    int16_t k = 0;
    GetItemCmd(g.menuWindows, item, &k);
    return k;
}
}  // namespace

TEST_F(WindowTest, FirstWindowGetsCommandZeroOnItemF) {
    WindowRef a = OpenChart(DataFile("A"), "Alpha Daily");
    int16_t f = g.windowsMenuFixedItems;
    // The first window takes item f itself, and one more item stands after it while a is the only
    // window open.
    EXPECT_EQ(f, CountMenuItems(g.menuWindows) - 1);
    EXPECT_EQ(ItemKey(f), '0');
    EXPECT_EQ(ItemText(f), "Alpha Daily");
    WindowRef b = OpenChart(DataFile("B"), "Beta Daily");
    EXPECT_EQ(g.firstWindow, a);
    EXPECT_EQ(g.lastWindow, b);
    EXPECT_EQ(GetKWWindowPtr(a)->nextWindow, b);
    EXPECT_EQ(GetKWWindowPtr(b)->prevWindow, a);
    EXPECT_EQ(GetMenuItemForWindow(a), f);
    EXPECT_EQ(GetMenuItemForWindow(b), f + 1);
    EXPECT_EQ(ItemKey(f + 1), '1');
    // The lookup walks the chain; the target another step holds is still there after it.
    g.targetWindow = b;
    EXPECT_EQ(GetMenuItemForWindow(a), f);
    EXPECT_EQ(g.targetWindow, b);
    g.targetWindow = nullptr;

    // Pascal title: the length byte 0x0A is 10, the characters in "Beta Weeks". The literal is
    // split because B, e and a are hex digits and would otherwise be read as part of the \x
    // escape.
    const uint8_t retitled[] =
        "\x0A"
        "Beta Weeks";
    SetWTitle(b, retitled);
    KWRenameWindowItem(b);
    EXPECT_EQ(ItemText(f + 1), "Beta Weeks");
    EXPECT_EQ(ItemText(f), "Alpha Daily");

    DoSelectFromWindowsMenu(f);
    EXPECT_EQ(FrontWindow(), a);
    // Only the menu chain loses a; the window stays open. With b alone left, b moves up to item f
    // and its digit changes from '1' to '0', while a lookup of a passes one window and ends at f +
    // 1.
    RemoveWindowFromMenu(a);
    EXPECT_EQ(GetMenuItemForWindow(a), f + 1);  // out of the chain: past the windows walked
    EXPECT_EQ(g.firstWindow, b);
    EXPECT_EQ(GetKWWindowPtr(b)->prevWindow, nullptr);
    EXPECT_EQ(ItemText(f), "Beta Weeks");
    EXPECT_EQ(ItemKey(f), '0');
    // Since a is still open, it goes back into the chain before the test ends.
    AddWindowToMenu(a);
}

TEST_F(WindowTest, FindWindowByTitleMatchesASubstringInAnyCase) {
    OpenChart(DataFile("A"), "Alpha Daily");
    WindowRef b = OpenChart(DataFile("B"), "Beta Weekly");
    OpenChart(DataFile("C"), "Gamma Daily");
    // Gamma was opened last, so finding b in front afterwards shows that a match also brings its
    // window forward.
    EXPECT_EQ(FindWindowByTitle(reinterpret_cast<const uint8_t*>("\x04WEEK")), b);
    EXPECT_EQ(FrontWindow(), b);
    EXPECT_EQ(FindWindowByTitle(reinterpret_cast<const uint8_t*>("\x05Omega")), nullptr);
}

namespace {
// Visit is passed as a plain function and can capture nothing, so it collects in this global;
// clear it before each walk.
std::vector<WindowRef> gVisited;
void Visit(WindowRef w) { gVisited.push_back(w); }
}  // namespace

TEST_F(WindowTest, RelatedWindowsAreMatchedByFileNotByName) {
    std::filesystem::create_directories(home.Path("other"));
    // Both files are named IBM but lie in different folders, so a match by name alone would
    // wrongly include b.
    FSSpec here = DataFile("IBM"), there = DataFile("other/IBM");
    WindowRef a = OpenChart(here, "IBM Daily");
    WindowRef b = OpenChart(there, "IBM elsewhere");
    WindowRef c = OpenChart(here, "IBM Weekly");
    gVisited.clear();
    // The front window's file sets what counts as related. The walk follows the chain from the
    // oldest window, giving a and then c, and c itself is visited too. The visited a ends with a
    // contentWidth of 0, while b keeps its own.
    ForEachRelatedWindowDo(nullptr, Visit, nullptr);  // c is in front
    ASSERT_EQ(gVisited.size(), 2u);
    EXPECT_EQ(gVisited[0], a);
    EXPECT_EQ(gVisited[1], c);
    EXPECT_EQ(GetKWWindowPtr(a)->contentWidth, 0);
    EXPECT_NE(GetKWWindowPtr(b)->contentWidth, 0);
}

TEST_F(WindowTest, RemovingAWindowFromItsSecurityChain) {
    // The unique_ptr owns the block and mainRec only borrows it, so the block has to outlive every
    // call that goes through the registered record.
    auto block = std::make_unique<ListBlock>();
    block->entryCount = 1;
    auto* mainRec = new KWWindowRec{};
    mainRec->windowKind = kindMainList;
    mainRec->listBlock = block.get();
    RegisterMainListRecord(mainRec);
    WindowRef chart = OpenChart(DataFile("Solo"));
    WindowRef text = OpenChart(DataFile("Text"));
    GetKWWindowPtr(text)->windowKind = kindText;
    auto* node = new ChartWindowNode{chart, nullptr};
    block->entries[1].chartWindowChain = node;  // not in the list: the last entry holds it
    // The text window has no node in a chain, so removing it must leave the chart's node alone.
    RemoveWindowFromList(text);
    EXPECT_EQ(block->entries[1].chartWindowChain, node);
    RemoveWindowFromList(chart);
    EXPECT_EQ(block->entries[1].chartWindowChain, nullptr);

    // A chart hung on the last entry, and the list grown since: its node is still found.
    block->entries[1].chartWindowChain = new ChartWindowNode{chart, nullptr};
    // With a count of 2, entry 1 is no longer the last one, so a search that looked only at
    // entries[entryCount] would miss the node.
    block->entryCount = 2;
    RemoveWindowFromList(chart);
    EXPECT_EQ(block->entries[1].chartWindowChain, nullptr);
    block->entryCount = 1;

    // After a cancelled close-all, the open chart keeps its node.
    block->entries[1].chartWindowChain = new ChartWindowNode{chart, nullptr};
    // The modified flag makes closing ask first, and answer 3 cancels it; answer 2 further down
    // lets the close go through, and only then may the node disappear.
    GetKWWindowPtr(chart)->modified = 1;
    answer = 3;
    SelectWindow(chart);
    CloseAllWindows(true);
    EXPECT_EQ(FrontWindow(), chart);
    ASSERT_NE(block->entries[1].chartWindowChain, nullptr);
    EXPECT_EQ(block->entries[1].chartWindowChain->window, chart);
    answer = 2;
    CloseAllWindows(true);
    EXPECT_EQ(block->entries[1].chartWindowChain, nullptr);
    EXPECT_EQ(FrontWindow(), nullptr);
    // Unregister before deleting, or the program would keep a pointer to a freed record.
    RegisterMainListRecord(nullptr);
    delete mainRec;
}

TEST_F(WindowTest, RedoGetPrefFallsBackToThePreferencesBlock) {
    FSSpec prefsFile = DataFile("Prefs");
    g.prefsResFile = KWOpenResFile(prefsFile);
    uint8_t block[200] = {};
    // Read big-endian, the two bytes give 1 * 256 + 2 = 258; read in little-endian order they
    // would give 513, so the expected value also checks the byte order.
    block[0] = 0x01;
    block[1] = 0x02;  // first parameter 258, stored big-endian
    ASSERT_EQ(SaveArray(g.prefsResFile, FOUR_CC("GNRL"), 3000, block, 200), noErr);  // style 0, daily
    WindowRef w = OpenChart(DataFile("NoBlock"));
    KWWindowRec* rec = GetKWWindowPtr(w);
    rec->periodicity = 1;
    // The 7 differs from the stored 258, so the check passes only if RedoGetPref really overwrites
    // the parameter.
    rec->studyParams[0] = 7;
    RedoGetPref(w);
    EXPECT_EQ(rec->studyParams[0], 258);
    CloseResFile(g.prefsResFile);
}
