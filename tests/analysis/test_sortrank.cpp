// Sort and rank of the main list: rank texts and keys by code, the selection sort's order of
// equal keys, 32-bit keys past the stored score's range, the stale-analysis alert, the pop-up and
// the codes of the column labels.
#include "tests/analysis/analysis_fixture.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include "analysis/services.h"
#include "analysis/sortrank.h"
#include "platform/alerts.h"
#include "platform/menus.h"
#include "records/resourceids.h"

namespace {
std::string Name(const SecurityRec& e) { return listtest::Text(e.name); }
}  // namespace

struct SortRankTest : AnalysisTest {
    ListBlock* List() { return Main()->listBlock; }
    SecurityRec& E(int i) { return List()->entries[i]; }
    // The rank text sits in the last column of the row.
    std::string Rank(int i) { return listtest::Text(E(i).cells[g.listColumnCount - 1]); }
    std::vector<std::string> Order() {
        std::vector<std::string> o;
        for (int i = 1; i <= List()->entryCount; ++i) o.push_back(Name(E(i)));
        return o;
    }
};

TEST_F(SortRankTest, PercentOfTheYearHighRanksWithOneDecimal) {
    FillEntries(3);
    E(1).last = 50;
    E(1).yearHigh = 0;
    E(2).last = 95;
    E(2).yearHigh = 100;
    E(3).last = 40;
    E(3).yearHigh = 50;
    // 95 of 100 gives 95.0 and 40 of 50 gives 80.0. The key counts tenths of a percent, hence the
    // stored 950.
    SortandRank(203);
    EXPECT_EQ(Order(), (std::vector<std::string>{"S2", "S3", "S1"}));
    EXPECT_EQ(Rank(1), "95.0");
    EXPECT_EQ(Rank(2), "80.0");
    EXPECT_EQ(Rank(3), ".0") << "a year high of 0 ranks after every positive value";
    EXPECT_EQ(E(1).alertExtras[49], 950);
    EXPECT_EQ(List()->rankColumn, 203);
    EXPECT_EQ(Main()->modified, 1);
}

TEST_F(SortRankTest, KeysPastTheStoredScoreStillRankInOrder) {
    FillEntries(3);
    E(1).last = 300;
    E(1).yearLow = 10;
    E(2).last = 400;
    E(2).yearLow = 10;
    E(3).last = 20;
    E(3).yearLow = 10;
    // 400 over 10 is 4000.0 percent, a key of 40000 that does not fit the 16-bit score. Cut to 16
    // bits it would turn negative and rank last, so the sort must compare the wide key and only
    // the stored score stops at 32767.
    SortandRank(204);
    EXPECT_EQ(Order(), (std::vector<std::string>{"S2", "S1", "S3"}));
    EXPECT_EQ(Rank(1), "4000.0");
    EXPECT_EQ(Rank(2), "3000.0");
    EXPECT_EQ(E(1).alertExtras[49], 32767) << "the saved score saturates";
    EXPECT_EQ(E(3).alertExtras[49], 2000);
}

TEST_F(SortRankTest, EqualKeysTakeTheFirstFoundAtEachPlace) {
    FillEntries(3);
    E(1).last = 3;
    E(2).last = 3;
    E(3).last = 5;
    // S3 wins the first place and swaps with S1, giving S3, S2, S1. The tied S2 then stays, since
    // S1 is not greater.
    SortandRank(92);
    EXPECT_EQ(Order(), (std::vector<std::string>{"S3", "S2", "S1"}));
    // Ascending by list order puts them back.
    for (int i = 1; i <= 3; ++i) E(i).listIndex = int16_t(Name(E(i))[1] - '0');
    SortandRank(109);
    EXPECT_EQ(Order(), (std::vector<std::string>{"S1", "S2", "S3"}));
}

TEST_F(SortRankTest, RankTextsByCode) {
    FillEntries(2);
    // This refers to row 1 rather than to the entry S1. Sorting may move S1 to row 2, so the loop
    // below looks its row up by name.
    SecurityRec& e = E(1);
    e.kind = 9;
    e.sector = 0;
    e.volumeChange = 12.9f;
    e.volume = 300;
    e.stockAlerts[16] = 200;
    e.stockAlerts[2] = 71.256f;
    e.stockAlerts[4] = 33.9f;
    e.volatility = 17;
    e.alertExtras[22] = 3;
    e.yearHigh = 12.5f;
    e.yearLow = 10.25f;
    e.priceFormat = 2;
    e.netChange = 1;
    e.last = 11;
    struct Case {
        int16_t code;
        std::string text;
    } cases[] = {
        {103, "Spread"}, {104, "No Sector"}, {106, "Bullish engulfing"},
        {206, "2.25"},   {209, "12"},        {210, "200"},
        {211, "150.0"},  {214, "71.25"},     {216, "33"},
        {224, "17"},     {202, "10.0"},      {93, "10.0"},
    };
    // Worked figures: 206 is 12.5 - 10.25 = 2.25; 211 is 300 of 200 in percent, 150.0; 202 is a
    // change of 1 on a previous close of 11 - 1 = 10, so 10.0. Fractions are cut, not rounded:
    // 12.9 gives 12 and 71.256 gives 71.25.
    for (const Case& c : cases) {
        SortandRank(c.code);
        int row = Name(E(1)) == "S1" ? 1 : 2;
        EXPECT_EQ(Rank(row), c.text) << c.code;
    }
    E(1).alertExtras[22] = 40;
    SortandRank(106);
    // A pattern number of 40 has no name, so a general text is shown.
    EXPECT_EQ(Rank(Name(E(1)) == "S1" ? 1 : 2), "No pattern");
    // Codes without a text leave the cell; 999 empties it and keeps the order.
    listtest::SetP(E(1).cells[g.listColumnCount - 1], "keep");
    listtest::SetP(E(2).cells[g.listColumnCount - 1], "keep");
    E(1).last = 1;
    E(2).last = 2;
    SortandRank(92);
    EXPECT_EQ(Rank(1), "keep");
    std::vector<std::string> before = Order();
    // Clearing the rank also resets rankColumn to 0.
    SortandRank(999);
    EXPECT_EQ(Order(), before);
    EXPECT_EQ(Rank(1), "");
    EXPECT_EQ(Rank(2), "");
    EXPECT_EQ(List()->rankColumn, 0);
}

TEST_F(SortRankTest, StaleAnalysisValuesBringTheAlertAfterTheSort) {
    FillEntries(3);
    List()->latestDate = 7000;
    for (int i = 1; i <= 3; ++i) {
        E(i).alertExtras[0] = 7000;
        E(i).stockAlerts[2] = float(i);
    }
    SortandRank(214);
    EXPECT_TRUE(alerts.empty()) << "all analysed since the newest bar";
    // The first sort has already put S3 in row 1 and S2 in row 2, so these are the two entries
    // made stale here and below. One stale entry of three stays quiet, two bring the alert.
    E(1).alertExtras[0] = 6999;
    SortandRank(214);
    EXPECT_TRUE(alerts.empty()) << "one out of date is not enough";
    E(2).alertExtras[0] = 6999;
    SortandRank(214);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("newest bar"), std::string::npos);
    EXPECT_EQ(Order(), (std::vector<std::string>{"S3", "S2", "S1"}));
    SortandRank(213);  // whole-number codes are not analysis values of the test
    // Two entries are still out of date, yet the count stays at 1 because code 213 does not check
    // for it.
    EXPECT_EQ(alerts.size(), 1u);
    DialogRef a = KWNewAlertDialog(kStaleAnalysisAlertID, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(KWGrabWindowToPNG(a, antest::Grab("alert310.png").c_str()));
    DisposeDialog(a);
}

TEST_F(SortRankTest, TheRankPopUpMapsItsItemsToCodes) {
    const struct {
        int16_t item, code;
    } table[] = {{1, 103},  {5, 107},  {6, 206},  {7, 209}, {9, 211}, {10, 213},
                 {21, 224}, {23, 226}, {24, 999}, {0, 0},   {25, 0}};
    // The second argument is the number of items. The last item gives 999, which clears the rank,
    // and numbers outside 1 to 24 give 0.
    for (auto c : table) EXPECT_EQ(RankCodeOfItem(c.item, 24), c.code) << c.item;
    MenuRef m = GetMenu(kRankMenuID);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(CountMenuItems(m), 24);
    g.menuRankPopUp = m;
    g.lastClickPoint = Point{200, 300};
    // HandleRankPopUp does not return while the menu is open, so the choice is scheduled
    // beforehand and made from within the menu's event loop.
    QTimer::singleShot(100, [] {
        QMenu* menu = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) menu = m;
        ASSERT_NE(menu, nullptr);
        menu->grab().save(QString::fromStdString(antest::Grab("rankmenu114.png")));
        // Actions count from 0 and menu items from 1, so index 1 is item 2, whose code is 104.
        menu->actions().at(1)->trigger();
        menu->close();
    });
    EXPECT_EQ(HandleRankPopUp(), 104);
    // The global pointer is cleared before the menu is disposed of, so it never refers to a dead
    // menu.
    g.menuRankPopUp = nullptr;
    DisposeMenu(m);
}

TEST(ColumnSortCode, EachColumnCodeGivesItsRankCode) {
    const struct {
        int16_t column, code;
    } table[] = {{1, 101},   {2, 92},    {7, 97},    {8, 207},   {9, 208},   {10, 203},  {11, 204},
                 {12, 102},  {103, 103}, {105, 105}, {106, 202}, {107, 209}, {108, 203}, {110, 205},
                 {998, 107}, {999, 999}, {0, 0},     {13, 0},    {102, 0},   {111, 0},   {997, 0}};
    // Several columns may share a code, as 10 and 108 both give 203, so a column cannot be
    // recovered from its code. Columns without a sort give 0.
    for (auto c : table) EXPECT_EQ(AdjustControlPart4App(c.column), c.code) << c.column;
}
