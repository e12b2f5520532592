// Setting a price alert as Getting Started tells the user: a click in a chart's top right
// corner, above its price scale, opens the alert levels of its security; the levels typed there
// are the entry's and its data file's, and Alt-click right of the prices shows them at once.
#include "tests/shell/session_fixture.h"

#include "foundation/resfile.h"
#include "platform/bigendian.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/textedit.h"
#include "tests/support/dialog_steps.h"

TEST_F(SessionRun, AClickAboveTheChartsPriceScaleSetsItsAlertLevels) {
    std::string help, title;
    bool chart = false, dialog = false;
    float upper = 0, lower = 0, storedUpper = 0, storedLower = 0, shownUpper = 0, shownLower = 0;
    int16_t shownMode = -1;
    int status =
        Script({
                   [&] { EXPECT_TRUE(Choose("Info", "Getting Started")); },
                   [&] {
                       KWWindowRec* r = Front();
                       if (r && r->textEdit) help.assign(r->textEdit->text.begin(), r->textEdit->text.end());
                       Key(Qt::Key_W, Qt::ControlModifier);
                   },
                   [&] { OpenRowChart(1); },
                   [&] {
                       chart = FrontKind() == kindChart;
                       ASSERT_TRUE(chart);
                       const KWWindowRec* c = Front();
                       // The corner: right of the plot, above its top.
                       KWTestClick(FrontWindow()->widget->content,
                                   QPoint((c->plotRight + c->contentWidth) / 2, c->plotTop / 2));
                   },
                   [&] {  // runs in the alerts dialog's own loop
                       DialogRef d = FrontWindow();
                       dialog = d && KWIsDialog(d);
                       ASSERT_TRUE(dialog);
                       Str255 t;
                       GetWTitle(d, t);
                       title.assign(reinterpret_cast<char*>(t + 1), t[0]);
                       dialogsteps::PutField(d, 4, "100.5");   // lower level
                       dialogsteps::PutField(d, 5, "130.25");  // upper level
                   },
                   [&] { dialogsteps::ClickItem(FrontWindow(), 2); },  // Done
                   [&] {
                       const SecurityRec& e = MainListBlock()->entries[1];
                       upper = e.upperAlert, lower = e.lowerAlert;
                       FSSpec spec = e.dataFile;
                       const int16_t ref = FSpOpenResFile(&spec, fsRdPerm);
                       uint8_t block[28] = {0};
                       if (ref > 0 && LoadArray(ref, kGNRLType, sizeof block, 1997, block) == noErr)
                           storedLower = GetF32BE(block), storedUpper = GetF32BE(block + 4);
                       if (ref > 0) CloseResFile(ref);
                       const KWWindowRec* c = Front();
                       ASSERT_EQ(c->windowKind, kindChart);
                       KWTestClick(FrontWindow()->widget->content,
                                   QPoint((c->plotRight + c->contentWidth) / 2, (c->plotTop + c->paneTop[0]) / 2),
                                   Qt::AltModifier);
                   },
                   [&] {
                       const KWWindowRec* c = Front();
                       shownMode = c->pivotMode;
                       shownUpper = c->pivotLevels[5], shownLower = c->pivotLevels[6];
                       Grab(FrontWindow(), "alert_levels_shown.png");
                   },
               },
               250);
    EXPECT_EQ(status, 0);
    for (const char* words : {"price alert", "top right corner", "above its price scale"})
        EXPECT_NE(help.find(words), std::string::npos) << words << "\n" << help;
    EXPECT_TRUE(chart);
    EXPECT_TRUE(dialog);
    EXPECT_NE(title.find("Acme Industries"), std::string::npos) << title;
    EXPECT_EQ(lower, 100.5f);
    EXPECT_EQ(upper, 130.25f);
    EXPECT_EQ(storedLower, 100.5f);
    EXPECT_EQ(storedUpper, 130.25f);
    // Alt-click right of the prices then shows the levels just set as lines on the chart.
    EXPECT_EQ(shownMode, 2);
    EXPECT_EQ(shownUpper, 130.25f);
    EXPECT_EQ(shownLower, 100.5f);
}
