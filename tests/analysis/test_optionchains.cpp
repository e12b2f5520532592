// The option-chains window on data files made here: the strike ladder, expiration dates,
// the put rows' implied volatility, flat and unreadable histories; with a grab of dialog 403.
#include "tests/analysis/analysis_fixture.h"

#include <cmath>

#include "analysis/optionchains.h"
#include "analysis/optionmodel.h"
#include "foundation/moneytext.h"
#include "platform/datetime.h"
#include "platform/quickdraw.h"
#include "shell/menus/find.h"
#include "shell/start/mainloop.h"
#include "platform/events.h"
#include "platform/windows.h"

#include <QApplication>
#include <QLocale>
#include <QMenu>
#include <QTimer>
#include "platform/windowwidget.h"

namespace {
DayNumber Day(int16_t y, int16_t m, int16_t d) {
    DateTimeRec r{};
    r.year = y;
    r.month = m;
    r.day = d;
    int64_t s = 0;
    DateToSeconds(&r, &s);
    return DayNumber(s / 86400 - kDay1904);
}
std::vector<float> Closes(int n, float last, float swing) {
    std::vector<float> c;
    for (int i = 0; i < n; ++i) c.push_back(last + (i % 2 ? swing : -swing));
    c.back() = last;
    return c;
}
bool Figure(const std::string& t) { return t.find("nan") == std::string::npos && t.find("inf") == std::string::npos; }
}  // namespace

struct OptionChainsTest : AnalysisTest {
    DialogRef Open(const std::string& name, const std::vector<float>& closes) {
        OptionChains(antest::CloseFile(home, name, closes));
        return g.optionChainsDialog;
    }
};

TEST_F(OptionChainsTest, TheLadderStartsBelowTheLastCloseOnAMultipleOfFive) {
    g.today = Day(2026, 3, 10);
    DialogRef d = Open("Acme", Closes(300, 47.30f, 2.0f));
    ASSERT_NE(d, nullptr);
    for (int16_t k = 0; k < 5; ++k) EXPECT_EQ(antest::Text(d, int16_t(21 + k)), std::to_string(40 + 5 * k)) << k;
    EXPECT_EQ(antest::Text(d, 66), "47.30");
    EXPECT_EQ(antest::Text(d, 71), "5.0") << "the default rate of the resources";
    EXPECT_EQ(GetItemState(d, 19), kOptionCall);
    for (int16_t item = 26; item <= 65; ++item) {
        if (item >= 31 && item <= 40) continue;  // market prices to type; no target, no later date
        EXPECT_FALSE(antest::Text(d, item).empty()) << item;
        EXPECT_TRUE(Figure(antest::Text(d, item))) << item;
    }
    for (int16_t item = 36; item <= 40; ++item) EXPECT_EQ(antest::Text(d, item), "") << item;
    Str255 title;
    GetWTitle(d, title);
    EXPECT_EQ(listtest::Text(title), "Option Chains: Acme");
    // The expiration: the Saturday after March's third Friday (the 20th in 2026).
    EXPECT_EQ(FieldDate(d, 68), Day(2026, 3, 21));
    EXPECT_EQ(antest::Text(d, 69), std::to_string(Day(2026, 3, 21) - g.today + 1));
    EXPECT_EQ(GetItemState(d, 74), 3);
    // Choosing March again means next year's March.
    GetExpiration(d, 1);
    EXPECT_EQ(FieldDate(d, 68), Day(2027, 3, 20));
    SetControlItemValue(d, 74, 1);
    GetExpiration(d, 1);
    EXPECT_EQ(FieldDate(d, 68), Day(2027, 1, 16)) << "a month already past: next year";
    SetControlItemValue(d, 74, 6);
    GetExpiration(d, 1);
    EXPECT_EQ(FieldDate(d, 68), Day(2026, 6, 20));
    // After this month's expiration, mode 0 takes the next month.
    g.today = Day(2026, 12, 24);
    GetExpiration(d, 0);
    EXPECT_EQ(FieldDate(d, 68), Day(2027, 1, 16));
    EXPECT_EQ(GetItemState(d, 74), 1);
    g.today = Day(2026, 3, 10);
    GetExpiration(d, 0);
    antest::SetText(d, 67, "52");
    CalculateCalls(d, 0.3, 2, 0.01f);
    EXPECT_TRUE(KWGrabWindowToPNG(d, antest::Grab("optionchains403.png").c_str()));
}

TEST_F(OptionChainsTest, ACloseOfEightEmptiesTheZeroStrikeRow) {
    DialogRef d = Open("Penny", Closes(50, 8.0f, 0.5f));
    ASSERT_NE(d, nullptr);
    for (int16_t item = 21; item <= 61; item = int16_t(item + 5)) EXPECT_EQ(antest::Text(d, item), "") << item;
    EXPECT_EQ(antest::Text(d, 22), "5");
    EXPECT_EQ(antest::Text(d, 25), "20");
    EXPECT_FALSE(antest::Text(d, 26 + 1).empty());
}

TEST_F(OptionChainsTest, APutRowsImpliedVolatilityMeetsItsMarketPrice) {
    DialogRef d = Open("Puts", Closes(300, 100.0f, 3.0f));
    ASSERT_NE(d, nullptr);
    SetControlItemValue(d, 19, kOptionPut);
    SetControlItemValue(d, 75, 2);
    antest::SetText(d, 66, "100");
    antest::SetText(d, 21, "100");
    antest::SetText(d, 69, "365");
    antest::SetText(d, 68, "");  // the day count as typed
    antest::SetText(d, 71, "5");
    const double market = GetValue(100, 100, 365, 0.2, 5, kOptionPut);
    antest::SetText(d, 31, "5.57");
    CalculateCalls(d, 0.35, 2, 0.01f);
    float shown = FieldPrice(d, 26);
    // The search stops at the first hundredth past the market price (0.19): a step is worth
    // about 0.38 of value here.
    EXPECT_NEAR(shown, market, 0.4) << "valued at the implied volatility, near the market price";
    EXPECT_NEAR(shown, GetValue(100, 100, 365, 0.19, 5, kOptionPut), 0.011);  // shown truncated
    EXPECT_LT(shown, GetValue(100, 100, 365, 0.35, 5, kOptionPut) - 2) << "not at the historical one";
}

TEST_F(OptionChainsTest, AFlatHistoryPricesWithoutFailedFigures) {
    DialogRef d = Open("Flat", std::vector<float>(120, 50.0f));
    ASSERT_NE(d, nullptr);
    antest::SetText(d, 67, "55");
    antest::SetText(d, 70, "");
    CalculateCalls(d, 0.0, 2, 0.0f);  // no volatility, no tick: the searches still end
    for (int16_t item = 20; item <= 65; ++item) EXPECT_TRUE(Figure(antest::Text(d, item))) << item;
    EXPECT_EQ(antest::Text(d, 20), "0.00");
    const int days = FieldWhole(d, 69);
    EXPECT_NEAR(FieldPrice(d, 26), 50 - 40 * std::exp(-0.05 * days / 365.0), 0.011)
        << "strike 40: the discounted intrinsic value";
    // Damaged inputs: text, a huge price, a negative day count.
    antest::SetText(d, 66, "1e30");
    antest::SetText(d, 68, "x");
    antest::SetText(d, 69, "-40");
    antest::SetText(d, 22, "abc");
    antest::SetText(d, 71, "%");
    CalculateCalls(d, 0.4, 2, 0.01f);
    for (int16_t item = 20; item <= 65; ++item) EXPECT_TRUE(Figure(antest::Text(d, item))) << item;
    EXPECT_EQ(antest::Text(d, 22), "") << "a strike that is no number empties its row";
}

TEST_F(OptionChainsTest, AnUnreadableDataFileShowsItsErrorAndLeavesTheFieldsEmpty) {
    FSSpec bad{};
    KWFSSpecFromPath(home.Path("Missing"), &bad);
    OptionChains(bad);
    DialogRef d = g.optionChainsDialog;
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(alerts.size(), 1u);
    for (int16_t item = 20; item <= 70; ++item) EXPECT_EQ(antest::Text(d, item), "") << item;
    // Opening it again retries the file.
    OptionChains(bad);
    EXPECT_EQ(alerts.size(), 2u);
    // Then a good one fills the fields.
    Open("Good", Closes(30, 20.0f, 1.0f));
    EXPECT_EQ(antest::Text(d, 21), "10");
}

TEST_F(OptionChainsTest, MoneyTextFollowsTheFormatOfTheResources) {
    Str255 out;
    FloatToDollars(1234.5f, out);
    const std::string shown = listtest::Text(out);
    EXPECT_NE(shown.find("1,234.50"), std::string::npos) << shown;
    EXPECT_LE(shown.size(), 12u);
    FloatToDollars(-98765432.25f, out);
    EXPECT_LE(out[0], 12) << "cut to 12 characters";
    // Without the application's resources there is no format: two decimals, nothing else.
    CloseResFile(g.appResFile);
    FloatToDollars(1234.5f, out);
    EXPECT_EQ(listtest::Text(out), "1234.50");
    g.appResFile = KWOpenResForkFile(std::string(getenv("ORRAVEL_BINARY_DIR")) + "/bin/Orravel.rsrc", 1);
    ASSERT_NE(g.appResFile, -1);
}

// The currency sign stands where the locale's own amounts have it; a locale with no currency
// of its own, as a bare C locale, writes dollars with the sign in front.
TEST_F(OptionChainsTest, TheCurrencySignStandsWhereTheLocalePutsIt) {
    const QLocale saved;
    struct Case {
        QLocale locale;
        const char* shown;
    };
    const Case cases[] = {
        {QLocale::c(), "$5,611.00"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "$5,611.00"},
        {QLocale(QLocale::German, QLocale::Germany), "5.611,00\xDB"},  // the euro sign in Mac Roman
    };
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        Str255 out;
        FloatToDollars(5611.0f, out);
        EXPECT_EQ(listtest::Text(out), c.shown) << c.locale.name().toStdString();
    }
    QLocale::setDefault(saved);
}

namespace {
// Picks item `index` (0-based) of the pop-up menu that a click is about to open.
void ChooseFromPopUp(int index) {
    QTimer::singleShot(100, [index] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) {
                m->actions().at(index)->trigger();
                m->close();
            }
    });
}
EventRecord ClickOn(DialogRef d, int16_t item) {
    Rect r;
    GetDialogItem(d, item, nullptr, nullptr, &r);
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(d);
    Point p{int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2)};
    LocalToGlobal(&p);
    SetPort(saved);
    EventRecord e{};
    e.what = mouseDown;
    e.where = p;
    return e;
}
}  // namespace

TEST_F(OptionChainsTest, SwitchingSidesKeepsEachSidesMarketPricesAndTarget) {
    DialogRef d = Open("Sides", Closes(300, 100.0f, 3.0f));
    ASSERT_NE(d, nullptr);
    for (int16_t k = 1; k <= 5; ++k) antest::SetText(d, int16_t(30 + k), "1." + std::to_string(k));
    antest::SetText(d, 67, "104");
    ChooseFromPopUp(1);
    EventRecord click = ClickOn(d, 19);
    EXPECT_TRUE(ModelessEventHandler(&click));
    EXPECT_EQ(GetItemState(d, 19), kOptionPut);
    EXPECT_EQ(antest::Text(d, 21), "110") << "the strikes run the other way for puts";
    for (int16_t item = 31; item <= 35; ++item) EXPECT_EQ(antest::Text(d, item), "") << item;
    EXPECT_EQ(antest::Text(d, 67), "");
    antest::SetText(d, 31, "9.9");
    ChooseFromPopUp(0);
    click = ClickOn(d, 19);
    EXPECT_TRUE(ModelessEventHandler(&click));
    EXPECT_EQ(GetItemState(d, 19), kOptionCall);
    EXPECT_EQ(antest::Text(d, 21), "90");
    for (int16_t k = 1; k <= 5; ++k) EXPECT_EQ(antest::Text(d, int16_t(30 + k)), "1." + std::to_string(k)) << k;
    EXPECT_EQ(antest::Text(d, 67), "104");
    // And the puts' own price came back with them.
    ChooseFromPopUp(1);
    click = ClickOn(d, 19);
    ModelessEventHandler(&click);
    EXPECT_EQ(antest::Text(d, 31), "9.9");
}

// The dialog's close box hides it for the next opening, as every modeless dialog's does: it is
// no pooled window for a chart to take, and its items are whole when it opens again.
TEST_F(OptionChainsTest, ClosedByItsCloseBoxItOpensAgainWhole) {
    g.today = Day(2026, 3, 10);
    DialogRef d = Open("Acme", Closes(300, 47.30f, 2.0f));
    ASSERT_NE(d, nullptr);
    const int16_t poolTop = g.windowPoolTop;
    KWPostPartHit(d, inGoAway, Point{0, 0});
    EventRecord ev{};
    while (GetNextEvent(mDownMask, &ev)) HandleEvent(&ev);
    EXPECT_FALSE(IsWindowVisible(d));
    EXPECT_EQ(g.windowPoolTop, poolTop);
    EXPECT_EQ(Open("Beta", Closes(300, 61.0f, 2.0f)), d);
    EXPECT_EQ(GetItemState(d, 19), kOptionCall);
    EXPECT_EQ(antest::Text(d, 21), "55");
}
