// Screening the main list: bands and thresholds on analysis and quote fields, the survivors'
// ranking and their quote slots, a list left alone when all pass; the dialog with its defaults;
// the rank code each field hands on.
#include "tests/analysis/analysis_fixture.h"

#include <cstdlib>

#include "analysis/screening.h"

#include "platform/alerts.h"
#include "database/listedit.h"
#include "platform/pstring.h"

namespace {
// Builds a Pascal string in one of two static buffers used in turn, so both limits of a single
// call can come from here. A third call overwrites the first result, so the pointers must not be
// kept.
const uint8_t* P(const char* s) {
    static Str255 buf[2];
    static int k = 0;
    uint8_t* b = buf[k++ % 2];
    listtest::SetP(b, s);
    return b;
}
}  // namespace

// Entries count from 1. SetUp gives the list a title and a file, so a test can tell a list that
// was cut, which loses both, from one left alone.
struct ScreeningTest : AnalysisTest {
    ListBlock* List() { return Main()->listBlock; }
    SecurityRec& E(int i) { return List()->entries[i]; }
    std::vector<std::string> Order() {
        std::vector<std::string> o;
        for (int i = 1; i <= List()->entryCount; ++i) o.push_back(listtest::Text(E(i).name));
        return o;
    }
    // Entries 1..n as the Master Analysis leaves them: analysed on a day.
    void Analysed(int n) {
        // Element 0 holds the day of the last analysis, and 0 there means never analysed. Screens
        // on analysis fields skip such entries, so tests of those fields call this first.
        for (int i = 1; i <= n; ++i) E(i).alertExtras[0] = 7000;
    }
    void SetUp() override {
        AnalysisTest::SetUp();
        SetPString(Main()->title, "Stocks");
        Main()->hasFile = 1;
    }
};

TEST_F(ScreeningTest, RSIOutsideABandKeepsBothEndsRankedHighestFirst) {
    FillEntries(5);
    Analysed(5);
    const float rsi[] = {80, 50, 20, 90, 40};
    for (int i = 1; i <= 5; ++i) {
        E(i).stockAlerts[2] = rsi[i - 1];
        E(i).listIndex = int16_t(i);
    }
    // The first limit is the upper one. 80 and 90 lie above 70 and 20 lies below 30, while 50 and
    // 40 fall inside the band and drop out; ranking then gives 90, 80, 20.
    BuildListFromScreen(2, kScreenOutside, P("70"), P("30"));
    EXPECT_EQ(Order(), (std::vector<std::string>{"S4", "S1", "S3"}));
    EXPECT_EQ(listtest::Text(Main()->title), "Untitled");
    // The cut list no longer matches its file, so it turns into an untitled, modified list without
    // one.
    EXPECT_EQ(Main()->hasFile, 0);
    EXPECT_EQ(Main()->modified, 1);
    EXPECT_EQ(List()->currentRow, 0);
    EXPECT_EQ(listtest::Text(E(1).cells[g.listColumnCount - 1]), "90.00");
    for (int r = 4; r <= 5; ++r) EXPECT_EQ(E(r).name[0], 0) << "rows past the survivors are cleared";
}

TEST_F(ScreeningTest, ThresholdsOnQuoteFields) {
    FillEntries(4);
    const float last[] = {96, 90, 99, 50}, high[] = {100, 100, 100, 0};
    for (int i = 1; i <= 4; ++i) {
        E(i).last = last[i - 1];
        E(i).yearHigh = high[i - 1];
    }
    // The field is the last price in percent of the year high: 96, 90 and 99, of which only 96 and
    // 99 exceed 95. Analysed is not called, since quote fields do not need it.
    BuildListFromScreen(20, kScreenAbove, P("95"), P(""));
    EXPECT_EQ(Order(), (std::vector<std::string>{"S3", "S1"})) << "within 5 % of the year high, a year high of 0 out";
    EXPECT_FLOAT_EQ(E(1).stockAlerts[49], 99.0f) << "the field's value is kept for the ranking";
    EXPECT_EQ(listtest::Text(E(1).cells[g.listColumnCount - 1]), "99.0");
    // Inside a band, equal, not equal; texts that are no numbers read as 0.
    FillEntries(4);
    const float change[] = {1, -2, 0, 3};
    for (int i = 1; i <= 4; ++i) E(i).netChange = change[i - 1];
    // Changes of 1 and 0 lie between -1 and 2, while -2 and 3 fall outside. The two screens after
    // this one work on what is left: S1 and S3, then S3 alone with its change of 0.
    BuildListFromScreen(18, kScreenInside, P("2"), P("-1"));
    EXPECT_EQ(Order(), (std::vector<std::string>{"S1", "S3"}));
    BuildListFromScreen(18, kScreenEqual, P("abc"), P(""));
    EXPECT_EQ(Order(), (std::vector<std::string>{"S3"}));
    BuildListFromScreen(18, kScreenNotEqual, P("0"), P(""));
    EXPECT_TRUE(Order().empty()) << "no survivor: an empty list";
}

TEST_F(ScreeningTest, AllPassingLeavesListTitleAndOrder) {
    FillEntries(3);
    Analysed(3);
    for (int i = 1; i <= 3; ++i) E(i).stockAlerts[2] = float(10 * i);
    std::vector<std::string> said;
    // The hook stands in for the message box, records its text and answers 1. It refers to the
    // local vector, so it has to be removed before the test ends.
    KWSetMessageBoxHook([&](const std::string& t) {
        said.push_back(t);
        return int16_t(1);
    });
    BuildListFromScreen(2, kScreenAbove, P("5"), P(""));
    // A ranking by RSI, highest first, would have reversed the values 10, 20, 30; the unchanged
    // order shows that no sort took place.
    EXPECT_EQ(Order(), (std::vector<std::string>{"S1", "S2", "S3"}));
    EXPECT_EQ(listtest::Text(Main()->title), "Stocks");
    EXPECT_EQ(Main()->hasFile, 1);
    EXPECT_EQ(Main()->modified, 0);
    EXPECT_EQ(said, (std::vector<std::string>{"All 3 securities passed the screen; the list is unchanged."}));

    // Never analysed: the stored zeros are not compared, and the user is told why.
    for (int i = 1; i <= 3; ++i) E(i).alertExtras[0] = 0;
    said.clear();
    // The stored values are 10, 20 and 30 and none is below 5, so comparing them would have
    // emptied the list instead of leaving it as it was.
    BuildListFromScreen(2, kScreenBelow, P("5"), P(""));
    EXPECT_EQ(Order(), (std::vector<std::string>{"S1", "S2", "S3"}));
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("No analysis is stored"), std::string::npos) << said[0];
    // Only some analysed: the others have no value and do not pass.
    Analysed(2);
    said.clear();
    // S3's stored 30 is below 100 as well; only its missing analysis day keeps it out.
    BuildListFromScreen(2, kScreenBelow, P("100"), P(""));
    EXPECT_EQ(Order(), (std::vector<std::string>{"S2", "S1"})) << "ranked by RSI, highest first";
    EXPECT_TRUE(said.empty());
    BuildListFromScreen(17, kScreenAbove, P("10.5"), P(""));  // a quote field needs no analysis
    EXPECT_TRUE(said.empty());
    KWSetMessageBoxHook(nullptr);
}

// A screen of a longer list with ties puts each survivor where the list cut down to the
// survivors and then sorted would put it (the oracle: a plain selection sort by swaps, equal
// values as found), its chart chain and quote slot with it, whatever chains and cycles the
// moves make; a field without a rank code keeps the survivors in their order.
TEST_F(ScreeningTest, SurvivorsEndWhereTheCutListSortedPutsThem) {
    struct Case {
        int16_t field, op;
        const char* a;
        const char* b;
        bool sorted;
    };
    const Case cases[] = {{2, kScreenOutside, "55", "25", true},
                          {2, kScreenAbove, "15", "", true},
                          {2, kScreenBelow, "75", "", true},
                          {15, kScreenAbove, "15", "", false}};
    constexpr int kCount = 60;
    // Gives multiples of ten from 0 to 100, so 60 entries must share 11 values; entries 1 and 9
    // both get 40. The limits end in 5, so no value ever equals one.
    auto value = [](int i) { return float((i * 37 + i / 7) % 11 * 10); };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "field " << c.field << " op " << c.op);
        FillEntries(kCount);
        Analysed(kCount);
        List()->rankColumn = 0;  // none: a field without a code of its own sorts nothing
        std::vector<ChartWindowNode*> chain(kCount + 1, nullptr);
        for (int i = 1; i <= kCount; ++i) {
            // Both elements get the same value, so one oracle serves field 2 as well as field 15.
            E(i).stockAlerts[2] = E(i).stockAlerts[49] = value(i);
            E(i).listIndex = int16_t(i);
            E(i).slot = 100 + i;
            g.slotToRow[100 + i] = int16_t(i);
            // Every third entry owns a chart node. chain keeps the addresses only to compare them
            // later and does not own the nodes.
            if (i % 3 == 0) E(i).chartWindowChain = chain[size_t(i)] = new ChartWindowNode{nullptr, nullptr};
        }
        const double A = std::atof(c.a), B = std::atof(c.b);
        std::vector<int> want;
        for (int i = 1; i <= kCount; ++i) {
            const double x = value(i);
            // Anything that is neither outside nor above is the below case, so a new operator in
            // the table needs a branch here.
            const bool passes = c.op == kScreenOutside ? x > A || x < B : c.op == kScreenAbove ? x > A : x < A;
            if (passes) want.push_back(i);
        }
        for (size_t p = 0; c.sorted && p < want.size(); ++p) {
            size_t best = p;
            // The strict comparison keeps the first of equal values, but the swap can still
            // reorder ties: 50a, 50b, 90 becomes 90, 50b, 50a. A stable sort would therefore give
            // a different expected order.
            for (size_t j = p + 1; j < want.size(); ++j)
                if (value(want[j]) > value(want[best])) best = j;
            std::swap(want[p], want[best]);
        }
        BuildListFromScreen(c.field, c.op, P(c.a), P(c.b));
        std::vector<std::string> wantNames;
        for (int i : want) wantNames.push_back("S" + std::to_string(i));
        ASSERT_EQ(Order(), wantNames);
        for (size_t r = 1; r <= want.size(); ++r) {
            const int i = want[r - 1];
            EXPECT_EQ(E(int(r)).chartWindowChain, chain[size_t(i)]) << "S" << i << "'s charts go with it";
            EXPECT_EQ(g.slotToRow[100 + i], int16_t(r));
        }
        for (int r = int(want.size()) + 1; r <= kCount; ++r) {
            EXPECT_EQ(E(r).name[0], 0) << "row " << r << " is cleared";
            EXPECT_EQ(E(r).chartWindowChain, nullptr);
        }
        // The survivors still own their chart nodes, which must go before the next case fills the
        // list again.
        for (int r = 1; r <= List()->entryCount; ++r) DisposeChartChain(&E(r));
    }
}

TEST_F(ScreeningTest, KeptSlotsFollowTheirRowsAndDroppedOnesLeave) {
    FillEntries(4);
    Analysed(4);
    for (int i = 1; i <= 4; ++i) {
        E(i).slot = 10 + i;
        g.slotToRow[10 + i] = int16_t(i);
        E(i).listIndex = int16_t(10 * i);
        E(i).stockAlerts[1] = i % 2 ? 90.0f : 50.0f;
    }
    // Odd entries hold 90 and pass, even ones hold 50 and drop out. S3 moves up from row 3 to row
    // 2, so slot 13 must point to 2 and the old list indexes 10 and 30 become 1 and 2.
    BuildListFromScreen(1, kScreenAbove, P("80"), P(""));
    ASSERT_EQ(Order(), (std::vector<std::string>{"S1", "S3"}));
    EXPECT_EQ(g.slotToRow[11], 1);
    EXPECT_EQ(g.slotToRow[13], 2);
    EXPECT_EQ(g.slotToRow[12], kRemovedSlotRow);
    EXPECT_EQ(g.slotToRow[14], kRemovedSlotRow);
    EXPECT_EQ(E(1).listIndex, 1);
    EXPECT_EQ(E(2).listIndex, 2);
    EXPECT_EQ(E(3).slot, 0) << "no second row holds a kept entry's slot";
}

TEST_F(ScreeningTest, TheDialogOffersTheFieldsDefaultsAndScreens) {
    FillEntries(3);
    Analysed(3);
    const float k[] = {85, 50, 10};
    for (int i = 1; i <= 3; ++i) E(i).stockAlerts[1] = k[i - 1];
    // The step has to be queued before Screening is called, because that call returns only once
    // the dialog is finished. Item 1 accepts and item 2 cancels.
    antest::Steps().push_back([](DialogRef d) {
        EXPECT_EQ(antest::Text(d, 6), "80");
        EXPECT_EQ(antest::Text(d, 7), "20");
        EXPECT_EQ(antest::Text(d, 8), ">");
        EXPECT_EQ(antest::Text(d, 9), " OR <");
        EXPECT_FALSE(KWIsDialogItemHidden(d, 7));
        EXPECT_TRUE(KWGrabWindowToPNG(d, antest::Grab("screening294.png").c_str()));
        antest::ClickItem(d, 1);
    });
    Screening();
    // The defaults keep values above 80 or below 20, so 85 and 10 stay and 50 goes.
    EXPECT_EQ(Order(), (std::vector<std::string>{"S1", "S3"}));
    antest::Steps().push_back([](DialogRef d) { antest::ClickItem(d, 2); });
    Screening();
    EXPECT_EQ(Order(), (std::vector<std::string>{"S1", "S3"})) << "cancel changes nothing";
}

TEST(ScreenRankCode, EachFieldRanksByItsCodeAndTheStoredFieldsKeepTheList) {
    const struct {
        int16_t field, code;
    } table[] = {{1, 213},  {2, 214},  {14, 226}, {17, 92},  {18, 201}, {19, 202}, {20, 203},
                 {21, 204}, {22, 206}, {23, 207}, {24, 208}, {25, 209}, {26, 210}, {27, 211},
                 {15, 0},   {16, 0},   {28, 0},   {29, 0},   {0, 0}};
    // A code of 0 means the field has no ranking of its own.
    for (auto c : table) EXPECT_EQ(ScreenRankCode(c.field), c.code) << c.field;
}
