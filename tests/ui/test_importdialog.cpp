// The text import dialog over the compiled resources: samples of the first line beside the
// mapped field names, the map's radios and check boxes shown and kept on OK only, and the
// files it refuses (no price text, empty, not there) reported without showing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "database/textimport.h"
#include "foundation/resfile.h"
#include "platform/alerts.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "tests/database/list_fixture.h"
#include "tests/support/qt_app.h"
#include "ui/dialogkit.h"
#include "ui/importdialog.h"
#include "ui/windowprocs.h"

#include "tests/support/dialog_steps.h"

namespace {
using namespace listtest;

using namespace dialogsteps;
// The folder is made before the path is handed out, so a grab has somewhere to go on a first run;
// one that already exists is left alone. Without the environment variable the grabs land under the
// working directory.
std::string GrabPath(const char* name) {
    const char* bin = std::getenv("ORRAVEL_BINARY_DIR");
    std::filesystem::create_directories(std::string(bin ? bin : ".") + "/grabs");
    return std::string(bin ? bin : ".") + "/grabs/" + name;
}
// Whether every pixel of the rectangle is white.
bool Blank(DialogRef d, const Rect& r) {
    // Right and bottom are outside the rectangle, as in QuickDraw, so an empty rectangle counts as
    // blank.
    for (int16_t v = r.top; v < r.bottom; ++v)
        for (int16_t h = r.left; h < r.right; ++h) {
            RGBColor c;
            KWGetPixel(GetDialogPort(d), h, v, &c);
            if (c.red != 0xFFFF || c.green != 0xFFFF || c.blue != 0xFFFF) return false;
        }
    return true;
}

// Gives a test the program's resources, a preferences file of its own in the scratch folder and a
// list of the alerts raised. A test queues its steps first and then calls UTI, since the call does
// not return until the dialogs are done.
class ImportDialog : public ::testing::Test {
  protected:
    ScratchHome home;
    // Stays -1 until the open succeeds, so TearDown can tell whether there is anything to close.
    int16_t appRes = -1;
    std::vector<std::string> alerts;
    void SetUp() override {
        KWTestApp();
        PinGlobals();
        const char* bin = std::getenv("ORRAVEL_BINARY_DIR");
        appRes = KWOpenResForkFile(std::string(bin ? bin : ".") + "/bin/Orravel.rsrc", fsRdPerm);
        // A failed ASSERT here skips the test body, but TearDown still runs.
        ASSERT_GT(appRes, 0);
        g.appResFile = appRes;
        FSSpec prefs = Spec(home, "Prefs");
        FSpCreateResFile(&prefs, FOUR_CC("KSWV"), FOUR_CC("pref"), 0);
        g.prefsResFile = FSpOpenResFile(&prefs, fsRdWrPerm);
        ASSERT_NE(g.prefsResFile, -1);
        // Opening a resource file makes it the current one under the Resource Manager, so the
        // program's own is made current again after the preferences are opened.
        UseResFile(appRes);
        g.listColumnCount = 9;
        gWindowProcs.dialogIdle = RunStep;
        KWSetModalIdleLimit(40);
        // The queue is global: steps left by a test that stopped early would otherwise run in this
        // one's dialog.
        gSteps.clear();
        // Alerts are collected rather than shown, and answered with 1. The hook holds `this`, so
        // TearDown has to take it out before the fixture goes away.
        KWSetMessageBoxHook([this](const std::string& s) {
            alerts.push_back(s);
            return int16_t(1);
        });
    }
    void TearDown() override {
        KWSetMessageBoxHook(nullptr);
        KWSetModalIdleLimit(0);
        ResetWindowProcs();
        if (g.prefsResFile != -1) CloseResFile(g.prefsResFile);
        g.prefsResFile = -1;
        if (appRes > 0) CloseResFile(appRes);
    }
    // Writes the bytes exactly as given, so CR, CR LF and non-text bytes reach the importer
    // unchanged.
    FSSpec File(const std::string& name, const std::string& bytes) {
        WriteBytes(home.Path(name), std::vector<uint8_t>(bytes.begin(), bytes.end()));
        return Spec(home, name);
    }
    // Pairs are word index and value, laid over the default map; an index must be below
    // kImportMapWords, as nothing checks it. A failed ASSERT leaves this helper but not the test
    // that called it.
    void StoreMap(std::initializer_list<std::pair<int, int16_t>> changes) {
        int16_t map[kImportMapWords];
        KWDefaultImportMap(map);
        for (auto [word, value] : changes) map[word] = value;
        ASSERT_EQ(KWSaveImportMap(g.prefsResFile, map), noErr);
    }
    // An empty vector stands for a map that could not be loaded, which is how the tests see that
    // nothing was stored.
    std::vector<int16_t> StoredMap() {
        int16_t map[kImportMapWords];
        if (KWLoadImportMap(g.prefsResFile, map) != noErr) return {};
        return std::vector<int16_t>(map, map + kImportMapWords);
    }
};

// Runs two dialogs in one call: the import dialog, changed and accepted, then the question of
// where the bars go, cancelled. The stored map must show the changes all the same.
TEST_F(ImportDialog, ShowsSamplesBesideFieldsAndOKKeepsItsChoices) {
    // Column 2 shows sample 4 (text 13 + 4), column 3 a value past the 26 texts.
    StoreMap({{0, 1}, {2, 17}, {3, 40}, {13, 0}});
    FSSpec file = File("prices.txt", "1/5/04,10.5,11,10,10.75,12000\r\n1/6/04,10.7,11.2,10.1,11,9000\r\n");
    Rect thirdRow{};
    gSteps = {[&](DialogRef d) {
                  ImportRec* rec = static_cast<ImportRec*>(GetWRefCon(d));
                  ASSERT_NE(rec, nullptr);
                  // Five commas in the first line make six fields, and samples count from 1, so
                  // sample 6 is the last one, 12000.
                  EXPECT_EQ(rec->importFieldCount, 6);
                  EXPECT_EQ(rec->importDelimiter, kImportByCommas);
                  EXPECT_EQ(Text(rec->importSamples[6]), "12000");
                  EXPECT_EQ(Text(rec->importFieldNames[1]), "Date");
                  EXPECT_EQ(Text(rec->importFieldNames[12]), "Skip");
                  EXPECT_EQ(rec->ImportColumnMap[kImportColumnCountWord], 9);
                  EXPECT_EQ(rec->importFirstLineLength, 31u);  // 29 characters and CR LF
                  // Row k of either column: its box inset 5 and 1, from 15 in 20-pixel steps.
                  Rect box;
                  GetDialogItem(d, 12, nullptr, nullptr, &box);
                  EXPECT_EQ(rec->importNameRects[1].top, 15);
                  // Row 12 starts at 15 + 11 * 20 = 235 and is 15 high, which gives 250.
                  EXPECT_EQ(rec->importNameRects[12].bottom, 250);
                  EXPECT_EQ(rec->importNameRects[1].left, box.left + 5);
                  EXPECT_EQ(rec->importFrame.left, box.left - 3);
                  // The stored map decides these: word 0 is 1, so radio 6 is on and 7 off, and
                  // word 13 is 0, so box 13 is off.
                  EXPECT_EQ(GetItemState(d, 6), 1);
                  EXPECT_EQ(GetItemState(d, 7), 0);
                  EXPECT_EQ(GetItemState(d, 13), 0);
                  EXPECT_EQ(GetItemState(d, 15), 0);
                  thirdRow = rec->importNameRects[3];
                  EXPECT_TRUE(Blank(d, thirdRow));
                  EXPECT_FALSE(Blank(d, rec->importNameRects[2]));
                  EXPECT_FALSE(Blank(d, rec->importSampleRects[1]));
                  // The line has six fields, so the seventh sample row has nothing to draw.
                  EXPECT_TRUE(Blank(d, rec->importSampleRects[7]));
                  EXPECT_TRUE(KWGrabWindowToPNG(d, GrabPath("import_dialog.png").c_str()));
                  // The result is looked at in the next step, once the dialog has had the chance
                  // to handle the click.
                  ClickItem(d, 7);
              },
              [](DialogRef d) {
                  EXPECT_EQ(GetItemState(d, 6), 0);
                  EXPECT_EQ(GetItemState(d, 7), 1);
                  ClickItem(d, 15);
              },
              [](DialogRef d) { ClickItem(d, 1); },
              [&](DialogRef d) {
                  // Then the question of where the bars go, given up: nothing is written.
                  EXPECT_EQ(FieldText(d, 5), "prices") << "a new security named as the file is offered";
                  ClickItem(d, 2);
              }};
    UTI(file);
    // An empty queue shows that the second dialog came up as well, since the last step belongs to
    // it.
    EXPECT_TRUE(gSteps.empty());
    EXPECT_TRUE(alerts.empty()) << alerts.front();
    // Word 0 went from 1 to 0 by radio 7 and word 15 became 1 by check box 15. The other words
    // come back as stored, even the 40 that has no text to show.
    const std::vector<int16_t> want = {0, 1, 17, 40, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 9, 1};
    EXPECT_EQ(StoredMap(), want);
}

// No map is stored beforehand, so the dialog opens with the defaults.
TEST_F(ImportDialog, CancelStoresNothing) {
    FSSpec file = File("tabs.txt", "1/5/04\t10.5\t11\r");
    gSteps = {[](DialogRef d) {
                  ImportRec* rec = static_cast<ImportRec*>(GetWRefCon(d));
                  ASSERT_NE(rec, nullptr);
                  EXPECT_EQ(rec->importDelimiter, kImportByTabs);
                  EXPECT_EQ(GetItemState(d, 7), 1);  // the defaults: layout 0, box 13 on
                  EXPECT_EQ(GetItemState(d, 13), 1);
                  // Changes a choice, so that Cancel has something to throw away.
                  ClickItem(d, 13);
              },
              [](DialogRef d) { ClickItem(d, 2); }};
    UTI(file);
    EXPECT_TRUE(gSteps.empty());
    EXPECT_TRUE(StoredMap().empty());
}

TEST_F(ImportDialog, RefusedFilesAreReportedAndTheDialogNotShown) {
    struct {
        // Names the case in failure messages, and picks which alert text is expected.
        const char* what;
        FSSpec file;
    } cases[] = {
        {"letters", File("letters.txt", std::string(200, 'a') + std::string(300, '1'))},
        {"empty", File("empty.txt", "")},
        {"binary", File("binary", std::string("\x00\x01\x02\xff\xfe\x80", 6) + std::string(200, '\x7f'))},
        {"gone", Spec(home, "missing.txt")},
    };
    bool shown = false;
    for (const auto& c : cases) {
        alerts.clear();
        // This step should never run. If a dialog does appear, it records that and cancels, so the
        // remaining cases still get their turn. Assigning the queue anew also drops the step left
        // over from the case before.
        gSteps = {[&](DialogRef d) {
            shown = true;
            ClickItem(d, 2);
        }};
        UTI(c.file);
        EXPECT_FALSE(shown) << c.what;
        // An ASSERT, because alerts[0] is read next.
        ASSERT_EQ(alerts.size(), 1u) << c.what;
        if (std::string(c.what) == "gone")
            EXPECT_NE(alerts[0].find("could not be found"), std::string::npos) << alerts[0];
        else EXPECT_NE(alerts[0].find("price text"), std::string::npos) << c.what << ": " << alerts[0];
    }
    EXPECT_TRUE(StoredMap().empty());
}
}  // namespace
