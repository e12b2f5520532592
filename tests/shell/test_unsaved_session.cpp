// Changes the user has not saved, met on the way out: a save that does not happen (its file
// dialog cancelled) keeps the window and its changes on every path that closes one: Quit,
// Close, Close All and a list opened over a changed one.
#include "tests/shell/session_fixture.h"
#include "tests/shell/demolist_fixture.h"

#include <filesystem>
#include <string>
#include <vector>

#include "platform/navservices.h"
#include "platform/textedit.h"
#include "records/menuitems.h"
#include "shell/menus/filecommands.h"
#include "ui/textwindows.h"

namespace {
// The file dialogs' questions, each answered Cancel.
struct CancelledDialogs {
    std::vector<KWNavRequest> asked;
    CancelledDialogs() {
        KWSetNavHook([this](const KWNavRequest& r, std::string*) {
            asked.push_back(r);
            return false;
        });
    }
    ~CancelledDialogs() { KWSetNavHook(nullptr); }
};

struct UnsavedSession : SessionRun {
    CancelledDialogs dialogs;
};
}  // namespace

// Without its sample list the program starts with a new, untitled list, which the data files
// named on the command line join; the user then removes one of them. Quit asks to save the
// list; Save, then Cancel in the file dialog, cancels the quit: the program runs on with the
// list as it was. The dialog starts in the sample list's folder, a folder that is there.
TEST_F(UnsavedSession, QuitThenSaveThenCancelInTheFileDialogKeepsTheProgramAndTheList) {
    for (const char* f : {"A Tour List", "._A Tour List"}) std::filesystem::remove(Demo(f));
    struct Seen {
        int entriesBefore = 0, entriesAfter = 0, modifiedAfter = 0;
        bool quit = true, mainShown = false;
    } s;
    const int status = Script({[&] {
                                   s.entriesBefore = MainListBlock() ? MainListBlock()->entryCount : 0;
                                   ASSERT_EQ(s.entriesBefore, 2);
                                   MainListBlock()->currentRow = 2;
                                   ASSERT_TRUE(Choose("List", "Remove Security", g.mainWindow));
                               },
                               Until([] { return AtRest() && MainListBlock()->entryCount == 1; }, "the row removed"),
                               [&] { ASSERT_TRUE(Choose("File", "Quit")); },
                               [&] {
                                   s.quit = g.quitRequested != 0;
                                   s.mainShown = g.mainWindow && IsWindowVisible(g.mainWindow);
                                   s.entriesAfter = MainListBlock() ? MainListBlock()->entryCount : 0;
                                   s.modifiedAfter = MainListRecord() ? MainListRecord()->modified : 0;
                                   if (MainListRecord())
                                       MainListRecord()->modified = 0;  // the script's own end asks nothing
                                   EndScript();
                               }},
                              300, {Demo("Acme Industries"), Demo("Gold")});
    EXPECT_EQ(status, 0);
    ASSERT_FALSE(alerts.empty());
    EXPECT_EQ(alerts.back().rfind("Save changes to the document Untitled", 0), 0u) << alerts.back();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_TRUE(dialogs.asked[0].save);
    EXPECT_TRUE(std::filesystem::is_directory(dialogs.asked[0].folder)) << "\"" << dialogs.asked[0].folder << "\"";
    EXPECT_TRUE(std::filesystem::equivalent(dialogs.asked[0].folder, appFolder + "/Demo Data"));
    EXPECT_FALSE(s.quit) << "a cancelled save cancels the quit";
    EXPECT_TRUE(s.mainShown);
    EXPECT_EQ(s.entriesAfter, 1);
    EXPECT_EQ(s.modifiedAfter, 1) << "the list keeps its change, still to be saved";
}

// A data file named on the command line shows as its chart, in a new list made to hold it.
// Nothing was changed by the user: File > Quit ends the run without a question, and every
// window the run showed bore a name (the chart's is the security's).
TEST_F(UnsavedSession, ADocumentOpenedAndQuitAsksNothing) {
    std::string chartTitle;
    bool ranOn = false;
    const int status = Script({Until(
                                   [&] {
                                       WindowRef front = FrontWindow();
                                       const KWWindowRec* rec = front ? GetKWWindowPtr(front) : nullptr;
                                       if (!AtRest() || !rec || rec->windowKind != kindChart) return false;
                                       Str255 t;
                                       GetWTitle(front, t);
                                       chartTitle.assign(reinterpret_cast<const char*>(t + 1), t[0]);
                                       return true;
                                   },
                                   "the chart of the document"),
                               [&] { ASSERT_TRUE(Choose("File", "Quit")); },
                               [&] {
                                   ranOn = true;  // the quit did not end the run
                                   if (MainListRecord()) MainListRecord()->modified = 0;
                                   EndScript();
                               }},
                              300, {Demo("Gold")});
    EXPECT_EQ(status, 0);
    EXPECT_EQ(chartTitle.rfind("Gold ", 0), 0u) << chartTitle;
    for (const std::string& a : alerts) EXPECT_EQ(a.find("Save changes"), std::string::npos) << a;
    EXPECT_TRUE(dialogs.asked.empty()) << "no file dialog";
    EXPECT_FALSE(ranOn) << "File > Quit ends the run";
}

namespace {
// The demo list's main window made new and untitled, with a change; and a news window with
// a line typed into it, which has no file either.
struct UnsavedWindows : DemoListTest {
    CancelledDialogs dialogs;
    WindowRef news = nullptr;
    void SetUp() override {
        DemoListTest::SetUp();
        answer = 1;  // every save question: Save
        Main()->hasFile = 0;
        Main()->fileName[0] = Main()->title[0] = Main()->fileSpec.name[0] = 0;
        Main()->modified = 1;
        OSErr status = noErr;
        news = KWMakeNewsWindow(reinterpret_cast<const uint8_t*>("\x0D"
                                                                 "Notes of mine"),
                                kFontIDGeneva, 12, &status);
        ASSERT_NE(news, nullptr);
        ShowWindow(news);
        SelectWindow(news);
        KWWindowRec* rec = GetKWWindowPtr(news);
        TEInsert("A line to keep", 14, rec->textEdit);
        rec->modified = 1;
    }
    void TearDown() override {
        for (WindowRef w : {news, g.mainWindow})
            if (KWWindowRec* r = GetKWWindowPtr(w)) r->modified = 0;
        DemoListTest::TearDown();
    }
    bool NewsOpen() const {
        for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w))
            if (w == news && IsWindowVisible(w)) return GetKWWindowPtr(w)->modified == 1;
        return false;
    }
};
}  // namespace

// Close, Close All and Open List over the changed list: the save question is answered Save and
// its file dialog cancelled, and nothing closes that held a change.
TEST_F(UnsavedWindows, ASaveCancelledInItsFileDialogClosesNothing) {
    struct Path {
        const char* name;
        std::function<void()> run;
        bool newsAsked;  // the news window's question comes first
    };
    const Path paths[] = {
        {"Close", [] { HandleFileMenu(kFileCloseItem); }, true},
        {"Close All",
         [] {
             g.modifierMode = 5;  // Option and Shift
             HandleFileMenu(kFileCloseItem);
             g.modifierMode = 0;
         },
         true},
        {"Open List", [] { HandleFileMenu(kFileOpenListItem); }, false},
        {"Quit", [] { HandleFileMenu(kFileQuitItem); }, true},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        SelectWindow(news);
        texts.clear();
        dialogs.asked.clear();
        const int16_t entries = Main()->listBlock->entryCount;
        p.run();
        ASSERT_EQ(texts.size(), 1u) << "one question, and no alert after the cancelled dialog";
        EXPECT_EQ(texts[0].rfind(p.newsAsked ? "Save changes to the document Notes of mine"
                                             : "Save changes to the document Untitled",
                                 0),
                  0u)
            << texts[0];
        ASSERT_EQ(dialogs.asked.size(), 1u) << "the save's file dialog, and no list chooser after it";
        EXPECT_TRUE(dialogs.asked[0].save);
        EXPECT_TRUE(NewsOpen()) << "the news window stays with its text";
        EXPECT_TRUE(IsWindowVisible(g.mainWindow));
        EXPECT_EQ(Main()->modified, 1);
        EXPECT_EQ(Main()->listBlock->entryCount, entries);
        EXPECT_EQ(g.quitRequested, 0);
    }
}
