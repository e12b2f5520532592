// Saving text windows and journals: a new text asks its file once, a shortened text leaves a
// file exactly as long, a journal keeps its bars, and a killed save leaves a whole file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/files.h"
#include "platform/memory.h"
#include "platform/navservices.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "platform/textedit.h"
#include "platform/windows.h"
#include "tests/database/list_fixture.h"
#include "tests/support/qt_app.h"
#include "ui/save.h"
#include "ui/textwindows.h"
#include "ui/windows.h"

namespace {
using namespace listtest;

// The bytes of resource type id in the resource part of spec; empty when it is missing.
std::string Resource(const FSSpec& spec, const char (&type)[5], int16_t id) {
    // Opening the file makes it the current resource file, and Get1Resource looks in that one
    // alone, so a resource of the same type and id in another open file cannot be taken for it.
    const int16_t ref = FSpOpenResFile(&spec, fsRdPerm);
    if (ref == -1) return {};
    std::string out;
    if (Handle h = Get1Resource(FOUR_CC(type), id)) {
        // The bytes are copied out before the release, because the handle belongs to the resource
        // file and is not valid after it.
        out.assign(reinterpret_cast<const char*>(HandleBytes(h)), size_t(GetHandleSize(h)));
        ReleaseResource(h);
    }
    CloseResFile(ref);
    return out;
}
std::string Title(WindowRef w) {
    Str255 t;
    GetWTitle(w, t);
    return Text(t);
}
std::string FileText(const std::string& path) {
    std::vector<uint8_t> b = ReadBytes(path);
    return std::string(b.begin(), b.end());
}

// Text windows are saved to real files in a scratch home, with a hook answering the file dialog.
// asked counts the dialogs, chosen is the path they return, and cancel makes them fail after the
// path has been filled in.
class TextSave : public ::testing::Test {
  protected:
    ScratchHome home;
    int asked = 0;
    std::string chosen;
    bool cancel = false;
    void SetUp() override {
        KWTestApp();
        PinGlobals();
        InitWindowPool();
        chosen = home.Path("Notes.txt");
        KWSetNavHook([this](const KWNavRequest& r, std::string* path) {
            ++asked;
            EXPECT_TRUE(r.save);
            *path = chosen;
            return !cancel;
        });
    }
    void TearDown() override { KWSetNavHook(nullptr); }
    WindowRef TextWindow(KWWindowRec* rec, const char* title, const std::string& text) {
        rec->signature = kProgramSignature;
        // A caller may set another kind beforehand; zero becomes a plain text window.
        if (!rec->windowKind) rec->windowKind = kindText;
        WindowRef w = CreateWindow(rec);
        Str255 t;
        SetP(t, title);
        SetWTitle(w, t);
        // TEStyleNew ties the new text to the current port, so the window's port has to be set
        // first.
        SetPortWindowPort(w);
        Rect r{0, 0, 200, 300};
        rec->textEdit = TEStyleNew(&r, &r);
        SetText(rec, text);
        return w;
    }
    // Stands in for typing: it replaces the whole text and marks the window as changed.
    static void SetText(KWWindowRec* rec, const std::string& text) {
        TESetText(text.data(), int32_t(text.size()), rec->textEdit);
        rec->modified = 1;
    }
};

TEST_F(TextSave, NewTextAsksOnceAndAShortenedTextLeavesAFileAsLong) {
    auto* rec = new KWWindowRec{};
    WindowRef w = TextWindow(rec, "Untitled", "Hello, long text\rsecond line");
    cancel = true;
    // After a cancel the window must look untouched: same title, no file, still modified.
    EXPECT_EQ(DoSave(w, false), errCancelled);
    EXPECT_FALSE(std::filesystem::exists(chosen));
    EXPECT_EQ(Title(w), "Untitled");
    EXPECT_EQ(rec->hasFile, 0);
    EXPECT_EQ(rec->modified, 1);
    cancel = false;
    EXPECT_EQ(DoSave(w, false), noErr);
    EXPECT_EQ(asked, 2);
    // The window keeps carriage returns between lines, while the file gets line feeds.
    EXPECT_EQ(FileText(chosen), "Hello, long text\nsecond line");
    EXPECT_EQ(Title(w), "Notes.txt");
    EXPECT_EQ(rec->modified, 0);
    FInfo info{};
    ASSERT_EQ(FSpGetFInfo(&rec->fileSpec, &info), noErr);
    EXPECT_EQ(info.fdType, kTextFileType);
    EXPECT_EQ(info.fdCreator, kProgramSignature);
    EXPECT_FALSE(Resource(rec->fileSpec, "styl", 0).empty());

    // The file shrinks from 28 bytes to 2. Writing over it without cutting it would leave the old
    // tail after "Hi".
    SetText(rec, "Hi");
    EXPECT_EQ(DoSave(w, false), noErr);
    EXPECT_EQ(asked, 2);  // its file is known now
    EXPECT_EQ(FileText(chosen), "Hi");
    EXPECT_EQ(std::filesystem::file_size(chosen), 2u);

    EXPECT_EQ(DoSave(w, true), noErr);  // save-as always asks
    EXPECT_EQ(asked, 3);
    CloseAnyWindow(w);
}

TEST_F(TextSave, AFileNamedUntitledInAnyCaseAsks) {
    auto* rec = new KWWindowRec{};
    WindowRef w = TextWindow(rec, "Notes", "abc");
    // hasFile is set, yet the name alone must make the save ask, whatever its case.
    rec->hasFile = 1;
    SetP(rec->fileName, "UNTITLED");
    EXPECT_EQ(DoSave(w, false), noErr);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(FileText(chosen), "abc");
    CloseAnyWindow(w);
}

TEST_F(TextSave, JournalKeepsItsBarsAndSaveAsWritesAPlainCopy) {
    FSSpec data = MakeDataFile(home, "Alpha", 5);
    const std::vector<uint8_t> bars = ReadBytes(home.Path("Alpha"));
    auto* rec = new KWWindowRec{};
    // The periodicity marks the window as a security's journal. Its text goes into resource text 0
    // of the data file and its style into styl 0, so the bars in the data part must stay the same
    // byte for byte.
    rec->periodicity = kJournalPeriodicity;
    rec->fileSpec = data;
    rec->hasFile = 1;
    SetP(rec->fileName, "Alpha");
    WindowRef w = TextWindow(rec, "Alpha Journal", "bought 100\r");
    EXPECT_EQ(DoSave(w, false), noErr);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(rec->modified, 0);
    EXPECT_EQ(ReadBytes(home.Path("Alpha")), bars);
    EXPECT_EQ(Resource(data, "text", 0), "bought 100\r");
    EXPECT_FALSE(Resource(data, "styl", 0).empty());
    EXPECT_EQ(Resource(data, "STR ", 103).size(), 4u);  // the security's own resources stay

    SetText(rec, "sold 100\r");
    // Save As on a journal writes a separate text file with line feeds. The journal in the
    // security's file keeps the earlier text, and the window keeps its title and its file.
    EXPECT_EQ(DoSave(w, true), noErr);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(FileText(chosen), "sold 100\n") << "a plain copy for other programs";
    EXPECT_EQ(ReadBytes(home.Path("Alpha")), bars);
    EXPECT_EQ(Resource(data, "text", 0), "bought 100\r");
    EXPECT_EQ(rec->fileSpec.name[0], 5);  // still its security's journal
    EXPECT_EQ(Title(w), "Alpha Journal");
    // Cleared by hand so that closing has no unsaved change to ask about.
    rec->modified = 0;
    CloseAnyWindow(w);
}

TEST_F(TextSave, AKilledSaveLeavesTheOldOrTheNewFileWholeWithItsStyle) {
    auto* rec = new KWWindowRec{};
    // The two texts differ in both length and letter, so a cut or mixed file matches neither.
    const std::string a(3000, 'a'), b(1000, 'b');
    WindowRef w = TextWindow(rec, "Untitled", a);
    // The first save settles the file name, so the child's saves need no dialog. It also puts a
    // whole file in place for a kill that comes before the child has saved anything.
    ASSERT_EQ(DoSave(w, false), noErr);
    // The fixed seed repeats the same delays on each run, though where a kill lands still depends
    // on the machine.
    std::mt19937 rng(22);
    for (int k = 0; k < 200; ++k) {
        pid_t pid = fork();
        if (pid == 0) {
            // The child works on its own copy of the window and loops until it is killed, so it
            // never gets back into the test framework.
            for (int i = 0;; ++i) {
                SetText(rec, i % 2 ? a : b);
                DoSave(w, false);
            }
        }
        ASSERT_GT(pid, 0);
        usleep(useconds_t(rng() % 8000));  // spread over the fork and many saves
        kill(pid, SIGKILL);
        int status = 0;
        // The child must be gone before the file is read; otherwise a save could still be running
        // during the check. Waiting also clears the ended process.
        waitpid(pid, &status, 0);
        const std::string now = FileText(chosen);
        ASSERT_TRUE(now == a || now == b) << "kill " << k << ": " << now.size() << " bytes";
        // The style is stored apart from the text, so a whole text alone does not prove that the
        // save was complete.
        ASSERT_FALSE(Resource(rec->fileSpec, "styl", 0).empty()) << "kill " << k;
    }
    rec->modified = 0;
    CloseAnyWindow(w);
}
}  // namespace
