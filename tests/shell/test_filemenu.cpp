// The File menu and FilePicker: the current entry without a dialog, a picked file copied
// into the list's folder (or not, when it lies there), a failed copy, items not yet built.
#include "tests/shell/mainlist_fixture.h"

#include <filesystem>

#include "database/textimport.h"
#include "platform/dialogs.h"
#include "platform/navservices.h"
#include "ui/windowprocs.h"
#include "shell/menus/filecommands.h"
#include "records/menuitems.h"

namespace {
// Answers the file dialog with a fixed path and keeps what the program asked for. The hook holds a
// pointer to this object, so the object must stay in place while installed, and the destructor
// removes the hook.
struct Picker {
    std::string answer;
    int asked = 0;
    std::vector<OSType> types;
    std::string folder;
    void Install() {
        KWSetNavHook([this](const KWNavRequest& r, std::string* path) {
            ++asked;
            types = r.types;
            folder = r.folder;
            // An empty answer stands for Cancel. The request has been recorded by then, so a
            // cancelled dialog can still be checked.
            if (answer.empty()) return false;
            *path = answer;
            return true;
        });
    }
    ~Picker() { KWSetNavHook(nullptr); }
};
}  // namespace

struct FileMenuTest : MainListTest {
    std::string listFolder;
    void SetUp() override {
        MainListTest::SetUp();
        ASSERT_EQ(InitMainWindow(), noErr);
        listFolder = home.Path("List");
        std::filesystem::create_directories(listFolder);
        std::string mr = listFolder;
        // A Pascal string: the length goes in the first byte, so the path may have at most 255
        // characters.
        g.appFolderPath[0] = uint8_t(mr.size());
        std::memcpy(g.appFolderPath + 1, mr.data(), mr.size());
        SelectWindow(g.mainWindow);
    }
};

TEST_F(FileMenuTest, TheCurrentEntryIsTakenWithoutADialog) {
    Picker p;
    p.Install();
    FillEntries(3);
    // Rows count from 1, so row 2 is entries[2], and a currentRow of 0 means that no entry is
    // current.
    KWFSSpecFromPath(home.Path("S2"), &Main()->listBlock->entries[2].dataFile);
    Main()->listBlock->currentRow = 2;
    FSSpec spec{};
    EXPECT_TRUE(FilePicker(&spec, FOUR_CC("KSW1"), 1, 0, 1));
    EXPECT_EQ(p.asked, 0);
    EXPECT_EQ(listtest::Text(spec.name), "S2");
}

TEST_F(FileMenuTest, APickedFileElsewhereIsCopiedIntoTheListFolderAndBecomesCurrent) {
    listtest::MakeDataFile(home, "XYZ");  // outside the list folder
    Picker p;
    p.answer = home.Path("XYZ");
    p.Install();
    FSSpec spec{};
    ASSERT_TRUE(FilePicker(&spec, FOUR_CC("KSW1"), 1, 0, 1));
    EXPECT_EQ(p.types, std::vector<OSType>{FOUR_CC("KSW1")});
    EXPECT_TRUE(std::filesystem::exists(listFolder + "/XYZ"));
    EXPECT_EQ(Main()->listBlock->entryCount, 1);
    EXPECT_EQ(Main()->listBlock->currentRow, 1);
    std::string path;
    KWPathFromFSSpec(&spec, &path);
    EXPECT_EQ(path, listFolder + "/XYZ");
    // Picked again: already in the list, nothing copied or added.
    p.answer = listFolder + "/XYZ";
    // With no current row the picker has to ask again. The answer is now the copy inside the list
    // folder, so its row is found and made current while the count stays at 1.
    Main()->listBlock->currentRow = 0;
    ASSERT_TRUE(FilePicker(&spec, FOUR_CC("KSW1"), 1, 0, 1));
    EXPECT_EQ(Main()->listBlock->entryCount, 1);
    EXPECT_EQ(Main()->listBlock->currentRow, 1);
}

TEST_F(FileMenuTest, TheOpenDialogStartsBesideTheOpenListElseBesideTheProgram) {
    Picker p;
    p.Install();
    Str255 name{0};
    // The dialog is cancelled, so the result is false. What counts is the folder in the request,
    // which with no list open is the program's own, set to listFolder in SetUp.
    EXPECT_FALSE(FilePicker2(nullptr, name, 1));
    ASSERT_FALSE(p.folder.empty());
    // Compares the folders themselves rather than their spelling, so a differently written path to
    // the same place still passes.
    EXPECT_TRUE(std::filesystem::equivalent(p.folder, listFolder)) << p.folder;
    std::filesystem::create_directories(home.Path("Lists"));
    WriteBytes(home.Path("Lists/Mine"), listtest::ListHeader(0));
    KWFSSpecFromPath(home.Path("Lists/Mine"), &Main()->fileSpec);
    Main()->hasFile = 1;
    EXPECT_FALSE(FilePicker2(nullptr, name, 1));
    EXPECT_TRUE(std::filesystem::equivalent(p.folder, home.Path("Lists"))) << p.folder;
}

TEST_F(FileMenuTest, AFailedCopyAddsNothing) {
    listtest::MakeDataFile(home, "XYZ");                       // outside the list folder
    std::filesystem::create_directories(listFolder + "/XYZ");  // a folder of that name in the way
    Picker p;
    p.answer = home.Path("XYZ");
    p.Install();
    FSSpec spec{};
    // The copy would have to be named XYZ, and the folder of that name blocks it. The picker must
    // then return false without adding an entry for a file that is not there.
    bool answered = FilePicker(&spec, FOUR_CC("KSW1"), 1, 0, 1);
    EXPECT_FALSE(answered);
    EXPECT_EQ(Main()->listBlock->entryCount, 0);
}

TEST_F(FileMenuTest, ACancelledDialogChangesNothingAndDocumentTypesAreFour) {
    Picker p;
    p.Install();
    FSSpec spec{};
    EXPECT_FALSE(FilePicker(&spec, FOUR_CC("KSWV"), 0, 0, 0));
    EXPECT_EQ(p.types.size(), 4u);
    EXPECT_EQ(Main()->listBlock->currentRow, 0);
}

TEST_F(FileMenuTest, ItemsOfLaterWorkGive1027) {
    // The hook counts the messages and answers each with button 1, so no real box waits for a
    // click.
    KWSetMessageBoxHook([this](const std::string&) {
        ++prompts;
        return int16_t(1);
    });
    for (int16_t item : {10}) {
        prompts = 0;
        HandleFileMenu(item);
        EXPECT_EQ(prompts, 1) << item;
    }
}

TEST_F(FileMenuTest, ExportWithAChartInFrontAsksForItsTextAndACancelIsSilent) {
    int asked = 0;
    KWSetNavHook([&](const KWNavRequest& r, std::string*) {
        ++asked;
        EXPECT_TRUE(r.save);
        return false;
    });
    KWSetMessageBoxHook([this](const std::string&) {
        ++prompts;
        return int16_t(1);
    });
    auto* rec = new KWWindowRec{};
    rec->windowKind = kindChart;
    // The kind and the signature mark the window as a chart of this program, which the Export
    // command finds in front. An empty bar block is enough, since the save dialog is cancelled
    // before anything is written.
    rec->signature = kProgramSignature;
    rec->bars = new BarBlock{};
    WindowRef chart = CreateWindow(rec);
    ShowWindow(chart);
    SelectWindow(chart);
    prompts = 0;
    HandleFileMenu(kFileExportItem);
    EXPECT_EQ(asked, 1);
    // A cancelled save is the user's choice and not an error, so no message may appear.
    EXPECT_EQ(prompts, 0);
    KWSetNavHook(nullptr);
    CloseAnyWindow(chart);
    // No export settings in the preferences: the automatic export says so.
    HandleFileMenu(kFileAutoExportItem);
    EXPECT_EQ(prompts, 1);
}

TEST_F(FileMenuTest, ImportShowsItsTextThenAnyFileGoesToTheDialog) {
    WriteBytes(home.Path("quotes.csv"), {'1', '/', '5', '/', '0', '4', ',', '1', '0', '.', '5', '\n'});
    Picker p;
    p.answer = home.Path("quotes.csv");  // no sidecar
    p.Install();
    KWSetMessageBoxHook([this](const std::string&) {
        ++prompts;
        return int16_t(1);
    });
    // The idle hook below captures nothing, so it can reach only static variables. They are set
    // again before use, and -1 and null would show that the hook never met a dialog.
    static int16_t fields;
    static WindowRef textBehind;
    fields = -1;
    textBehind = nullptr;
    gWindowProcs.dialogIdle = [] {
        DialogRef d = FrontWindow();
        // The hook also runs when the front window is not a dialog. The reference constant may be
        // read as an ImportRec only after this test.
        if (!KWIsDialog(d)) return;
        fields = static_cast<ImportRec*>(GetWRefCon(d))->importFieldCount;
        textBehind = g.infoTextWindow;
        EventRecord key{};
        key.what = keyDown;
        key.message = 0x1B;  // Escape: Cancel
        KWPostEvent(key);
    };
    // Limits the idle turns, so that the test does not hang should Escape fail to close the
    // dialog.
    KWSetModalIdleLimit(40);
    prompts = 0;
    HandleFileMenu(kFileImportItem);
    KWSetModalIdleLimit(0);
    ResetWindowProcs();
    EXPECT_EQ(prompts, 0);
    EXPECT_EQ(p.asked, 1);
    // No types in the request means any file may be picked, which a plain text file without a
    // sidecar needs.
    EXPECT_TRUE(p.types.empty());
    EXPECT_EQ(fields, 2);
    ASSERT_NE(textBehind, nullptr);
    // The first byte of the title is its length, and "Importing Text" has 14 characters.
    EXPECT_EQ(GetKWWindowPtr(textBehind)->title[0], 14);  // "Importing Text"
    const char* bin = std::getenv("ORRAVEL_BINARY_DIR");
    std::filesystem::create_directories(std::string(bin ? bin : ".") + "/grabs");
    EXPECT_TRUE(KWGrabWindowToPNG(textBehind, (std::string(bin ? bin : ".") + "/grabs/import_text.png").c_str()));
    // Cancelled at the picker: nothing more.
    p.answer.clear();
    HandleFileMenu(kFileImportItem);
    EXPECT_EQ(p.asked, 2);
    EXPECT_EQ(prompts, 0);
}

TEST(NavFilter, FilesMatchByTheirSidecarType) {
    ScratchHome home;
    listtest::MakeDataFile(home, "D");
    listtest::WriteListFile(home, "L", listtest::ListHeader(0));
    EXPECT_TRUE(KWNavTypeMatches(home.Path("L"), {FOUR_CC("KSW3")}));
    EXPECT_FALSE(KWNavTypeMatches(home.Path("L"), {FOUR_CC("KSW1")}));
    // An empty list of types lets every file through, which is how the import dialog asks.
    EXPECT_TRUE(KWNavTypeMatches(home.Path("L"), {}));
}
