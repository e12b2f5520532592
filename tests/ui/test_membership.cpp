// The membership dialog run for a list file in a scratch folder, driven by synthesised clicks
// and keys from the modal filter's idle hook: moves both ways, OK and Cancel, the list limit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "database/listedit.h"
#include "platform/dialogs.h"
#include "platform/geometry.h"
#include "platform/lists.h"
#include "platform/resources.h"
#include "platform/windowwidget.h"
#include "tests/database/list_fixture.h"
#include "tests/support/qt_app.h"
#include "ui/dialogkit.h"
#include "ui/membership.h"
#include "ui/windowprocs.h"

using namespace listtest;

namespace {
// Each step runs on one idle event of the running dialog, with the dialog in front.
std::deque<std::function<void(DialogRef)>> gSteps;
// Texts of the stop alerts, in the order raised; SetUp empties it.
std::vector<std::string> gMessages;

// The step is taken off the queue before it runs, so an idle event that arrives while it is still
// working gets the next step and not the same one again. With no steps left, idle events pass
// without effect.
void RunStep() {
    if (gSteps.empty()) return;
    auto step = std::move(gSteps.front());
    gSteps.pop_front();
    step(FrontWindow());
}

void RecordMessage(ConstStr255Param s) { gMessages.push_back(Text(s)); }

// Reads column 0 from top to bottom. LGetCell takes the buffer size in `len` and hands back the
// length of the data, which has no terminating zero, so the string is built from that length; text
// past 32 bytes would be cut.
std::vector<std::string> Rows(ListHandle l) {
    std::vector<std::string> rows;
    for (int16_t r = 0; r < KWListRows(l); ++r) {
        char buf[32];
        int16_t len = sizeof buf;
        LGetCell(buf, &len, Cell{r, 0}, l);
        rows.emplace_back(buf, size_t(len));
    }
    return rows;
}
using Names = std::vector<std::string>;

QWidget* Content(WindowRef w) { return w->widget->content; }

// Local point of a visible row of a list, a little inside its left edge.
QPoint RowPoint(DialogRef d, ListHandle l, int16_t row) {
    // GetFontInfo measures the font of the current port, so the dialog's port is made current for
    // the call and the caller's is put back afterwards.
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(d);
    FontInfo fi;
    GetFontInfo(&fi);
    SetPort(saved);
    int h = fi.ascent + fi.descent + fi.leading;
    Rect view, visible;
    GetListViewBounds(l, &view);
    GetListVisibleCells(l, &visible);
    // Rows are counted from the first visible one, and the point is half a row down. With rows 16
    // high and nothing scrolled, row 1 gives top + 16 + 8.
    return QPoint(view.left + 10, view.top + (row - visible.top) * h + h / 2);
}
void ClickRow(DialogRef d, ListHandle l, int16_t row) { KWTestClick(Content(d), RowPoint(d, l, row)); }
// Two clicks on one spot in quick succession; the row has to stay where it is after the first.
void DoubleClickRow(DialogRef d, ListHandle l, int16_t row) {
    ClickRow(d, l, row);
    ClickRow(d, l, row);
}
// Clicks the middle of the item's rectangle, in the window's local coordinates.
void ClickItem(DialogRef d, int16_t item) {
    Rect r;
    GetDialogItem(d, item, nullptr, nullptr, &r);
    KWTestClick(Content(d), QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
}

// Runs the dialog through ModifyListDialog, with the dialog and the stop alert installed in
// gListServices as hooks. `main` is the list in use, which OK replaces and Cancel must leave
// alone.
struct Membership : ::testing::Test {
    ScratchHome home;
    MainList main;
    int16_t resFile = -1;
    void SetUp() override {
        KWTestApp();
        PinGlobals();
        g.generalPrefs.variantMode = 0;
        // The reset comes first, as it would take out the two hooks installed below.
        ResetListServices();
        gListServices.membershipDialog = RunMembershipDialog;  // as start-up installs it
        gListServices.stopAlert = RecordMessage;
        gMessages.clear();
        gSteps.clear();
        gWindowProcs.dialogIdle = RunStep;
        KWSetModalIdleLimit(40);
        const char* bin = std::getenv("ORRAVEL_BINARY_DIR");
        // A failed open does not stop SetUp; the tests that need the dialog check resFile
        // themselves.
        resFile = KWOpenResForkFile(std::string(bin ? bin : ".") + "/bin/Orravel.rsrc", 1);
        // Clicks and keys still queued from an earlier test would otherwise reach this dialog.
        FlushEvents(everyEvent, 0);
    }
    void TearDown() override {
        FlushEvents(everyEvent, 0);
        KWSetModalIdleLimit(0);
        ResetWindowProcs();
        ResetListServices();
        // A test that closes the file itself sets resFile to -1, so it is not closed twice.
        if (resFile != -1) CloseResFile(resFile);
    }
    // A list file naming `listed` among the data files `files` of the scratch folder.
    FSSpec Folder(const Names& files, const Names& listed) {
        for (const std::string& f : files) MakeDataFile(home, f);
        // The count in the header has to agree with the number of records added after it.
        auto v = ListHeader(int16_t(listed.size()));
        for (const std::string& n : listed) AddListRecord(v, n);
        return WriteListFile(home, "Tech Stock", v);
    }
    std::string Grab(DialogRef d, const char* name) {
        const char* bin = std::getenv("ORRAVEL_BINARY_DIR");
        std::string path = std::string(bin ? bin : ".") + "/" + name;
        EXPECT_TRUE(KWGrabWindowToPNG(d, path.c_str()));
        return path;
    }
};

// Follows five names through the moves. A moved name goes to the end of the other list, except by
// Insert, which puts it before the selected row. Beta and Delta start in the list; Echo and Alpha
// join, Delta and Beta leave, Beta is inserted before Alpha, Gamma and Delta come with Add All,
// and Alpha is removed, leaving Echo, Beta, Gamma, Delta.
TEST_F(Membership, MovesBothWaysByClickDoubleClickAndButtonsAndOKAppliesThem) {
    ASSERT_NE(resFile, -1);
    FSSpec list = Folder({"Alpha Corp", "Beta Inc", "Delta Air", "Echo Bank", "Gamma Ltd"}, {"Beta Inc", "Delta Air"});
    gSteps = {
        [](DialogRef d) {
            EXPECT_EQ(pDialogID, kMembershipDialogID);
            Str255 t;
            GetDialogItemText(d, 10, t);
            EXPECT_EQ(Text(t), "Tech Stock");
            EXPECT_EQ(Rows(theList), (Names{"Beta Inc", "Delta Air"}));
            // The files of the folder that the list does not name are offered here.
            EXPECT_EQ(Rows(notInList), (Names{"Alpha Corp", "Echo Bank", "Gamma Ltd"}));
            DoubleClickRow(d, notInList, 1);  // Echo Bank into the list
        },
        [](DialogRef d) {
            EXPECT_EQ(Rows(theList), (Names{"Beta Inc", "Delta Air", "Echo Bank"}));
            EXPECT_EQ(Rows(notInList), (Names{"Alpha Corp", "Gamma Ltd"}));
            ClickRow(d, notInList, 0);
            ClickItem(d, kMemberAdd);
        },
        [](DialogRef d) {
            EXPECT_EQ(Rows(theList), (Names{"Beta Inc", "Delta Air", "Echo Bank", "Alpha Corp"}));
            ClickRow(d, theList, 1);
            ClickItem(d, kMemberRemove);
        },
        [](DialogRef d) {
            EXPECT_EQ(Rows(theList), (Names{"Beta Inc", "Echo Bank", "Alpha Corp"}));
            // Delta Air lands after Gamma Ltd: a removed name is added at the end, not sorted in.
            EXPECT_EQ(Rows(notInList), (Names{"Gamma Ltd", "Delta Air"}));
            DoubleClickRow(d, theList, 0);  // Beta Inc back out
        },
        [](DialogRef d) {
            EXPECT_EQ(Rows(theList), (Names{"Echo Bank", "Alpha Corp"}));
            EXPECT_EQ(Rows(notInList), (Names{"Gamma Ltd", "Delta Air", "Beta Inc"}));
            // Insert needs a selection in both lists: the place in one and the name in the other.
            ClickRow(d, theList, 1);    // insert before Alpha Corp
            ClickRow(d, notInList, 2);  // Beta Inc
            ClickItem(d, kMemberInsert);
        },
        [](DialogRef d) {
            EXPECT_EQ(Rows(theList), (Names{"Echo Bank", "Beta Inc", "Alpha Corp"}));
            ClickItem(d, kMemberAddAll);
        },
        [](DialogRef d) {
            // Add All keeps the order of the list it empties, Gamma Ltd before Delta Air.
            EXPECT_EQ(Rows(theList), (Names{"Echo Bank", "Beta Inc", "Alpha Corp", "Gamma Ltd", "Delta Air"}));
            EXPECT_TRUE(Rows(notInList).empty());
            ClickRow(d, theList, 2);
            ClickItem(d, kMemberRemove);
        },
        [](DialogRef d) { ClickRow(d, theList, 1); },
        [this](DialogRef d) {
            Grab(d, "membership_dialog.png");
            // Return stands for the OK button here, so the call below gives noErr.
            KWTestKey(Content(d), Qt::Key_Return);
        },
    };
    EXPECT_EQ(ModifyListDialog(list), noErr);
    EXPECT_TRUE(gSteps.empty());
    EXPECT_TRUE(gMessages.empty());
    ListBlock& blk = *main.block;
    // Checked by ASSERT because the loop below trusts the count; entries are numbered from 1.
    ASSERT_EQ(blk.entryCount, 4);
    Names entries;
    for (int i = 1; i <= blk.entryCount; ++i) entries.push_back(Text(blk.entries[i].name));
    EXPECT_EQ(entries, (Names{"Echo Bank", "Beta Inc", "Gamma Ltd", "Delta Air"}));
    EXPECT_EQ(Text(main.rec->fileSpec.name), "Tech Stock");
    EXPECT_EQ(main.rec->modified, 1);
    // The dialog's globals are cleared once it closes, so nothing can reach its disposed lists.
    EXPECT_EQ(pDialogID, 0);
    EXPECT_EQ(theList, nullptr);
    EXPECT_EQ(notInList, nullptr);
    EXPECT_EQ(FrontWindow(), nullptr);
}

// The list in use holds Alpha Corp while the file names Beta Inc, so contents leaking from the
// dialog would show in the entries.
TEST_F(Membership, CancelAndEscapeLeaveTheListAsItWas) {
    ASSERT_NE(resFile, -1);
    FSSpec list = Folder({"Alpha Corp", "Beta Inc"}, {"Beta Inc"});
    ASSERT_TRUE(AddToListIn(Spec(home, "Alpha Corp"), main.rec.get()));
    // Cleared after the entry is added, so that a mark found later can come from the dialog alone.
    main.rec->modified = 0;
    for (bool byKey : {false, true}) {
        gSteps = {
            [](DialogRef d) { ClickItem(d, kMemberAddAll); },
            [byKey](DialogRef d) {
                // Both names are in the list by now, so there is a change for Cancel or Escape to
                // discard.
                EXPECT_EQ(KWListRows(theList), 2);
                if (byKey) KWTestKey(Content(d), Qt::Key_Escape);
                else ClickItem(d, kMemberCancel);
            },
        };
        EXPECT_EQ(ModifyListDialog(list), errCancelled);
        EXPECT_TRUE(gSteps.empty());
        EXPECT_EQ(main.block->entryCount, 1);
        EXPECT_EQ(Text(main.block->entries[1].name), "Alpha Corp");
        EXPECT_EQ(main.rec->modified, 0);
    }
}

// The list is filled to its limit of 1,500, so the single name offered has no room. The two ways
// of adding it give differently worded messages.
TEST_F(Membership, AFullListRefusesMoreByAddAllAndByDoubleClick) {
    ASSERT_NE(resFile, -1);
    // 1,500 listed files (no data-file type, so none is offered again) and one data file.
    auto v = ListHeader(1500);
    // The names run from S1000 to S2499, all different and of equal length.
    for (int i = 0; i < 1500; ++i) {
        std::string name = "S" + std::to_string(1000 + i);
        WriteBytes(home.Path(name), {});
        AddListRecord(v, name);
    }
    FSSpec list = WriteListFile(home, "Big", v);
    MakeDataFile(home, "Extra");
    gSteps = {
        [](DialogRef d) {
            EXPECT_EQ(KWListRows(theList), 1500);
            ClickItem(d, kMemberAddAll);
        },
        [](DialogRef d) {
            // The message is read a step after the click that raised it.
            EXPECT_EQ(gMessages, (Names{"Your request exceeds the maximum securities in a single List"}));
            DoubleClickRow(d, notInList, 0);
        },
        [](DialogRef d) {
            EXPECT_EQ(KWListRows(theList), 1500);
            EXPECT_EQ(Rows(notInList), (Names{"Extra"}));  // back where it came from
            // An ASSERT, since the second message is read next.
            ASSERT_EQ(gMessages.size(), 2u);
            EXPECT_EQ(gMessages[1], "Your request exceeded the maximum securities in a single List");
            ClickItem(d, kMemberCancel);
        },
    };
    EXPECT_EQ(ModifyListDialog(list), errCancelled);
    EXPECT_TRUE(gSteps.empty());
}

// A list whose file cannot be read is not offered as an empty one: OK there would have put
// nothing in place of the list in use.
TEST_F(Membership, AListThatCannotBeReadIsNotOfferedAndTheListInUseStays) {
    ASSERT_NE(resFile, -1);
    FSSpec shown = Folder({"Alpha Corp", "Beta Inc"}, {"Beta Inc"});
    ASSERT_TRUE(AddToListIn(Spec(home, "Alpha Corp"), main.rec.get()));
    main.rec->fileSpec = shown;
    main.rec->modified = 0;
    FSSpec gone = Spec(home, "Gone List");
    // Must stay in the queue. Had a dialog opened, Return would have accepted it and the checks on
    // the list in use would show the damage.
    gSteps = {[](DialogRef d) { KWTestKey(Content(d), Qt::Key_Return); }};
    EXPECT_EQ(ModifyListDialog(gone), fnfErr);
    EXPECT_EQ(gSteps.size(), 1u);  // no dialog ran
    EXPECT_EQ(main.block->entryCount, 1);
    EXPECT_EQ(Text(main.block->entries[1].name), "Alpha Corp");
    EXPECT_EQ(Text(main.rec->fileSpec.name), "Tech Stock");
    EXPECT_EQ(main.rec->modified, 0);
    EXPECT_EQ(pDialogID, 0);
    EXPECT_EQ(theList, nullptr);
    EXPECT_EQ(FrontWindow(), nullptr);
}

// Two ways to have no dialog, with different results: its resource cannot be found, or no dialog
// function is installed, which reads as a cancel.
TEST_F(Membership, NotRunWithoutItsDialogOrItsInstaller) {
    FSSpec list = Folder({"Alpha Corp"}, {});
    CloseResFile(resFile);
    // Tells TearDown that the file is already closed.
    resFile = -1;
    EXPECT_EQ(ModifyListDialog(list), resNotFound);
    EXPECT_EQ(pDialogID, 0);
    ResetListServices();
    EXPECT_EQ(ModifyListDialog(list), errCancelled);
}
}  // namespace
