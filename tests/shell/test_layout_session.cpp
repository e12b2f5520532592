// Layouts used as a user uses them with the feed stopped: a layout saved with a minutes chart
// joins Windows > Recent Layouts, and chosen there it opens that chart again from the list's
// intraday store, as F1 opens it.
#include "tests/shell/session_fixture.h"

#include <filesystem>

#include "charts/chartdefs.h"
#include "platform/navservices.h"
#include "records/menuitems.h"
#include "records/periodicity.h"
#include "records/resourceids.h"

namespace {
std::vector<std::string> RecentLayouts() {
    std::vector<std::string> v;
    for (int16_t i = 1; i + 2 <= CountMenuItems(g.menuRecentLayouts); ++i) {  // its Clear item and line last
        Str255 t;
        GetMenuItemText(g.menuRecentLayouts, i, t);
        v.push_back(std::string(reinterpret_cast<char*>(t + 1), t[0]));
    }
    return v;
}
int16_t DemoRow(const char* name) {
    const ListBlock* list = MainListBlock();
    for (int16_t r = 1; list && r <= list->entryCount; ++r) {
        const uint8_t* n = list->entries[r].name;
        if (std::string(reinterpret_cast<const char*>(n + 1), n[0]) == name) return r;
    }
    return 0;
}
bool FrontIsMinutesChart() {
    return SessionRun::FrontKind() == kindChart && IsIntraday(SessionRun::Front()->periodicity);
}
}  // namespace

TEST_F(SessionRun, ALayoutSavedWithAMinutesChartReopensOfflineFromRecentLayouts) {
    const std::string saved = home.Path("Minutes Layout");
    KWSetNavHook([&](const KWNavRequest& request, std::string* path) {
        *path = saved;
        return request.save;  // only the save asks for a file
    });
    std::vector<std::string> recent;
    int16_t minutesPerBar = 0;
    const int status = Script({
        [] {
            ASSERT_FALSE(g.feedConnected);
            const int16_t row = DemoRow("Acme Industries");
            ASSERT_GT(row, 0);
            MainListBlock()->currentRow = row;
            Key(Qt::Key_F1);  // the 5-minute chart, from the minutes the store holds
        },
        Until([] { return AtRest() && FrontIsMinutesChart(); }, "the 5-minute chart of Acme Industries"),
        [&] {
            minutesPerBar = Front()->minutesPerBar;
            EXPECT_TRUE(Choose("Windows", "Save Layout…"));
        },
        Until([&] { return AtRest() && std::filesystem::exists(saved); }, "the layout file"),
        [&] {
            recent = RecentLayouts();
            ASSERT_FALSE(recent.empty()) << "Recent Layouts lists the saved layout";
            EXPECT_EQ(recent[0], "Minutes Layout");
            HandleMenuChoice((int32_t(kRecentLayoutsID) << 16) | 1);  // its first item
        },
        Until([] { return AtRest() && FrontIsMinutesChart(); }, "the layout's 5-minute chart"),
        [&] {
            EXPECT_EQ(Front()->minutesPerBar, minutesPerBar);
            EXPECT_GT(Front()->loadedBars, 0) << "the chart holds the stored minutes";
            int charts = 0;
            for (WindowRef w = g.firstWindow; w; w = GetKWWindowPtr(w)->nextWindow)
                if (GetKWWindowPtr(w)->windowKind == kindChart) ++charts;
            EXPECT_EQ(charts, 1) << "the recent layout closed the windows before it opened its own";
        },
    });
    KWSetNavHook(nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(alerts.empty()) << alerts.front();
}
