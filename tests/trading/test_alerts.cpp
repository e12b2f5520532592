// Alerts: what one alert shows and sounds, the candle alert's text, the order-entry blocks the
// alerts dialog writes (also from damaged blocks), and the two alert dialogs driven by steps.
#include "foundation/resfile.h"
#include "platform/memory.h"
#include "platform/resources.h"
#include "platform/sound.h"
#include "records/traderec.h"
#include "tests/trading/live_fixture.h"
#include "ui/dialogkit.h"
#include "tests/support/dialog_steps.h"

namespace {
// Checks alerts by their traces: the beeps a hook collects here, the text left in the entry's
// cells and the ticker message, and the resource blocks read back from the security's data file.
// The plain tests call the alert functions directly. The dialog tests queue steps first and then
// make the call that runs the dialog, whose idle procedure works through the queue until a step
// clicks the item that closes it.
std::vector<int16_t> gBeeps;

struct Alerts : LiveTest {
    void SetUp() override {
        LiveTest::SetUp();
        gBeeps.clear();
        KWSetBeepHook([](int16_t d) { gBeeps.push_back(d); });
    }
    // The order block and the hook are cleared before the base teardown, so neither a freed
    // pointer nor this suite's recorder is left for the next test.
    void TearDown() override {
        delete[] main->orderBlock;
        main->orderBlock = nullptr;
        KWSetBeepHook(nullptr);
        LiveTest::TearDown();
    }
    // The stored block's bytes, empty when missing.
    std::vector<uint8_t> Block(int16_t id) {
        int16_t ref = KWOpenResFile(entry->dataFile);
        std::vector<uint8_t> out;
        // The bytes are copied while the file is open, because closing a resource file releases
        // the handles of its resources.
        if (Handle h = Get1Resource(FOUR_CC("GNRL"), id)) { out = h->data; }
        CloseResFile(ref);
        return out;
    }
    void Save(int16_t id, const std::vector<uint8_t>& bytes) {
        int16_t ref = KWOpenResFile(entry->dataFile);
        ASSERT_EQ(SaveArray(ref, FOUR_CC("GNRL"), id, bytes.data(), int32_t(bytes.size())), noErr);
        CloseResFile(ref);
    }
    // k counts big-endian 16-bit words, not bytes: word 3 is bytes 6 and 7, and 0x12, 0x34 there
    // read as 0x1234.
    static int16_t Word(const std::vector<uint8_t>& b, int k) { return int16_t(b[2 * k] << 8 | b[2 * k + 1]); }
    // k counts four-byte floats, so price 4 starts at byte 16. The bits go through an integer to
    // be independent of the host's byte order.
    static float Price(const std::vector<uint8_t>& b, int k) {
        uint32_t u =
            uint32_t(b[4 * k]) << 24 | uint32_t(b[4 * k + 1]) << 16 | uint32_t(b[4 * k + 2]) << 8 | b[4 * k + 3];
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }
    static std::string Text(ConstStr255Param s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }
};

TEST_F(Alerts, ADialogInFrontGetsTwoBeepsInsteadOfTheChart) {
    List("BEEP", 40);
    WindowRef w = Open(entry->dataFile, 0, 1);
    ASSERT_TRUE(w);
    g.generalPrefs.alertBringsChart = 1;
    // A window pointer of -1 asks the Dialog Manager to put the dialog in front of all other
    // windows.
    DialogRef d = GetNewDialog(kAlertSoundsDialogID, nullptr, reinterpret_cast<WindowRef>(-1));
    ASSERT_TRUE(d);
    ShowWindow(d);
    SelectWindow(d);
    ASSERT_EQ(FrontWindow(), d);
    LiveTest::SetText(entry->symbol, "BEEP");
    TriggerAlert(entry, alertAboveLevel, nullptr);
    EXPECT_EQ(gBeeps, (std::vector<int16_t>{10, 10}));
    EXPECT_EQ(Text(entry->cells[kLiveAlert]), "Above the upper alert");
    EXPECT_NE(Text(g.lastTickerMessage).find("BEEP"), std::string::npos) << "the symbol without a window";
    DisposeDialog(d);
}

TEST_F(Alerts, SoundsByKind) {
    List("SOUND", 10);
    // A different sound in each entry makes the result tell which entry was read.
    for (int k = 0; k < 46; ++k) g.alertSounds[k] = int16_t(100 + k);
    // Kind 1 takes the security's own sound, 7. The other kinds here read the table, and those
    // from 10 up share entry 10: kind 14 gives 110, not 114.
    entry->alertSound1 = 7, entry->alertSound2 = 0;
    struct {
        int16_t kind, sound;
    } rows[] = {{1, 7}, {2, 102}, {3, 103}, {9, 109}, {10, 110}, {11, 110}, {14, 110}, {19, 110}};
    for (auto r : rows) EXPECT_EQ(AlertSoundFor(entry, r.kind), r.sound) << r.kind;
}

TEST_F(Alerts, ACandleAlertShowsThePatternWithTheChartTitleAndBeeps) {
    List("CANDLE", 40);
    WindowRef w = Open(entry->dataFile, 1, 1);
    ASSERT_TRUE(w);
    KWWindowRec* c = Chart(w);
    StudyRec cp{};
    cp.series[0] = new float[kSeriesEntries]();
    // The value is the pattern's number, so 1 must show the first string of kCandleNamesID. It
    // stands one bar before the newest.
    cp.series[0][c->lastBar - 1] = 1;
    c->overStudies[overCandlePatterns] = &cp;
    AlertPatterns(entry, c, w);
    Str255 name, title;
    GetIndString(name, kCandleNamesID, 1);
    GetWTitle(w, title);
    EXPECT_EQ(Text(g.lastTickerMessage), Text(name) + " " + Text(title));
    EXPECT_EQ(Text(entry->cells[kLiveAlert]), "Candle pattern");
    EXPECT_EQ(gBeeps.size(), 1u);
    // The study lives on this test's stack, so the window must let go of it before the test ends.
    c->overStudies[overCandlePatterns] = nullptr;
    delete[] cp.series[0];
    // A study whose series were never allocated is passed over.
    StudyRec empty{};
    // The parameters look like a study in use while the series pointers stay null; getting through
    // the call is the check.
    empty.params[0] = empty.params[1] = 5;
    c->overStudies[overMovingAverages] = &empty;
    c->underStudies[underMACD] = &empty;
    AlertPatterns(entry, c, w);
    c->overStudies[overMovingAverages] = nullptr;
    c->underStudies[underMACD] = nullptr;
}

TEST_F(Alerts, ShortOrderBlockIsLoadedPaddedAndWrittenWhole) {
    List("ORDER", 10);
    // Five words, 9, 1, 2, 0x1234 and 0x5678, where a whole block has twenty. The 40 bytes
    // expected below show the padding, and word 3 shows that the old contents were loaded first.
    Save(kPositionStateID, {0, 9, 0, 1, 0, 2, 0x12, 0x34, 0x56, 0x78});
    // The quantity is too large for one signed word and is stored in two parts: 45678 is 45
    // thousands in word 10 and 678 in word 0.
    entry->positionSide = 1, entry->positionQty = 45678, entry->positionPrice = 10.5f, entry->positionDate = 15001;
    RecordOEFromAlert(main.get(), entry);
    auto o = Block(kPositionStateID), p = Block(kPositionPricesID);
    ASSERT_EQ(o.size(), 40u);
    ASSERT_EQ(p.size(), 80u);
    EXPECT_EQ(Word(o, 0), 678);
    EXPECT_EQ(Word(o, 10), 45);
    EXPECT_EQ(Word(o, 1), 1);
    EXPECT_EQ(Word(o, 2), 15001);
    EXPECT_EQ(Word(o, 3), 0x1234) << "words the alert does not own stay";
    EXPECT_EQ(Word(o, 19), 0);
    EXPECT_FLOAT_EQ(Price(p, 0), 10.5f);
    EXPECT_FLOAT_EQ(Price(p, 4), 10.5f);
    // With no position the side and date words must return to 0 instead of keeping the values just
    // written.
    entry->positionSide = 0;
    RecordOEFromAlert(main.get(), entry);
    o = Block(kPositionStateID);
    EXPECT_EQ(Word(o, 1), 0);
    EXPECT_EQ(Word(o, 2), 0);
    EXPECT_EQ(Word(o, 5), 0);
}

struct AlertDialogs : Alerts {
    void SetUp() override {
        Alerts::SetUp();
        // The queue is global, so steps an earlier test did not use up would otherwise run in this
        // one.
        dialogsteps::gSteps.clear();
        gWindowProcs.dialogIdle = dialogsteps::RunStep;
    }
    static bool IsDialogItemVisible(DialogRef d, int16_t item) { return !KWIsDialogItemHidden(d, item); }
    // Steps must be queued before the dialog call, which does not return until the dialog is
    // closed. Locals they capture by reference have to outlive that call.
    static void Step(std::function<void(DialogRef)> f) { dialogsteps::gSteps.push_back(std::move(f)); }
    static void SetText(DialogRef d, int16_t item, const char* t) {
        Str255 s;
        LiveTest::SetText(s, t);
        SetDialogItemText(d, item, s);
    }
};

TEST_F(AlertDialogs, ALongPositionIsStoredAndNextWrapsToTheFirstEntry) {
    List("FIRST", 20);
    // Entries count from 1. The second one is of another kind and has a point value, so that item
    // 8 can be seen to change between the two.
    block->entryCount = 2;
    SecurityRec& second = block->entries[2];
    second = SecurityRec{};
    second.dataFile = BarFile("SECOND", 20, 9000, 2);
    second.kind = 2;
    second.pointValue = 50;
    LiveTest::SetText(second.name, "SECOND");
    // Both start false, so a step that never ran fails the test as well.
    bool firstHidden = false, secondShown = false;
    Step([](DialogRef) {});  // the dialog draws first
    Step([&](DialogRef d) {
        firstHidden = !IsDialogItemVisible(d, 8);
        Grab(d, "alerts_213_stock.png");
        SetText(d, 6, "10");
        SetText(d, 7, "100");
        Boolean out;
        SetItemState(d, 10, 1, &out);
        dialogsteps::ClickItem(d, 1);  // Next
    });
    Step([&](DialogRef d) {
        secondShown = IsDialogItemVisible(d, 8);
        Grab(d, "alerts_213_future.png");
        dialogsteps::ClickItem(d, 1);  // Next from the last entry
    });
    Step([&](DialogRef d) {
        Str255 title;
        GetWTitle(d, title);
        EXPECT_NE(Text(title).find("FIRST"), std::string::npos);
        Boolean out;
        SetItemState(d, 10, 3, &out);  // None
        dialogsteps::ClickItem(d, 2);  // Done
    });
    SetAlertsDialog();
    EXPECT_TRUE(firstHidden);
    EXPECT_TRUE(secondShown);
    EXPECT_EQ(entry->positionSide, 0);
    EXPECT_EQ(entry->positionQty, 0);
    auto o = Block(kPositionStateID);
    ASSERT_EQ(o.size(), 40u);
    EXPECT_EQ(Word(o, 1), 0) << "None rewrote the position state";
    auto levels = Block(1997);
    // 28 bytes are seven four-byte values.
    ASSERT_EQ(levels.size(), 28u);
}

TEST_F(AlertDialogs, ALongHundredAtTenIsKeptAsAPosition) {
    List("KEEP", 20);
    Step([&](DialogRef d) {
        SetText(d, 6, "10");
        SetText(d, 7, "100");
        Boolean out;
        SetItemState(d, 10, 1, &out);
        dialogsteps::ClickItem(d, 2);
    });
    SetAlertsDialog();
    EXPECT_EQ(entry->positionSide, 1);
    EXPECT_EQ(entry->positionQty, 100);
    EXPECT_FLOAT_EQ(entry->positionPrice, 10);
    EXPECT_EQ(entry->positionDate, g.today);
    auto levels = Block(1997);  // what the list reads back at the next start
    ASSERT_EQ(levels.size(), 28u);
    // Values 2, 3 and 4 of this block are the position's price, quantity and side.
    EXPECT_FLOAT_EQ(Price(levels, 2), 10);
    EXPECT_FLOAT_EQ(Price(levels, 3), 100);
    EXPECT_FLOAT_EQ(Price(levels, 4), 1);
    auto o = Block(kPositionStateID);
    EXPECT_EQ(Word(o, 1), 1);
    EXPECT_EQ(Word(o, 0), 100);
}

TEST_F(AlertDialogs, AnEmptyListOpensNoDialog) {
    // No step is queued to close a dialog, so returning from this call is itself the check.
    block->entryCount = 0;
    SetAlertsDialog();
    SUCCEED();
}

TEST_F(AlertDialogs, SoundsCancelKeepsTheTableAndOKWritesItWhole) {
    home.Path("prefs");
    FSSpec prefs = DataFile("Prefs");
    g.prefsResFile = KWOpenResFile(prefs);
    ASSERT_NE(g.prefsResFile, -1);
    for (int k = 0; k < 46; ++k) g.alertSounds[k] = 1;
    // A marker far past the entries the dialog can change, to be looked for in the written block.
    g.alertSounds[40] = 33;
    Step([](DialogRef d) {
        Boolean out;
        // Item 12 + k sets entry k: item 13 changes entry 1, and item 22 below changes entry 10.
        SetItemState(d, 13, 5, &out);
        dialogsteps::ClickItem(d, 2);
    });
    SetAlertSounds();
    EXPECT_EQ(g.alertSounds[1], 1);
    Step([this](DialogRef d) {
        Grab(d, "alerts_299.png");
        Boolean out;
        SetItemState(d, 13, 5, &out);
        SetItemState(d, 22, 19, &out);
        dialogsteps::ClickItem(d, 1);
    });
    SetAlertSounds();
    EXPECT_EQ(g.alertSounds[1], 5);
    EXPECT_EQ(g.alertSounds[10], 19);
    Handle h = Get1Resource(FOUR_CC("GNRL"), kAlertSoundsResID);
    ASSERT_TRUE(h);
    // All 46 entries of two bytes each. Entry 40 fills bytes 80 and 81, with its low byte at 81.
    ASSERT_EQ(GetHandleSize(h), 92);
    const uint8_t* b = HandleBytes(h);
    EXPECT_EQ(b[2 * 40 + 1], 33) << "entries past the dialog's ten survive";
    CloseResFile(g.prefsResFile);
    // The number is dead once the file is closed, so the global goes back to the value that means
    // no open file.
    g.prefsResFile = -1;
}
}  // namespace
