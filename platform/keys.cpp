// Qt key events as classic key messages: the US keyboard's key codes, the Mac Roman character
// (Command+letter the plain letter, Option+key the Option character), function keys as 0x10.
#include <QKeyEvent>
#include <cstring>

#include "platform/events.h"
#include "platform/keys.h"
#include "platform/macroman.h"

namespace {
// Turns one Qt key press into a classic character and key code, using constant tables and keeping
// no state between calls. KWTranslateKey tries the special keys first, then reduces the key to its
// unshifted US character, which gives the key code. The character then comes from the Option
// table, from that plain character under Command or Control, or else from Qt's text through Mac
// Roman. The modifier functions map Qt's modifier flags and keys the same way round, so the two
// must change together.
struct Special {
    int qtKey;
    uint8_t code;
    uint8_t ch;
};
// Searched before anything else, so modifiers don't alter these results: Option+Space still gives
// 0x20. Backtab yields the same pair as Tab, which leaves the Shift modifier as the only
// difference, and the function keys share 0x10, so only the key code tells them apart.
const Special kSpecial[] = {
    {Qt::Key_Return, kVKReturn, 0x0D},
    {Qt::Key_Enter, kVKEnter, 0x03},
    {Qt::Key_Tab, kVKTab, 0x09},
    {Qt::Key_Backtab, kVKTab, 0x09},
    {Qt::Key_Backspace, kVKDelete, 0x08},
    {Qt::Key_Escape, kVKEscape, 0x1B},
    {Qt::Key_Left, kVKLeftArrow, 0x1C},
    {Qt::Key_Right, kVKRightArrow, 0x1D},
    {Qt::Key_Up, kVKUpArrow, 0x1E},
    {Qt::Key_Down, kVKDownArrow, 0x1F},
    {Qt::Key_Home, kVKHome, 0x01},
    {Qt::Key_End, kVKEnd, 0x04},
    {Qt::Key_PageUp, kVKPageUp, 0x0B},
    {Qt::Key_PageDown, kVKPageDown, 0x0C},
    {Qt::Key_Delete, kVKForwardDelete, 0x7F},
    {Qt::Key_Help, kVKHelp, 0x05},
    {Qt::Key_Insert, kVKHelp, 0x05},
    {Qt::Key_Space, kVKSpace, 0x20},
    {Qt::Key_F1, kVKF1, 0x10},
    {Qt::Key_F2, kVKF2, 0x10},
    {Qt::Key_F3, kVKF3, 0x10},
    {Qt::Key_F4, kVKF4, 0x10},
    {Qt::Key_F5, kVKF5, 0x10},
    {Qt::Key_F6, kVKF6, 0x10},
    {Qt::Key_F7, kVKF7, 0x10},
    {Qt::Key_F8, kVKF8, 0x10},
    {Qt::Key_F9, kVKF9, 0x10},
    {Qt::Key_F10, kVKF10, 0x10},
    {Qt::Key_F11, kVKF11, 0x10},
    {Qt::Key_F12, kVKF12, 0x10},
    {Qt::Key_F13, kVKF13, 0x10},
    {Qt::Key_F14, kVKF14, 0x10},
    {Qt::Key_F15, kVKF15, 0x10},
};

// Key code of each unshifted character of the US layout.
struct Plain {
    char ch;
    uint8_t code;
};
const Plain kPlain[] = {
    {'a', 0x00},  {'s', 0x01}, {'d', 0x02}, {'f', 0x03}, {'h', 0x04}, {'g', 0x05},  {'z', 0x06}, {'x', 0x07},
    {'c', 0x08},  {'v', 0x09}, {'b', 0x0B}, {'q', 0x0C}, {'w', 0x0D}, {'e', 0x0E},  {'r', 0x0F}, {'y', 0x10},
    {'t', 0x11},  {'1', 0x12}, {'2', 0x13}, {'3', 0x14}, {'4', 0x15}, {'6', 0x16},  {'5', 0x17}, {'=', 0x18},
    {'9', 0x19},  {'7', 0x1A}, {'-', 0x1B}, {'8', 0x1C}, {'0', 0x1D}, {']', 0x1E},  {'o', 0x1F}, {'u', 0x20},
    {'[', 0x21},  {'i', 0x22}, {'p', 0x23}, {'l', 0x25}, {'j', 0x26}, {'\'', 0x27}, {'k', 0x28}, {';', 0x29},
    {'\\', 0x2A}, {',', 0x2B}, {'/', 0x2C}, {'n', 0x2D}, {'m', 0x2E}, {'.', 0x2F},  {'`', 0x32},
};
// Shifted characters of the US layout and the key that gives them.
const char kShifted[] = "!@#$%^&*()_+{}|:\"<>?~";
// Pairs with kShifted by index and is searched in both directions, so both strings must keep the
// same length and order: index 11 is '+' above and '=' here.
const char kUnshifted[] = "1234567890-=[]\\;',./`";

// The Option character of each unshifted key (US layout, Mac Roman codes); 0 for none.
struct OptionChar {
    char ch;
    uint8_t code;
};
// Has an entry for each character in kPlain, so a held Option always finds its character.
const OptionChar kOption[] = {
    {'a', 0x8C},  {'b', 0xBA}, {'c', 0x8D},  {'d', 0xB6}, {'e', 0xAB}, {'f', 0xC4}, {'g', 0xA9}, {'h', 0xFA},
    {'i', 0xF6},  {'j', 0xC6}, {'k', 0xFB},  {'l', 0xC2}, {'m', 0xB5}, {'n', 0xF7}, {'o', 0xBF}, {'p', 0xB9},
    {'q', 0xCF},  {'r', 0xA8}, {'s', 0xA7},  {'t', 0xA0}, {'u', 0xAC}, {'v', 0xC3}, {'w', 0xB7}, {'x', 0xC5},
    {'y', 0xB4},  {'z', 0xBD}, {'1', 0xC1},  {'2', 0xAA}, {'3', 0xA3}, {'4', 0xA2}, {'5', 0xB0}, {'6', 0xA4},
    {'7', 0xA6},  {'8', 0xA5}, {'9', 0xBB},  {'0', 0xBC}, {'-', 0xD0}, {'=', 0xAD}, {'[', 0xD2}, {']', 0xD4},
    {'\\', 0xC7}, {';', 0xC9}, {'\'', 0xBE}, {',', 0xB2}, {'.', 0xB3}, {'/', 0xD6}, {'`', 0x60},
};

int KeyCodeOf(char plain) {
    for (const Plain& p : kPlain)
        if (p.ch == plain) return p.code;
    // Not 0, because 0 is the key code of 'a'.
    return -1;
}

// The unshifted US character of a Qt key, 0 when the key is not a character key.
char PlainCharOf(int qtKey) {
    // Qt numbers letter keys by their capitals whether or not Shift is down: Key_C is 0x43, two
    // past Key_A, and gives 'c'.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return char('a' + (qtKey - Qt::Key_A));
    if (qtKey >= 0x20 && qtKey < 0x7F) {
        char c = char(qtKey);
        if (const char* s = std::strchr(kShifted, c); s && c) return kUnshifted[s - kShifted];
        // Letting through only characters with a key code is what allows KWTranslateKey to store
        // KeyCodeOf's result without testing for -1.
        if (KeyCodeOf(c) >= 0) return c;
    }
    return 0;
}
}  // namespace

uint16_t KWModifiersFromQt(Qt::KeyboardModifiers m) {
    uint16_t r = 0;
    // Qt's Control is the Command key on a Mac and Ctrl elsewhere, so Ctrl shortcuts arrive as
    // Command shortcuts.
    if (m & Qt::ControlModifier) r |= cmdKey;
    if (m & Qt::ShiftModifier) r |= shiftKey;
    if (m & Qt::AltModifier) r |= optionKey;
    if (m & Qt::MetaModifier) r |= controlKey;
    return r;
}

int KWModifierKeyCode(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Control: return kVKCommand;
        case Qt::Key_Shift: return kVKShift;
        case Qt::Key_Alt: return kVKOption;
        case Qt::Key_Meta: return kVKControl;
        case Qt::Key_CapsLock: return kVKCapsLock;
        default: return -1;
    }
}

// Use the outputs only when the result is true: a failure in the Mac Roman step can come after
// keyCode was written.
bool KWTranslateKey(int qtKey, Qt::KeyboardModifiers qtMods, const QString& text, uint8_t* charCode, uint8_t* keyCode) {
    for (const Special& s : kSpecial)
        if (s.qtKey == qtKey) {
            *charCode = s.ch;
            *keyCode = s.code;
            return true;
        }
    char plain = PlainCharOf(qtKey);
    uint16_t mods = KWModifiersFromQt(qtMods);
    if (plain) {
        *keyCode = uint8_t(KeyCodeOf(plain));
        bool shifted = mods & shiftKey;
        // Tested before Command, so Option wins when both are held; Shift makes no difference to
        // the character.
        if (mods & optionKey) {
            for (const OptionChar& o : kOption)
                if (o.ch == plain) {
                    *charCode = o.code;
                    return true;
                }
        }
        // Under these modifiers Qt's text can be a control character, so the character is rebuilt
        // from the key: Command+C gives 'c', not 0x03.
        if ((mods & (cmdKey | controlKey)) || text.isEmpty()) {
            // Command+letter is the plain letter (capital with Shift), as the menu keys expect.
            char c = plain;
            if (shifted) {
                if (c >= 'a' && c <= 'z') c = char(c - 32);
                else if (const char* s = std::strchr(kUnshifted, c)) c = kShifted[s - kUnshifted];
            }
            *charCode = uint8_t(c);
            return true;
        }
    }
    // A plain key without text was answered above, so this drops keys with neither.
    if (text.isEmpty()) return false;
    // Only the first UTF-16 unit is read. Using the text keeps Shift, Caps Lock and the user's
    // layout: Shift+1 with text "!" gives 0x21 with key code 0x12.
    int mr = UnicodeToMacRoman(text.at(0).unicode());
    if (mr < 0) return false;
    *charCode = uint8_t(mr);
    if (!plain) *keyCode = 0xFF;  // a character the US keyboard has no key for
    return true;
}
