// Recent lists: new items on top, a known file moved up without a new alias, names made
// distinct by their folder, a failed alias store that leaves the table alone, and a clearing
// that frees what the items held.
#include <gtest/gtest.h>

#include "database/recent.h"
#include "platform/aliases.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "tests/database/list_fixture.h"

using namespace listtest;

class RecentTest : public ::testing::Test {
  protected:
    ScratchHome home;
    FSSpec prefs;
    void SetUp() override {
        ForgetRecentItems();
        prefs = Spec(home, "Prefs");
        FSpCreate(&prefs, FOUR_CC("KSWV"), FOUR_CC("pref"), 0);
        FSpCreateResFile(&prefs, FOUR_CC("KSWV"), FOUR_CC("pref"), 0);
        g.prefsResFile = FSpOpenResFile(&prefs, fsRdWrPerm);
        ASSERT_NE(g.prefsResFile, -1);
        ASSERT_TRUE(KWResFileWritable(g.prefsResFile));
    }
    void TearDown() override {
        ForgetRecentItems();
        CloseResFile(g.prefsResFile);
        g.prefsResFile = -1;
    }
    OSErr Open(const FSSpec& list) {
        Handle alias = nullptr;
        EXPECT_EQ(NewAlias(nullptr, &list, &alias), noErr);
        return UpdateRecentMenu(alias, list, g.recentListAliases + 1, nullptr, kRecentListMax);
    }
    std::string Item(int i) {
        Str255 t;
        GetRecentItemText(g.recentListAliases + 1, int16_t(i), t);
        return Text(t);
    }
};

TEST_F(RecentTest, TopMoveAndDistinctNames) {
    std::filesystem::create_directories(home.Path("Other"));
    FSSpec a = WriteListFile(home, "Alpha", ListHeader(0));
    FSSpec b = WriteListFile(home, "Beta", ListHeader(0));
    FSSpec a2 = WriteListFile(home, "Other/Alpha", ListHeader(0));
    ASSERT_EQ(Open(a), noErr);
    ASSERT_EQ(Open(b), noErr);
    UseResFile(g.prefsResFile);
    int16_t aliases = Count1Resources(FOUR_CC("alis"));
    ASSERT_EQ(Open(a), noErr);  // already known: moved to the top, no new alias
    EXPECT_EQ(Item(1), "Alpha");
    EXPECT_EQ(Item(2), "Beta");
    UseResFile(g.prefsResFile);
    EXPECT_EQ(Count1Resources(FOUR_CC("alis")), aliases);
    ASSERT_EQ(Open(a2), noErr);
    EXPECT_EQ(Item(1), "Alpha-Other");
    EXPECT_EQ(CountRecentItems(g.recentListAliases + 1), 3);
}

TEST_F(RecentTest, FullMenuDropsTheOldestAndItsAlias) {
    for (int i = 0; i < 21; ++i) ASSERT_EQ(Open(WriteListFile(home, "L" + std::to_string(i), ListHeader(0))), noErr);
    EXPECT_EQ(CountRecentItems(g.recentListAliases + 1), 20);
    EXPECT_EQ(Item(1), "L20");
    EXPECT_EQ(Item(20), "L1");
    UseResFile(g.prefsResFile);
    EXPECT_EQ(Count1Resources(FOUR_CC("alis")), 20);
}

TEST_F(RecentTest, FailedStoreLeavesTheTable) {
    ASSERT_EQ(Open(WriteListFile(home, "Kept", ListHeader(0))), noErr);
    Handle before = g.recentListAliases[1];
    int16_t prefsRef = g.prefsResFile;
    g.prefsResFile = -1;
    EXPECT_NE(Open(WriteListFile(home, "New", ListHeader(0))), noErr);
    g.prefsResFile = prefsRef;
    EXPECT_EQ(CountRecentItems(g.recentListAliases + 1), 1);
    EXPECT_EQ(Item(1), "Kept");
    EXPECT_EQ(g.recentListAliases[1], before);
    EXPECT_EQ(g.recentListAliases[2], nullptr);
}

// Clearing the menu frees the aliases it held and empties their slots: nothing of the old
// items is left for the next list opened to be shifted over.
TEST_F(RecentTest, ClearingTheMenuFreesItsAliases) {
    ASSERT_EQ(Open(WriteListFile(home, "Alpha", ListHeader(0))), noErr);
    ASSERT_EQ(Open(WriteListFile(home, "Beta", ListHeader(0))), noErr);
    ClearRecentMenu(nullptr, kListFileType);
    EXPECT_EQ(CountRecentItems(g.recentListAliases + 1), 0);
    EXPECT_EQ(g.recentListAliases[1], nullptr);
    EXPECT_EQ(g.recentListAliases[2], nullptr);
}
