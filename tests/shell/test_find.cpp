// The Find dialog over the main list and the charts, Command-G, the news form and its one
// request on the wire, and the modeless dispatcher's keys and items on test dialogs.
#include <gtest/gtest.h>

#include <memory>

#include "platform/dialogs.h"
#include "records/securityrec.h"
#include "shell/menus/find.h"
#include "shell/menus/handlers.h"
#include "tests/feed/feed_fixture.h"
#include "tests/shell/dialog_steps.h"
#include "tests/shell/text_fixture.h"

namespace {
// Builds a Pascal string: byte 0 is the length, the characters follow and no NUL is written, so
// "IBM" becomes 3, 'I', 'B', 'M'. The length is one byte, so a text must stay within 255
// characters; one of 256 would wrap to length 0.
void P(const char* s, Str255 out) {
    out[0] = uint8_t(std::strlen(s));
    std::memcpy(out + 1, s, out[0]);
}
// Takes the length from byte 0, so a text with an embedded NUL or carriage return comes back
// whole.
std::string Str(const uint8_t* s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }
std::string ItemText(DialogRef d, int16_t item) {
    Str255 t;
    GetDialogItemText(d, item, t);
    return Str(t);
}
void SetItem(DialogRef d, int16_t item, const char* text) {
    Str255 t;
    P(text, t);
    SetDialogItemText(d, item, t);
}


// Fixture with a main list of nine rows. The unique_ptr owns the list block and the main window's
// record only borrows it. Dialogs made by TestDialog are collected for TearDown, while the Find
// dialog is created by FindRequest and is freed through its global.
struct FindTest : TextWindowTest {
    std::unique_ptr<ListBlock> list = std::make_unique<ListBlock>();
    KWWindowRec* main = nullptr;
    std::vector<DialogRef> dialogs;
    void SetUp() override {
        TextWindowTest::SetUp();
        main = new KWWindowRec{};
        main->windowKind = kindMainList;
        main->signature = kProgramSignature;
        main->listBlock = list.get();
        g.mainWindow = CreateWindow(main);
        ShowWindow(g.mainWindow);
        // Rows count from 1, so the empty string only fills index 0. "IBM" stands in row 3 and
        // "ibm" in row 8, one on each side of the current row 5, which lets a test tell a forward
        // search from one that starts at the top.
        const char* symbols[] = {"", "AA", "BB", "IBM", "CC", "DD", "EE", "FF", "ibm", "GG"};
        for (int i = 1; i <= 9; ++i) {
            P(symbols[i], list->entries[i].symbol);
            P(("Name " + std::to_string(i)).c_str(), list->entries[i].name);
        }
        list->entryCount = 9;
        list->currentRow = 5;
    }
    // Each dialog's record is freed before the dialog, because the record is reached through the
    // dialog. The globals are then cleared so that none keeps pointing at a disposed dialog.
    void TearDown() override {
        for (DialogRef d : dialogs) {
            KWFreeRecordBlocks(GetKWWindowPtr(d));
            delete GetKWWindowPtr(d);
            DisposeDialog(d);
        }
        for (DialogRef* d : {&g.quickQuoteDialog, &g.editDataDialog, &g.calculatorDialog, &g.optionChainsDialog})
            *d = nullptr;
        if (g.findDialog) {
            delete GetKWWindowPtr(g.findDialog);
            DisposeDialog(g.findDialog);
            g.findDialog = nullptr;
        }
        // The block belongs to the unique_ptr, so it is detached before the base fixture takes the
        // main window down.
        main->listBlock = nullptr;
        TextWindowTest::TearDown();
        delete main;  // the fixture disposes the main window but not its record
        g.mainWindow = nullptr;
    }
    // Brings the target window to the front before the request, since the tests use the front
    // window to choose between a search of the list and one of the charts. Returns the dialog's
    // record, which the handlers take directly.
    KWWindowRec* Find(const char* text, WindowRef target, bool news = false) {
        SelectWindow(target);
        FindRequest(news);
        SetItem(g.findDialog, 3, text);
        KWWindowRec* rec = GetKWWindowPtr(g.findDialog);
        return rec;
    }
    // The symbol is written over whatever opening the chart left there, so charts can share a
    // symbol while each keeps its own title and data file.
    WindowRef Chart(const char* symbol, const char* title) {
        WindowRef w = OpenChart(DataFile(title), title);
        P(symbol, GetKWWindowPtr(w)->symbolText);
        return w;
    }
    // Makes a dialog with a zeroed record and stores it in the given global, which is how one
    // helper can stand for the quick quote, the data edit and the other dialogs. The record is
    // attached before the window is selected, so it is in place when the dialog comes to the
    // front.
    DialogRef TestDialog(int items, DialogRef* slot) {
        std::vector<uint8_t> ditl = EditItems(items);
        Rect r{60, 60, 480, 600};
        DialogRef d = KWNewDialogFromItems(&r, movableDBoxProc, nullptr, true, ditl.data(), ditl.size());
        auto* rec = new KWWindowRec{};
        rec->windowKind = kindModeless;
        rec->signature = kProgramSignature;
        SetWRefCon(d, rec);
        *slot = d;
        dialogs.push_back(d);
        SelectWindow(d);
        return d;
    }
    // Only the character code is put in the message; the key code bits stay zero.
    static EventRecord Key(uint8_t ch, uint16_t mods = 0) {
        EventRecord e{};
        e.what = keyDown;
        e.message = ch;
        e.modifiers = mods;
        return e;
    }
};
}  // namespace

TEST_F(FindTest, TheListIsSearchedAfterTheCurrentRowSymbolsFirst) {
    KWWindowRec* rec = Find("IBM", g.mainWindow);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->activeItem, 3);
    DoFindForUser(rec);
    // Rows 6 and 7 do not match and row 8 holds "ibm", so letter case does not count in symbols
    // either.
    EXPECT_EQ(list->currentRow, 8);
    EXPECT_FALSE(IsWindowVisible(g.findDialog));
    DoFindForUser(rec);
    // From row 8 only row 9 is left below, so the search wraps to the top and stops at row 3.
    EXPECT_EQ(list->currentRow, 3);
    // A symbol anywhere wins over a name after the current row.
    P("Big Name 5 Holdings", list->entries[6].name);
    // Row 6 now matches by name and is the very next row, yet row 2 has to win by its symbol.
    P("NAME 5", list->entries[2].symbol);
    list->currentRow = 5;
    rec = Find("name 5", g.mainWindow);
    DoFindForUser(rec);
    EXPECT_EQ(list->currentRow, 2);
    rec = Find("ame 1", g.mainWindow);  // names: a substring, letter case ignored
    DoFindForUser(rec);
    EXPECT_EQ(list->currentRow, 1);
    rec = Find("nothing", g.mainWindow);
    DoFindForUser(rec);
    // One beep in the whole list also shows that none of the searches before this one beeped.
    EXPECT_EQ(TestBeeps(), std::vector<int16_t>{30});
    EXPECT_TRUE(IsWindowVisible(g.findDialog));
    rec = Find("", g.mainWindow);  // an empty text hides the dialog
    DoFindForUser(rec);
    EXPECT_FALSE(IsWindowVisible(g.findDialog));
}

TEST_F(FindTest, AChartFindsTheNextChartOfItsSymbolAndCommandGRepeats) {
    // The charts are opened in the order a, b, c, and b has another symbol so that a search from a
    // has something to pass over.
    WindowRef a = Chart("IBM", "First"), b = Chart("XYZ", "Second"), c = Chart("ibm", "Third");
    (void)b;
    KWWindowRec* rec = Find("IBM", a);
    DoFindForUser(rec);
    EXPECT_EQ(FrontWindow(), c);
    Refind();  // from c: nothing after it, then the chain from its start
    EXPECT_EQ(FrontWindow(), a);
    EXPECT_TRUE(TestBeeps().empty());
    // With c closed, a is the only chart left with the symbol, which sets up both the jump from b
    // and the search that finds nothing new.
    CloseAnyWindow(c);
    SelectWindow(b);
    Refind();  // "IBM" from b: a
    EXPECT_EQ(FrontWindow(), a);
    Refind();  // only a itself matches: a beep
    EXPECT_EQ(FrontWindow(), a);
    EXPECT_EQ(TestBeeps(), std::vector<int16_t>{5});
}

TEST_F(FindTest, CommandGWithoutTheDialogOrAWindowBeeps) {
    SelectWindow(g.mainWindow);
    Refind();
    EXPECT_EQ(TestBeeps(), std::vector<int16_t>{30});
    // Repeating a search must not create the dialog as a side effect.
    EXPECT_EQ(g.findDialog, nullptr);
}

TEST_F(FindTest, TheNewsFormOpensAHeadlineWindowAndAsksOnce) {
    KWWindowRec* rec = Find("IBM", g.mainWindow, true);
    Str255 title;
    GetWTitle(g.findDialog, title);
    // The byte C9 is the ellipsis in Mac Roman.
    EXPECT_EQ(Str(title), "Find News For\xC9");
    DoRequestHeadForUser(rec);
    // The handler leaves the new headline window in the dialog record's nextWindow; the checks
    // below reach the window through it.
    ASSERT_NE(rec->nextWindow, nullptr);
    GetWTitle(rec->nextWindow, title);
    EXPECT_EQ(Str(title), "Headlines For\xC9IBM");
    EXPECT_EQ(GetKWWindowPtr(rec->nextWindow)->windowKind, kindText);
    // Nothing is connected yet, so the request fails, but the window is opened and the dialog
    // hidden all the same.
    EXPECT_EQ(g.feedResult, kFeedNotConnected);
    EXPECT_FALSE(IsWindowVisible(g.findDialog));
    RefreshWindow(rec->nextWindow);
    EXPECT_TRUE(KWGrabWindowToPNG(rec->nextWindow, (Grabs() + "/find_news_headlines.png").c_str()));
    // Too long for the feed's field, or not printable: a beep and no window.
    for (const char* bad : {"ABCDEFGHIJKLMNOP", "IB\x8AM"}) {
        TestBeeps().clear();
        rec = Find(bad, g.mainWindow, true);
        // Cleared by hand, because a window left here by an earlier request would hide whether
        // this one opened another.
        rec->nextWindow = nullptr;
        DoRequestHeadForUser(rec);
        EXPECT_EQ(rec->nextWindow, nullptr) << bad;
        EXPECT_EQ(TestBeeps(), std::vector<int16_t>{30}) << bad;
    }
    // Over a connection the request is one type-30 message, id 1047, 20 headlines of kind 2.
    feedtest::RawPeer peer;
    feedtest::StartAndConnect(peer.port);
    peer.Accept();
    // The request must wait for the connection; sent earlier it would end in kFeedNotConnected as
    // above.
    ASSERT_TRUE(feedtest::PumpUntil([] { return g.feedConnected != 0; }));
    rec = Find("IBM", g.mainWindow, true);
    DoRequestHeadForUser(rec);
    EXPECT_EQ(g.feedResult, kFeedOK);
    fdTickle();
    // Two bytes precede the message on the wire, so the header starts at offset 2 and every field
    // offset below is written as 2 plus its place in the message.
    std::vector<uint8_t> sent = peer.Read(2 + kNewsHistoryRequestLength);
    ASSERT_EQ(sent.size(), size_t(2 + kNewsHistoryRequestLength));
    FeedMessageHeader h = fdGetHeader(sent.data() + 2);
    EXPECT_EQ(h.type, kFeedNewsHistory);
    EXPECT_EQ(h.requestId, uint32_t(kFindNewsRequest));
    // Byte 8 of the message is the kind, byte 9 the number of headlines, and the symbol starts at
    // byte 12.
    EXPECT_EQ(sent[2 + 8], 2);
    EXPECT_EQ(sent[2 + 9], 20);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(sent.data() + 2 + 12), 3), "IBM");
    EXPECT_TRUE(peer.Read(1).empty()) << "one request only";
    fdShutdown();
    // The symbol form, drawn: a grab of each form.
    FindRequest(false);
    SetItem(g.findDialog, 3, "IBM");
    DrawDialog(g.findDialog);
    EXPECT_TRUE(KWGrabWindowToPNG(g.findDialog, (Grabs() + "/find_symbol_form.png").c_str()));
    FindRequest(true);
    DrawDialog(g.findDialog);
    EXPECT_TRUE(KWGrabWindowToPNG(g.findDialog, (Grabs() + "/find_news_form.png").c_str()));
}

// A blank from the second character on makes an option symbol, once it is longer than three.
TEST_F(FindTest, TheQuickQuoteTellsOptionSymbolsByTheirBlank) {
    DialogRef d = TestDialog(60, &g.quickQuoteDialog);
    KWWindowRec* rec = GetKWWindowPtr(d);
    const struct {
        const char* symbol;
        int16_t kind;
    } cases[] = {
        {"A JAN", 6}, {"IB AE", 6}, {"IBM AB", 6}, {"AB C", 6}, {"A B", 0}, {" ABC", 0}, {"IBM", 0}, {"ABCD", 0},
    };
    // All cases go through one dialog, so the kind must be set back as well as set: "A B" has to
    // give 0 right after "AB C" gave 6.
    for (const auto& c : cases) {
        SetItem(d, 2, c.symbol);
        EventRecord ret = Key('\r');
        EXPECT_TRUE(ModelessEventHandler(&ret));
        EXPECT_EQ(rec->securityKind, c.kind) << '"' << c.symbol << '"';
    }
}

TEST_F(FindTest, ReturnInTheFindDialogRunsTheSearch) {
    Find("IBM", g.mainWindow);
    // Puts the caret behind the three letters with nothing selected, as after typing them.
    SelectDialogItemText(g.findDialog, 3, 3, 3);
    EventRecord e = Key('\r');
    EXPECT_TRUE(ModelessEventHandler(&e));
    EXPECT_EQ(list->currentRow, 8);
}

TEST_F(FindTest, TheQuickQuoteAsksOnReturnAndKnowsOptionSymbols) {
    DialogRef d = TestDialog(60, &g.quickQuoteDialog);
    KWWindowRec* rec = GetKWWindowPtr(d);
    SetItem(d, 2, "IBM AB");
    SelectDialogItemText(d, 2, 6, 6);
    EventRecord ret = Key('\r');
    EXPECT_TRUE(ModelessEventHandler(&ret));
    // Return is taken as a command, so no carriage return ends up in the symbol field.
    EXPECT_EQ(ItemText(d, 2), "IBM AB");
    EXPECT_EQ(Str(rec->symbolText), "IBM AB");
    EXPECT_EQ(rec->securityKind, 6);
    EXPECT_EQ(rec->formFlag, 1);
    EXPECT_EQ(Str(rec->securityName), "IBM AB");
    SetItem(d, 2, "IBM");
    SetItem(d, 5, "price");
    EXPECT_TRUE(ModelessEventHandler(&ret));
    EXPECT_EQ(rec->securityKind, 0);
    EXPECT_EQ(ItemText(d, 5), "") << "a new symbol empties the fields";
    SetItem(d, 5, "price");
    // Cleared so that the check below shows whether asking for the same symbol marks the record
    // again. "ibm" counts as the same symbol as "IBM", so the price field survives too.
    rec->modified = 0;
    SetItem(d, 2, "ibm");
    EXPECT_TRUE(ModelessEventHandler(&ret));
    EXPECT_EQ(Str(rec->securityName), "IBM");
    EXPECT_EQ(ItemText(d, 5), "price");
    EXPECT_EQ(rec->modified, 0);
    // Item 59 for a symbol of the list: the message and a beep, nothing added.
    SetItem(d, 2, "FF");
    // The result is false when the symbol is in the list, here row 7, and true for the empty
    // symbol tried further down.
    EXPECT_FALSE(DoFindForQQ());
    const int16_t entries = list->entryCount;
    SelectDialogItemText(d, 59, 0, 0);
    // The event is a plain letter x, whatever the variable is called.
    EventRecord tab = Key('x');
    ModelessEventHandler(&tab);  // typing into item 59 hits it
    EXPECT_EQ(ItemText(d, 60), "This security is in your List");
    EXPECT_EQ(TestBeeps(), std::vector<int16_t>{5});
    EXPECT_EQ(list->entryCount, entries) << "nothing added";
    SetItem(d, 2, "");
    EXPECT_TRUE(DoFindForQQ());
    // Command keys go on to the menus (Escape closes the dialog: the session tests try it).
    EventRecord cmd = Key('q', cmdKey);
    // False tells the caller that the event is still to be handled.
    EXPECT_FALSE(ModelessEventHandler(&cmd));
}

TEST_F(FindTest, DataEditAndCalculatorKeepTheirFields) {
    DialogRef edit = TestDialog(20, &g.editDataDialog);
    KWWindowRec* rec = GetKWWindowPtr(edit);
    SetItem(edit, 7, "12.5");
    SelectDialogItemText(edit, 7, 4, 4);
    EventRecord ret = Key('\r');
    EXPECT_FALSE(ModelessEventHandler(&ret));  // no item: nothing recorded
    EXPECT_EQ(ItemText(edit, 7), "12.5");
    // In this dialog hasVolume serves as the mark that a bar was typed into, so Return alone must
    // leave it at 0.
    EXPECT_EQ(rec->hasVolume, 0);
    EventRecord digit = Key('0');
    EXPECT_TRUE(ModelessEventHandler(&digit));
    EXPECT_EQ(rec->hasVolume, 1) << "typing in a value field marks the bar changed";
    DialogRef calc = TestDialog(12, &g.calculatorDialog);
    // The text already holds a carriage return and the caret stands before it; a Return that got
    // through would give "a\r\rb".
    SetItem(calc, 11, "a\rb");
    SelectDialogItemText(calc, 11, 1, 1);
    EXPECT_FALSE(ModelessEventHandler(&ret));
    EXPECT_EQ(ItemText(calc, 11), "a\rb");
    // Shift-Tab steps back through the text items, wrapping to the last.
    rec = GetKWWindowPtr(calc);
    // Here plotLeft and plotRight hold the first and last text item of the tab order, so stepping
    // back from item 8 wraps to item 11.
    rec->plotLeft = 8;
    rec->plotRight = 11;
    rec->activeItem = 8;
    EventRecord back = Key('\t', shiftKey);
    ModelessEventHandler(&back);
    EXPECT_EQ(rec->activeItem, 11);
    // The record's active item and the dialog's own focus have to agree after the step.
    EXPECT_EQ(GetDialogKeyboardFocusItem(calc), 11);
}

TEST_F(FindTest, SwitchingTheOptionChainTwiceBringsBackTheFirstRows) {
    DialogRef d = TestDialog(75, &g.optionChainsDialog);
    KWWindowRec* rec = GetKWWindowPtr(d);
    rec->optionBlock = new uint8_t[12 * 33 + 16]{};
    // The mode is read from byte 396 + 8 + 2 + 1 = 407 of the 412 allocated.
    rec->optionBlock[12 * 33 + 8 + 2 + 1] = 1;  // mode 1
    for (int16_t i = 31; i <= 40; ++i) SetItem(d, i, ("call " + std::to_string(i)).c_str());
    SetItem(d, 67, "strike");
    // Strikes that price: a row without a strike is emptied by the recalculation.
    for (int16_t i = 21; i <= 25; ++i) SetItem(d, i, std::to_string(100 + 5 * (i - 21)).c_str());
    ControlRef none = nullptr;
    ASSERT_NE(GetDialogItemAsControl(d, 19, &none), noErr);  // the test dialog has no switch control
    SelectDialogItemText(d, 19, 0, 0);
    EventRecord key = Key('x');
    ModelessEventHandler(&key);  // hits item 19: to mode 2
    // The strike 120 was typed into item 25 and now stands in item 21.
    EXPECT_EQ(ItemText(d, 21), "120");
    EXPECT_EQ(ItemText(d, 36), "");
    EXPECT_EQ(rec->activeItem, 67);
    // The switch made item 67 active, so item 19 must be selected again for the next key to hit
    // it.
    SelectDialogItemText(d, 19, 0, 0);
    ModelessEventHandler(&key);  // back to mode 1
    EXPECT_EQ(ItemText(d, 21), "100");
    for (int16_t i = 31; i <= 35; ++i) EXPECT_EQ(ItemText(d, i), "call " + std::to_string(i)) << i;
    EXPECT_EQ(ItemText(d, 67), "strike");
    // Freed and cleared here, so TearDown's KWFreeRecordBlocks finds no block in the record.
    delete[] rec->optionBlock;
    rec->optionBlock = nullptr;
}

TEST_F(FindTest, TheDataEditDialogAsksBeforeLeavingATypedBar) {
    DialogRef d = TestDialog(20, &g.editDataDialog);
    KWWindowRec* rec = GetKWWindowPtr(d);
    // plotTop holds the list row the dialog last showed; activation moves it to the list's current
    // row, here from 2 to 5.
    rec->plotTop = 2;
    EventRecord act{};
    act.what = activateEvt;
    act.message = uintptr_t(d);
    // With this flag the event is an activation; without it, it would be a deactivation.
    act.modifiers = activeFlag;
    EXPECT_FALSE(ModelessEventHandler(&act));
    EXPECT_EQ(prompts, 0) << "nothing typed: no question";
    EXPECT_EQ(rec->plotTop, 5);
    EXPECT_EQ(rec->activeItem, 6);
    // Marks a bar as typed while the list moves on to row 7, the two conditions for the question.
    rec->hasVolume = 1;
    list->currentRow = 7;
    answer = 2;
    ModelessEventHandler(&act);
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(rec->plotTop, 7);
    // After the answer the mark is gone along with the old row, so the next activation has nothing
    // left to ask about.
    EXPECT_EQ(rec->hasVolume, 0);
    ModelessEventHandler(&act);  // the same row again: nothing to ask
    EXPECT_EQ(prompts, 1);
}
