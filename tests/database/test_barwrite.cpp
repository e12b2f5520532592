// The bar writers give back only what the user changed: an unedited fund or a stock with
// filled bars saves byte-identical, an edited fund bar gets the later distributions back.
#include <gtest/gtest.h>

#include <memory>

#include "database/barwrite.h"
#include "database/datafile.h"
#include "database/dataload.h"
#include "records/windowrec.h"
#include "tests/database/datafile_fixture.h"

namespace {
using namespace dftest;

struct Loaded {
    std::unique_ptr<KWWindowRec> chart{new KWWindowRec{}};
    std::unique_ptr<BarBlock> bars{new BarBlock{}};
    explicit Loaded(const FSSpec& spec) {
        chart->bars = bars.get();
        chart->fileSpec = spec;
        EXPECT_EQ(OpnDF(spec, chart.get()), noErr);
        EXPECT_EQ(GetDailyData(chart.get()), noErr);
        DisposeDrawnLines(chart.get());
    }
};

TEST(BarWrite, UneditedBarsSaveByteIdenticalAndEditedFundBarsGetDistributionsBack) {
    ScratchHome home;
    PinGlobals();
    g.generalPrefs.adjustForDistributions = 1;
    std::vector<Bar> bars = Weekdays(6990, 5);
    bars[2].oi = 500;  // a distribution of 0.50 on the third bar
    auto v = Header(5, 0.01f, 0.01f, 2, 5, 1, 0);
    for (const Bar& b : bars) AddBar(v, b);
    WriteBytes(home.Path("Fund"), v);
    WriteSidecar(home, "Fund", {});
    {
        Loaded l(Spec(home, "Fund"));
        EXPECT_FLOAT_EQ(l.bars->close[1], 9.5f);  // the loader took the distribution off
        ASSERT_EQ(PutDailyData(l.chart.get()), noErr);
        EXPECT_EQ(ReadBytes(home.Path("Fund")), v);
        l.bars->close[1] = 20.0f;
        ASSERT_EQ(PutDailyData(l.chart.get()), noErr);
    }
    Loaded again(Spec(home, "Fund"));
    EXPECT_FLOAT_EQ(again.bars->close[1], 20.0f);
    EXPECT_FLOAT_EQ(again.bars->close[2], 10.5f);
    g.generalPrefs.adjustForDistributions = 0;

    // A stock's empty bar, filled by the loader from the close before, stays empty on disk.
    std::vector<Bar> stock = Weekdays(6990, 3);
    stock[1] = Bar{0, 0, 0, 0, stock[1].date, 0, 0};
    auto s = Header(3, 0.01f, 0.01f, 2, 1, 1, 0);
    for (const Bar& b : stock) AddBar(s, b);
    WriteBytes(home.Path("Stock"), s);
    WriteSidecar(home, "Stock", {});
    Loaded l(Spec(home, "Stock"));
    EXPECT_FLOAT_EQ(l.bars->close[2], 10.0f);
    ASSERT_EQ(PutDailyData(l.chart.get()), noErr);
    ASSERT_EQ(WriteARecord(l.chart.get(), 2), noErr);
    EXPECT_EQ(ReadBytes(home.Path("Stock")), s);
}
}  // namespace
