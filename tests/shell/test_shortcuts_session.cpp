// Every key of the menus and of Info > Keyboard Shortcuts pressed with each kind of window in
// front, on the demo list with the shipped settings: where the key's item is enabled with that
// window in front, the key does what choosing the item does.
#include "tests/shell/session_fixture.h"

#include <QAction>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/macroman.h"
#include "platform/navservices.h"
#include "platform/print.h"
#include "records/menuitems.h"
#include "feed/ticker.h"
#include "ui/windows.h"

namespace {
std::string Title(WindowRef w) { return SessionRun::WindowTitle(w); }

// A key as the user presses it, and the item it stands for.
struct Shortcut {
    std::string name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int16_t menu, item;
    char cmd = 0;  // a menu's Command key: its item found again when the key is pressed
};


// What the user sees of the program: the windows shown front to back, the dialog that runs,
// the alerts said, the current row, the front text's selection and style.
struct Seen {
    std::vector<std::string> windows;
    std::string modal, alerts, state;
    bool operator==(const Seen&) const = default;
    std::string Text() const {
        std::string s;
        for (const std::string& w : windows) s += (s.empty() ? "" : ", ") + w;
        return s + (modal.empty() ? "" : " | modal " + modal) + (alerts.empty() ? "" : " | alerts " + alerts) + " | " +
               state;
    }
};

// A window kind put in front: how it is opened from the main list at rest, and how it is
// known once it is.
struct Kind {
    std::string name;
    std::function<void()> open;
    std::function<bool(WindowRef)> is;
};
}  // namespace

struct Shortcuts : SessionRun {
    std::vector<Shortcut> MenuKeys();
    Seen Look() const;
    // The item whose Command key is cmd, as the menus stand now (the Windows menu's items move
    // as windows come and go); false when none has it.
    static bool ItemOfKey(char cmd, int16_t* menu, int16_t* item) {
        bool found = false;
        ForEachMenuKey([&](int16_t id, int16_t i, char key, const std::string&) {
            if (found || key != cmd) return;
            *menu = id;
            *item = i;
            found = true;
        });
        return found;
    }
    // A key or an item has done its work: the program is at rest, or a dialog it runs waits.
    static bool Taken() { return KWModalRunDialog() || (AtRest() && !g.progressWindowOpen); }
};

// Every Command key the menus show, the Windows menu's numbers among them, then the keys with
// Ctrl and Alt that Info > Keyboard Shortcuts lists.
std::vector<Shortcut> Shortcuts::MenuKeys() {
    std::vector<Shortcut> keys;
    ForEachMenuKey([&](int16_t id, int16_t item, char c, const std::string& text) {
        Qt::Key key = c >= 'A' && c <= 'Z'   ? Qt::Key(Qt::Key_A + (c - 'A'))
                      : c >= '0' && c <= '9' ? Qt::Key(Qt::Key_0 + (c - '0'))
                      : c == '['             ? Qt::Key_BracketLeft
                      : c == ']'             ? Qt::Key_BracketRight
                                             : Qt::Key_unknown;
        EXPECT_NE(key, Qt::Key_unknown) << "a key the test cannot type: " << c;
        keys.push_back({std::string("Ctrl+") + c + " " + text, key, Qt::ControlModifier, id, item, c});
    });
    const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::AltModifier;
    const Shortcut withAlt[] = {
        {"Ctrl+Alt+/ Tile", Qt::Key_Slash, both, kWindowsMenuID, kWindowsTileItem},
        {"Ctrl+Alt+D DMI", Qt::Key_D, both, kAnalysisMenuID, kAnalysisDMIItem},
        {"Ctrl+Alt+A MACD", Qt::Key_A, both, kAnalysisMenuID, kAnalysisMACDItem},
        {"Ctrl+Alt+C CCI", Qt::Key_C, both, kAnalysisMenuID, kAnalysisCCIItem},
        {"Ctrl+Alt+X TRIX", Qt::Key_X, both, kAnalysisMenuID, kAnalysisTRIXItem},
        {"Ctrl+Alt+T True Range", Qt::Key_T, both, kAnalysisMenuID, kAnalysisTrueRangeItem},
        {"Ctrl+Alt+K Parabolics", Qt::Key_K, both, kAnalysisMenuID, kAnalysisParabolicsItem},
        {"Ctrl+Alt+0 Volume", Qt::Key_0, both, kAnalysisSub2ID, kVolumeItem},
        {"Ctrl+Alt+F Force Index", Qt::Key_F, both, kAnalysisSub2ID, kVolumeForceItem},
        {"Ctrl+Alt+R Percent R", Qt::Key_R, both, kAnalysisSub1ID, kOscPercentRItem},
        {"Ctrl+Alt+U Ultimate", Qt::Key_U, both, kAnalysisSub1ID, kOscUltimateItem},
        {"Ctrl+Alt+= Calculator", Qt::Key_Equal, both, kAnalysisMenuID, kAnalysisCalculatorItem},
    };
    keys.insert(keys.end(), std::begin(withAlt), std::end(withAlt));
    return keys;
}

Seen Shortcuts::Look() const {
    Seen s;
    for (WindowRef w = FrontWindow(); w; w = KWNextWindowAny(w))
        if (IsWindowVisible(w)) s.windows.push_back(Describe(w));
    if (WindowRef d = KWModalRunDialog()) s.modal = Describe(d);
    for (const std::string& a : alerts)
        s.alerts += MacRomanToUtf8(reinterpret_cast<const uint8_t*>(a.data()), a.size()) + "; ";
    s.state = "row " + std::to_string(MainListBlock() ? MainListBlock()->currentRow : -1);
    if (const KWWindowRec* f = Front(); f && f->windowKind == kindChart) s.state += " chart " + Title(FrontWindow());
    return s;
}

// Each kind of window in front in turn; each key whose item is enabled then is pressed, and
// what it did is compared with what choosing its item did, each from the same start: only that
// window in front of the main list. An item that does nothing one can see from there (Copy with
// nothing selected) does nothing either way; every other must show its work.
TEST_F(Shortcuts, EveryKeyDoesItsItemsWorkWithEveryWindowInFront) {
    // Every file dialog is cancelled, but the one the trade list's opening asks: it picks the
    // demo's Acme Industries.
    bool pick = false;
    KWSetNavHook([&](const KWNavRequest& r, std::string* path) {
        if (!pick || r.save) return false;
        pick = false;
        *path = Demo("Acme Industries");
        return true;
    });
    KWSetPrintHooks([](KWPageFormat*) { return false; }, [](KWPrintSettings*, std::string*) { return false; });
    auto kindIs = [](int16_t kind) {
        return [kind](WindowRef w) { return GetKWWindowPtr(w) && GetKWWindowPtr(w)->windowKind == kind; };
    };
    auto titled = [](const char* title) { return [title](WindowRef w) { return Title(w) == title; }; };
    auto choose = [](int16_t menu, int16_t item) {
        return [menu, item] {
            QTimer::singleShot(0, [choice = (int32_t(menu) << 16) | item] { HandleMenuChoice(choice); });
        };
    };
    const std::vector<Kind> kinds = {
        {"main list", [] {}, [](WindowRef w) { return w == g.mainWindow; }},
        {"chart", [this] { ASSERT_EQ(Documents(kAEOpenDocuments, {Demo("Acme Industries")}), noErr); },
         kindIs(kindChart)},
        {"text", choose(kInfoMenuID, kInfoShortcutsItem), kindIs(kindText)},
        {"report viewer", choose(kSpecialMenuID, kSpecialPivotItem), kindIs(kindReportViewer)},
        {"portfolio manager", choose(137, kLivePortfolioItem), [](WindowRef w) { return w && w == g.pmDialog; }},
        {"ticker",
         [] {
             SetTickerWindow();
             SelectWindow(g.tickerWindow);
         },
         kindIs(kindTicker)},
        {"news", choose(137, kLiveHeadlinesItem), [](WindowRef w) { return w && w == g.newsWindow; }},
        {"calculator", choose(kAnalysisMenuID, kAnalysisCalculatorItem),
         [](WindowRef w) { return w && w == g.calculatorDialog; }},
        {"trade list",
         [&] {
             pick = true;
             choose(kSpecialMenuID, kSpecialTradeListItem)();
         },
         titled("Trades: Acme Industries")},
    };
    std::vector<Shortcut> keys;
    std::vector<std::string> rows, faults;
    std::map<std::string, std::vector<std::string>> shownBy;  // the keys that showed their work, by kind
    size_t kindAt = 0, keyAt = 0;
    int phase = 0;  // 0 open the kind, 1 key, 2 tidy, 3 menu, 4 tidy
    WindowRef window = nullptr;
    Seen before, byKey, byMenu;
    bool enabled = false;
    auto lastTidy = std::chrono::steady_clock::time_point{};
    WindowRef lastTidied = nullptr;
    auto windowAlive = [&] {
        for (WindowRef w = KWFirstWindow(); w; w = KWNextWindowAny(w))
            if (w == window) return IsWindowVisible(w) && kinds[kindAt].is(w);
        return false;
    };
    // Whatever the key or the item left goes: a modal dialog is cancelled, every other window
    // but the main list and the kind's window is closed, one at a time; a modeless dialog that
    // stays hidden stays so. True once only they are left, at rest.
    // The windows each key starts from: the main list and the kind's window, with the ticker's
    // side window beside the ticker.
    auto Kept = [&](WindowRef w) {
        return w == g.mainWindow || w == window || (window && window == g.tickerWindow && w == g.tickerBugWindow);
    };
    auto tidied = [&]() -> bool {
        WindowRef f = FrontWindow();
        const bool modal = KWModalRunDialog() != nullptr;
        // A key that closed the kind's window and opened one of its kind (a chart's suite)
        // leaves that one as the kind's.
        if (!windowAlive()) window = f && !modal && kinds[kindAt].is(f) ? f : nullptr;
        if (!modal && Kept(f) && AtRest()) {
            bool others = false;
            for (WindowRef w = FrontWindow(); w; w = KWNextWindowAny(w))
                if (IsWindowVisible(w) && !Kept(w)) others = true;
            if (!others) return true;
            for (WindowRef w = FrontWindow(); w; w = KWNextWindowAny(w))
                if (IsWindowVisible(w) && !Kept(w)) {
                    SelectWindow(w);
                    break;
                }
            WaitFor("the windows the key left to come forward");
            return false;
        }
        WaitFor("what " + keys[keyAt].name + " left over the " + kinds[kindAt].name + " to go: " + Look().Text());
        const auto now = std::chrono::steady_clock::now();
        if (f == lastTidied && now - lastTidy < std::chrono::milliseconds(500)) return false;
        lastTidied = f;
        lastTidy = now;
        if (modal) Key(Qt::Key_Escape);
        else if (f && !Kept(f)) HandleMenuChoice((int32_t(kFileMenuID) << 16) | kFileCloseItem);
        return false;
    };
    // The kind's window in front of the main list, at rest; opened again where a key closed it.
    auto inFront = [&]() -> bool {
        if (!AtRest()) {
            WaitFor("the program at rest before " + kinds[kindAt].name);
            return false;
        }
        if (!windowAlive()) {
            window = nullptr;
            if (FrontWindow() && kinds[kindAt].is(FrontWindow())) {
                window = FrontWindow();
            } else {
                WaitFor("the " + kinds[kindAt].name + " to open");
                if (FrontWindow() != g.mainWindow) {
                    SelectWindow(g.mainWindow);
                    return false;
                }
                MainListBlock()->currentRow = 1;
                kinds[kindAt].open();
                return false;
            }
        }
        if (FrontWindow() != window) {
            SelectWindow(window);
            WaitFor("the " + kinds[kindAt].name + " in front");
            return false;
        }
        return true;
    };
    auto itemEnabled = [](const Shortcut& k) {
        MenuRef m = GetMenuHandle(k.menu);
        return m && IsMenuItemEnabled(m, 0) && IsMenuItemEnabled(m, k.item);
    };
    std::function<void()> step = [&] {
        if (kindAt >= kinds.size()) return EndScript();
        if (keyAt >= keys.size()) {
            if (window && window == g.tickerWindow) CloseTickerTape();  // it has no Close of its own
            // What Paste typed into a text window is not kept: it goes without a question.
            if (KWWindowRec* r = window && window != g.mainWindow ? GetKWWindowPtr(window) : nullptr) r->modified = 0;
            ++kindAt;
            keyAt = 0;
            phase = 0;
            window = nullptr;
            return;
        }
        Shortcut& k = keys[keyAt];
        const bool quit = k.menu == kFileMenuID && k.item == kFileQuitItem;
        switch (phase) {
            case 0:
                if (!inFront()) return;
                MainListBlock()->currentRow = 1;
                enabled = !quit && (!k.cmd || ItemOfKey(k.cmd, &k.menu, &k.item)) && itemEnabled(k);
                if (!enabled) {
                    ++keyAt;
                    return;
                }
                alerts.clear();
                before = Look();
                Key(k.key, k.mods);
                phase = 1;
                return;
            case 1:
                if (!Taken()) return WaitFor(k.name + " to be taken");
                byKey = Look();
                phase = 2;
                return;
            case 2:
                if (!tidied()) return;
                if (!inFront()) return;
                MainListBlock()->currentRow = 1;
                alerts.clear();
                if (!(Look() == before)) {
                    rows.push_back("| " + kinds[kindAt].name + " | " + k.name + " | start differs: " + Look().Text());
                }
                // Taken from the loop as a chosen item is, not inside this step: a dialog it runs
                // must leave the steps to go on.
                QTimer::singleShot(0, [choice = (int32_t(k.menu) << 16) | k.item] { HandleMenuChoice(choice); });
                phase = 3;
                return;
            case 3:
                if (!Taken()) return WaitFor(k.name + "'s item to be taken");
                byMenu = Look();
                phase = 4;
                return;
            case 4: {
                if (!tidied()) return;
                const bool same = byKey == byMenu;
                const bool shown = !(byMenu == before);
                rows.push_back("| " + kinds[kindAt].name + " | " + k.name + " | " + (same ? "same" : "DIFFERS") +
                               " | key: " + byKey.Text() + " | menu: " + byMenu.Text() + " |");
                if (!same)
                    faults.push_back(kinds[kindAt].name + ": " + k.name + "\n  key:  " + byKey.Text() +
                                     "\n  item: " + byMenu.Text());
                if (shown) shownBy[kinds[kindAt].name].push_back(k.name);
                phase = 0;
                ++keyAt;
                return;
            }
        }
    };
    std::vector<std::function<void()>> steps{[&] { keys = MenuKeys(); }};
    steps.insert(steps.end(), 6000, [&] { step(); });
    const int status = Script(steps, 30);
    KWSetPrintHooks(nullptr, nullptr);
    KWSetNavHook(nullptr);
    const std::string table = BuildDir() + "/shortcuts.md";
    if (FILE* out = std::fopen(table.c_str(), "w")) {
        for (auto& r : rows) std::fprintf(out, "%s\n", r.c_str());
        std::fclose(out);
    }
    EXPECT_EQ(status, 0);
    for (const std::string& f : faults) ADD_FAILURE() << f;
    // Keys that work with any window show their work with every kind in front: Find's dialog,
    // the next security of the list.
    for (const Kind& kind : kinds) {
        const std::vector<std::string>& shown = shownBy[kind.name];
        for (const char* name : {"Ctrl+F Find…", "Ctrl+] Next Security"})
            EXPECT_NE(std::find(shown.begin(), shown.end(), name), shown.end()) << kind.name << ": " << name;
    }
}
