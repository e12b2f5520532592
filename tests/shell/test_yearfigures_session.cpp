// The reports of the Special menu run over a copy of the demo list: no report stores a 52-week
// figure other than the one of the 366-day rule over the security's bars, and the reports that
// load a few bars leave every sidecar as it was. A split and a contract roll bring the row and
// its 52-week figures to the rewritten history at once.
#include "tests/shell/demolist_fixture.h"

#include <cmath>

#include "platform/files.h"

#include "database/datafile.h"
#include "database/rewrite.h"
#include "records/menuitems.h"
#include "foundation/prices.h"
#include "foundation/resfile.h"
#include "platform/bigendian.h"
#include "shell/menus/handlers.h"

namespace {
struct YearFigures : DemoListTest {
    struct Figures {
        float high = 0, low = 0;
    };
    // The rule, worked out here from the file's records: the highest high and lowest low of the
    // bars dated after the newest bar's date less 366 (a close-only bar counts at its close).
    Figures Rule(const SecurityRec& e) {
        const std::vector<uint8_t> b = ReadBytes(Path(listtest::Text(e.dataFile.name)));
        const int n = std::min<int>(GetI16BE(b.data()), int(b.size() / kDataRecordSize) - 1);
        const int16_t last = GetI16BE(b.data() + size_t(n) * kDataRecordSize + 16);
        Figures f{-100000.0f, 100000.0f};
        for (int i = 1; i <= n; ++i) {
            const uint8_t* r = b.data() + size_t(i) * kDataRecordSize;
            if (GetI16BE(r + 16) <= last - 366) continue;
            float high = GetF32BE(r), low = GetF32BE(r + 4);
            if (high == 0 && low == 0) high = low = GetF32BE(r + 8);
            f.high = std::max(f.high, high);
            f.low = std::min(f.low, low);
        }
        return f;
    }
    // The figures the security's sidecar stores ('STR ' 100 and 101).
    Figures Stored(const SecurityRec& e) {
        Figures f;
        FSSpec spec = e.dataFile;
        const int16_t ref = FSpOpenResFile(&spec, fsRdPerm);
        if (ref <= 0) return f;
        Str255 t;
        LoadAnyString(ref, 100, t);
        StringToFloat(t, &f.high);
        LoadAnyString(ref, 101, t);
        StringToFloat(t, &f.low);
        CloseResFile(ref);
        return f;
    }
    static bool Near(float a, float b) { return std::fabs(a - b) <= 0.0051f * std::max(1.0f, std::fabs(b) / 100); }
    static bool Analysed(const SecurityRec& e) { return e.kind != kKindGeneralMarket && e.kind != kKindNoBars; }
};
}  // namespace

TEST_F(YearFigures, TheSpecialReportsStoreOnlyTheRulesFiguresAndTheShortOnesRewriteNothing) {
    const int n = Main()->listBlock->entryCount;
    std::vector<Figures> rule(size_t(n) + 1), before(size_t(n) + 1);
    std::vector<std::vector<uint8_t>> sides(size_t(n) + 1);  // each data file's resource part
    for (int i = 1; i <= n; ++i) {
        KWReadResourcePart(&Entry(i).dataFile, &sides[size_t(i)]);
        if (Analysed(Entry(i))) rule[size_t(i)] = Rule(Entry(i)), before[size_t(i)] = Stored(Entry(i));
    }
    // The statistics report loads enough bars for the rule: it may bring the figures to it
    // and stores its analysis. Then the reports that load fewer (pivots and positions 30 bars,
    // the trade-management test a year of trading days) find nothing of theirs to store, but
    // the pivot plan the first pivot report adds.
    struct Report {
        int16_t item;
        bool rewritesNothing;
    } reports[] = {{6, false}, {11, false}, {13, true}, {12, true}, {11, true}, {6, false}};
    for (const Report& r : reports) {
        SCOPED_TRACE(r.item);
        g.autoAdvance = 1;  // no viewer
        HandleSpecialMenu(r.item);
        g.autoAdvance = 0;
        for (int i = 1; i <= n; ++i) {
            const SecurityRec& e = Entry(i);
            SCOPED_TRACE(listtest::Text(e.name));
            std::vector<uint8_t> side;
            KWReadResourcePart(&e.dataFile, &side);
            if (r.rewritesNothing) EXPECT_EQ(side, sides[size_t(i)]);
            sides[size_t(i)] = side;
            if (!Analysed(e)) continue;
            const Figures now = Stored(e), was = before[size_t(i)], want = rule[size_t(i)];
            // Unchanged, or brought to the rule; never anything else.
            EXPECT_TRUE((now.high == was.high && now.low == was.low) ||
                        (Near(now.high, want.high) && Near(now.low, want.low)))
                << "stored " << now.high << " / " << now.low << ", rule " << want.high << " / " << want.low;
            EXPECT_TRUE(Near(e.yearHigh, now.high) && Near(e.yearLow, now.low))
                << "the list shows " << e.yearHigh << " / " << e.yearLow << ", the file " << now.high << " / "
                << now.low;
            before[size_t(i)] = now;
        }
    }
    EXPECT_TRUE(texts.empty()) << texts.front();
}

TEST_F(YearFigures, SplitAndRollBringTheRowAndItsYearFiguresToTheNewHistory) {
    InstallRewriteProgress();  // as start-up installs the maintenance's routines
    struct Case {
        const char* name;
        int16_t item;
        const char* value;  // item 6: new shares, or the price adjustment
        const char* third;  // item 7: old shares, or the new contract month
        const char* month;  // the entry's contract month afterwards ("" for a stock)
    } cases[] = {
        {"Cobalt Systems", kSpecialSplitItem, "2", "1", ""},  // dated the newest bar: the bars before it halve
        {"Crude Oil", kSpecialRollItem, "1.5", "04/27", "04/27"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int16_t row = 0;
        for (int16_t r = 1; r <= Main()->listBlock->entryCount; ++r)
            if (listtest::Text(Entry(r).name) == c.name) row = r;
        ASSERT_GT(row, 0);
        Main()->listBlock->currentRow = row;
        HandleQueued();
        gSteps.push_back([&c](DialogRef d) {
            SetText(d, 6, c.value);
            SetText(d, 7, c.third);
            ClickItem(d, 1);
        });
        HandleSpecialMenu(c.item);
        const SecurityRec& e = Entry(row);
        const std::vector<uint8_t> b = ReadBytes(Path(c.name));
        const size_t n = GetI16BE(b.data());
        const float newest = GetF32BE(b.data() + n * kDataRecordSize + 8),
                    before = GetF32BE(b.data() + (n - 1) * kDataRecordSize + 8);
        EXPECT_EQ(e.last, newest);
        EXPECT_FLOAT_EQ(e.netChange, newest - before);
        EXPECT_EQ(listtest::Text(e.contractMonth), c.month);
        const Figures want = Rule(e), stored = Stored(e);
        EXPECT_TRUE(Near(e.yearHigh, want.high) && Near(e.yearLow, want.low))
            << "the list shows " << e.yearHigh << " / " << e.yearLow << ", the rule " << want.high << " / " << want.low;
        EXPECT_TRUE(Near(stored.high, want.high) && Near(stored.low, want.low))
            << "stored " << stored.high << " / " << stored.low;
        EXPECT_LE(e.yearLow, e.last);
        // What the window shows once its updates are drawn is what a whole new drawing shows.
        HandleQueued();
        const QImage shown = g.mainWindow->port.image.copy();
        Rect port;
        GetPortBounds(GetWindowPort(g.mainWindow), &port);
        (void)InvalWindowRect(g.mainWindow, &port);
        HandleQueued();
        EXPECT_TRUE(g.mainWindow->port.image == shown) << "the row on the screen is the row of the file";
    }
    ResetRewriteProgress();
    EXPECT_TRUE(texts.empty()) << texts.front();
}
