// The modeless dialogs in a session on the demo list, by the keys a user types: Find asked for
// over the option chains searches the list, and each dialog closes with Ctrl+W while Escape
// leaves it open.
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
        bool chainsOpen = false, chainsAfterEscape = false, findOpen = false, findAfterEscape = false;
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
                       Key(Qt::Key_Escape);
                   },
                   [&] {
                       s.chainsAfterEscape = Shown(g.optionChainsDialog);
                       Key(Qt::Key_F, Qt::ControlModifier);
                   },
                   [&] {
                       s.findOpen = Shown(g.findDialog) && FrontWindow() == g.findDialog;
                       Key(Qt::Key_Escape);
                   },
                   [&] {
                       s.findAfterEscape = Shown(g.findDialog);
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
    EXPECT_TRUE(s.chainsAfterEscape) << "Escape in a modeless dialog closes nothing";
    EXPECT_TRUE(s.findOpen);
    EXPECT_TRUE(s.findAfterEscape);
    EXPECT_GT(s.gold, first);
    EXPECT_EQ(s.row, s.gold) << "the row of the name typed is made current";
    EXPECT_TRUE(s.findHidden);
    EXPECT_TRUE(s.chainsAfterFind);
    EXPECT_TRUE(s.chainsClosed);
}
