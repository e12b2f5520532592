// The modeless dialogs in a session on the demo list, by the keys a user types: Find asked for
// over the option chains searches the list, each dialog closes with Ctrl+W and with Escape, and
// Ctrl+K opens the calculator whatever window is in front.
#include "tests/shell/session_fixture.h"

#include "platform/dialogs.h"
#include "tests/support/dialog_steps.h"

namespace {
int16_t RowOf(const char* name) {
    ListBlock* b = MainListBlock();
    for (int16_t r = 1; r <= b->entryCount; ++r)
        if (std::string(reinterpret_cast<char*>(b->entries[r].name + 1), b->entries[r].name[0]) == name) return r;
    return 0;
}
bool Shown(DialogRef d) { return d && IsWindowVisible(d); }
}  // namespace

TEST_F(SessionRun, FindOverTheOptionChainsSearchesTheListAndBothClose) {
    struct Seen {
        bool chainsOpen = false, findOpen = false;
        bool findHidden = false, chainsAfterFind = false, chainsClosed = false;
        int16_t row = 0, gold = 0;
    } s;
    const int16_t first = 1;
    int status =
        Script({
                   [&] {
                       MainListBlock()->currentRow = first;
                       EXPECT_TRUE(Choose("Special", "Option Chains…"));
                   },
                   [&] {
                       s.chainsOpen = Shown(g.optionChainsDialog) && FrontWindow() == g.optionChainsDialog;
                       Key(Qt::Key_F, Qt::ControlModifier);
                   },
                   [&] {
                       s.findOpen = Shown(g.findDialog) && FrontWindow() == g.findDialog;
                       for (char c : std::string("Gold"))
                           Key(Qt::Key(Qt::Key_A + (std::tolower(c) - 'a')), Qt::NoModifier, QString(QChar(c)));
                   },
                   [&] { Key(Qt::Key_Return); },
                   [&] {
                       s.row = MainListBlock()->currentRow;
                       s.gold = RowOf("Gold");
                       s.findHidden = !Shown(g.findDialog);
                       s.chainsAfterFind = Shown(g.optionChainsDialog);
                       if (g.optionChainsDialog) SelectWindow(g.optionChainsDialog);
                   },
                   [&] { Key(Qt::Key_W, Qt::ControlModifier); },
                   [&] { s.chainsClosed = !Shown(g.optionChainsDialog); },
               },
               250);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(s.chainsOpen);
    EXPECT_TRUE(s.findOpen);
    EXPECT_GT(s.gold, first);
    EXPECT_EQ(s.row, s.gold) << "the row of the name typed is made current";
    EXPECT_TRUE(s.findHidden);
    EXPECT_TRUE(s.chainsAfterFind);
    EXPECT_TRUE(s.chainsClosed);
}

// With the main list in front Ctrl+K opens the calculator, as it does over a chart; Escape
// closes it, and closes each other modeless dialog in front as Ctrl+W does.
TEST_F(SessionRun, CtrlKOpensTheCalculatorOverTheListAndEscapeClosesModelessDialogs) {
    struct Seen {
        bool listInFront = false, calculatorOpen = false, calculatorClosed = false;
        bool chainsOpen = false, chainsClosed = false, findOpen = false, findClosed = false, listBack = false;
    } s;
    int status = Script({
        [&] {
            s.listInFront = FrontWindow() == g.mainWindow;
            MainListBlock()->currentRow = 1;
            Key(Qt::Key_K, Qt::ControlModifier, QStringLiteral("k"));
        },
        Until([] { return Shown(g.calculatorDialog); }, "the calculator to open"),
        [&] {
            s.calculatorOpen = FrontWindow() == g.calculatorDialog;
            Key(Qt::Key_Escape, Qt::NoModifier, QString(QChar(0x1B)));
        },
        Until([] { return !Shown(g.calculatorDialog); }, "Escape to close the calculator"),
        [&] {
            s.calculatorClosed = true;
            EXPECT_TRUE(Choose("Special", "Option Chains…"));
        },
        Until([] { return Shown(g.optionChainsDialog); }, "the option chains to open"),
        [&] {
            s.chainsOpen = FrontWindow() == g.optionChainsDialog;
            Key(Qt::Key_Escape, Qt::NoModifier, QString(QChar(0x1B)));
        },
        Until([] { return !Shown(g.optionChainsDialog); }, "Escape to close the option chains"),
        [&] {
            s.chainsClosed = true;
            Key(Qt::Key_F, Qt::ControlModifier, QStringLiteral("f"));
        },
        Until([] { return Shown(g.findDialog); }, "Find to open"),
        [&] {
            s.findOpen = FrontWindow() == g.findDialog;
            Key(Qt::Key_Escape, Qt::NoModifier, QString(QChar(0x1B)));
        },
        Until([] { return !Shown(g.findDialog); }, "Escape to close Find"),
        [&] {
            s.findClosed = true;
            s.listBack = FrontWindow() == g.mainWindow;
        },
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(s.listInFront);
    EXPECT_TRUE(s.calculatorOpen) << "Ctrl+K with the main list in front";
    EXPECT_TRUE(s.calculatorClosed);
    EXPECT_TRUE(s.chainsOpen);
    EXPECT_TRUE(s.chainsClosed);
    EXPECT_TRUE(s.findOpen);
    EXPECT_TRUE(s.findClosed);
    EXPECT_TRUE(s.listBack) << "the main list in front again";
}
