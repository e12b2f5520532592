// The dialog kit under the offscreen platform: a dialog from its resources driven by
// synthesised keys, the keyboard presses of OK and Cancel, item lists grown and shortened,
// the self-answering alert, progress windows, the membership lists, and grabs to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/alerts.h"
#include "platform/carbonevents.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/geometry.h"
#include "platform/qdport.h"
#include "platform/lists.h"
#include "platform/resources.h"
#include "platform/toolboxres.h"
#include "platform/windowwidget.h"
#include "records/globals.h"
#include "foundation/dates.h"
#include "tests/support/qt_app.h"
#include "ui/dialogkit.h"
#include "ui/dialogwindows.h"
#include "ui/windowprocs.h"

namespace {
// Drives the dialog layer with no user present and checks the item numbers, texts, selections and
// pixels that come back. Dialogs are built from item-list bytes packed here, from registered
// resources or from the program's resource file. Input takes two paths: keys queued as events and
// consumed by a modal loop, or event records handed straight to a filter, which skips the queue.
// The fixture resets the globals the filters read, such as g, pDialogID and the decimal flag, and
// empties the queue around each test. Tests that call a filter directly may set pCurrentField
// themselves first.
struct Item {
    Rect r;
    uint8_t type;
    std::string text;
};

// Packs items into a big-endian item list: a count word, then per item four zero bytes, the
// rectangle as top, left, bottom, right, a type byte, a length byte and the text. One button
// titled "OK" gives 2 + 4 + 8 + 1 + 1 + 2 = 18 bytes.
std::vector<uint8_t> Ditl(const std::vector<Item>& items) {
    std::vector<uint8_t> v;
    auto put16 = [&](int x) {
        v.push_back(uint8_t(uint16_t(x) >> 8));
        v.push_back(uint8_t(x));
    };
    // The list stores the count less one, so six items write 5. An empty vector writes -1, which
    // the cast to uint16_t turns into the bytes FF FF.
    put16(int(items.size()) - 1);
    for (const Item& it : items) {
        for (int i = 0; i < 4; ++i) v.push_back(0);
        put16(it.r.top);
        put16(it.r.left);
        put16(it.r.bottom);
        put16(it.r.right);
        v.push_back(it.type);
        // The length has one byte, so a text must stay within 255 characters for the count to
        // agree with the bytes that follow it.
        v.push_back(uint8_t(it.text.size()));
        v.insert(v.end(), it.text.begin(), it.text.end());
        // Items start on even offsets. "abc" has three bytes and gets one zero after it; without
        // that byte the next item would be read one position early.
        if (it.text.size() & 1) v.push_back(0);
    }
    return v;
}

// Reads an item's text back as a std::string. Byte 0 of the Pascal string is its length and the
// characters start at byte 1, so nothing depends on a terminating zero.
std::string Text(DialogRef d, int16_t item) {
    Str255 t;
    GetDialogItemText(d, item, t);
    return std::string(reinterpret_cast<char*>(t + 1), t[0]);
}

// Builds a visible dialog straight from items, with no resources involved. Rect runs top, left,
// bottom, right, so the default is 160 high and 320 wide; the append test counts on that height.
DialogRef Make(const std::vector<Item>& items, const Rect& where = Rect{100, 100, 260, 420}) {
    std::vector<uint8_t> d = Ditl(items);
    return KWNewDialogFromItems(&where, dBoxProc, nullptr, true, d.data(), d.size());
}

QWidget* Content(WindowRef w) { return w->widget->content; }

// Queues a key press for Run to find later. The message holds the character in its low byte and
// the key code in the next one: Return, 0x0D with code 0x24, becomes 0x240D.
void PostKey(uint8_t ch, uint8_t code, uint16_t mods = 0) {
    KWPostEvent(EventRecord{keyDown, uintptr_t(ch) | uintptr_t(code) << 8, TickCount(), {0, 0}, mods});
}

// An alert of either kind made with the front window as it stands: 0 from the ALRT resource
// (its text given by ParamText), 1 a standard stop alert.
DialogRef NewTestAlert(int kind) {
    static const uint8_t text[] =
        "\x0B"
        "Disk full.";
    static const uint8_t err[] =
        "\x05"
        "Oops.";
    if (kind == 0) {
        ParamText(text, nullptr, nullptr, nullptr);
        return KWNewAlertDialog(300, 0);
    }
    // This kind takes its text as arguments, so it does not depend on what an earlier ParamText
    // left behind.
    return KWNewStandardAlertDialog(kAlertStopAlert, err, nullptr);
}

// Gives each test cleared globals, the program's resource file and an empty event queue. Tests
// still dispose their own dialogs and undo the hooks they install.
struct DialogKit : ::testing::Test {
    int16_t resFile = -1;
    void SetUp() override {
        KWTestApp();
        // Assigning a fresh record clears what an earlier test left in the shared globals, such as
        // the alert auto-dismiss setting or the progress window flag.
        g = GlobalRec{};
        pDialogID = 0;
        autoCloseD = decimalNotAllowed = 0;
        // Bounds how long a modal loop may idle, so a test whose keys fail to end the dialog stops
        // with a failure instead of hanging. TearDown sets the limit back to 0.
        KWSetModalIdleLimit(40);
        const char* bin = std::getenv("ORRAVEL_BINARY_DIR");
        resFile = KWOpenResForkFile(std::string(bin ? bin : ".") + "/bin/Orravel.rsrc", 1);
        // Events left from start-up or an earlier test would otherwise be the first ones a modal
        // loop sees.
        FlushEvents(everyEvent, 0);
    }
    void TearDown() override {
        FlushEvents(everyEvent, 0);
        KWSetModalIdleLimit(0);
        // resFile starts at -1, so a file that was not opened is not closed here either.
        if (resFile != -1) CloseResFile(resFile);
    }
    // Runs ModalDialog until OK or Cancel (or the queue runs dry), as a dialog's loop does.
    int16_t Run() {
        // A hit on another item, such as a text field that took a key, keeps the loop going. The
        // -1 exit is what ends a run whose queue has nothing left to answer the dialog.
        int16_t hit = 0;
        do ModalDialog(MyModalFilter, &hit);
        while (hit != 1 && hit != 2 && hit != -1);
        return hit;
    }
};

// Sends widget key events through the whole path into the queue and then lets one Run consume them
// in order. Item 3 goes from "abc" to "z", then to "y" because Shift-Tab selects its whole text
// again; item 5 receives "q" in between, and item 6 is not visited.
TEST_F(DialogKit, TypingTabShiftTabReturnAndEscapeFromResources) {
    std::vector<uint8_t> ditl = Ditl({{{120, 220, 140, 300}, 4, "OK"},
                                      {{120, 120, 140, 200}, 4, "Cancel"},
                                      {{20, 100, 36, 300}, 16, "abc"},
                                      {{50, 20, 66, 90}, 8, "Name"},
                                      {{50, 100, 66, 300}, 16, ""},
                                      {{80, 100, 96, 300}, 16, "x"}});
    const uint8_t dlog[] = {0, 100, 0, 100, 0, 250,  1,    164, 0,   1,   1,   0,   0,
                            0, 0,   0, 0,   0, 0x13, 0x88, 4,   'T', 'e', 's', 't', 0};
    KWRegisterToolboxResource(FOUR_CC("DLOG"), 5000, dlog, sizeof dlog);
    KWRegisterToolboxResource(FOUR_CC("DITL"), 5000, ditl.data(), ditl.size());
    // A window reference of -1 is the Toolbox way to ask for a place in front of the other
    // windows.
    DialogRef d = GetNewDialog(5000, nullptr, WindowRef(-1));
    ASSERT_TRUE(d);
    EXPECT_EQ(CountDITL(d), 6);
    // Items 1 and 2 are buttons, so the keyboard focus starts on the first edit field, item 3.
    EXPECT_EQ(GetDialogKeyboardFocusItem(d), 3);
    // Drops whatever opening the dialog queued, leaving the keys below as the input for Run.
    FlushEvents(everyEvent, 0);
    KWTestKey(Content(d), Qt::Key_Z, Qt::NoModifier, "z");  // replaces the selected "abc"
    KWTestKey(Content(d), Qt::Key_Tab);                     // to item 5
    KWTestKey(Content(d), Qt::Key_Q, Qt::NoModifier, "q");
    KWTestKey(Content(d), Qt::Key_Backtab, Qt::ShiftModifier);  // back to item 3, all selected
    KWTestKey(Content(d), Qt::Key_Y, Qt::NoModifier, "y");
    KWTestKey(Content(d), Qt::Key_Return);
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Text(d, 3), "y");
    EXPECT_EQ(Text(d, 5), "q");
    EXPECT_EQ(Text(d, 6), "x");
    // Return is recorded as the current item too: pCurrentField ends on button 1, not on field 3
    // where the typing stopped.
    EXPECT_EQ(pCurrentField, 1);
    // OK ended the loop but did not dispose the dialog, so the same dialog can run again and take
    // Escape.
    KWTestKey(Content(d), Qt::Key_Escape);
    EXPECT_EQ(Run(), 2);
    DisposeDialog(d);
    // Takes the registered DLOG and DITL 5000 out again, so later tests do not find them.
    KWForgetToolboxResources();
}

TEST_F(DialogKit, ShiftTabFromTheFirstFieldWrapsToTheLast) {
    DialogRef d = Make({{{120, 220, 140, 300}, 4, "OK"},
                        {{120, 120, 140, 200}, 4, "Cancel"},
                        {{20, 100, 36, 300}, 16, "a"},
                        {{50, 100, 66, 300}, 16, "b"}});
    // The filter is called without a modal loop, so the field that Shift-Tab starts from is set by
    // hand.
    pCurrentField = 3;
    // Tab is character 0x09 with key code 0x30, giving the message 0x3009; shiftKey in the
    // modifiers reverses the direction. Going back from field 3, the first one, has to land on
    // field 4, the last.
    EventRecord e{keyDown, 0x09 | (0x30 << 8), TickCount(), {0, 0}, shiftKey};
    int16_t hit = 0;
    EXPECT_TRUE(MyModalFilter(d, &e, &hit));
    EXPECT_EQ(hit, 4);
    EXPECT_EQ(GetDialogKeyboardFocusItem(d), 4);
    DisposeDialog(d);
}

TEST_F(DialogKit, ReturnAndEscapeChooseTheirButtons) {
    struct Case {
        uint8_t type1;
        const char* title1;
        uint8_t type2;
        const char* title2;
        uint8_t key;
        int16_t pressed;
    };
    // Escape looks for a button titled Cancel in either position, so Cancel/Close gives 1 and
    // OK/Close gives nothing. Return and Enter (0x03) take item 1, or item 2 when item 1 is no
    // button, but do not press a Cancel in first place. Accents are ignored in the title: in Mac
    // Roman 0x87 is an accented a, so that title matches, while 0x8E is an accented e and does
    // not.
    const Case cases[] = {
        {4, "OK", 4, "Cancel", 0x0D, 1},    {4, "OK", 4, "Cancel", 0x1B, 2},
        {4, "Cancel", 4, "Close", 0x1B, 1}, {4, "OK", 4, "Close", 0x1B, kNoFlashItem},
        {0, "", 4, "Save", 0x0D, 2},        {4, "Cancel", 4, "OK", 0x0D, kNoFlashItem},
        {4, "OK", 4, "CANCEL", 0x03, 1},    {4, "OK", 4, "c\x8Encel", 0x1B, kNoFlashItem},
        {4, "OK", 4, "C\x87ncel", 0x1B, 2},
    };
    for (const Case& c : cases) {
        DialogRef d = Make({{{120, 220, 140, 300}, c.type1, c.title1}, {{120, 120, 140, 200}, c.type2, c.title2}});
        EventRecord e{keyDown, c.key, TickCount(), {0, 0}, 0};
        // This is the item the caller proposes, which need not be the answer. For Cancel/Close
        // with Escape the proposal is 2 and the result 1.
        int16_t want = c.key == 0x1B ? 2 : 1;
        EXPECT_EQ(KWFlashItem(d, &e, want), c.pressed) << c.title1 << "/" << c.title2 << " key " << int(c.key);
        // A key that chose a button is rewritten in place as a mouse press, so code that handles
        // the event afterwards treats it as a click. The record is changed, hence a new one for
        // each case.
        if (c.pressed != kNoFlashItem) EXPECT_EQ(e.what, mouseDown);
        DisposeDialog(d);
    }
}

TEST_F(DialogKit, DecimalPointRefusedWhereFlagged) {
    DialogRef d =
        Make({{{120, 220, 140, 300}, 4, "OK"}, {{120, 120, 140, 200}, 4, "Cancel"}, {{20, 100, 36, 300}, 16, "12"}});
    decimalNotAllowed = 1;
    pCurrentField = 3;
    // The point is queued ahead of Return so that it is handled while the dialog still runs. Had
    // it reached the field, the text would no longer read "12".
    PostKey('.', 0x2F);
    PostKey(0x0D, 0x24);
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Text(d, 3), "12");
    DisposeDialog(d);
}

TEST_F(DialogKit, AppendAndShortenChangeCountAndDrawing) {
    DialogRef d = Make({{{120, 220, 140, 300}, 4, "OK"}});
    std::vector<uint8_t> more = Ditl({{{10, 10, 30, 90}, 4, "More"}, {{40, 10, 56, 200}, 8, "Extra"}});
    // A HandleRec on the stack serves as the handle that AppendDITL expects; it stays alive until
    // the test ends.
    HandleRec h;
    h.data = more;
    AppendDITL(d, &h, appendDITLBottom);
    EXPECT_EQ(CountDITL(d), 3);
    Rect r;
    GetDialogItem(d, 2, nullptr, nullptr, &r);
    // The dialog is 160 high (260 - 100) and appending at the bottom shifts the new items by that
    // height, so a top of 10 becomes 170.
    EXPECT_EQ(r.top, 160 + 10);  // below the old port
    RGBColor c;
    // Samples the left edge half way down the button, at row (170 + 190) / 2 = 180, which keeps
    // clear of the corners. Channels run to 0xFFFF, so a value under 0x8000 counts as dark.
    KWGetPixel(GetWindowPort(d), r.left, int16_t((r.top + r.bottom) / 2), &c);
    EXPECT_LT(c.red, 0x8000) << "the appended button's frame is drawn";
    // The number is how many items to drop from the end, not how many to keep: 3 - 2 leaves 1.
    ShortenDITL(d, 2);
    EXPECT_EQ(CountDITL(d), 1);
    // Uses the rectangle fetched before the shortening, since item 2 no longer exists and cannot
    // be asked for one.
    KWGetPixel(GetWindowPort(d), r.left, int16_t((r.top + r.bottom) / 2), &c);
    EXPECT_EQ(c.red, 0xFFFF) << "the removed items are gone from the port";
    DisposeDialog(d);
}

TEST_F(DialogKit, ItemHelpers) {
    // Covers a button, a check box, a static text and an edit field whose type also carries the
    // 128 bit, which makes it 144.
    DialogRef d = Make({{{120, 220, 140, 300}, 4, "OK"},
                        {{20, 20, 36, 200}, 5, "Check"},
                        {{50, 20, 66, 200}, 8, "Static"},
                        {{80, 20, 96, 200}, 16 | 128, "Off"}});
    Boolean out = 0;
    // The value 5 does not switch the check box on: it still reads 0, and the flag comes back
    // true. TestAndSetButton then takes it from 0 to 1 and returns the 1.
    SetItemState(d, 2, 5, &out);
    EXPECT_EQ(GetItemState(d, 2), 0);
    EXPECT_TRUE(out);
    EXPECT_EQ(TestAndSetButton(d, 2), 1);
    // Static text has no state of its own and reads as 0.
    EXPECT_EQ(GetItemState(d, 3), 0);
    const uint8_t t[] =
        "\x03"
        "new";
    SetEditString(d, 3, t);
    SetEditString(d, 1, t);  // a button is left alone
    SetEditString(d, 4, t);  // neither 16 nor 136: left alone
    EXPECT_EQ(Text(d, 3), "new");
    EXPECT_EQ(Text(d, 1), "OK");
    EXPECT_EQ(Text(d, 4), "Off");
    // The buffer is filled beforehand, so a length still at 4 shows that reading a button left it
    // untouched.
    Str255 got =
        "\x04"
        "kept";
    GetEditString(d, 1, got);
    EXPECT_EQ(got[0], 4);
    DisposeDialog(d);
}

// The field routines on an edit field, a static text and a check box, each writer read back
// through its reader; items a dialog lacks and a missing dialog are left alone and read empty.
TEST_F(DialogKit, FieldsWriteTextsAndReadThemBack) {
    DialogRef d = Make({{{120, 220, 140, 300}, 4, "OK"},
                        {{20, 20, 36, 200}, 16, ""},
                        {{50, 20, 66, 200}, 8, ""},
                        {{80, 20, 96, 200}, 5, "Box"}});
    // Writes the raw text past the field routines, so the reading cases below do not depend on how
    // a writer would have formatted it.
    auto put = [&](const std::string& text) {
        Str255 t;
        t[0] = uint8_t(text.size());
        std::memcpy(t + 1, text.data(), text.size());
        SetDialogItemText(d, 2, t);
    };
    // Item 2 is an edit field and item 3 static text; the text and whole-number routines have to
    // serve both alike.
    for (int16_t item : {int16_t(2), int16_t(3)}) {
        SetFieldText(d, item, "Symbol");
        EXPECT_EQ(Text(d, item), "Symbol");
        EXPECT_FALSE(FieldEmpty(d, item));
        ClearField(d, item);
        EXPECT_TRUE(FieldEmpty(d, item));
        SetFieldWhole(d, item, -42);
        EXPECT_EQ(Text(d, item), "-42");
        EXPECT_EQ(FieldWhole(d, item), -42);
    }
    const float nan = std::nanf("");
    // What a value that is not finite becomes depends on the writer: the price writer shows "0",
    // while the number and decimals writers leave the field empty. Decimals are rounded, so 2/3
    // with three places gives "0.667".
    struct PriceCase {
        const char* what;
        std::function<void()> write;
        const char* text;
    } prices[] = {
        {"price", [&] { SetFieldPrice(d, 2, 12.5f, 2); }, "12.50"},
        {"price not finite", [&] { SetFieldPrice(d, 2, nan, 2); }, "0"},
        {"number", [&] { SetFieldNumber(d, 2, 12.5, 2); }, "12.50"},
        {"number not finite", [&] { SetFieldNumber(d, 2, nan, 2); }, ""},
        {"decimals rounded", [&] { SetFieldDecimals(d, 2, 2.0 / 3.0, 3); }, "0.667"},
        {"decimals not finite", [&] { SetFieldDecimals(d, 2, HUGE_VAL, 3); }, ""},
        {"no date", [&] { SetFieldDateOrNone(d, 2, 0); }, ""},
    };
    for (const PriceCase& c : prices) {
        // Old text goes in first, so an expected empty result proves that the writer cleared the
        // field.
        SetFieldText(d, 2, "old");
        c.write();
        EXPECT_EQ(Text(d, 2), c.text) << c.what;
    }
    // The day number goes out as date text and has to come back as the same number, through both
    // date writers.
    SetFieldDate(d, 2, 10000);
    EXPECT_EQ(FieldDate(d, 2), 10000);
    SetFieldDateOrNone(d, 2, 10000);
    EXPECT_EQ(FieldDate(d, 2), 10000);

    // Leading blanks are skipped, a whole number drops the fraction towards zero (-3.25 reads -3),
    // and too large a value is held at INT32_MAX. Text without digits reads as 0 but still counts
    // as present; an empty field does not.
    struct ReadCase {
        const char* text;
        float price;
        int32_t whole;
        bool present;
    } reads[] = {
        {"", 0, 0, false},
        {"  17", 17, 17, true},
        {"-3.25", -3.25f, -3, true},
        {"abc", 0, 0, true},
        {"99999999999", float(INT32_MAX), INT32_MAX, true},
    };
    for (const ReadCase& c : reads) {
        put(c.text);
        // Starts at the opposite of the expected answer, so a reader that left the flag alone
        // would fail.
        bool present = !c.present;
        EXPECT_FLOAT_EQ(FieldPrice(d, 2, &present), c.price) << c.text;
        EXPECT_EQ(present, c.present) << c.text;
        EXPECT_EQ(FieldWhole(d, 2), c.whole) << c.text;
    }
    // An empty or unreadable date gives kUnreadableDate rather than 0, since 0 is the value
    // SetFieldDateOrNone takes for no date.
    for (const char* noDate : {"", "abc"}) {
        put(noDate);
        EXPECT_EQ(FieldDate(d, 2), kUnreadableDate) << noDate;
    }

    SetControlItemValue(d, 4, 1);
    EXPECT_EQ(GetItemState(d, 4), 1);
    SetControlItemValue(d, 4, 7);  // held to the box's range
    EXPECT_EQ(GetItemState(d, 4), 1);
    SetControlItemValue(d, 4, 0);
    EXPECT_EQ(GetItemState(d, 4), 0);

    // Runs the same calls twice: on a real dialog with item 99, which it lacks, and on a null
    // dialog with an ordinary item number.
    for (DialogRef dialog : {d, DialogRef(nullptr)}) {
        const int16_t item = dialog ? int16_t(99) : int16_t(2);
        SetFieldText(dialog, item, "x");
        SetFieldWhole(dialog, item, 5);
        SetFieldPrice(dialog, item, 5, 2);
        SetFieldDate(dialog, item, 10000);
        SetControlItemValue(dialog, item, 1);
        EXPECT_TRUE(FieldEmpty(dialog, item));
        EXPECT_EQ(FieldWhole(dialog, item), 0);
        EXPECT_EQ(FieldPrice(dialog, item), 0);
        EXPECT_EQ(FieldDate(dialog, item), kUnreadableDate);
        EXPECT_EQ(GetItemState(dialog, item), 0);
    }
    DisposeDialog(d);
}

// The checked numbers of the settings dialogs: what fits a word is taken, anything else is
// refused with the field selected and made current, the value untouched.
TEST_F(DialogKit, SettingsNumbersRefuseWhatDoesNotFitAWord) {
    DialogRef d = Make({{{120, 220, 140, 300}, 4, "OK"}, {{20, 20, 36, 200}, 16, ""}});
    // The limits are those of a signed 16-bit word after scaling, so with hundredths 327.67 fits
    // as 32767 and 327.68 does not. Reading stops at the first character that does not belong, as
    // in "+7x". The 1.15 case guards against truncation: 1.15 * 100 falls just below 115 in binary
    // floating point and would be cut to 114.
    struct Case {
        const char* text;
        bool hundredths;
        bool taken;
        int16_t value;
    } cases[] = {
        {"", false, true, 0},
        {" 12", false, true, 12},
        {"+7x", false, true, 7},
        {"32767", false, true, 32767},
        {"-32768", false, true, -32768},
        {"32768", false, false, 0},
        {"99999999999999", false, false, 0},
        {"1.9", false, true, 1},
        {"1.15", true, true, 115},
        {"-0.07", true, true, -7},
        {"327.67", true, true, 32767},
        {"327.68", true, false, 0},
        {"-327.68", true, true, -32768},
        {"-327.69", true, false, 0},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.text) + (c.hundredths ? " (hundredths)" : "");
        SetFieldText(d, 2, c.text);
        // Cleared for each case so that a 2 afterwards can come only from a refusal of this text.
        pCurrentField = 0;
        // 555 is no expected result of a case, so finding it afterwards shows that a refusal left
        // the caller's value alone.
        int16_t v = 555;
        const Boolean taken = c.hundredths ? KWReadHundredths(d, 2, &v) : KWReadNumber(d, 2, &v);
        EXPECT_EQ(bool(taken), c.taken) << what;
        EXPECT_EQ(v, c.taken ? c.value : 555) << what;
        EXPECT_EQ(pCurrentField, c.taken ? 0 : 2) << what;
        if (!c.taken) {
            int16_t start = -1, end = -1;
            KWGetDialogSelection(d, &start, &end);
            EXPECT_EQ(GetDialogKeyboardFocusItem(d), 2) << what;
            EXPECT_EQ(start, 0) << what;
            // The whole refused text is selected, from 0 to 5 for "32768", so the next key typed
            // replaces it.
            EXPECT_EQ(end, int16_t(std::strlen(c.text))) << what;
        }
    }
    KWShowNumber(d, 2, -1234);
    EXPECT_EQ(Text(d, 2), "-1234");
    KWShowNumber(d, 1, 5);  // a button is no number field
    EXPECT_EQ(Text(d, 1), "OK");
    int16_t v = 555;
    EXPECT_TRUE(KWReadNumber(d, 1, &v));  // and reads as an empty one
    EXPECT_EQ(v, 0);
    DisposeDialog(d);
}

TEST(DialogKitValues, MonthYearDayNumbers) {
    struct Case {
        const char* text;
        int16_t day;
    };
    // Day 1 is 1 January 1985. For 12/99, the fourteen years 1985 to 1998 hold 5113 days and 1
    // December is day 335 of 1999, together 5448. Earlier months go negative, and year 00 means
    // 2000. The length byte is a literal of its own because a hex escape would otherwise swallow
    // the digits that follow.
    const Case cases[] = {{"\x05"
                           "01/85",
                           1},
                          {"\x05"
                           "12/99",
                           5448},
                          {"\x05"
                           "03/84",
                           -305},
                          {"\x05"
                           "01/00",
                           5479},
                          {"\x05"
                           "13/85",
                           kUnreadableDate},
                          {"\x03"
                           "1/8",
                           kUnreadableDate}};
    for (const Case& c : cases)
        EXPECT_EQ(MakeMMYYJulian(reinterpret_cast<const uint8_t*>(c.text)), c.day) << c.text + 1;
}

TEST(DialogKitValues, PenChoice) {
    KWElementSlot pen{0, 0};
    // The choice packs two numbers as hundreds and remainder: 203 puts 3 in first and 2 in value.
    EXPECT_TRUE(KWApplyPenChoice(&pen, 203));
    EXPECT_EQ(pen.first, 3);
    EXPECT_EQ(pen.value, 2);
    // Row and column each 1..10: the largest pen is taken, a row or column 0 is not.
    for (int32_t refused : {0, 1000, 311, 1100, 11}) EXPECT_FALSE(KWApplyPenChoice(&pen, refused)) << refused;
    // The refused choices left the pen as 203 had set it.
    EXPECT_EQ(pen.first, 3);
    EXPECT_TRUE(KWApplyPenChoice(&pen, 1010));
    EXPECT_EQ(pen.first, 10);
    EXPECT_EQ(pen.value, 10);
}

TEST_F(DialogKit, ProgressWindowPlacement) {
    struct Case {
        int16_t size;
        Rect r;
    };
    // Size 1002 has its own place, 200 high and 470 wide. The value 0 falls back to the same 179
    // by 361 rectangle as 1001.
    const Case cases[] = {{1002, {75, 20, 275, 490}}, {1001, {50, 20, 229, 381}}, {0, {50, 20, 229, 381}}};
    for (const Case& c : cases) {
        WindowRef w = CreateProgressWindow(c.size);
        ASSERT_TRUE(w);
        EXPECT_TRUE(g.progressWindowOpen);
        // The window is created hidden, so a caller has to show it before drawing progress, as the
        // grab test below does.
        EXPECT_FALSE(IsWindowVisible(w));
        Rect b;
        GetWindowBounds(w, kWindowContentRgn, &b);
        EXPECT_TRUE(EqualRect(&b, &c.r)) << c.size << ": " << b.left << "," << b.top << "," << b.right << ","
                                         << b.bottom;
        // The window kind is 1001 for all three sizes, so it cannot be used to tell them apart.
        EXPECT_EQ(GetWindowKind(w), 1001);
        CloseProgressWindow(w);
        EXPECT_FALSE(g.progressWindowOpen);
    }
}

TEST_F(DialogKit, SelfAnsweringAlertWaitsAMinuteAndSparesDestructiveQuestions) {
    DialogRef d = Make({{{120, 220, 140, 300}, 4, "OK"}, {{10, 74, 76, 300}, 136, "^0"}});
    g.alertAutoDismiss = 1;
    g.alertShownTicks = TickCount();
    EventRecord e{nullEvent, 0, TickCount(), {0, 0}, 0};
    int16_t hit = 0;
    EXPECT_FALSE(MyModalFilter(d, &e, &hit));
    // Ticks run at 60 a second, so 3601 is one tick past a minute. The same null event that was
    // passed over before now answers with button 1.
    g.alertShownTicks = TickCount() - 3601;
    EXPECT_TRUE(MyModalFilter(d, &e, &hit));
    EXPECT_EQ(hit, 1);
    DisposeDialog(d);
    DialogRef q = Make({{{120, 220, 140, 300}, 4, "Replace"}, {{120, 120, 140, 200}, 4, "Cancel"}});
    // The time is still more than a minute back, so what holds the answer off here is the dialog
    // itself, with its Replace and Cancel buttons.
    hit = 0;
    EXPECT_FALSE(MyModalFilter(q, &e, &hit));
    EXPECT_EQ(hit, 0);
    DisposeDialog(q);
}

TEST_F(DialogKit, AlertRunsFromItsResourceWithParameters) {
    const uint8_t text[] =
        "\x0B"
        "Disk full. ";
    ParamText(text, nullptr, nullptr, nullptr);
    // Queued before the alert exists, because StopAlert does not return until it has been
    // answered.
    PostKey(0x0D, 0x24);
    EXPECT_EQ(StopAlert(300, MyModalFilter), 1);
    EXPECT_EQ(Alert(9999, MyModalFilter), -1);  // missing resources: no alert, no hang
}

// Builds the two lists as the dialog would and moves names between them, first through the
// filter's double click and then through xferListData. The row counts and cell texts after each
// move depend on the moves before it.
TEST_F(DialogKit, MembershipListsMoveByClickDoubleClickAndTransfer) {
    DialogRef d = GetNewDialog(298, nullptr, WindowRef(-1));
    ASSERT_TRUE(d);
    ShowWindow(d);
    pDialogID = kMembershipDialogID;
    Rect r8, r9;
    GetDialogItem(d, 8, nullptr, nullptr, &r8);
    GetDialogItem(d, 9, nullptr, nullptr, &r9);
    // The inset of 2 leaves the item's frame visible, and the 15 pixels taken off the right make
    // room for the vertical scroll bar.
    InsetRect(&r8, 2, 2);
    r8.right -= 15;
    InsetRect(&r9, 2, 2);
    r9.right -= 15;
    // No rows and one column to begin with; rows are added below.
    Rect bounds{0, 0, 0, 1};
    theList = LNew(&r8, &bounds, Point{0, 0}, 0, d, true, false, false, true);
    notInList = LNew(&r9, &bounds, Point{0, 0}, 0, d, true, false, false, true);
    SetListSelectionFlags(theList, 6);
    SetListSelectionFlags(notInList, 6);
    for (const char* name : {"Alpha Corp", "Beta Inc", "Gamma Ltd"}) {
        // A row number past the end appends, and the row actually used comes back, here 0, 1 and 2
        // in turn. The cell must be written with that result, not with 32767.
        int16_t row = LAddRow(1, 32767, notInList);
        LSetCell(name, int16_t(std::strlen(name)), Cell{row, 0}, notInList);
    }
    int16_t row = LAddRow(1, 32767, theList);
    LSetCell("Omega", 5, Cell{row, 0}, theList);
    DrawDialog(d);
    // A double click on the folder's second row moves it into the list.
    SetPortWindowPort(d);
    Point p{int16_t(r9.top + 20), int16_t(r9.left + 10)};
    LocalToGlobal(&p);
    int16_t hit = 0;
    // Two presses at one point within a few ticks make the double click. The filter reports item 9
    // for both; the transfer shows in the row counts that follow.
    for (int k = 0; k < 2; ++k) {
        EventRecord e{mouseDown, 0, TickCount(), p, 0};
        EXPECT_TRUE(MyModalFilter(d, &e, &hit));
        EXPECT_EQ(hit, 9);
    }
    EXPECT_EQ(KWListRows(notInList), 2);
    ASSERT_EQ(KWListRows(theList), 2);
    char buf[32];
    // LGetCell takes the buffer size in len and returns the text length in it, which is why len is
    // set again before each later read.
    int16_t len = sizeof buf;
    LGetCell(buf, &len, Cell{1, 0}, theList);
    EXPECT_EQ(std::string(buf, size_t(len)), "Beta Inc");
    // One click selects; the Add button's transfer moves the selection to the end.
    Point p0{int16_t(r9.top + 3), int16_t(r9.left + 10)};
    LocalToGlobal(&p0);
    // Stamped 100 ticks ahead so that this press does not pair with the double click above and
    // move the row by itself.
    EventRecord e{mouseDown, 0, TickCount() + 100, p0, 0};
    EXPECT_TRUE(MyModalFilter(d, &e, &hit));
    xferListData(notInList, theList, 32767);
    EXPECT_EQ(KWListRows(theList), 3);
    EXPECT_EQ(KWListRows(notInList), 1);
    len = sizeof buf;
    LGetCell(buf, &len, Cell{2, 0}, theList);
    EXPECT_EQ(std::string(buf, size_t(len)), "Alpha Corp");
    // Remove: the list's first row goes back, inserted at the top.
    Cell first{0, 0};
    LSetSelect(true, first, theList);
    // The last argument is the row to insert at: 0 puts the name first, where 32767 earlier added
    // it at the end.
    xferListData(theList, notInList, 0);
    len = sizeof buf;
    LGetCell(buf, &len, Cell{0, 0}, notInList);
    EXPECT_EQ(std::string(buf, size_t(len)), "Omega");
    const char* out = std::getenv("ORRAVEL_BINARY_DIR");
    const uint8_t name[] =
        "\x0A"
        "Tech Stock";
    SetDialogItemText(d, 10, name);
    DrawDialog(d);
    // The lists are redrawn after DrawDialog so that their rows appear in the grab.
    LUpdate(nullptr, theList);
    LUpdate(nullptr, notInList);
    EXPECT_TRUE(KWGrabWindowToPNG(d, (std::string(out ? out : ".") + "/membership.png").c_str()));
    // The lists go before the dialog they were created in, and the globals are cleared so that a
    // later filter call does not meet disposed lists.
    LDispose(theList);
    LDispose(notInList);
    theList = notInList = nullptr;
    DisposeDialog(d);
}

TEST_F(DialogKit, AlertsSitOverTheirWindowCarryNoMenuBarAndEscapeClosesOneButton) {
    // The centre of this window is at 540 across and 450 down, well away from the screen's 400 and
    // 300, so an alert centred on the screen would fail the checks.
    Rect far{320, 330, 580, 750};  // low and right on the 800 x 600 offscreen screen
    WindowRef raiser = NewCWindow(nullptr, &far, nullptr, true, 0, nullptr, true, nullptr);
    ASSERT_TRUE(raiser);
    SelectWindow(raiser);
    for (int kind = 0; kind < 2; ++kind) {  // each made while the raiser is in front, as alerts come
        DialogRef a = NewTestAlert(kind);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->widget->menuBar, nullptr) << "an alert shows no menu bar";
        Rect over, box;
        GetWindowBounds(raiser, kWindowStructureRgn, &over);
        GetWindowBounds(a, kWindowContentRgn, &box);
        // Compares the raiser's outer frame with the alert's content, and allows 2 pixels for
        // halving and for the differing borders.
        EXPECT_NEAR((box.left + box.right) / 2, (over.left + over.right) / 2, 2) << "centred on the raiser";
        EXPECT_NEAR((box.top + box.bottom) / 2, (over.top + over.bottom) / 2, 2);
        PostKey(0x1B, 0x35);
        EXPECT_EQ(Run(), 1) << "Escape presses the one button";
        DisposeDialog(a);
        // The next alert takes its place from the front window, so the raiser has to be in front
        // again before the loop goes round.
        SelectWindow(raiser);
    }
    DialogRef modal = Make({{{10, 10, 30, 80}, kButtonDialogItem, "OK"}});
    ASSERT_TRUE(modal);
    EXPECT_EQ(modal->widget->menuBar, nullptr) << "a modal dialog shows no menu bar";
    DisposeDialog(modal);
    EXPECT_NE(raiser->widget->menuBar, nullptr);
    DisposeWindow(raiser);
}

// An alert a dialog raised (a value it refuses) stands clear of that dialog, so both can be
// read, and each alert draws its own border: a thin outer line and a heavy one inside it.
TEST_F(DialogKit, AnAlertFromADialogStandsClearOfItInItsBorder) {
    DialogRef dialog = Make({{{10, 10, 30, 80}, kButtonDialogItem, "OK"}}, Rect{100, 200, 300, 600});
    ASSERT_TRUE(dialog);
    SelectWindow(dialog);
    for (int kind = 0; kind < 2; ++kind) {
        DialogRef a = NewTestAlert(kind);
        ASSERT_TRUE(a);
        Rect over, box, common;
        GetWindowBounds(dialog, kWindowStructureRgn, &over);
        GetWindowBounds(a, kWindowStructureRgn, &box);
        // Checked on the outer frames of both windows, so not even their borders may overlap.
        EXPECT_FALSE(SectRect(&over, &box, &common)) << "alert " << kind << " covers the dialog";
        EXPECT_GT(box.top, over.bottom) << "alert " << kind << " stands below the dialog";
        const QImage& image = a->port.image;
        const int right = image.width() - 1, bottom = image.height() - 1;
        // The corners probe the thin outer line, and the points 3 and 4 pixels in probe the heavy
        // one. White at (1, 1) proves a gap between them rather than one solid band.
        for (QPoint p : {QPoint(0, 0), QPoint(right, bottom), QPoint(3, 3), QPoint(4, 4), QPoint(right - 3, 20)})
            EXPECT_EQ(qGray(image.pixel(p)), 0) << "alert " << kind << " border at " << p.x() << "," << p.y();
        EXPECT_EQ(qGray(image.pixel(1, 1)), 255) << "alert " << kind << ": the two lines stand apart";
        DisposeDialog(a);
        SelectWindow(dialog);
    }
    DisposeDialog(dialog);
}

// A modal dialog, fixed or movable, draws the alert's border too: a thin outer line and a
// heavy one inside it, with the items drawn within. A modeless dialog leaves framing to its
// window's own frame.
TEST_F(DialogKit, AModalDialogDrawsItsOwnBorder) {
    // The second field tells whether the dialog must draw the border itself.
    struct Case {
        int16_t procID;
        bool framed;
    } cases[] = {{dBoxProc, true}, {movableDBoxProc, true}, {noGrowDocProc, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.procID);
        const std::vector<uint8_t> d = Ditl({{{30, 20, 50, 90}, kButtonDialogItem, "OK"}});
        const Rect where{100, 100, 220, 400};
        DialogRef dialog = KWNewDialogFromItems(&where, c.procID, nullptr, true, d.data(), d.size());
        ASSERT_TRUE(dialog);
        const QImage& image = dialog->port.image;
        const int right = image.width() - 1, bottom = image.height() - 1;
        // Adds points along the left and bottom sides, since a border drawn at the corners alone
        // would satisfy the others. The comparison works in both directions: for the modeless
        // dialog none of these points may be black.
        for (QPoint p : {QPoint(0, 0), QPoint(right, bottom), QPoint(0, 60), QPoint(3, 3), QPoint(4, 4),
                         QPoint(right - 3, 20), QPoint(150, bottom - 4)})
            EXPECT_EQ(qGray(image.pixel(p)) == 0, c.framed) << "border at " << p.x() << "," << p.y();
        EXPECT_EQ(qGray(image.pixel(1, 1)), 255) << "the two lines stand apart";
        EXPECT_EQ(qGray(image.pixel(10, 10)), 255) << "inside the border";
        DisposeDialog(dialog);
    }
}

// Leaves pictures for a person to inspect. The test itself checks that the windows can be made and
// the files written, not what they look like.
TEST_F(DialogKit, GrabsToLookAt) {
    std::string out = std::getenv("ORRAVEL_BINARY_DIR") ? std::getenv("ORRAVEL_BINARY_DIR") : ".";
    const uint8_t text[] =
        "\x40"
        "The connection to the server could not be made. Try again later.";
    // The text has to be set before the alert is built from its resource.
    ParamText(text, nullptr, nullptr, nullptr);
    DialogRef a = KWNewAlertDialog(300, 0);
    ASSERT_TRUE(a);
    EXPECT_TRUE(KWGrabWindowToPNG(a, (out + "/alert300.png").c_str()));
    DisposeDialog(a);
    const uint8_t err[] =
        "\x2D"
        "The file could not be found (error code -43).";
    DialogRef s = KWNewStandardAlertDialog(kAlertStopAlert, err, nullptr);
    ASSERT_TRUE(s);
    EXPECT_TRUE(KWGrabWindowToPNG(s, (out + "/stopalert.png").c_str()));
    DisposeDialog(s);
    WindowRef w = CreateProgressWindow(1001);
    ASSERT_TRUE(w);
    const uint8_t title[] =
        "\x0F"
        "Updating List\xC9";
    SetWTitle(w, title);
    ShowWindow(w);
    // The drawing calls below go to the current port, so without this line they would miss the
    // progress window.
    SetPortWindowPort(w);
    Rect bar{60, 20, 76, 341};
    FrameRect(&bar);
    Rect done = bar;
    // Fills from 20 to 180, 160 of the bar's 321 pixels, or about half.
    done.right = 180;
    PaintRect(&done);
    MoveTo(20, 40);
    const uint8_t line[] =
        "\x1B"
        "Reading Beta Inc (12 of 25)";
    DrawString(line);
    EXPECT_TRUE(KWGrabWindowToPNG(w, (out + "/progress.png").c_str()));
    CloseProgressWindow(w);
}
}  // namespace

// A window made and brought forward while a modal dialog runs (a feed reply showing its news
// window from the dialog's idle) goes behind the dialog: the dialog stays in front, and a click
// on its button where that window lies over it presses the button.
namespace {
// The idle procedure takes no arguments, so the test and the procedure share the window and the
// running dialog through these two.
WindowRef gOver = nullptr;
DialogRef gRunning = nullptr;
// Called from the modal loop when it idles. It lays a window over the dialog and then clicks the
// middle of the dialog's first button, which should end the loop.
void ShowAWindowOverTheDialog() {
    // The loop may idle many times; once the window exists, further calls do nothing.
    if (gOver) return;
    // Encloses the default dialog rectangle of 100, 100, 260, 420, so the button lies under this
    // window if it comes in front.
    const Rect over{90, 90, 280, 440};
    // A failed assertion leaves this function but not the test, which is why the test checks gOver
    // again after the run.
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &over, &gOver), noErr);
    ShowWindow(gOver);
    SelectWindow(gOver);
    Rect ok;
    GetDialogItem(gRunning, 1, nullptr, nullptr, &ok);
    KWTestClick(Content(gRunning), QPoint((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2));
}
}  // namespace

TEST_F(DialogKit, AWindowBroughtForwardWhileAModalDialogRunsStaysBehindIt) {
    DialogRef d = Make({{{120, 220, 140, 300}, 4, "OK"}, {{120, 120, 140, 200}, 4, "Cancel"}});
    ASSERT_TRUE(d);
    SelectWindow(d);
    // With nothing queued the loop goes idle, and that is when the window gets made.
    FlushEvents(everyEvent, 0);
    gRunning = d;
    gOver = nullptr;
    gWindowProcs.dialogIdle = ShowAWindowOverTheDialog;
    EXPECT_EQ(Run(), 1);
    // Removed before the assertions, so that a failing one cannot leave the procedure installed
    // for later tests.
    gWindowProcs.dialogIdle = nullptr;
    ASSERT_NE(gOver, nullptr);
    EXPECT_EQ(FrontWindow(), d);
    EXPECT_EQ(GetNextWindow(d), gOver);
    // Once no dialog runs, the window comes forward as before.
    SelectWindow(gOver);
    EXPECT_EQ(FrontWindow(), gOver);
    DisposeWindow(gOver);
    DisposeDialog(d);
    gOver = nullptr;
}

// The default-button procedure makes its item the one Return chooses.
TEST_F(DialogKit, TheDefaultButtonProcedureMovesTheDefaultItem) {
    DialogRef d = Make({{{120, 220, 140, 300}, 4, "OK"}, {{120, 120, 140, 200}, 4, "Other"}});
    // The same record is used for both calls, so the test relies on the first call leaving it a
    // Return key press.
    EventRecord e{keyDown, 0x0D, TickCount(), {0, 0}, 0};
    DialogItemIndex hit = 0;
    ASSERT_TRUE(StdFilterProc(d, &e, &hit));
    EXPECT_EQ(hit, 1);
    // The call is made for its lasting effect: Return chose item 1 before it and chooses item 2
    // after it.
    KWDrawDefaultButton(d, 2);
    hit = 0;
    ASSERT_TRUE(StdFilterProc(d, &e, &hit));
    EXPECT_EQ(hit, 2);
    DisposeDialog(d);
}

// The tabbed preferences pane: a tab control still on the current tab is not handled; one
// moved to another tab shows that tab's pane and hides the others.
TEST_F(DialogKit, TheTabHandlerSwitchesToThePaneOfTheTabsValue) {
    DialogRef d = Make({{{120, 220, 140, 300}, 4, "OK"}});
    g.prefsWindow = d;
    // Matches the tab control's starting value of 1, so the first handler call finds no change and
    // reports the event as not handled.
    g.prefsTab = 1;
    Rect r{10, 10, 30, 300};
    ControlRef tab = NewControl(d, &r, reinterpret_cast<const uint8_t*>("\x00"), true, 1, 1, 3, 0, 0);
    ASSERT_NE(tab, nullptr);
    ControlID id{kProgramSignature, 1};
    ASSERT_EQ(SetControlID(tab, &id), noErr);
    EXPECT_EQ(SetControlID(nullptr, &id), paramErr);
    std::vector<ControlRef> panes;
    for (int16_t pane = 1; pane <= 3; ++pane) {
        Rect p{40, 10, 100, 300};
        // The three panes start visible, so panes 1 and 3 being hidden afterwards is the handler's
        // work.
        panes.push_back(NewControl(d, &p, reinterpret_cast<const uint8_t*>("\x00"), true, 0, 0, 1, 0, 0));
        ControlID paneID{kProgramSignature, int32_t(128 + pane)};  // the panes' IDs follow the tabs from 129
        ASSERT_EQ(SetControlID(panes.back(), &paneID), noErr);
    }
    EXPECT_EQ(PrefsTabEventHandler(nullptr, nullptr, nullptr), eventNotHandledErr);
    SetControlValue(tab, 2);
    EXPECT_EQ(PrefsTabEventHandler(nullptr, nullptr, nullptr), noErr);
    EXPECT_EQ(g.prefsTab, 2);
    EXPECT_FALSE(IsControlVisible(panes[0]));
    EXPECT_TRUE(IsControlVisible(panes[1]));
    EXPECT_FALSE(IsControlVisible(panes[2]));
    // The global is cleared before the dialog goes, so that it does not keep pointing at a
    // disposed window.
    g.prefsWindow = nullptr;
    DisposeDialog(d);
}
