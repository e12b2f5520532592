// Every item of every menu of the program's loaded bar: the routing table sends each to the
// handler its menu names with the item or code it should get, choosing it runs without a
// status of its own, and a menu the bar does not route answers "not available".
#include <gtest/gtest.h>

#include "platform/dialogs.h"

#include <string>

#include "foundation/status.h"
#include "platform/menus.h"
#include "platform/dialogs.h"
#include "platform/navservices.h"
#include "platform/print.h"
#include "records/globals.h"
#include "shell/menus/menubar.h"
#include "tests/shell/shellfixture.h"

namespace {
struct Expect {
    std::string name;
    int32_t first, second;
};

// The study code of Analysis items, written out rather than computed.
int16_t StudyCode(int16_t item) {
    static const int16_t codes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17, 18, 21, 19, 15, 16};
    return item <= 16 ? codes[item] : int16_t(item + 8);
}

// The handler a choice of (menu, item) should reach and what it is given; empty name: the
// choice is refused with 1027.
Expect Route(int16_t id, int16_t item) {
    switch (id) {
        case kAppleMenuID: return {"HandleOurTextMessage", 128, 0};
        case kFileMenuID: return {"HandleFileMenu", item, 0};
        case kEditMenuID: return {item <= 5 ? "HandleEditMenu" : "HandleSetup", item, 0};
        case kChartsMenuID:
        case kBarsMenuID:
        case kCandlesMenuID:
        case kCloseLineMenuID:
        case kPointFigureMenuID: return {"Charts", id, item};
        case kAnalysisMenuID:
            return item == 32 ? Expect{"Calculator", 0, 0}
                              : Expect{"HandleAnalysisMenu", kAnalysisMenuID, StudyCode(item)};
        case kWindowsMenuID: return {"HandleWindowsMenu", item, 0};
        case kListMenuID:
            return item == 16   ? Expect{"Screening", 0, 0}
                   : item == 19 ? Expect{"AutoAuditDialog", 0, 0}
                                : Expect{"HandleListMgmt", item, 0};
        case kSpecialMenuID: return {item == 8 ? "OptionChains" : "HandleSpecialMenu", item, 0};
        case kInfoMenuID:
            return {"HandleOurTextMessage", item == 2 ? 132 : 131, 0};  // Getting Started, Keyboard Shortcuts
        case kAnalysisSub1ID: return {"HandleAnalysisMenu", 103, item + 8};
        case kAnalysisSub2ID: return {"HandleAnalysisMenu", 104, item + 11};
        case kRecentListsID: return {"RecentLists", item, 0};
        case kRecentLayoutsID: return {"RecentLayouts", item, 0};
        case kSortFirstID: return {"SortandRank", item + 100, 0};
        case kSortSecondID: return {"SortandRank", item + 200, 0};
        case kFibonacciID:
        case kGannID: return {"HandleFibGann", id, item};
        case kSizeMenuID: return {"HandleSizeMenu", item, 0};
        case kStyleMenuID: return {"HandleStyleMenu", item, 0};
        case kFontMenuID: return {"HandleFontsMenu", item, 0};
        case kGeneralMarketID: return {"HandleGMMenu", item, 0};
        case kHelpMenuID: return {"LaunchAHelper", int32_t(FOUR_CC("KSWh")), 0};
        default: return {"", 0, 0};
    }
}

struct MenuTable : MenuBarFixture {
    void SetUp() override {
        MenuBarFixture::SetUp();
        // The File menu's commands are real: every file dialog they open is cancelled.
        KWSetNavHook([](const KWNavRequest&, std::string*) { return false; });
        KWSetModalIdleLimit(5);  // the set-up items run their dialogs: each gives up at once
        KWSetPrintHooks([](KWPageFormat*) { return false; }, [](KWPrintSettings*, std::string*) { return false; });
    }
    void TearDown() override {
        KWSetPrintHooks(nullptr, nullptr);
        KWSetModalIdleLimit(0);
        KWSetNavHook(nullptr);
        MenuBarFixture::TearDown();
    }
};
}  // namespace

TEST_F(MenuTable, EveryItemOfTheBarIsRoutedToItsHandlerOrIsNotAvailable) {
    // Every menu the application's resources hold, the bar's and the submenus start-up inserts.
    const int16_t ids[] = {kAppleMenuID,    kFileMenuID,      kEditMenuID,      kChartsMenuID,      kAnalysisMenuID,
                           kWindowsMenuID,  kListMenuID,      kSpecialMenuID,   kInfoMenuID,        kHelpMenuID,
                           kBarsMenuID,     kCandlesMenuID,   kCloseLineMenuID, kPointFigureMenuID, kAnalysisSub1ID,
                           kAnalysisSub2ID, kSortFirstID,     kSortSecondID,    kRankPopUpID,       kFibonacciID,
                           kGannID,         kGeneralMarketID, kRecentLayoutsID, kRecentListsID,     kSpareMenuID,
                           kFontMenuID,     kSizeMenuID,      kStyleMenuID};
    int chosen = 0;
    for (int16_t id : ids) {
        MenuRef m = GetMenuHandle(id);
        ASSERT_NE(m, nullptr) << "menu " << id << " is not loaded";
        for (int16_t item = 1; item <= CountMenuItems(m); ++item) {
            if (id == kFileMenuID && item == kFileQuitItem) continue;  // chosen last, below
            const KWMenuCommand got = KWMenuRoute(id, item);
            OSErr status = KWMenuChoice((int32_t(id) << 16) | uint16_t(item));
            Expect want = Route(id, item);
            if (want.name.empty()) {
                EXPECT_STREQ(got.name, "") << id << "/" << item;
                EXPECT_EQ(status, errNotAvailable) << id << "/" << item;
                continue;
            }
            EXPECT_EQ(got.name, want.name) << id << "/" << item;
            EXPECT_EQ(got.first, want.first) << id << "/" << item;
            EXPECT_EQ(got.second, want.second) << id << "/" << item;
            // A handler's own refusal is reported by the handler; the choice's status is 0 or 1027,
            // or for Help the word that no help program is installed.
            EXPECT_TRUE(status == noErr || status == errNotAvailable ||
                        (id == kHelpMenuID && status == errNoHelpProgram))
                << id << "/" << item << ": " << status;
            ++chosen;
        }
    }
    EXPECT_GT(chosen, 200);
    EXPECT_GE(CountMenuItems(g.menuAnalysis), 32);
    for (auto [item, code] : {std::pair{13, 21}, {14, 19}, {17, 25}, {31, 39}})
        EXPECT_EQ(KWMenuRoute(kAnalysisMenuID, int16_t(item)).second, code) << item;
    // The application menu's items and File > Quit end the run.
    for (int16_t id : {kApplicationMenuID, kFileMenuID}) {
        g.quitRequested = 0;
        const int16_t item = id == kFileMenuID ? kFileQuitItem : 3;
        EXPECT_STREQ(KWMenuRoute(id, item).name, "HandleFileMenu");
        EXPECT_EQ(KWMenuRoute(id, item).first, kFileQuitItem);
        EXPECT_EQ(KWMenuChoice((int32_t(id) << 16) | item), noErr);
        EXPECT_EQ(g.quitRequested, 1) << id;
    }
    for (int16_t id : {int16_t(1), int16_t(100), int16_t(109), int16_t(118), int16_t(126), int16_t(-1)}) {
        EXPECT_STREQ(KWMenuRoute(id, 1).name, "") << id;
        EXPECT_EQ(KWMenuChoice((int32_t(id) << 16) | 1), errNotAvailable) << id;
    }
}
