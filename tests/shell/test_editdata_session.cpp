// List > Edit Data on a copy of the demo list, typed into and closed as a user does: both Next
// and Done write the typed close into the security's newest bar, and the entry's row in the
// main list shows it with its change and percentage change from the bar before.
#include "tests/shell/demolist_fixture.h"

#include "database/datafile.h"
#include "foundation/prices.h"
#include "platform/bigendian.h"
#include "shell/menus/handlers.h"
#include "ui/editdata.h"
#include "records/menuitems.h"

namespace {
struct EditDataSession : DemoListTest {
    void TearDown() override {
        if (DialogRef d = g.editDataDialog) {
            delete GetKWWindowPtr(d);
            DisposeDialog(d);
            g.editDataDialog = nullptr;
        }
        DemoListTest::TearDown();
    }
    // The close of a data file's newest record (back = 1: the one before), read from the file.
    float NewestClose(const SecurityRec& e, size_t back = 0) {
        const std::vector<uint8_t> bytes = ReadBytes(Path(listtest::Text(e.dataFile.name)));
        const size_t n = GetI16BE(bytes.data()) - back;
        return GetF32BE(bytes.data() + n * kDataRecordSize + 8);
    }
    static bool RowShows(const SecurityRec& e, const std::string& text) {
        for (const Str255& cell : e.cells)
            if (listtest::Text(cell) == text) return true;
        return false;
    }
};
}  // namespace

TEST_F(EditDataSession, NextAndDoneBothWriteTheTypedCloseAndTheRowShowsIt) {
    struct Case {
        int16_t button;
        const char* typed;
        bool stays;
    } cases[] = {
        {1, "123.25", true},  // Next: written, the next entry shown
        {2, "77.75", false},  // Done: written, the dialog hidden
    };
    int16_t row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Main()->listBlock->currentRow = row;
        HandleListMgmt(kListEditDataItem);  // List > Edit Data
        DialogRef d = g.editDataDialog;
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(IsWindowVisible(d));
        SecurityRec& e = Entry(row);
        const int32_t bars = e.barCount;
        SelectDialogItemText(d, 6, 0, 255);
        for (const char* p = c.typed; *p; ++p)
            KWTestKey(d->widget->content, *p == '.' ? Qt::Key_Period : Qt::Key(Qt::Key_0 + (*p - '0')), Qt::NoModifier,
                      QString(QChar(*p)));
        HandleQueued();
        EXPECT_EQ(Text(d, 6), c.typed);
        ClickItem(d, c.button);
        HandleQueued();
        float want = 0;
        Str255 t;
        listtest::SetP(t, c.typed);
        StringToFloat(t, &want);
        EXPECT_EQ(NewestClose(e), want);
        EXPECT_EQ(e.barCount, bars) << "the newest bar edited, none added";
        EXPECT_EQ(e.last, want);
        Str255 shown;
        FloatToString(want, e.priceFormat, shown);
        EXPECT_TRUE(RowShows(e, listtest::Text(shown))) << listtest::Text(shown);
        // The change and its percentage both count from the close of the bar before.
        const float previous = NewestClose(e, 1);
        EXPECT_FLOAT_EQ(e.netChange, want - previous);
        FloatToString((want - previous) / previous * 100.0f, 2, shown);
        EXPECT_EQ(listtest::Text(e.cells[kCellPercent]), listtest::Text(shown)) << "% Chg";
        EXPECT_EQ(IsWindowVisible(d), c.stays);
        ++row;
    }
    EXPECT_TRUE(texts.empty()) << texts.front();
}
