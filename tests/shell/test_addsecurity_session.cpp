// List > Add Security on a copy of the demo list after a click on another row: the added
// security is the row the list highlights and the current entry, so Modify Security opens it.
#include "tests/shell/demolist_fixture.h"

#include "shell/menus/handlers.h"
#include "records/menuitems.h"

namespace {
struct AddSecuritySession : DemoListTest {
    void ClickRow(int row) {
        const int pitch = std::max<int>(g.listMetrics[3], 1);
        KWTestClick(g.mainWindow->widget->content,
                    QPoint(60, 16 + (row - Main()->listBlock->topRow) * pitch + pitch / 2 + 1));
        HandleQueued();
    }
};
}  // namespace

TEST_F(AddSecuritySession, TheAddedSecurityIsTheCurrentEntryThatModifyOpens) {
    ClickRow(3);
    ASSERT_EQ(Main()->listBlock->currentRow, 3);
    const int16_t count = Main()->listBlock->entryCount;
    gSteps.push_back([](DialogRef d) {
        SetText(d, 12, "Zenith Motors");
        SetText(d, 13, "ZEN");
        ClickItem(d, 13);  // typed into the symbol field
    });
    gSteps.push_back([](DialogRef d) { ClickItem(d, 1); });  // saved; the dialog stays for the next
    gSteps.push_back([](DialogRef d) { ClickItem(d, 3); });
    HandleListMgmt(kListAddItem);  // List > Add Security
    ListBlock* list = Main()->listBlock;
    ASSERT_EQ(list->entryCount, count + 1);
    EXPECT_EQ(listtest::Text(list->entries[count + 1].name), "Zenith Motors");
    EXPECT_EQ(list->currentRow, count + 1) << "the highlighted row is the current entry";
    KWGrabWindowToPNG(g.mainWindow, Out("mainlist_after_add.png").c_str());
    std::string shown;
    gSteps.push_back([&shown](DialogRef d) {
        shown = Text(d, 12);
        ClickItem(d, 3);
    });
    HandleListMgmt(kListModifyItem);  // List > Modify Security
    EXPECT_EQ(shown, "Zenith Motors");
    EXPECT_TRUE(texts.empty()) << texts.front();
}
