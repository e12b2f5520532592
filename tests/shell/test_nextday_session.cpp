// What a trader finds on coming back to the program: the minutes the last session stored chart
// at once, without a new session; a chart closed with its studies opens again with them, also
// after Master Analysis has closed every window, while another security's chart still opens
// with the default template's studies.
#include "records/studyrec.h"  // before Qt, whose keywords clash with record field names
#include "tests/shell/session_fixture.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/listwindow.h"
#include "records/securityrec.h"
#include "ui/windows.h"

namespace {
// The front chart's studies, as "p<kind>" for panes and "o<kind>" for overlays.
std::string Studies(const KWWindowRec* c) {
    std::string s;
    for (int k = 1; k < kPaneSlots; ++k)
        if (c->underStudies[k]) s += "p" + std::to_string(k) + " ";
    for (int k = 0; k < kPaneSlots; ++k)
        if (c->overStudies[k]) s += "o" + std::to_string(k) + " ";
    return s;
}

int16_t RowNamed(const char* name) {
    ListBlock* b = MainListBlock();
    for (int16_t r = 1; b && r <= b->entryCount; ++r)
        if (std::string(reinterpret_cast<const char*>(b->entries[r].name + 1), b->entries[r].name[0]) == name) return r;
    return 0;
}
}  // namespace

// Steps that each wait for their condition: a step runs its action once the condition holds
// and the steps after it wait for theirs; the run ends when the last has run or time is up.
struct Awaited {
    std::function<bool()> ready;
    std::function<void()> action;
};
std::vector<std::function<void()>> AwaitEach(std::vector<Awaited> list, int turns) {
    auto at = std::make_shared<size_t>(0);
    auto all = std::make_shared<std::vector<Awaited>>(std::move(list));
    std::vector<std::function<void()>> steps;
    for (int i = 0; i < turns; ++i)
        steps.push_back([at, all] {
            if (*at >= all->size()) return SessionRun::EndScript();
            Awaited& a = (*all)[*at];
            if (a.ready && !a.ready()) return;
            ++*at;
            a.action();
        });
    return steps;
}

TEST_F(SessionRun, AChartOpensAgainWithTheStudiesItClosedWith) {
    int16_t cobalt = 0, acme = 0;
    std::string template_, chosen, reopened, afterMaster, other;
    auto frontStudies = [] { return FrontKind() == kindChart ? Studies(Front()) : std::string("no chart"); };
    auto chart = [] { return FrontKind() == kindChart; };
    auto noChart = [] { return FrontKind() != kindChart; };
    auto openRow = [](const int16_t* row) {
        return [row] {
            SelectWindow(g.mainWindow);
            OpenRowChart(*row);
        };
    };
    bool reportShown = false;
    std::vector<std::function<void()>> steps = AwaitEach(
        {
            {nullptr,
             [&] {
                 cobalt = RowNamed("Cobalt Systems");
                 acme = RowNamed("Acme Industries");
                 ASSERT_GT(cobalt, 0);
                 ASSERT_GT(acme, 0);
                 OpenRowChart(cobalt);
             }},
            {chart,
             [&] {
                 template_ = frontStudies();
                 // Eight studies switched from the Analysis menu, panes and overlays.
                 for (const char* item : {"RSI", "MACD", "CCI", "Bull and Bear", "Moving Averages", "Keltner Channels",
                                          "Parabolics", "Cycles"})
                     EXPECT_TRUE(Choose("Analysis", item)) << item;
             }},
            {[&] { return chart() && frontStudies() != template_; },
             [&] {
                 chosen = frontStudies();
                 EXPECT_TRUE(Choose("File", "Close"));
             }},
            {noChart, openRow(&cobalt)},
            {chart,
             [&] {
                 reopened = frontStudies();
                 EXPECT_TRUE(Choose("Special", "Master Analysis"));
             }},
            {[] { return FrontKind() == kindReportViewer; },
             [&] {
                 reportShown = true;
                 openRow (&cobalt)();
             }},
            {chart,
             [&] {
                 afterMaster = frontStudies();
                 openRow (&acme)();
             }},
            {[&] { return chart() && Front()->fileSpec.name[1] == 'A'; }, [&] { other = frontStudies(); }},
        },
        200);
    ASSERT_EQ(Script(steps, 150), 0);
    ASSERT_FALSE(chosen.empty()) << "the Analysis menu changed no study";
    EXPECT_EQ(reopened, chosen) << "closed and opened again";
    EXPECT_TRUE(reportShown) << "Master Analysis showed its report";
    EXPECT_EQ(afterMaster, chosen) << "after Master Analysis closed the windows";
    EXPECT_EQ(other, template_) << "another security's chart opens with the default studies";
}

// The store a session leaves beside its list (the demo's prepared week of minutes): after a
// start, F1 opens the five-minute chart of the selected security on those days, and the
// One-Minute chart its minutes, with no session started.
TEST_F(SessionRun, TheMinutesTheLastSessionStoredChartAtStart) {
    namespace fs = std::filesystem;
    for (const char* f : {"Intraday1", "._Intraday1"})
        if (!fs::exists(appFolder + "/Demo Data/" + f))
            fs::copy_file(BuildDir() + "/bin/" + f, appFolder + "/Demo Data/" + f);
    int16_t acme = 0;
    int16_t fiveBars = 0, oneBars = 0, firstDay = 0, lastDay = 0, fivePeriod = 0;
    std::vector<std::function<void()>> steps = AwaitEach(
        {
            {nullptr,
             [&] {
                 acme = RowNamed("Acme Industries");
                 ASSERT_GT(acme, 0);
                 ASSERT_EQ(g.quoteMonitorOn, 0);
                 MainListBlock()->currentRow = acme;
                 Key(Qt::Key_F1);
             }},
            {[] { return FrontKind() == kindChart; },
             [&] {
                 const KWWindowRec* c = Front();
                 fivePeriod = c->periodicity;
                 fiveBars = c->lastBar;
                 if (c->lastBar >= 1) firstDay = c->bars->date[1], lastDay = c->bars->date[c->lastBar];
                 Grab(FrontWindow(), "nextday_f1_chart.png");
                 EXPECT_TRUE(Choose("File", "Close"));
             }},
            {[] { return FrontWindow() == g.mainWindow; },
             [&] {
                 MainListBlock()->currentRow = acme;
                 EXPECT_TRUE(Choose("Charts", "One-Minute Chart"));
             }},
            {[] { return FrontKind() == kindChart; }, [&] { oneBars = Front()->lastBar; }},
        },
        100);
    ASSERT_EQ(Script(steps, 150), 0);
    EXPECT_TRUE(alerts.empty()) << alerts.front();
    EXPECT_EQ(fivePeriod, 5) << "F1 opened the five-minute chart";
    EXPECT_GE(fiveBars, 5 * 390 / 5 - 2) << "the five stored sessions in five-minute bars";
    EXPECT_GT(lastDay, firstDay) << "bars of more than one stored day";
    EXPECT_GE(oneBars, 1000) << "the One-Minute chart of the stored minutes";
}
