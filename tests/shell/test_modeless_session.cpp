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

namespace {
// The steps that open a modeless dialog with `open`, note whether it came to the front, type
// Escape into it and wait for it to close.
std::vector<std::function<void()>> OpenThenEscape(std::function<void()> open, DialogRef* dialog, std::string name,
                                                  bool* inFront) {
    return {
        open,
        SessionRun::Until([dialog] { return Shown(*dialog); }, name + " to open"),
        [dialog, inFront] {
            *inFront = FrontWindow() == *dialog;
            SessionRun::Key(Qt::Key_Escape, Qt::NoModifier, QString(QChar(0x1B)));
        },
        SessionRun::Until([dialog] { return !Shown(*dialog); }, "Escape to close " + name),
    };
}
}  // namespace

// With the main list in front Ctrl+K opens the calculator, as it does over a chart; Escape
// closes it, and closes each other modeless dialog in front as Ctrl+W does.
TEST_F(SessionRun, CtrlKOpensTheCalculatorOverTheListAndEscapeClosesModelessDialogs) {
    bool listInFront = false, calculator = false, chains = false, find = false, listBack = false;
    std::vector<std::function<void()>> steps;
    auto add = [&steps](std::vector<std::function<void()>> more) {
        steps.insert(steps.end(), more.begin(), more.end());
    };
    add(OpenThenEscape(
        [&] {
            listInFront = FrontWindow() == g.mainWindow;
            MainListBlock()->currentRow = 1;
            Key(Qt::Key_K, Qt::ControlModifier, QStringLiteral("k"));
        },
        &g.calculatorDialog, "the calculator", &calculator));
    add(OpenThenEscape([] { EXPECT_TRUE(Choose("Special", "Option Chains…")); }, &g.optionChainsDialog,
                       "the option chains", &chains));
    add(OpenThenEscape([] { Key(Qt::Key_F, Qt::ControlModifier, QStringLiteral("f")); }, &g.findDialog, "Find", &find));
    steps.push_back([&] { listBack = FrontWindow() == g.mainWindow; });
    int status = Script(steps);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(listInFront);
    EXPECT_TRUE(calculator) << "Ctrl+K with the main list in front opened the calculator in front";
    EXPECT_TRUE(chains);
    EXPECT_TRUE(find);
    EXPECT_TRUE(listBack) << "each closed, the main list in front again";
}
