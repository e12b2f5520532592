// Menu enabling on the program's loaded bar: an empty main list against a filled one, the
// chart styles that allow no study, and the Size items offered again on the next pass.
#include <gtest/gtest.h>

#include <memory>

#include "database/listblock.h"
#include "database/listwindow.h"
#include "platform/menus.h"
#include "records/globals.h"
#include "shell/menus/menubar.h"
#include "records/windowrec.h"
#include "tests/shell/shellfixture.h"

namespace {
struct Enabling : MenuBarFixture {
    std::unique_ptr<KWWindowRec> main{new KWWindowRec{}};
    std::unique_ptr<ListBlock> block{new ListBlock()};
    void SetUp() override {
        MenuBarFixture::SetUp();
        main->windowKind = kindMainList;
        main->listBlock = block.get();
        RegisterMainListRecord(main.get());
    }
    void TearDown() override {
        RegisterMainListRecord(nullptr);
        MenuBarFixture::TearDown();
    }
    static bool On(MenuRef m, int16_t item) { return IsMenuItemEnabled(m, item) != 0; }
    // Every item of the menu off (its title is not looked at).
    static bool AllOff(MenuRef m) {
        for (int16_t i = 1; i <= CountMenuItems(m); ++i)
            if (On(m, i)) return false;
        return CountMenuItems(m) > 0;
    }
    static bool AllOn(MenuRef m) {
        for (int16_t i = 1; i <= CountMenuItems(m); ++i)
            if (!On(m, i)) return false;
        return CountMenuItems(m) > 0;
    }
};
}  // namespace

TEST_F(Enabling, AnEmptyListDisablesSavingExportAndTheListCommands) {
    const int16_t listItems[] = {3, 6, 8, 9, 10, 12, 13, 16};
    for (int entries : {0, 3}) {
        SCOPED_TRACE(entries);
        block->entryCount = entries;
        main->modified = 1;
        AdjustMenusMain();
        bool any = entries > 0;
        EXPECT_TRUE(On(g.menuFile, 5));
        EXPECT_EQ(On(g.menuFile, 6), any);  // Save
        EXPECT_EQ(On(g.menuFile, 7), any);  // Save As
        EXPECT_TRUE(On(g.menuFile, 12));
        EXPECT_EQ(On(g.menuFile, 13), any);
        for (int16_t i : listItems) EXPECT_EQ(On(g.menuListManagement, i), any) << i;
        EXPECT_FALSE(On(g.menuListManagement, 14));
        EXPECT_EQ(AllOn(GetMenuHandle(kSortSecondID)), any);
        EXPECT_EQ(AllOn(GetMenuHandle(kRankPopUpID)), any);
        EXPECT_EQ(AllOff(GetMenuHandle(kSortSecondID)), !any);
        EXPECT_EQ(AllOff(GetMenuHandle(kRankPopUpID)), !any);
        EXPECT_TRUE(AllOff(g.menuAnalysis));
        for (int16_t i : {1, 2, 3}) EXPECT_FALSE(On(g.menuWindows, i));
        EXPECT_TRUE(On(g.menuFont, 0));
        EXPECT_FALSE(On(g.menuStyle, 0));
        EXPECT_TRUE(On(g.menuSize, 0));
    }
    // A filled list that is saved: Save off, Save As on.
    main->modified = 0;
    AdjustMenusMain();
    EXPECT_FALSE(On(g.menuFile, 6));
    EXPECT_TRUE(On(g.menuFile, 7));
}

TEST_F(Enabling, ChartStylesWithoutStudiesDisableEveryAnalysisItem) {
    for (int16_t style = 0; style <= 16; ++style) {
        for (uint8_t volume : {0, 1}) {
            AdjustMenusGraph(volume, style);
            bool none = style == 3 || style == 14 || style == 15;
            if (none) {
                EXPECT_TRUE(AllOff(g.menuAnalysis)) << style;
                continue;
            }
            for (int16_t i = 1; i <= CountMenuItems(g.menuAnalysis); ++i)
                EXPECT_EQ(On(g.menuAnalysis, i), i != 15 || volume) << style << "/" << i;
        }
    }
    // Edit: everything but items 1 and 3; Save off, Save As on.
    AdjustMenusGraph(1, 1);
    EXPECT_FALSE(On(g.menuEdit, 1));
    EXPECT_FALSE(On(g.menuEdit, 3));
    EXPECT_TRUE(On(g.menuEdit, 2));
    EXPECT_FALSE(On(g.menuFile, 6));
    EXPECT_TRUE(On(g.menuFile, 7));
}

TEST_F(Enabling, SizeItemsTurnedOffComeBackOnTheNextPassThatAllowsThem) {
    ASSERT_GE(CountMenuItems(g.menuSize), 9);
    DisableMenuItem(g.menuSize, 8);  // what a small or large text size does
    DisableMenuItem(g.menuSize, 9);
    AdjustMenusNoWindow();  // a pass that turns the whole Size menu off leaves the items alone
    EXPECT_FALSE(On(g.menuSize, 0));
    AdjustMenusMain();
    EXPECT_TRUE(On(g.menuSize, 0));
    EXPECT_TRUE(AllOn(g.menuSize));
    DisableMenuItem(g.menuSize, 8);
    AdjustMenusText();
    EXPECT_TRUE(On(g.menuSize, 8));
}

// The monitor's pass after a list is read again changes nothing on the bar.
TEST_F(Enabling, TheMonitorsPassLeavesEveryItemAsItWas) {
    block->entryCount = 3;
    AdjustMenusMain();
    auto states = [] {
        std::vector<std::string> out;
        for (MenuRef m : {g.menuFile, g.menuListManagement, GetMenuHandle(kSortSecondID), GetMenuHandle(kRankPopUpID)})
            for (int16_t i = 1; i <= CountMenuItems(m); ++i) {
                Str255 text;
                GetMenuItemText(m, i, text);
                out.push_back(std::string(reinterpret_cast<char*>(text + 1), text[0]) + (On(m, i) ? " on" : " off"));
            }
        return out;
    };
    const std::vector<std::string> before = states();
    ASSERT_FALSE(before.empty());
    AdjustMenusMonitor();
    EXPECT_EQ(states(), before);
}
