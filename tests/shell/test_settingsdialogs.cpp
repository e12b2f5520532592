// The settings dialogs run over data files of a scratch folder and the main list, driven by
// steps from the modal filter's idle hook: study parameters, chart display, general and
// market-view preferences, colours, the next-security step, and grabs to look at.
#include "records/studyrec.h"  // before Qt, whose signals macro its field names

#include <cmath>
#include <deque>
#include <functional>
#include <limits>

#include "charts/settings.h"
#include "database/listwindow.h"
#include "platform/alerts.h"
#include "platform/bigendian.h"
#include "platform/dialogs.h"
#include "shell/menus/handlers.h"
#include "shell/settings/prefs.h"
#include "shell/settings/settingsdialogs.h"
#include "tests/shell/mainlist_fixture.h"
#include "ui/colorprefs.h"
#include "ui/dialogkit.h"
#include "ui/popupmenus.h"
#include "shell/menus/menubar.h"
#include "platform/menus.h"
#include "records/resourceids.h"
#include "ui/windowprocs.h"

#include <QWidget>

#include "platform/windowwidget.h"

namespace {
using Step = std::function<void(DialogRef)>;
// Steps still to run, oldest first. A test fills this before it calls the dialog routine, and its
// last step has to click an item that closes the dialog, since the routine returns only after
// that.
std::deque<Step> gSteps;

// Runs one step per idle call. The clicks a step makes are handled after it returns, so what a
// click did can be checked in the following step at the earliest.
void RunStep() {
    if (gSteps.empty()) return;
    Step step = std::move(gSteps.front());
    // The step leaves the queue before it is called, so an idle call made from inside the step
    // would go on to the next one instead of running this one again.
    gSteps.pop_front();
    step(FrontWindow());
}

// Str255 keeps its length in byte 0 and its characters from byte 1 on, hence t + 1 and t[0].
std::string ItemText(DialogRef d, int16_t item) {
    Str255 t;
    GetDialogItemText(d, item, t);
    return std::string(reinterpret_cast<char*>(t + 1), t[0]);
}
// Puts the text straight into the item, with no key events. Tests that need the dialog to notice
// an edit click an item afterwards.
void SetText(DialogRef d, int16_t item, const std::string& text) {
    Str255 t;
    listtest::SetP(t, text);
    SetDialogItemText(d, item, t);
}
// Clicks the middle of the item's rectangle, so the tests hold for any layout that keeps the item
// numbers.
void Click(DialogRef d, int16_t item) {
    Rect r;
    GetDialogItem(d, item, nullptr, nullptr, &r);
    KWTestClick(d->widget->content, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
}
// A pop-up item set to a value as if chosen from its menu (the click is handled after the
// step, so the value waits for it).
int16_t gPopUpValue = 0;
// There is one pending value for all controls, so a step can make one choice. A second Choose in
// the same step would overwrite the first value before its click is handled.
void Choose(DialogRef d, int16_t item, int16_t value) {
    gPopUpValue = value;
    Click(d, item);
}
// Saves a picture of the dialog for a person to look at. The test checks that the grab succeeded,
// not what it shows. ORRAVEL_BINARY_DIR must be set; mkdir -p makes the grabs folder on first use
// and accepts one that exists.
std::string Grab(DialogRef d, const char* name) {
    std::string dir = std::string(getenv("ORRAVEL_BINARY_DIR")) + "/grabs";
    std::system(("mkdir -p '" + dir + "'").c_str());
    std::string path = dir + "/" + name;
    EXPECT_TRUE(KWGrabWindowToPNG(d, path.c_str()));
    return path;
}

struct SettingsDialogs : MainListTest {
    // Message box texts in the order they came up. The hook set in SetUp answers each with 1, so
    // no alert waits for a user.
    std::vector<std::string> alerts;
    void SetUp() override {
        MainListTest::SetUp();
        ASSERT_EQ(InitMainWindow(), noErr);
        // Drops the events queued while the main window was set up, so the first dialog starts
        // with an empty queue.
        FlushEvents(everyEvent, 0);
        gSteps.clear();
        gWindowProcs.dialogIdle = RunStep;
        KWSetModalIdleLimit(40);
        // Stands in for the user's tracking of a pop-up: the tracked control takes whatever value
        // Choose left in gPopUpValue.
        KWSetControlTrackHook([](ControlRef, ControlPartCode) { return gPopUpValue; });
        KWSetMessageBoxHook([this](const std::string& t) {
            alerts.push_back(t);
            return int16_t(1);
        });
        // Both start at their first choice, so a test that picks another value sees a change.
        g.generalPrefs.defaultPeriodicity = 1;
        g.generalPrefs.chartStyleChoice = 1;
    }
    // The hooks and the idle procedure go before the base class takes its windows down, so nothing
    // closed there can run a leftover step. Clearing the queue also drops the steps a failed test
    // never reached.
    void TearDown() override {
        KWSetModalIdleLimit(0);
        KWSetControlTrackHook(nullptr);
        gWindowProcs.dialogIdle = nullptr;
        KWSetPopUpMousePath(nullptr, 0);
        gSteps.clear();
        MainListTest::TearDown();
    }
    // Entries named as given, each with a data file of its own; the first current.
    void Entries(const std::vector<std::pair<std::string, int16_t>>& named) {
        // Entries count from 1: named[0] goes to entries[1], and entries[0] is left alone. The
        // names also name the data files, so two entries of one test need different names.
        ListBlock* b = Main()->listBlock;
        b->entryCount = int16_t(named.size());
        for (size_t i = 0; i < named.size(); ++i) {
            SecurityRec& e = b->entries[i + 1];
            listtest::SetP(e.name, named[i].first);
            e.kind = named[i].second;
            e.priceFormat = 2;
            e.dataFile = DataFile(named[i].first);
        }
        b->currentRow = 1;
    }
    // Reads a block back from the file itself, to check what was saved and not what the dialog
    // held. The words start at -999, a value no test expects, so a word the load left untouched
    // stands out.
    static std::vector<int16_t> StudyBlock(const FSSpec& f, int16_t id) {
        std::vector<int16_t> v(100, -999);
        int16_t ref = KWOpenResFile(f);
        EXPECT_EQ(LoadStudyParams(ref, id, v.data()), noErr) << id;
        CloseResFile(ref);
        return v;
    }
    // Writes the words big-endian, two bytes each, as the resource stores them. v needs at least
    // 100 words. A smaller byte count stores a cut-off block: 150 bytes keep words 0 to 74.
    static void PutStudyBlock(const FSSpec& f, int16_t id, const std::vector<int16_t>& v, int32_t bytes = 200) {
        int16_t ref = KWOpenResFile(f);
        uint8_t raw[200];
        for (int i = 0; i < 100; ++i) PutU16BE(raw + 2 * i, uint16_t(v[size_t(i)]));
        EXPECT_EQ(SaveArray(ref, FOUR_CC("GNRL"), id, raw, bytes), noErr);
        CloseResFile(ref);
    }
    // Reads the six floats of a display block. In the tests below, value 0 belongs to item 8,
    // value 2 to item 7, and value 5 has no item.
    static std::vector<float> DisplayBlock(const FSSpec& f, int16_t id) {
        std::vector<float> v(6, -1);
        int16_t ref = KWOpenResFile(f);
        EXPECT_EQ(LoadDisplayBlock(ref, id, v.data()), noErr);
        CloseResFile(ref);
        return v;
    }
    static void PutDisplayBlock(const FSSpec& f, int16_t id, const std::vector<float>& v) {
        int16_t ref = KWOpenResFile(f);
        EXPECT_EQ(SaveDisplayBlock(ref, id, v.data()), noErr);
        CloseResFile(ref);
    }
    // Opens a chart and then overwrites its style, periodicity, kind and price format, so a test
    // gets the combination it needs whatever the file says. The chart is left in front.
    WindowRef Chart(const FSSpec& f, int16_t style = 0, int16_t period = 1, int16_t kind = 1) {
        WindowRef w = OpenChart(f);
        KWWindowRec* c = GetKWWindowPtr(w);
        c->chartStyle = style;
        c->periodicity = period;
        c->securityKind = kind;
        c->priceFormat = 2;
        SelectWindow(w);
        return w;
    }
};

// Study parameters.

TEST_F(SettingsDialogs, StudyBlockMissingShowsTheDefaultsWithTheirReplacementsAndDoneSavesThem) {
    Entries({{"Alpha", 1}});
    FSSpec f = Main()->listBlock->entries[1].dataFile;
    gSteps = {[](DialogRef d) {
        EXPECT_EQ(GetWRefCon(d), nullptr);
        Str255 t;
        GetWTitle(d, t);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(t + 1), t[0]), "Study Parameters: Alpha");
        EXPECT_EQ(ItemText(d, 29), "1.50");
        EXPECT_EQ(ItemText(d, 30), "2.00");
        EXPECT_EQ(ItemText(d, 42), "14");
        EXPECT_EQ(GetItemState(d, 4), 1);
        EXPECT_EQ(GetItemState(d, 5), 1);
        Grab(d, "dialog132_study.png");
        Click(d, 2);
    }};
    EXPECT_TRUE(SetAPrefs(f));
    // Widths are stored as hundredths: the 1.50 shown in item 29 is 150 in word 11, and the 2.00
    // in item 30 is 200 in word 27. The file had no block before, so these words come from Done.
    std::vector<int16_t> v = StudyBlock(f, 3000);
    EXPECT_EQ(v[11], 150);
    EXPECT_EQ(v[27], 200);
    EXPECT_EQ(v[28], 200);
    EXPECT_EQ(v[36], 14);
    // An empty queue proves the step ran; without a dialog its checks would have been skipped
    // unnoticed.
    EXPECT_TRUE(gSteps.empty());
}

TEST_F(SettingsDialogs, StoredWidthsShowAsHundredthsAndTypedDecimalsAreTruncated) {
    Entries({{"Alpha", 1}});
    FSSpec f = Main()->listBlock->entries[1].dataFile;
    // A fill that differs from the values set below, so each of those can be told from its
    // neighbours.
    std::vector<int16_t> stored(100, 7);
    stored[11] = 30;  // below 50: replaced by 150
    stored[28] = 275;
    stored[66] = 0;  // out of range: 66 and 67 both take 69
    stored[67] = 2;
    stored[69] = 3;
    stored[90] = 1234;  // no item shows it: kept as stored
    PutStudyBlock(f, 3000, stored);
    gSteps = {[](DialogRef d) {
        EXPECT_EQ(ItemText(d, 29), "1.50");
        EXPECT_EQ(ItemText(d, 31), "2.75");
        EXPECT_EQ(GetItemState(d, 66), 3);
        EXPECT_EQ(GetItemState(d, 67), 3);
        // Item 30 is word 27: 1.234 is 123.4 hundredths, stored as 123.
        SetText(d, 30, "1.234");
        SetText(d, 7, "-5");  // zero and negative periods stay as typed
        Click(d, 2);
    }};
    EXPECT_TRUE(SetAPrefs(f));
    std::vector<int16_t> v = StudyBlock(f, 3000);
    EXPECT_EQ(v[11], 150);
    EXPECT_EQ(v[27], 123);
    EXPECT_EQ(v[28], 275);
    EXPECT_EQ(v[66], 3);
    EXPECT_EQ(v[67], 3);
    EXPECT_EQ(v[1], -5);
    EXPECT_EQ(v[90], 1234);
}

TEST_F(SettingsDialogs, APeriodicityChangeSavesTheEditsUnderTheOldIdFirst) {
    Entries({{"Alpha", 1}});
    FSSpec f = Main()->listBlock->entries[1].dataFile;
    // Two different fills show which block the dialog is displaying: 60 is daily, 80 is weekly.
    std::vector<int16_t> daily(100, 60), weekly(100, 80);
    PutStudyBlock(f, 3000, daily);
    PutStudyBlock(f, 3001, weekly);
    gSteps = {[](DialogRef d) {
                  EXPECT_EQ(ItemText(d, 7), "60");
                  SetText(d, 7, "21");
                  Click(d, 8);  // an edit
              },
              [](DialogRef d) { Choose(d, 4, 2); },
              [](DialogRef d) {
                  EXPECT_EQ(GetItemState(d, 4), 2);
                  EXPECT_EQ(ItemText(d, 7), "80");
                  Click(d, 6);
              }};
    EXPECT_TRUE(SetAPrefs(f));
    // By the time the dialog closes it holds the weekly values, so 21 under 3000 can only have
    // been written at the change of periodicity.
    EXPECT_EQ(StudyBlock(f, 3000)[1], 21);
    EXPECT_EQ(StudyBlock(f, 3001)[1], 80);
}

TEST_F(SettingsDialogs, ANumberThatDoesNotFitIsRefusedAndTheDialogStays) {
    Entries({{"Alpha", 1}});
    FSSpec f = Main()->listBlock->entries[1].dataFile;
    PutStudyBlock(f, 3000, std::vector<int16_t>(100, 60));
    gSteps = {[](DialogRef d) {
                  // 65540 is beyond a 16-bit word and would wrap to 4 (65540 - 65536) if it were
                  // simply cut down.
                  SetText(d, 7, "65540");
                  Click(d, 8);
              },
              [](DialogRef d) { Click(d, 2); },
              [](DialogRef d) {
                  // This step runs in the same dialog, so Done was refused. The focus has moved to
                  // the field at fault, to show the user which number to correct.
                  EXPECT_EQ(pCurrentField, 7);
                  EXPECT_EQ(GetDialogKeyboardFocusItem(d), 7);
                  // 400.5 is 40050 hundredths, more than the 32767 a word can hold. Item 7 is
                  // right by now, so the next refusal must point to item 30.
                  SetText(d, 30, "400.5");  // beyond 327.67
                  SetText(d, 7, "4");
                  Click(d, 2);
              },
              [](DialogRef d) {
                  EXPECT_EQ(GetDialogKeyboardFocusItem(d), 30);
                  SetText(d, 30, "3.5");
                  Click(d, 2);
              }};
    EXPECT_TRUE(SetAPrefs(f));
    EXPECT_EQ(StudyBlock(f, 3000)[1], 4);
    EXPECT_EQ(StudyBlock(f, 3000)[27], 350);
    EXPECT_TRUE(gSteps.empty());
}

TEST_F(SettingsDialogs, AllWritesTheShownSecurityTheListFileAndEveryEntryAndOpenChartsTakeIt) {
    Entries({{"Alpha", 1}, {"Beta", 1}, {"Gamma", 7}});
    ListBlock* b = Main()->listBlock;
    FSSpec list = DataFile("Tech List");
    // The list counts as saved in a file, which gives All a list file to write to as well.
    Main()->hasFile = 1;
    Main()->fileSpec = list;
    // The open chart belongs to Beta while the dialog is opened for Alpha, so the checks on it
    // show that All reaches charts of other securities.
    WindowRef w = Chart(b->entries[2].dataFile);
    KWWindowRec* c = GetKWWindowPtr(w);
    // A study marked as computed and a recorded picture are what the chart has cached. Both must
    // be dropped when the parameters change, or the chart would go on showing results of the old
    // ones.
    c->underStudies[1] = new StudyRec{};
    c->underStudies[1]->computedFrom = 5;
    c->picture = OpenPicture(&c->bounds);
    ClosePicture();
    FrontWindow();
    SelectWindow(g.mainWindow);
    gSteps = {[](DialogRef d) {
        SetText(d, 7, "-9");
        // The absolute value of -32768 is 32768, one more than a word holds, so the chart gets
        // 32767 while the files keep -32768 as typed.
        SetText(d, 10, "-32768");
        Click(d, 3);
    }};
    EXPECT_TRUE(SetAPrefs(b->entries[1].dataFile));
    // Gamma is of kind 7, which gets no study dialog of its own, yet All writes its file too.
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(StudyBlock(b->entries[i].dataFile, 3000)[1], -9) << i;
    EXPECT_EQ(StudyBlock(list, 3000)[1], -9);
    EXPECT_EQ(c->studyParams[1], 9);  // charts take each value as its absolute value
    EXPECT_EQ(c->studyParams[2], 32767);
    EXPECT_EQ(StudyBlock(list, 3000)[2], -32768);
    EXPECT_EQ(c->underStudies[1]->computedFrom, 0);
    EXPECT_EQ(c->picture, nullptr);
}

TEST_F(SettingsDialogs, NextSavesAnEditAndMovesToTheNextSecurity) {
    Entries({{"Alpha", 1}, {"Beta", 1}});
    ListBlock* b = Main()->listBlock;
    gSteps = {[](DialogRef d) {
                  SetText(d, 7, "33");
                  Click(d, 7);
              },
              [](DialogRef d) { Click(d, 1); },
              [](DialogRef d) {
                  Str255 t;
                  GetWTitle(d, t);
                  EXPECT_EQ(std::string(reinterpret_cast<char*>(t + 1), t[0]), "Study Parameters: Beta");
                  Click(d, 2);  // the defaults shown count as changed: saved too
              }};
    EXPECT_TRUE(SetAPrefs(b->entries[1].dataFile));
    EXPECT_EQ(b->currentRow, 2);
    EXPECT_EQ(StudyBlock(b->entries[1].dataFile, 3000)[1], 33);
    EXPECT_EQ(StudyBlock(b->entries[2].dataFile, 3000)[11], 150);
}

TEST_F(SettingsDialogs, BreadthAndBarlessSecuritiesGetNoDialog) {
    for (int16_t kind : {7, 8}) {
        Entries({{"Breadth", kind}});
        alerts.clear();
        // This step must never run. It is cleared at the end of the pass, as otherwise it would
        // wait in the queue for a later dialog.
        gSteps = {[](DialogRef) { ADD_FAILURE() << "a dialog opened"; }};
        SelectWindow(g.mainWindow);
        EXPECT_FALSE(SetAPrefs(Main()->listBlock->entries[1].dataFile));
        EXPECT_FALSE(SetDPrefs(Main()->listBlock->entries[1].dataFile));
        // One alert from each of the two routines, with the main list in front. The chart opened
        // next adds a third, so the refusal also holds with a chart of that kind in front.
        EXPECT_EQ(alerts.size(), 2u);
        WindowRef w = Chart(Main()->listBlock->entries[1].dataFile, 0, 1, kind);
        EXPECT_FALSE(SetAPrefs(Main()->listBlock->entries[1].dataFile));
        EXPECT_EQ(alerts.size(), 3u);
        CloseAnyWindow(w);
        gSteps.clear();
    }
}

TEST_F(SettingsDialogs, AFileWithoutAResourcePartIsReportedAndNothingCountsAsSaved) {
    Entries({{"Alpha", 1}});
    FSSpec bare{};
    KWFSSpecFromPath(home.Path("Bare"), &bare);
    FSpCreate(&bare, FOUR_CC("KSWV"), FOUR_CC("KSW1"), 0);
    // The resource part is kept beside the data file under the same name with "._" in front.
    // Removing it leaves a file that exists but has nowhere to store a block.
    std::filesystem::remove(home.Path("._Bare"));
    gSteps = {[](DialogRef d) {
        EXPECT_EQ(ItemText(d, 29), "1.50");  // the defaults are shown
        Click(d, 2);
    }};
    // The dialog still opens and takes Done, but the result is false and there is one alert, so a
    // caller cannot mistake the failed save for a change.
    EXPECT_FALSE(SetAPrefs(bare));
    EXPECT_EQ(alerts.size(), 1u);
}

TEST_F(SettingsDialogs, AShortStudyBlockReadsItsMissingWordsAsZero) {
    Entries({{"Alpha", 1}});
    FSSpec f = Main()->listBlock->entries[1].dataFile;
    PutStudyBlock(f, 3000, std::vector<int16_t>(100, 60), 150);
    gSteps = {[](DialogRef d) {
        EXPECT_EQ(ItemText(d, 7), "60");
        EXPECT_EQ(ItemText(d, 41), "0");   // word 78
        EXPECT_EQ(ItemText(d, 34), "0");   // word 75, past the stored 150 bytes
        EXPECT_EQ(ItemText(d, 33), "60");  // word 74, the last stored
        EXPECT_EQ(ItemText(d, 23), "60");  // word 16
        Click(d, 2);
    }};
    SetAPrefs(f);
    std::vector<int16_t> v = StudyBlock(f, 3000);
    // Word 80 reads as 0 and not as the -999 StudyBlock starts with, so a word beyond the stored
    // end has a definite value; word 70 lies within the 150 bytes and keeps its 60.
    EXPECT_EQ(v[80], 0);
    EXPECT_EQ(v[70], 60);
}

// Chart display.

TEST_F(SettingsDialogs, DisplayValuesReachTheOpenChart) {
    struct Case {
        const char* top;
        const char* bottom;
        float userTop, userBottom;
    };
    // In the first case the top lies above the bottom and the chart takes both. In the second 0.5
    // is below 120, and the chart gets 0 for both, which is automatic scaling.
    for (Case k : {Case{"150", "120", 150, 120}, Case{"0.5", "120", 0, 0}}) {
        Entries({{"Alpha", 1}});
        FSSpec f = Main()->listBlock->entries[1].dataFile;
        // The zoom of 0 is replaced by 4 when shown. The 7 in the last value has no item and must
        // survive the save.
        PutDisplayBlock(f, 3050, {0, 0, 0, 0, 0, 7});
        WindowRef w = Chart(f);
        gSteps = {[k](DialogRef d) {
                      EXPECT_EQ(ItemText(d, 7), "4");
                      EXPECT_EQ(ItemText(d, 8), "Auto");
                      EXPECT_EQ(ItemText(d, 9), "Auto");
                      EXPECT_EQ(ItemText(d, 14), "Default Zoom");
                      EXPECT_EQ(ItemText(d, 16), "Grid Spacing");
                      SetText(d, 9, k.top);
                      SetText(d, 10, k.bottom);
                      // "Auto" is taken in any mix of capitals and stored as 0.
                      SetText(d, 8, "aUTo");
                      Click(d, 9);
                  },
                  [](DialogRef d) {
                      Grab(d, "dialog137_display.png");
                      Click(d, 2);
                  }};
        EXPECT_TRUE(SetDPrefs(f));
        std::vector<float> v = DisplayBlock(f, 3050);
        EXPECT_EQ(v[2], 4);
        EXPECT_EQ(v[0], 0);
        EXPECT_EQ(v[5], 7);
        KWWindowRec* c = GetKWWindowPtr(w);
        EXPECT_EQ(c->userTop, k.userTop);
        EXPECT_EQ(c->userBottom, k.userBottom);
        EXPECT_EQ(c->barSpacing, 4);
        CloseAnyWindow(w);
    }
}

TEST_F(SettingsDialogs, PointAndFigureBlocksNameTheirItemsAndDamagedZoomsAreReplaced) {
    struct Case {
        int16_t style;
        float zoom;
        const char* shown;
        const char* label;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // For style 3 the third value is the reversal count, where 0 becomes 3. For the other styles
    // it is the zoom: not-a-number and 1e30 become 4, while 12 is usable and stays.
    for (Case k : {Case{3, 0, "3", "Reverse #"}, Case{0, nan, "4", "Default Zoom"}, Case{0, 1e30f, "4", "Default Zoom"},
                   Case{1, 12, "12", "Default Zoom"}}) {
        Entries({{"Alpha", 1}});
        FSSpec f = Main()->listBlock->entries[1].dataFile;
        // The block's id depends on the style as well as the periodicity, so it is worked out and
        // not written as 3050.
        int16_t id = DisplayBlockID(k.style, 1);
        PutDisplayBlock(f, id, {0.25f, 0, k.zoom, 0, 0, 0});
        WindowRef w = Chart(f, k.style);
        gSteps = {[k](DialogRef d) {
            EXPECT_EQ(ItemText(d, 7), k.shown);
            EXPECT_EQ(ItemText(d, 8), ".25");
            EXPECT_EQ(ItemText(d, 14), k.label);
            Click(d, 2);
        }};
        SetDPrefs(f);
        // The replacement shown is also what gets saved, so the damaged value is gone from the
        // file after one Done.
        EXPECT_EQ(DisplayBlock(f, id)[2], std::atof(k.shown));
        if (k.style == 3) {
            EXPECT_EQ(GetKWWindowPtr(w)->pfReversal, 3);
            EXPECT_EQ(GetKWWindowPtr(w)->pfBoxSize, 0.25f);
        }
        CloseAnyWindow(w);
    }
}

TEST_F(SettingsDialogs, ThePeriodMenuIsFreshForEachDialog) {
    Entries({{"Alpha", 1}});
    FSSpec f = Main()->listBlock->entries[1].dataFile;
    auto periods = [](DialogRef d) {
        ControlRef c = nullptr;
        GetDialogItemAsControl(d, 4, &c);
        return GetControlPopupMenuHandle(c);
    };
    // The two dialogs want different period menus: 13 items with "1 Minute Bars" at 11, or 14 with
    // "1 Minute". Two rounds let each dialog open after the other, so a change left in a shared
    // menu would show.
    for (int run = 0; run < 2; ++run) {
        gSteps = {[&](DialogRef d) {
            MenuRef m = periods(d);
            EXPECT_EQ(CountMenuItems(m), 13);
            Str255 t;
            GetMenuItemText(m, 11, t);
            EXPECT_EQ(listtest::Text(t), "1 Minute Bars");
            Click(d, 6);
        }};
        SetDPrefs(f);
        gSteps = {[&](DialogRef d) {
            EXPECT_EQ(CountMenuItems(periods(d)), 14);
            Str255 t;
            GetMenuItemText(periods(d), 11, t);
            EXPECT_EQ(listtest::Text(t), "1 Minute");
            Click(d, 6);
        }};
        SetAPrefs(f);
    }
    // The menu must be out of the menu list once the dialogs are closed, or the next dialog would
    // find the altered one.
    EXPECT_EQ(GetMenuHandle(kPeriodMenuID), nullptr);
}

// General preferences, pivots and market view.

TEST_F(SettingsDialogs, TextSizeChoicesSetTheChartTextSize) {
    struct Case {
        int16_t choice, size;
    };
    // Choices 1 to 4 stand for sizes 9, 10, 12 and 14. Choice 4 comes last because the stored
    // preferences are read after the loop and must hold it.
    for (Case k : {Case{3, 12}, Case{1, 9}, Case{2, 10}, Case{4, 14}}) {
        gSteps = {[k](DialogRef d) {
                      EXPECT_TRUE(KWIsDialogItemHidden(d, 17));
                      EXPECT_TRUE(KWIsDialogItemHidden(d, 18));
                      Choose(d, 6, k.choice);
                  },
                  [](DialogRef d) { Choose(d, 5, 2); },
                  [k](DialogRef d) {
                      if (k.choice == 3) Grab(d, "dialog335_general.png");
                      Click(d, 1);
                  }};
        EXPECT_TRUE(SetGnrl(&g.generalPrefs));
        EXPECT_EQ(g.chartTextSize, k.size);
        EXPECT_EQ(g.generalPrefs.textSizeChoice, k.choice);
        EXPECT_EQ(g.defaultChartStyle, 1);
    }
    uint8_t raw[48];
    ASSERT_EQ(LoadArray(g.prefsResFile, FOUR_CC("GNRL"), 48, 3900, raw), noErr);
    EXPECT_EQ(GetI16BE(raw + 4), 4);
}

TEST_F(SettingsDialogs, CancelAfterFlippingBoxesChangesNothing) {
    // With variantMode set, item 17, the pivot box, is shown; the test above finds it hidden.
    g.generalPrefs.variantMode = 1;
    g.generalPrefs.adjustForDistributions = 0;
    g.generalPrefs.pivotAlertsOn = 1;
    GeneralPrefs before = g.generalPrefs;
    gSteps = {[](DialogRef d) {
                  EXPECT_FALSE(KWIsDialogItemHidden(d, 17));
                  Click(d, 11);
              },
              [](DialogRef d) { Click(d, 17); },
              [](DialogRef d) {
                  EXPECT_EQ(GetItemState(d, 11), 1);
                  EXPECT_EQ(GetItemState(d, 17), 0);
                  Click(d, 2);
              }};
    EXPECT_FALSE(SetGnrl(&g.generalPrefs));
    // Comparing the whole record catches any field changed too early, not just the two flipped
    // boxes. The failed load after it shows that Cancel wrote no preferences either.
    EXPECT_EQ(std::memcmp(&before, &g.generalPrefs, sizeof before), 0);
    uint8_t raw[48];
    EXPECT_NE(LoadArray(g.prefsResFile, FOUR_CC("GNRL"), 48, 3900, raw), noErr);
}

TEST_F(SettingsDialogs, PivotLevelsOnKeepCrossedLevelsHiddenAndOffHidesEveryLevel) {
    Entries({{"Alpha", 1}});
    SecurityRec& e = Main()->listBlock->entries[1];
    e.high = 105;
    e.low = 95;
    // A minus sign marks a hidden level and its size keeps the price. With a high of 105 and a low
    // of 95, 104 and 96 have been crossed by the day's range, while 108 and 92 are still outside
    // it.
    const float levels[5] = {100, 104, -96, 108, 92};
    std::copy(levels, levels + 5, e.pivots);
    TogglePivots(true);
    EXPECT_EQ(e.pivots[0], 100);
    EXPECT_EQ(e.pivots[1], -104);  // below the high: crossed
    EXPECT_EQ(e.pivots[2], -96);   // above the low: crossed
    EXPECT_EQ(e.pivots[3], 108);
    EXPECT_EQ(e.pivots[4], 92);
    TogglePivots(false);
    // Turning the levels off makes 1 to 4 negative and leaves level 0, here 100, as it is.
    for (int k = 1; k <= 4; ++k) EXPECT_LT(e.pivots[k], 0) << k;
    EXPECT_EQ(e.pivots[0], 100);
    // The general dialog toggles them when its box changes.
    g.generalPrefs.variantMode = 1;
    g.generalPrefs.pivotAlertsOn = 0;
    gSteps = {[](DialogRef d) { Click(d, 17); }, [](DialogRef d) { Click(d, 1); }};
    EXPECT_TRUE(SetGnrl(&g.generalPrefs));
    EXPECT_EQ(g.generalPrefs.pivotAlertsOn, 1);
    // Level 3 was -108 after the levels were turned off, so a positive 108 shows that OK applied
    // the box and did not just store it.
    EXPECT_EQ(e.pivots[3], 108);
}

TEST_F(SettingsDialogs, MarketViewSavesCorrectedValues) {
    g.generalPrefs.breadthPeriods[0] = 19;
    g.generalPrefs.breadthSpacing = 3;
    gSteps = {[](DialogRef d) {
                  EXPECT_EQ(ItemText(d, 4), "19");
                  EXPECT_EQ(ItemText(d, 8), "3");
                  // 70000 does not fit a 16-bit word, so OK is refused and the focus goes to item
                  // 5, as in the study dialog.
                  SetText(d, 5, "70000");
                  Click(d, 1);
              },
              [](DialogRef d) {
                  EXPECT_EQ(GetDialogKeyboardFocusItem(d), 5);
                  // Zero does fit a word, so it is not refused but corrected: the second period
                  // becomes 10 and the spacing 2.
                  SetText(d, 5, "0");
                  SetText(d, 8, "0");
                  Grab(d, "dialog142_marketview.png");
                  Click(d, 1);
              }};
    EXPECT_TRUE(SetMarketView());
    EXPECT_EQ(g.generalPrefs.breadthPeriods[1], 10);
    EXPECT_EQ(g.generalPrefs.breadthSpacing, 2);
    uint8_t raw[48];
    ASSERT_EQ(LoadArray(g.prefsResFile, FOUR_CC("GNRL"), 48, 3900, raw), noErr);
    // The stored record has the spacing at byte 0x26 and the first period at 0x1E, both
    // big-endian.
    EXPECT_EQ(GetI16BE(raw + 0x26), 2);
    EXPECT_EQ(GetI16BE(raw + 0x1E), 19);
    gSteps = {[](DialogRef d) {
        SetText(d, 4, "5");
        Click(d, 2);
    }};
    EXPECT_FALSE(SetMarketView());
    EXPECT_EQ(g.generalPrefs.breadthPeriods[0], 19);
}

// The next security.

TEST_F(SettingsDialogs, BumpSelectforNextWrapsSkipsGeneralMarketAndKeepsTheRowInView) {
    std::vector<std::pair<std::string, int16_t>> named{{"Breadth", 7}, {"Stock", 1}};
    for (int i = 3; i <= 60; ++i) named.push_back({"S" + std::to_string(i), 1});
    Entries(named);
    ListBlock* b = Main()->listBlock;
    // From the last row the search wraps to row 1, which is Breadth of kind 7 and is passed over,
    // so it ends at row 2. The list was scrolled to row 30 and has to come back for row 2 to be
    // visible.
    b->currentRow = 60;
    b->topRow = 30;
    EXPECT_EQ(BumpSelectforNext(Main(), nullptr), 2);
    EXPECT_EQ(b->currentRow, 2);
    EXPECT_LE(b->topRow, 2);
    EXPECT_EQ(BumpSelectforNext(Main(), nullptr), 3);
    // With no entries there is no row to find: the call must return 0 and leave the current row at
    // 0, not keep searching.
    b->entryCount = 0;
    b->currentRow = 0;
    EXPECT_EQ(BumpSelectforNext(Main(), nullptr), 0);
    EXPECT_EQ(b->currentRow, 0);
}

// Colours.

struct ColorDialog : SettingsDialogs {
    // The colour pop-up of a box goes to the swatch of this palette entry (-1: off the menu).
    static void PathToEntry(DialogRef d, int16_t box, int entry) {
        Rect r;
        // Box n is dialog item 6 + 2n, so box 65 is item 136. Its top right corner is where the
        // menu is measured from.
        GetDialogItem(d, int16_t(6 + 2 * box), nullptr, nullptr, &r);
        // LocalToGlobal works in the current port, so the dialog's port has to be set before the
        // corner is converted.
        SetPortWindowPort(d);
        Point at{r.top, r.right};
        LocalToGlobal(&at);
        int16_t count, rows, cols, tw, depth;
        Rect title, device;
        Boolean colour;
        GetMenuInfo(nullptr, at, &count, &rows, &cols, &tw, &title, &colour, &depth, &device);
        // Swatches are 10 pixels apart in both directions, and adding 5 aims at the middle of one.
        // With 10 columns, for example, entry 27 would be row 2, column 7: 25 down and tw + 75
        // across from the corner.
        Point p = entry < 0 ? Point{int16_t(at.v + 5), int16_t(at.h + 3)}
                            : Point{int16_t(at.v + 5 + entry / cols * 10), int16_t(at.h + tw + 5 + entry % cols * 10)};
        KWSetPopUpMousePath(&p, 1);
    }
};

TEST_F(ColorDialog, CancelStillTiesTheLiveBarAndPointAndFigureBoxes) {
    // Boxes 90 and 91 hold the colours that 65 and 66 must end up with. Box 65 starts at a
    // different value, so the copy can be seen.
    g.elemColor[90] = 12;
    g.elemColor[91] = 13;
    g.elemColor[65] = 1;
    g.elemColor[4] = 300;  // stored colours the palette does not have show as entry 1
    g.elemColor[5] = -5;
    g.elemColor[6] = 79;
    gSteps = {[this](DialogRef d) {
                  for (int16_t box : {4, 5, 6}) {
                      Rect r;
                      GetDialogItem(d, int16_t(6 + 2 * box), nullptr, nullptr, &r);
                      RGBColor c;
                      KWGetPixel(GetWindowPort(d), int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2),
                                 &c);
                      // 300 and -5 are drawn as entry 1, while 79 is a palette entry and is drawn
                      // as itself.
                      EXPECT_TRUE(Same(c, colours[box == 6 ? 79 : 1])) << box;
                  }
                  // Swatch 3 is picked for box 65 and then cancelled. The 12 expected below
                  // therefore comes from box 90, neither from the pick nor from the old 1.
                  PathToEntry(d, 65, 3);
                  Click(d, 6 + 2 * 65);
              },
              [](DialogRef d) { Click(d, 2); }};
    EXPECT_FALSE(SetColors());
    EXPECT_EQ(g.elemColor[65], 12);
    EXPECT_EQ(g.elemColor[66], 13);
    EXPECT_EQ(g.elemColor[90], 12);
}

// The dialog keeps its working copy as its reference constant: the menus adjusted while it is
// in front (a chart activated behind it) must not read that copy as a chart's record. Box 1
// holding colour 1 made the copy look like a chart and its quote-line flag was read past it.
TEST_F(ColorDialog, MenusAdjustedWhileItIsInFrontDoNotTakeItsWorkForAWindowRecord) {
    g.elemColor[1] = 1;
    // The checks sit inside the step, so without this flag the test would pass even if the dialog
    // never opened.
    bool seen = false;
    gSteps = {[&seen](DialogRef d) {
        seen = true;
        EXPECT_EQ(GetKWWindowPtr(d), nullptr);
        AdjustMenusGraph(0, 0);
        EXPECT_FALSE(IsMenuItemEnabled(g.menuCharts, kChartsQuoteBoxItem));
        Click(d, 2);
    }};
    EXPECT_FALSE(SetColors());
    EXPECT_TRUE(seen);
}

TEST_F(ColorDialog, ChosenSwatchesAreStoredOnOKAndADismissedPopUpChangesNothing) {
    g.elemColor[3] = 9;
    g.listColors[2] = 40;
    gSteps = {[](DialogRef d) {
                  PathToEntry(d, 65, 0);  // the first swatch: entry 0
                  Click(d, 6 + 2 * 65);
              },
              [](DialogRef d) {
                  // Boxes from 69 on belong to the list's colours: box 71 is listColors[2], and
                  // box 69 is listColors[0].
                  PathToEntry(d, 71, 27);
                  Click(d, 6 + 2 * 71);
              },
              [](DialogRef d) {
                  PathToEntry(d, 3, -1);
                  Click(d, 6 + 2 * 3);
              },
              [](DialogRef d) {
                  Grab(d, "dialog500_colours.png");
                  Click(d, 1);
              }};
    EXPECT_TRUE(SetColors());
    EXPECT_EQ(g.elemColor[65], 0);
    // Box 90 was not clicked. It follows box 65 on OK, which keeps the pair equal.
    EXPECT_EQ(g.elemColor[90], 0);
    EXPECT_EQ(g.elemColor[3], 9);
    EXPECT_EQ(g.listColors[2], 27);
    uint8_t raw[200];
    ASSERT_EQ(LoadArray(g.prefsResFile, FOUR_CC("GNRL"), 200, 2021, raw), noErr);
    // The stored colours are two-byte words, so entry 90 lies at byte 180; in the list's block,
    // entry 2 lies at byte 4.
    EXPECT_EQ(GetI16BE(raw + 2 * 90), 0);
    ASSERT_EQ(LoadArray(g.prefsResFile, FOUR_CC("GNRL"), 20, 1998, raw), noErr);
    EXPECT_EQ(GetI16BE(raw + 4), 27);
}

TEST_F(ColorDialog, AfterOKEveryChartRecomputesAndTheListRedrawsInItsColours) {
    Entries({{"Alpha", 1}, {"Beta", 1}, {"Gamma", 1}});
    FillEntries(3);
    LayOutColumns();
    AddWindowToMenu(g.mainWindow);  // start-up enters the main list in the window chain
    WindowRef w = Chart(Main()->listBlock->entries[1].dataFile);
    KWWindowRec* c = GetKWWindowPtr(w);
    c->overStudies[0] = new StudyRec{};
    c->overStudies[0]->computedFrom = 8;
    SelectWindow(g.mainWindow);
    gSteps = {[](DialogRef d) {
                  PathToEntry(d, 69, 20);
                  Click(d, 6 + 2 * 69);
              },
              [](DialogRef d) { Click(d, 1); }};
    ASSERT_TRUE(SetColors());
    // SetColors stores the choice, and ResetColors makes the windows take it. The flush draws them
    // at once, since the pixel below is read from what has been drawn.
    ResetColors();
    KWFlushWindows();
    EXPECT_EQ(c->overStudies[0]->computedFrom, 0);
    EXPECT_EQ(g.listColors[0], 20);
    // Row 1 is an odd row: its background is list colour 0.
    EXPECT_TRUE(Same(Pixel(int16_t(Main()->columnRects[2].left + 2), 44), colours[20]));
}
}  // namespace

// The set-up items of the Edit menu open their dialogs (told apart by their item counts);
// items 12 and 13 take the main list's current security.
TEST_F(SettingsDialogs, EditMenuSetUpItemsOpenTheirDialogs) {
    Entries({{"Alpha", 1}});
    SelectWindow(g.mainWindow);
    for (auto [item, id] : {std::pair<int16_t, int16_t>{7, 500}, {9, 335}, {10, 142}, {12, 132}, {13, 137}}) {
        // A throwaway copy of the dialog supplies the item count to expect. It is disposed of
        // before the menu item is handled, so the step finds the real dialog in front.
        DialogRef expected = GetNewDialog(id, nullptr, nullptr);
        ASSERT_NE(expected, nullptr) << id;
        DialogItemIndex want = CountDITL(expected);
        DisposeDialog(expected);
        // Stays at -1 if no dialog comes up, which matches no item count.
        DialogItemIndex got = -1;
        gSteps = {[&got](DialogRef d) {
            got = CountDITL(d);
            Click(d, 2);  // Cancel
        }};
        HandleSetup(item);
        EXPECT_EQ(got, want) << "Edit item " << item << ", dialog " << id;
        // The handler was called directly above, so this checks separately that the menu bar sends
        // the same item to it.
        EXPECT_STREQ(KWMenuRoute(kEditMenuID, item).name, "HandleSetup") << "the menu's choice of item " << item;
    }
}
