// The security dialog (207) on a scratch list, today pinned in May 2026: the checks of its
// fields, the tick choice, the futures parser, the prefill from a planted quick-quote dialog,
// add and modify runs driven by steps on the dialog's idle events, and grabs of the dialog.
#include "tests/shell/mainlist_fixture.h"
#include "tests/shell/dialog_steps.h"

#include <filesystem>
#include <fstream>
#include <map>

#include "database/datafile.h"
#include "database/series.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/navservices.h"
#include "shell/menus/handlers.h"
#include "shell/menus/maintcommands.h"
#include "shell/start/startup.h"
#include "ui/dialogkit.h"
#include "ui/maintdialogs.h"
#include "ui/securitydialog.h"
#include "ui/windowprocs.h"
#include "records/menuitems.h"

namespace {
// Turns a length-prefixed string into a std::string: p[0] is the count and the text starts at p +
// 1, so the bytes 3, 'I', 'B', 'M' give "IBM". No terminating zero is needed, and a count of 0
// gives an empty string.
std::string T(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }
// Sets a pop-up item to the value v. SetItemState's out flag is thrown away, as the tests check
// the dialog's fields instead.
void Pop(DialogRef d, int16_t item, int16_t v) {
    Boolean out = false;
    SetItemState(d, item, v, &out);
}
// Day number in the int16_t form of g.today and g.tradingDay: the seconds of midnight on that
// date, divided into whole days of 86400 s, less a fixed offset.
int16_t DayOf(int16_t y, int16_t m, int16_t d) {
    DateTimeRec r{y, m, d, 0, 0, 0, 0};
    int64_t secs = 0;
    DateToSeconds(&r, &secs);
    return int16_t(secs / 86400 - 29585);
}
int gSpreadCalls = 0;
// Stands in for the spread definition dialog: counts the call and returns 2, which AddOrModify has
// to take as a cancel. The comma operator does both in one expression.
int16_t CancelSpread(FSSpec) { return ++gSpreadCalls, int16_t(2); }
}  // namespace

// Fixture for tests that either call the dialog's helpers on a dialog from Open(), or queue steps
// in gSteps and let a command run the modal dialog. Messages land in texts and are counted in
// prompts, so a test can require that none came up.
struct SecurityDialog : MainListTest {
    std::vector<std::string> texts;
    std::unique_ptr<SecurityRec> rec = std::make_unique<SecurityRec>();
    // Set only by PlantQuote. The fixture owns both the dialog and its window record, and TearDown
    // frees them.
    DialogRef quote = nullptr;
    void SetUp() override {
        MainListTest::SetUp();
        ASSERT_EQ(InitMainWindow(), noErr);
        std::filesystem::create_directories(Out(""));
        // Pinned because contract years are worked out from today: the futures test expects 03/27
        // for a March contract, which holds only while the date is May 2026.
        g.today = g.tradingDay = DayOf(2026, 5, 15);
        FSSpec sectors{};
        KWFSSpecFromPath(home.Path("Sectors"), &sectors);
        // The resource file has to exist before it can be opened, and g.sectorsResFile has to be
        // set before SaveSector stores the two names. Later tests count on number 7 being
        // "Energy".
        FSpCreateResFile(&sectors, FOUR_CC("KSWV"), FOUR_CC("sect"), 0);
        g.sectorsResFile = KWOpenResFile(sectors);
        SaveSector(7, P("Energy"));
        SaveSector(9, P("Undefined"));
        InstallRewriteProgress();  // as start-up installs the maintenance's routines
        InstallSecurityDialogProcs();
        gListServices.stopAlert = KWStopMessage;
        Main()->hasFile = 1;  // new data files go beside the list file
        KWFSSpecFromPath(home.Path("List"), &Main()->fileSpec);
        gSteps.clear();
        // Lets the queued steps act while a modal dialog is up, when the test's own code is
        // waiting for the command to return.
        gWindowProcs.dialogIdle = RunStep;
        KWSetModalIdleLimit(60);
        // Answers each message at once, so nothing waits for a user, and keeps its text for the
        // test to compare.
        KWSetMessageBoxHook([this](const std::string& t) {
            texts.push_back(t);
            ++prompts;
            return answer;
        });
        SelectWindow(g.mainWindow);
    }
    void TearDown() override {
        KWSetModalIdleLimit(0);
        if (quote) {
            // The record has to be fetched while the dialog still exists, as it hangs on the
            // window's reference value. It came from new in PlantQuote, so it is deleted here
            // separately.
            KWWindowRec* r = GetKWWindowPtr(quote);
            DisposeDialog(quote);
            delete r;
            g.quickQuoteDialog = nullptr;
        }
        // Takes out routines a test has put in, such as CancelSpread, so that they don't reach the
        // next test.
        ResetSecurityDialogProcs();
        ResetWindowProcs();
        if (g.sectorsResFile > 0) CloseResFile(g.sectorsResFile);
        MainListTest::TearDown();
    }
    // Makes a length-prefixed string in one static buffer. The next call overwrites it, so use the
    // result at once and don't pass two P() results to the same call.
    static const uint8_t* P(const char* s) {
        static Str255 buf;
        listtest::SetP(buf, s);
        return buf;
    }
    // The window pointer -1 asks the Dialog Manager to put the new dialog in front of the other
    // windows. The caller disposes of it.
    DialogRef Open() { return GetNewDialog(kSecurityDialogID, nullptr, reinterpret_cast<WindowRef>(-1)); }
    bool Exists(const std::string& name) { return std::filesystem::exists(home.Path(name)); }
    void PlantQuote(const std::map<int16_t, std::string>& items) {
        std::vector<uint8_t> ditl = EditItems(50);
        Rect r{60, 600, 480, 1000};
        quote = KWNewDialogFromItems(&r, movableDBoxProc, nullptr, true, ditl.data(), ditl.size());
        auto* qrec = new KWWindowRec{};
        qrec->windowKind = kindModeless;
        qrec->signature = kProgramSignature;
        SetWRefCon(quote, qrec);
        for (const auto& [item, text] : items) SetText(quote, item, text);
        g.quickQuoteDialog = quote;
        SelectWindow(quote);
        SetPortWindowPort(quote);
    }
};

TEST_F(SecurityDialog, ReadingBackFillsTheOtherFieldOrRefuses) {
    // One reading of the dialog. wantName and wantSymbol count only when accepted is 1; alert
    // counts only when it is 0 and need only be part of the message. An empty name or symbol is
    // filled from the other, so name "" with symbol "IBM" gives "IBM" for both.
    struct Row {
        int16_t kind;
        const char* name;
        const char* symbol;
        const char* month;
        uint8_t connected;
        int16_t accepted;
        const char* wantName;
        const char* wantSymbol;
        const char* alert;
    };
    const Row rows[] = {
        {1, "Acme Widgets", "", "", 0, 1, "Acme Widgets", "Acme Widgets", ""},
        {1, "", "IBM", "", 0, 1, "IBM", "IBM", ""},
        {1, "", "", "", 0, 0, "", "", "Please enter the security name and/or symbol."},
        {7, "Advances", "*NADV", "", 0, 1, "Advances", "*NADV", ""},
        {7, "Breadth", "*XYZ", "", 0, 0, "", "", "General Market is a special security type, perhaps you mean Index?"},
        {7, "Short", "*X", "", 0, 1, "Short", "*X", ""},
        {2, "Gold", "GOLD", "06/26", 0, 0, "", "", "Please enter 1,2 or 3 characters for futures symbol"},
        {2, "Gold", "GC", "06/26", 0, 1, "Gold", "GC", ""},
        {9, "Spread", "SPR", "", 1, 0, "", "", "Sorry, you can not add spreads to your streaming list."},
    };
    for (const Row& r : rows) {
        DialogRef d = Open();
        ASSERT_NE(d, nullptr);
        *rec = SecurityRec{};
        Pop(d, 5, r.kind);
        SetText(d, 12, r.name);
        SetText(d, 13, r.symbol);
        // The same tick text serves every row, which is why the accepted rows share the checks for
        // price format 2 and tick 0.01.
        SetText(d, 14, ".01");
        SetText(d, 15, r.month);
        SetText(d, 23, "0");
        // Makes a difference to the spread row, which is refused because the feed is connected.
        g.feedConnected = r.connected;
        texts.clear();
        EXPECT_EQ(GetInfoAddOrModify(d, rec.get(), 1), r.accepted) << r.name << "/" << r.symbol;
        if (r.accepted) {
            EXPECT_EQ(T(rec->name), r.wantName);
            EXPECT_EQ(T(rec->symbol), r.wantSymbol);
            EXPECT_EQ(rec->priceFormat, 2);
            EXPECT_FLOAT_EQ(rec->tick, 0.01f);
            EXPECT_TRUE(texts.empty());
        } else {
            ASSERT_EQ(texts.size(), 1u) << r.symbol;
            EXPECT_NE(texts[0].find(r.alert), std::string::npos) << texts[0];
        }
        DisposeDialog(d);
    }
    // g outlives the test, and the last row leaves the feed marked as connected.
    g.feedConnected = 0;
}

// The one dialog and the one rec go through three readings in a row, so the sector stored by the
// first reading is what the second must keep and the third must clear.
TEST_F(SecurityDialog, ReadingBackStoresStockValuesAndSectors) {
    DialogRef d = Open();
    Pop(d, 5, 1);
    Pop(d, 6, 1);  // fractions
    SetText(d, 12, "Acme");
    SetText(d, 13, "ACME");
    SetText(d, 14, "1/16");
    SetText(d, 15, "2.5");
    SetText(d, 25, ".75");
    SetText(d, 23, "12");
    SetText(d, 24, "Widgets");
    ASSERT_EQ(GetInfoAddOrModify(d, rec.get(), 1), 1);
    // The ".01" of the test above has three characters and gives 2; "1/16" has four and gives 3,
    // with the minus sign for fractions.
    EXPECT_EQ(rec->priceFormat, -3);  // four characters of tick text, as fractions
    EXPECT_FLOAT_EQ(rec->tick, 0.0625f);
    EXPECT_FLOAT_EQ(rec->stockAlerts[40], 2.5f);
    EXPECT_FLOAT_EQ(rec->stockAlerts[41], 0.75f);
    EXPECT_EQ(rec->sector, 12);
    // The name typed beside the number was saved with it: the sectors file had no "Widgets" until
    // this reading.
    EXPECT_EQ(FindSectorNum(P("Widgets")), 12);
    SetText(d, 23, "501");  // out of range: the sector stays
    ASSERT_EQ(GetInfoAddOrModify(d, rec.get(), 1), 1);
    EXPECT_EQ(rec->sector, 12);
    SetText(d, 23, "0");  // 0 clears it
    ASSERT_EQ(GetInfoAddOrModify(d, rec.get(), 1), 1);
    EXPECT_EQ(rec->sector, 0);
    DisposeDialog(d);
}

// SetTick may change the kind and the display as well as the tick. A stock with symbol "*" becomes
// kind 4; the future "US" goes from decimals (2) to fractions (1) with tick 1/32; "CLQ26" goes the
// other way with .01; the unknown root "ZZ" gets .01 in decimals.
TEST_F(SecurityDialog, TickCodeFollowsKindSymbolAndDisplay) {
    struct Row {
        int16_t kind, display;
        const char* symbol;
        const char* tick;
        int16_t wantKind, wantDisplay;
    };
    const Row rows[] = {
        {1, 2, "ibm", ".01", 1, 2},      {1, 1, "IBM", "1/16", 1, 1}, {1, 2, "NGX", ".001", 1, 2},
        {1, 2, "*", ".01", 4, 2},        {2, 1, "C", ".25", 2, 1},    {2, 1, "CLQ26", ".01", 2, 2},
        {2, 2, "US", "1/32", 2, 1},      {2, 1, "ZZ", ".01", 2, 2},   {2, 1, "RB", ".001", 2, 2},
        {6, 1, "CIBMAA27", ".01", 6, 2}, {1, 1, "", ".01", 1, 2},
    };
    for (const Row& r : rows) {
        DialogRef d = Open();
        Pop(d, 5, r.kind);
        Pop(d, 6, r.display);
        SetText(d, 13, r.symbol);
        SetTick(d, rec.get());
        EXPECT_EQ(Text(d, 14), r.tick) << r.symbol;
        EXPECT_EQ(GetItemState(d, 5), r.wantKind) << r.symbol;
        EXPECT_EQ(GetItemState(d, 6), r.wantDisplay) << r.symbol;
        // Only the "ibm" row starts with a small i: the symbol is written back to its field in
        // capitals.
        if (r.symbol[0] == 'i') EXPECT_EQ(Text(d, 13), "IBM");
        DisposeDialog(d);
    }
}

TEST_F(SecurityDialog, FuturesSymbolsSplitAndTheKindShowsItsFields) {
    struct Row {
        const char* typed;
        const char* root;
        const char* month;
    };
    // The letter after the backquote is the month, H for 03. Two year digits are kept as typed, so
    // H99 gives 03/99. With a single digit, both H5 and H9 give 03/27, the first March after the
    // pinned date.
    const Row rows[] = {{"ES`H99", "ES", "03/99"},
                        {"ABC`H05", "ABC", "03/05"},
                        {"C`H5", "C", "03/27"},
                        {"ES`H9", "ES", "03/27"},
                        {"ABC", "ABC", "09/26"}};
    for (const Row& r : rows) {
        DialogRef d = Open();
        listtest::SetP(rec->contractMonth, "09/26");  // a bare root keeps the month it has
        SetText(d, 13, r.typed);
        SetText(d, 15, "09/26");
        IsFuture(2, d, rec.get());
        EXPECT_EQ(Text(d, 13), r.root) << r.typed;
        EXPECT_EQ(Text(d, 15), r.month) << r.typed;
        EXPECT_EQ(Text(d, 16), "Contract Exp");
        EXPECT_FALSE(KWIsDialogItemHidden(d, 17));
        EXPECT_TRUE(KWIsDialogItemHidden(d, 25));
        // The same dialog is switched from future to stock and then to kind 4, so each call has to
        // undo what the one before it showed or hid. Items 17 and 25 trade places between future
        // and stock; kind 4 hides the whole group.
        IsFuture(1, d, rec.get());
        EXPECT_EQ(Text(d, 16), "     EPS");
        EXPECT_EQ(Text(d, 18), "Dividend");
        EXPECT_TRUE(KWIsDialogItemHidden(d, 17));
        EXPECT_FALSE(KWIsDialogItemHidden(d, 25));
        IsFuture(4, d, rec.get());
        for (int16_t i : {15, 16, 17, 18, 25}) EXPECT_TRUE(KWIsDialogItemHidden(d, i)) << i;
        DisposeDialog(d);
    }
}

// The List menu's add: a stock typed in, saved with Next (the fields clear), then a cancel.
TEST_F(SecurityDialog, AddingAStockFromTheListMenu) {
    // Steps are queued before the command is called, because HandleListMgmt returns only when the
    // dialog is done. Each step ends with the item hit that the dialog handles before the next
    // step looks at the result.
    gSteps.push_back([](DialogRef d) {
        EXPECT_TRUE(KWIsDialogItemHidden(d, 7)) << "a new security stores daily data";
        EXPECT_EQ(Text(d, 19), "Daily");
        SetText(d, 12, "Acme Widgets");
        SetText(d, 13, "acme");
        // SetText only changes the text; the hit on the field makes the dialog react to it. A
        // later step finds "acme" turned into "ACME".
        ClickItem(d, 13);
    });
    gSteps.push_back([](DialogRef d) {
        Pop(d, 5, 1);
        ClickItem(d, 10);  // the kind's label acts as the kind pop-up
    });
    gSteps.push_back([](DialogRef d) {
        SetText(d, 15, "1.25");
        SetText(d, 25, ".5");
        SetText(d, 23, "7");
        // The hit on the sector number looks up its name: 7 brings "Energy", saved in SetUp.
        ClickItem(d, 23);
    });
    gSteps.push_back([](DialogRef d) {
        EXPECT_EQ(Text(d, 13), "ACME");
        EXPECT_EQ(Text(d, 24), "Energy");
        EXPECT_EQ(Text(d, 14), ".01");
        KWGrabWindowToPNG(d, Out("security207_stock.png").c_str());
        ClickItem(d, 1);
    });
    gSteps.push_back([](DialogRef d) {
        EXPECT_EQ(Text(d, 12), "");
        EXPECT_EQ(Text(d, 13), "");
        ClickItem(d, 3);
    });
    // The closing cancel applies only to the emptied form; the stock already saved with Next stays
    // in the list and on disk.
    HandleListMgmt(kListAddItem);
    ASSERT_TRUE(Exists("Acme Widgets"));
    ListBlock* list = Main()->listBlock;
    ASSERT_EQ(list->entryCount, 1);
    EXPECT_EQ(T(list->entries[1].symbol), "ACME");
    EXPECT_EQ(list->entries[1].kind, 1);
    EXPECT_EQ(list->entries[1].sector, 7);
    EXPECT_EQ(prompts, 0) << (texts.empty() ? "" : texts[0]);
    // The header a chart opens: a stock's point value, as the list reads it, not 0 (which a
    // chart would take for 100).
    std::ifstream in(home.Path("Acme Widgets"), std::ios::binary);
    // Reads the packed first record straight from the file, so the check covers what was written
    // and not just the entry in memory.
    uint8_t bytes[kDataRecordSize] = {};
    ASSERT_TRUE(in.read(reinterpret_cast<char*>(bytes), sizeof bytes));
    DataFileHeader h{};
    UnpackHeader(bytes, &h);
    EXPECT_FLOAT_EQ(h.pointValue, 1.0f);
    EXPECT_FLOAT_EQ(list->entries[1].pointValue, 1.0f);
    EXPECT_EQ(h.priceFormat, 2);
    EXPECT_FLOAT_EQ(h.tick, 0.01f);
}

// A future quoted in the quick-quote dialog: its feed name is trimmed and made a safe file
// name, its sector looked up, its symbol split into root and month.
TEST_F(SecurityDialog, AddingFromTheQuickQuotePrefillsAFuture) {
    // The name loses its trailing colons and space, and its slash becomes a hyphen: "E-mini
    // S&P/500 Jun:: " ends as "E-mini S&P-500 Jun". "es`m26" splits into ES and 06/26. The texts
    // of items 14 and 15 matter for an option and must not turn up here.
    PlantQuote({{2, "es`m26"}, {23, "E-mini S&P/500 Jun:: "}, {29, "Energy"}, {50, ""}, {14, "x"}, {15, "y"}});
    gSteps.push_back([](DialogRef d) {
        EXPECT_EQ(Text(d, 12), "E-mini S&P-500 Jun");
        EXPECT_EQ(Text(d, 13), "ES");
        EXPECT_EQ(Text(d, 15), "06/26");
        EXPECT_EQ(GetItemState(d, 5), 2);
        EXPECT_EQ(Text(d, 23), "7");
        EXPECT_EQ(Text(d, 24), "Energy");
        EXPECT_EQ(Text(d, 14), ".25");  // the 'futi' tick of ES
        EXPECT_FALSE(KWIsDialogItemHidden(d, 17));
        KWGrabWindowToPNG(d, Out("security207_future.png").c_str());
        // Item 2 saves and closes, so this one step ends the run; item 1 would save and wait for
        // another security.
        ClickItem(d, 2);
    });
    AddOrModify(g.mainWindow, 1);
    ASSERT_TRUE(Exists("E-mini S&P-500 Jun"));
    const SecurityRec& e = Main()->listBlock->entries[1];
    ASSERT_EQ(Main()->listBlock->entryCount, 1);
    EXPECT_EQ(e.kind, 2);
    EXPECT_EQ(T(e.contractMonth), "06/26");
    EXPECT_EQ(e.sector, 7);
    EXPECT_EQ(prompts, 0) << (texts.empty() ? "" : texts[0]);
}

TEST_F(SecurityDialog, AddingFromTheQuickQuotePrefillsAnOption) {
    // The option's name is put together with the month of item 15 and the 100 of item 14, giving
    // "IBM Jan 100" rather than the quoted "IBM Corp".
    PlantQuote({{2, "IBMAF"}, {23, "IBM Corp"}, {50, "#opt"}, {14, "100"}, {15, "Jan"}});
    gSteps.push_back([](DialogRef d) {
        EXPECT_EQ(Text(d, 12), "IBM Jan 100");
        EXPECT_EQ(GetItemState(d, 5), 6);
        EXPECT_TRUE(KWIsDialogItemHidden(d, 15));
        ClickItem(d, 3);
    });
    AddOrModify(g.mainWindow, 1);
    EXPECT_EQ(Main()->listBlock->entryCount, 0) << "a cancel saves nothing";
    EXPECT_FALSE(Exists("IBM Jan 100"));
}

TEST_F(SecurityDialog, ModifyUntouchedStepsAndWrapsWithoutSaving) {
    Files(3, 4);
    Main()->listBlock->currentRow = 2;
    std::vector<std::vector<uint8_t>> before;
    // The bytes of S1 to S3 are kept to show that stepping past an untouched security doesn't
    // rewrite its file.
    for (int i = 1; i <= 3; ++i) before.push_back(ReadBytes(home.Path("S" + std::to_string(i))));
    std::vector<std::string> shown;
    for (int k = 0; k < 3; ++k)
        gSteps.push_back([&](DialogRef d) {
            shown.push_back(Text(d, 12));
            ClickItem(d, 1);
        });
    gSteps.push_back([&](DialogRef d) {
        shown.push_back(Text(d, 12));
        ClickItem(d, 3);
    });
    HandleListMgmt(kListModifyItem);  // the main list in front: its current entry is the one to modify
    // Starts at row 2 of 3; three hits on Next go to 3, wrap to 1 and come back to 2, where the
    // cancel ends the run.
    EXPECT_EQ(shown, (std::vector<std::string>{"S2", "S3", "S1", "S2"}));
    EXPECT_EQ(Main()->listBlock->currentRow, 2);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(ReadBytes(home.Path("S" + std::to_string(i))), before[size_t(i - 1)]) << i;
}

TEST_F(SecurityDialog, ModifyRenamesTheFileAndTheEntry) {
    Files(2, 4);
    listtest::SetP(Main()->listBlock->entries[2].symbol, "!S2");  // refused by the feed
    Main()->listBlock->currentRow = 2;
    gSteps.push_back([](DialogRef d) {
        EXPECT_EQ(Text(d, 13), "S2") << "shown without the refused mark";
        SetText(d, 12, "Second");
        // Reports the name field as edited. Saving is left to a separate step, so the dialog has
        // handled the edit first.
        ClickItem(d, 12);
    });
    gSteps.push_back([](DialogRef d) { ClickItem(d, 2); });
    AddOrModify(g.mainWindow, 0);
    EXPECT_TRUE(Exists("Second"));
    EXPECT_FALSE(Exists("S2"));
    // The entry's name and its data file's name both have to follow the rename, or the list would
    // point at a file that is gone. The list is marked as modified because it now differs from its
    // saved copy.
    EXPECT_EQ(T(Main()->listBlock->entries[2].name), "Second");
    EXPECT_EQ(T(Main()->listBlock->entries[2].dataFile.name), "Second");
    EXPECT_EQ(Main()->modified, 1);
    EXPECT_EQ(prompts, 0) << (texts.empty() ? "" : texts[0]);
}

// A full list is refused before any file is made; a cancelled spread takes its file away.
TEST_F(SecurityDialog, NoFileOutsideTheList) {
    // The list is filled to the limit that holds while the feed is connected, so the flag has to
    // be set as well for the add to be refused.
    FillEntries(kListMaxWhileConnected);
    g.feedConnected = 1;
    gSteps.push_back([](DialogRef d) {
        SetText(d, 12, "One Too Many");
        ClickItem(d, 12);
    });
    gSteps.push_back([](DialogRef d) { ClickItem(d, 2); });
    AddOrModify(g.mainWindow, 1);
    // Needed for the second half too: a spread is refused outright while the feed is connected,
    // and the spread routine would not be reached.
    g.feedConnected = 0;
    EXPECT_FALSE(Exists("One Too Many"));
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(Main()->listBlock->entryCount, kListMaxWhileConnected);
    // Empties the list so that the spread is not turned away for lack of room.
    FillEntries(0);
    gSecurityDialogProcs.defineSpread = CancelSpread;
    gSteps.push_back([](DialogRef d) {
        SetText(d, 12, "My Spread");
        Pop(d, 5, 9);
        ClickItem(d, 10);
    });
    gSteps.push_back([](DialogRef d) { ClickItem(d, 2); });
    AddOrModify(g.mainWindow, 1);
    // Shows that the run got as far as defining the spread, so the file's absence comes from the
    // cancel and not from an earlier refusal.
    EXPECT_EQ(gSpreadCalls, 1);
    EXPECT_FALSE(Exists("My Spread"));
    EXPECT_EQ(Main()->listBlock->entryCount, 0);
}
