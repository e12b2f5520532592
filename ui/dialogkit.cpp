// The modal filter: OK and Cancel from the keyboard, Shift-Tab, the refused decimal point, the
// membership dialog's lists, windows behind, the feed on idle and the self-answering alert.
#include "ui/dialogkit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/alerts.h"
#include "platform/events.h"
#include "platform/geometry.h"
#include "platform/sound.h"
#include "foundation/dates.h"
#include "foundation/prices.h"
#include "platform/datetime.h"
#include "platform/pstring.h"
#include "records/globals.h"
#include "ui/windowprocs.h"

// Runs modal dialogs and moves values in and out of their items. KWModalUntil calls ModalDialog
// with MyModalFilter, which hands each event to MouseDown, KeyDown or Idle; a true result ends
// that ModalDialog call with the item they put in itemHit, and false leaves the event to
// ModalDialog. Key presses become button presses through KWFlashItem. The globals here steer the
// filter for whichever dialog is running, and pCurrentField remembers the item last hit, focused
// or refused. The field helpers below convert between item text and numbers, prices or dates.
int16_t pCurrentField = 0;
int16_t pMinField = 0, pMaxField = 0;
int16_t pDialogID = 0;
uint8_t autoCloseD = 0;
uint8_t decimalNotAllowed = 0;
ListHandle theList = nullptr, notInList = nullptr;

namespace {
uint32_t gLastReminder = 0;   // ticks of the last reminder beep of a self-answering alert
uint32_t gReminderAlert = 0;  // the alertShownTicks that reminder belongs to
// Ticks are sixtieths of a second: dismissal after a minute, a reminder every ten seconds, a flash
// of about an eighth of a second.
constexpr uint32_t kAutoDismissTicks = 3600, kReminderTicks = 600, kFlashTicks = 8;

// Days since 1 March of year 0 in the proleptic Gregorian calendar.
int32_t CivilDays(int32_t y, int32_t m, int32_t d) {
    // January and February count as months of the year before, which puts the leap day at the end
    // of the counted year.
    y -= m <= 2;
    int32_t era = (y >= 0 ? y : y - 399) / 400;
    int32_t yoe = y - era * 400;
    // Days before the month in a year that starts in March: March gives 2 / 5 = 0, April (153 + 2)
    // / 5 = 31, January (1530 + 2) / 5 = 306.
    int32_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
}

bool IsButton(DialogRef d, int16_t item) {
    DialogItemType type = 0;
    GetDialogItem(d, item, &type, nullptr, nullptr);
    // The mask drops the disabled bit, so a disabled button still counts as one; a hidden button
    // does not.
    return item >= 1 && item <= CountDITL(d) && (type & 0x7F) == kButtonDialogItem && !KWIsDialogItemHidden(d, item);
}

int16_t ButtonCount(DialogRef d) {
    int16_t n = 0;
    for (int16_t i = 1; i <= CountDITL(d); ++i) n = int16_t(n + IsButton(d, i));
    return n;
}

// Mac Roman letters with marks, folded to their base letter.
uint8_t Fold(uint8_t c) {
    static const char k80[] = "AACENOUaaaaaaceeeeiiiinooooouuuu";
    if (c >= 0x80 && c <= 0x9F) c = uint8_t(k80[c - 0x80]);
    else if (c == 0xCB || c == 0xCC || c == 0xE5 || c == 0xE7) c = 'A';
    else if (c == 0xE6 || c == 0xE8 || c == 0xE9) c = 'E';
    else if (c >= 0xEA && c <= 0xED) c = 'I';
    else if (c == 0xCD || c == 0xEE || c == 0xEF || c == 0xF1) c = 'O';
    else if (c >= 0xF2 && c <= 0xF4) c = 'U';
    return uint8_t(std::tolower(c));
}

// `word` must be in lower case, because Fold turns each title letter into lower case before
// comparing. A match may lie anywhere in the title, even inside a longer word.
bool TitleContains(ConstStr255Param t, const char* word) {
    size_t n = std::strlen(word);
    for (size_t i = 0; i + n <= t[0]; ++i) {
        size_t k = 0;
        while (k < n && Fold(t[1 + i + k]) == uint8_t(word[k])) ++k;
        if (k == n) return true;
    }
    return false;
}

void Title(DialogRef d, int16_t item, Str255 t) { GetDialogItemText(d, item, t); }

void WaitTicks(uint32_t n) {
    uint32_t until = TickCount() + n;
    while (TickCount() < until) KWPumpEvents(1000 / 60);
}

// A question whose first button replaces or deletes something is never answered by itself.
bool FirstItemDestroys(DialogRef d) {
    // Only item 1 matters, as that is the item Idle answers with.
    Str255 t;
    Title(d, 1, t);
    return TitleContains(t, "replace") || TitleContains(t, "delete") || TitleContains(t, "remove");
}

// Walks backwards from the current field and wraps from item 1 to the last. With edit fields 4 and
// 6 and the focus on 4, it passes 3, 2 and 1, then comes down from the end to 6. The limit of
// `count` tries ends the walk when there is no visible edit field, and 0 is returned.
int16_t PreviousEditField(DialogRef d) {
    int16_t count = CountDITL(d);
    if (count < 1) return 0;
    int16_t i = int16_t(pCurrentField - 1);
    if (i < 1 || i > count) i = count;
    for (int16_t tries = 0; tries < count; ++tries) {
        DialogItemType type = 0;
        GetDialogItem(d, i, &type, nullptr, nullptr);
        if ((type & 0x7F) == kEditTextDialogItem && !KWIsDialogItemHidden(d, i)) return i;
        i = i > 1 ? int16_t(i - 1) : count;
    }
    return 0;
}

bool MembershipClick(DialogRef d, EventRecord* e, int16_t item) {
    ListHandle clicked = item == 8 ? theList : notInList;
    ListHandle other = item == 8 ? notInList : theList;
    if (!clicked) return false;
    KWPortKeeper keep(d);
    Point p = e->where;
    GlobalToLocal(&p);
    // LClick is true for a double click, which moves all the selected rows to the end of the other
    // list; a single click only changes the selection.
    if (LClick(p, e->modifiers, clicked) && other) xferListData(clicked, other, 32767);
    return true;
}

bool MouseDown(DialogRef d, EventRecord* e, int16_t* itemHit) {
    WindowRef w = nullptr;
    int16_t part = FindWindow(e->where, &w);
    // While autoCloseD is set, a click outside the dialog acts like Return: it presses item 1, or
    // item 2 when item 1 is no visible button, but never Cancel.
    if (autoCloseD && w != d) {
        int16_t pressed = KWFlashItem(d, e, 1);
        if (pressed == kNoFlashItem) return false;
        *itemHit = pressed;
        return true;
    }
    if (e->modifiers & cmdKey) {
        // Command-dragging a window behind the dialog is passed on to the program's own event
        // handling.
        if (w && w != d && part == inDrag) gWindowProcs.dialogEvent(e);
        return false;
    }
    if (w != d) return false;
    // FindDialogItem counts from 0 and gives -1 for a miss, so adding 1 yields the item number, or
    // 0 when the click hits no item. It needs the point in the dialog's coordinates.
    Point p = e->where;
    {
        KWPortKeeper keep(d);
        GlobalToLocal(&p);
    }
    *itemHit = int16_t(FindDialogItem(d, p) + 1);
    if (pDialogID == kMembershipDialogID && (*itemHit == 8 || *itemHit == 9)) return MembershipClick(d, e, *itemHit);
    return false;
}

bool KeyDown(DialogRef d, EventRecord* e, int16_t* itemHit) {
    uint8_t ch = uint8_t(e->message & charCodeMask);
    if (int16_t focus = GetDialogKeyboardFocusItem(d)) pCurrentField = focus;  // Tab moved it meanwhile
    if (e->modifiers & cmdKey) {
        if (ch != '.') return false;
        int16_t pressed = KWFlashItem(d, e, 2);
        if (pressed == kNoFlashItem) return false;
        *itemHit = pressed;
        return true;
    }
    // Shift-Tab counts as handled even when no field is found, so that ModalDialog does not treat
    // it as a plain Tab.
    if (ch == 0x09 && (e->modifiers & shiftKey)) {
        int16_t field = PreviousEditField(d);
        if (field) {
            SelectDialogItemText(d, field, 0, 32767);
            *itemHit = field;
        }
        return true;
    }
    if (ch == '.' && decimalNotAllowed) {
        *itemHit = pCurrentField;
        SysBeep(60);
        return true;
    }
    // Return and Enter ask for item 1, Escape for item 2; KWFlashItem decides which button is
    // really pressed, if any.
    int16_t want = ch == 0x0D || ch == 0x03 ? 1 : ch == 0x1B ? 2 : 0;
    if (!want) return false;
    int16_t pressed = KWFlashItem(d, e, want);
    if (pressed == kNoFlashItem) return false;
    *itemHit = pressed;
    return true;
}

bool Idle(DialogRef d, int16_t* itemHit) {
    gWindowProcs.dialogIdle();
    if (!g.alertAutoDismiss) return false;
    uint32_t now = TickCount();
    // A new alertShownTicks means a new alert, so its reminder interval starts from its own
    // showing and not from the previous alert's last beep.
    if (gReminderAlert != g.alertShownTicks) {
        gReminderAlert = g.alertShownTicks;
        gLastReminder = g.alertShownTicks;
    }
    // For an alert shown at tick 1000, the first idle event after tick 4600 answers with item 1. A
    // question whose first button destroys something stays open and goes on beeping.
    if (now - g.alertShownTicks > kAutoDismissTicks && !FirstItemDestroys(d)) {
        *itemHit = 1;
        return true;
    }
    if (now - gLastReminder >= kReminderTicks) {
        gLastReminder = now;
        SysBeep(5);
    }
    return false;
}
}  // namespace

// The length test makes this an exact match apart from case and marks: "CANCEL" passes, "Cancel
// All" does not.
Boolean KWIsCancelTitle(ConstStr255Param t) { return t[0] == 6 && TitleContains(t, "cancel"); }

// Finds the button that stands for `item`, flashes it and returns its number, or kNoFlashItem when
// nothing may be pressed. The result can differ from the request, so callers must use it and not
// the number they passed.
int16_t KWFlashItem(DialogRef d, EventRecord* e, int16_t item) {
    const int16_t requested = item;
    if (!IsButton(d, item)) {
        // A missing or hidden button is replaced by the other of the usual pair: 1 falls back to
        // 2, anything else to 1.
        item = item == 1 ? 2 : 1;
        if (!IsButton(d, item)) return kNoFlashItem;
    }
    Str255 t;
    if (requested == 2) {
        // Escape presses the Cancel button wherever the dialog has it (item 2 is only the
        // usual place), and dismisses a dialog that offers nothing but its one button.
        Title(d, item, t);
        // With OK as item 1, No as item 2 and Cancel as item 5, Escape lands on 5. With OK and No
        // alone it presses nothing, since neither choice means Cancel.
        if (!KWIsCancelTitle(t) && ButtonCount(d) > 1) {
            int16_t cancel = 0;
            for (int16_t i = 1; i <= CountDITL(d) && !cancel; ++i) {
                if (!IsButton(d, i)) continue;
                Title(d, i, t);
                if (KWIsCancelTitle(t)) cancel = i;
            }
            if (!cancel) return kNoFlashItem;
            item = cancel;
        }
    } else {
        // Return and Enter never press a Cancel button.
        Title(d, item, t);
        if (KWIsCancelTitle(t)) return kNoFlashItem;
    }
    ControlRef c = nullptr;
    (void)GetDialogItemAsControl(d, item, &c);
    Rect r;
    GetControlBounds(c, &r);
    // The key event is rewritten as a mouse-down one pixel inside the button's top left corner, in
    // global coordinates as event positions are, so whoever reads the event afterwards sees a
    // click on that button.
    if (e) {
        Point p{int16_t(r.top + 1), int16_t(r.left + 1)};
        {
            KWPortKeeper keep(d);
            LocalToGlobal(&p);
        }
        e->what = mouseDown;
        e->where = p;
    }
    HiliteControl(c, kControlButtonPart);
    WaitTicks(kFlashTicks);
    HiliteControl(c, 0);
    return item;
}

// The alertBringsChart preference is off while an event is handled, because the handlers call into
// the rest of the program. Every case must leave by `break`: a return from inside the switch would
// skip the restore and leave the preference off.
Boolean MyModalFilter(DialogRef d, EventRecord* e, int16_t* itemHit) {
    int16_t savedBrings = g.generalPrefs.alertBringsChart;
    g.generalPrefs.alertBringsChart = 0;
    bool handled = false;
    switch (e->what) {
        case mouseDown: handled = MouseDown(d, e, itemHit); break;
        case keyDown:
        case autoKey: handled = KeyDown(d, e, itemHit); break;
        case updateEvt:
        case activateEvt: {
            WindowRef w = WindowRef(e->message);
            // Update and activate events of ordinary windows behind the dialog are passed on, or
            // those windows would not be redrawn while it runs; `handled` stays false.
            if (w && !KWIsDialog(w)) gWindowProcs.dialogEvent(e);
            break;
        }
        case osEvt:
            // The program's going to the background or coming back while a dialog runs: the
            // alerts that wait for its return follow the same flag as in the main loop.
            if (((uint32_t(e->message) >> 24) & 0xFF) == suspendResumeMessage)
                g.inBackground = (e->message & resumeFlag) ? 0 : 1;
            handled = Idle(d, itemHit);
            break;
        default: handled = Idle(d, itemHit); break;
    }
    // Shift-Tab and the refused decimal point start from this number; KeyDown replaces it with the
    // keyboard focus when there is one.
    if (*itemHit > 0) pCurrentField = *itemHit;
    g.generalPrefs.alertBringsChart = savedBrings;
    return handled;
}

// No caller yet: kept for the callers the program's design gives it.
void KWDrawDefaultButton(DialogRef d, int16_t item) { (void)SetDialogDefaultItem(d, item); }

void KWDrawBoxButton(DialogRef d, int16_t item) {
    Rect r;
    GetDialogItem(d, item, nullptr, nullptr, &r);
    // Negative insets grow the rectangle, so the frame lies two pixels outside the button.
    InsetRect(&r, -2, -2);
    KWPortKeeper keep(d);
    FrameRoundRect(&r, 8, 8);
}

// Moves the selected rows of `from` into `to`, in order, starting at `row`; 32767 appends them at
// the end.
void xferListData(ListHandle from, ListHandle to, int16_t row) {
    if (!from || !to) return;
    Cell c{0, 0};
    std::vector<int16_t> moved;
    while (LGetSelect(true, &c, from)) {
        uint8_t text[32];
        int16_t len = sizeof text;
        LGetCell(text, &len, c, from);
        int16_t at = LAddRow(1, row == 32767 ? KWListRows(to) : row, to);
        LSetCell(text, len, Cell{at, 0}, to);
        // The next row goes below the one just inserted, which keeps the rows in their order.
        if (row != 32767) ++row;
        moved.push_back(c.v);
        c.v = int16_t(c.v + 1);
        c.h = 0;
    }
    // Rows are deleted only after all are copied, and from the bottom up: with rows 1 and 3
    // selected, deleting 1 first would turn row 3 into row 2 and the wrong row would go.
    for (auto r = moved.rbegin(); r != moved.rend(); ++r) LDelRow(1, *r, from);
}

// Reads "MM/YY" as the first day of that month, with 1 January 1985 as day 1: "02/85" gives 32.
// Characters after the fifth are ignored.
DayNumber MakeMMYYJulian(ConstStr255Param text) {
    // A position past the end of the text gives -1, so a short text fails the test below before
    // its slash is looked at.
    auto digit = [&](int i) { return text[0] >= i && std::isdigit(text[i]) ? text[i] - '0' : -1; };
    int m1 = digit(1), m2 = digit(2), y1 = digit(4), y2 = digit(5);
    if (m1 < 0 || m2 < 0 || y1 < 0 || y2 < 0 || text[3] != '/') return kUnreadableDate;
    int month = m1 * 10 + m2, year = y1 * 10 + y2;
    if (month < 1 || month > 12) return kUnreadableDate;
    // Two-digit years 70 to 99 fall in the 1900s, 00 to 69 in the 2000s.
    year += year < 70 ? 2000 : 1900;
    return DayNumber(CivilDays(year, month, 1) - CivilDays(1985, 1, 1) + 1);
}

int16_t GetItemState(DialogRef d, int16_t item) {
    ControlRef c = nullptr;
    (void)GetDialogItemAsControl(d, item, &c);
    // 0 also stands for an item without a control.
    return c ? GetControlValue(c) : 0;
}

void SetControlItemValue(DialogRef d, int16_t item, int16_t value) {
    ControlRef c = nullptr;
    (void)GetDialogItemAsControl(d, item, &c);
    if (c) SetControlValue(c, value);
}

void SetItemState(DialogRef d, int16_t item, int16_t value, Boolean* outOfRange) {
    DialogItemType type = 0;
    GetDialogItem(d, item, &type, nullptr, nullptr);
    ControlRef c = nullptr;
    if (type >= 8 || GetDialogItemAsControl(d, item, &c) != noErr) return;  // disabled or not a control
    if (value >= GetControlMinimum(c) && value <= GetControlMaximum(c)) {
        SetControlValue(c, value);
    } else {
        SetControlValue(c, GetControlMinimum(c));
        // The flag is set but never cleared here, so one flag, zeroed beforehand, can gather the
        // result of several calls.
        if (outOfRange) *outOfRange = 1;
    }
}

int16_t TestAndSetButton(DialogRef d, int16_t item) {
    ControlRef c = nullptr;
    (void)GetDialogItemAsControl(d, item, &c);
    // Flips a check box between 0 and 1 and returns the new value; the item must be a control.
    int16_t v = int16_t(1 - GetControlValue(c));
    SetControlValue(c, v);
    return v;
}

static bool IsTextItem(DialogRef d, int16_t item) {
    DialogItemType type = 0;
    GetDialogItem(d, item, &type, nullptr, nullptr);
    // 8 is static text, 16 an edit field, and 136 static text with the disabled bit (128) added.
    return item >= 1 && item <= CountDITL(d) && (type == 8 || type == 16 || type == 136);
}

void SetEditString(DialogRef d, int16_t item, ConstStr255Param text) {
    if (IsTextItem(d, item)) SetDialogItemText(d, item, text);
}

// `text` is left untouched when the item is no text item, so a caller has to give it a value
// first.
void GetEditString(DialogRef d, int16_t item, Str255 text) {
    if (IsTextItem(d, item)) GetDialogItemText(d, item, text);
}

namespace {
// Writes the text `make` fills into the item.
template <typename Make>
void WriteField(DialogRef d, int16_t item, Make make) {
    Str255 t;
    make(t);
    SetDialogItemText(d, item, t);
}
}  // namespace

void SetFieldText(DialogRef d, int16_t item, const char* text) {
    WriteField(d, item, [&](Str255 t) { SetPString(t, text); });
}

void ClearField(DialogRef d, int16_t item) { SetDialogItemText(d, item, reinterpret_cast<const uint8_t*>("")); }

bool FieldEmpty(DialogRef d, int16_t item) {
    Str255 t;
    GetDialogItemText(d, item, t);
    return t[0] == 0;
}

void SetFieldWhole(DialogRef d, int16_t item, int32_t n) {
    WriteField(d, item, [&](Str255 t) { NumToString(n, t); });
}

int32_t FieldWhole(DialogRef d, int16_t item) {
    Str255 t;
    GetDialogItemText(d, item, t);
    return t[0] ? StringToLong(t) : 0;
}

void SetFieldPrice(DialogRef d, int16_t item, float value, int16_t format) {
    WriteField(d, item, [&](Str255 t) { FloatToString(value, format, t); });
}

void SetFieldNumber(DialogRef d, int16_t item, double value, int16_t format) {
    // An infinite or not-a-number value shows as an empty field.
    if (std::isfinite(value)) SetFieldPrice(d, item, float(value), format);
    else ClearField(d, item);
}

// `present` tells an empty field from a typed zero, as both return 0. It looks only at whether
// there is text, not at whether the text is a number.
float FieldPrice(DialogRef d, int16_t item, bool* present) {
    Str255 t;
    GetDialogItemText(d, item, t);
    if (present) *present = t[0] > 0;
    if (t[0] == 0) return 0.0f;
    float v = 0.0f;
    StringToFloat(t, &v);
    return std::isfinite(v) ? v : 0.0f;
}

void DecimalText(double value, int decimals, Str255 out) {
    out[0] = 0;
    if (!std::isfinite(value)) return;
    char text[400];
    int n = std::snprintf(text, sizeof text, "%.*f", decimals, value);
    if (n <= 0) return;
    // snprintf returns the full length, and a Pascal string's length byte holds at most 255, so
    // longer text is cut.
    out[0] = uint8_t(std::min(n, 255));
    std::memcpy(out + 1, text, out[0]);
}

void SetFieldDecimals(DialogRef d, int16_t item, double value, int decimals) {
    WriteField(d, item, [&](Str255 t) { DecimalText(value, decimals, t); });
}

void SetFieldDate(DialogRef d, int16_t item, DayNumber day) {
    WriteField(d, item, [&](Str255 t) { ReDate(day, t); });
}

void SetFieldDateOrNone(DialogRef d, int16_t item, DayNumber day) {
    WriteField(d, item, [&](Str255 t) { ReDateOrNone(day, t); });
}

DayNumber FieldDate(DialogRef d, int16_t item) {
    Str255 t;
    GetDialogItemText(d, item, t);
    return t[0] ? MakeJulian(t) : kUnreadableDate;
}

void KWShowNumber(DialogRef d, int16_t item, int32_t value) {
    Str255 text;
    NumToString(value, text);
    // SetEditString ignores an item that is not text, whereas SetFieldWhole writes without that
    // test.
    SetEditString(d, item, text);
}

namespace {
// A refused number: the field is selected for the user to correct.
Boolean Refuse(DialogRef d, int16_t item) {
    SysBeep(10);
    SelectDialogItemText(d, item, 0, 32767);
    // Shift-Tab then starts from the refused field. The false result lets a reader return this
    // call directly.
    pCurrentField = item;
    return false;
}

// Reads a decimal number (leading blanks, a sign, digits, a fraction when allowed) without
// letting it overflow: any value beyond the limit reads as beyond it.
double ReadDecimal(ConstStr255Param t, bool fraction) {
    size_t i = 1, n = t[0];
    while (i <= n && t[i] <= ' ') ++i;
    // The increment runs only when a sign was found, so one sign is skipped and only '-' makes the
    // result negative.
    bool negative = i <= n && (t[i] == '-' || t[i] == '+') && t[i++] == '-';
    double v = 0, scale = 0.1;
    // From 1e9 on, further digits are passed over without being added: eleven nines stop at
    // 9999999999, still far beyond a 16-bit limit. Reading ends at the first other character, so
    // "12abc" gives 12 and an empty text 0.
    for (; i <= n && t[i] >= '0' && t[i] <= '9'; ++i) v = v < 1e9 ? v * 10 + (t[i] - '0') : v;
    if (fraction && i <= n && t[i] == '.')
        for (++i; i <= n && t[i] >= '0' && t[i] <= '9'; ++i, scale /= 10) v += (t[i] - '0') * scale;
    return negative ? -v : v;
}
}  // namespace

// On refusal `*value` keeps what it held. A fraction is dropped, so "12.7" reads as 12.
Boolean KWReadNumber(DialogRef d, int16_t item, int16_t* value) {
    Str255 text;
    text[0] = 0;  // an item that is no text field reads as empty
    GetEditString(d, item, text);
    double v = ReadDecimal(text, false);
    if (v < INT16_MIN || v > INT16_MAX) return Refuse(d, item);
    *value = int16_t(v);
    return true;
}

// Truncated; the small allowance keeps 1.15 from becoming 114.
Boolean KWReadHundredths(DialogRef d, int16_t item, int16_t* value) {
    Str255 text;
    text[0] = 0;  // an item that is no text field reads as empty
    GetEditString(d, item, text);
    double v = ReadDecimal(text, true) * 100.0;
    // Both signs truncate toward zero: "1.159" gives 115 and "-1.159" gives -115. The largest
    // number accepted is 327.67, as 32767 hundredths.
    v = v < 0 ? -std::floor(-v + 1e-6) : std::floor(v + 1e-6);
    if (v < INT16_MIN || v > INT16_MAX) return Refuse(d, item);
    *value = int16_t(v);
    return true;
}

// Runs the dialog until `body` answers with something other than kModalGoOn, and returns that
// answer. A negative item ends the loop with `onEnd` and does not reach `body`.
int16_t KWModalUntil(int16_t onEnd, const KWModalBody& body) {
    for (;;) {
        DialogItemIndex hit = 0;
        ModalDialog(MyModalFilter, &hit);
        if (hit < 0) return onEnd;
        const int16_t answer = body(hit);
        if (answer != kModalGoOn) return answer;
    }
}

// Builds a body for KWModalUntil: with lastEnd 3, items 1 to 3 end the dialog with their own
// number, while item 6 goes to `other` and the dialog stays open. Whatever `other` captures by
// reference must outlive the loop.
KWModalBody KWEndOnItems(int16_t lastEnd, std::function<void(DialogItemIndex)> other) {
    return [lastEnd, other = std::move(other)](DialogItemIndex hit) -> int16_t {
        if (hit >= 1 && hit <= lastEnd) return hit;
        if (other) other(hit);
        return kModalGoOn;
    };
}

// Registers the same filter that KWModalUntil passes to ModalDialog as the application's modal
// filter.
void InstallDialogKit() { KWSetAppModalFilter(&MyModalFilter); }
