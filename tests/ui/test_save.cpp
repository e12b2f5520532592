// Saving by kind: the main list asks its file when new or untitled and then saves unasked, a
// cancel changes nothing, a chart's Save writes only daily bars, a data list's cells come back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "database/barwrite.h"
#include "database/editchanges.h"
#include "database/listfile.h"
#include "platform/files.h"
#include "platform/lists.h"
#include "platform/alerts.h"
#include "platform/navservices.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/studyrec.h"
#include "tests/database/list_fixture.h"
#include "tests/support/qt_app.h"
#include "ui/save.h"
#include "ui/windows.h"

namespace {
using namespace listtest;

// DoSave is run against real files in a scratch home. The hook stands in for the file dialog: it
// answers with chosen, counts its calls in asked and reports a cancel when told to, so a test can
// tell a silent save from one that asked.
class Save : public ::testing::Test {
  protected:
    ScratchHome home;
    int asked = 0;
    std::string chosen;
    std::string folderShown;  // where the last dialog started
    bool cancel = false;
    void SetUp() override {
        KWTestApp();
        PinGlobals();
        InitWindowPool();
        // A close that would ask to save fails the test instead of waiting.
        KWSetMessageBoxHook([](const std::string& text) {
            ADD_FAILURE() << "asked: " << text;
            return int16_t(2);
        });
        chosen = home.Path("Mine");
        KWSetNavHook([this](const KWNavRequest& r, std::string* path) {
            ++asked;
            folderShown = r.folder;
            EXPECT_TRUE(r.save);
            *path = chosen;
            // The path is filled in even on a cancel. A save that overlooked the answer would
            // therefore create the file, and the tests would see it.
            return !cancel;
        });
    }
    // The dialog hook holds this fixture's address, so it must be gone before the fixture is.
    void TearDown() override {
        KWSetNavHook(nullptr);
        KWSetMessageBoxHook(nullptr);
    }
    WindowRef Window(KWWindowRec* rec, const char* title) {
        rec->signature = kProgramSignature;
        WindowRef w = CreateWindow(rec);
        Str255 t;
        SetP(t, title);
        SetWTitle(w, t);
        return w;
    }
};

TEST_F(Save, MainListAsksWhenNewOrUntitledThenSavesUnasked) {
    auto* rec = new KWWindowRec{};
    auto block = std::make_unique<ListBlock>();
    rec->windowKind = kindMainList;
    // The block stays owned by the unique_ptr; the record only borrows it. That is why listBlock
    // is cleared before the window is disposed of.
    rec->listBlock = block.get();
    rec->modified = 1;
    WindowRef w = Window(rec, "uNTitled");
    RegisterMainListRecord(rec);
    cancel = true;
    // The dialog is cancelled, so there must be no file, and the list must not believe it has one.
    EXPECT_EQ(DoSave(w, false), errCancelled);
    EXPECT_FALSE(std::filesystem::exists(chosen));
    EXPECT_EQ(rec->hasFile, 0);
    cancel = false;
    EXPECT_EQ(DoSave(w, false), noErr);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Text(rec->fileName), "Mine");
    EXPECT_EQ(rec->modified, 0);
    FInfo info{};
    FSSpec spec = Spec(home, "Mine");
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    EXPECT_EQ(info.fdType, kListFileType);
    // The list now has its file, so asked stays at 2. Passing true is Save As, which asks again
    // although the file is known.
    EXPECT_EQ(DoSave(w, false), noErr);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(DoSave(w, true), noErr);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(folderShown, home.root) << "Save As starts in the list's folder";
    // Unregisters the record before it is deleted, so that no pointer to it is left behind.
    RegisterMainListRecord(nullptr);
    rec->listBlock = nullptr;
    DisposeWindow(w);
    delete rec;
}

TEST_F(Save, ASecurityDataFileIsNeverReplaced) {
    auto* rec = new KWWindowRec{};
    auto block = std::make_unique<ListBlock>();
    rec->windowKind = kindMainList;
    rec->listBlock = block.get();
    WindowRef w = Window(rec, "Untitled");
    FSSpec data = MakeDataFile(home, "Alpha");
    std::vector<uint8_t> before = ReadBytes(home.Path("Alpha"));
    chosen = home.Path("Alpha");
    // The dialog accepts the name of an existing security's data file, so the refusal has to come
    // from the save itself. Both the bytes and the file type must survive.
    EXPECT_EQ(DoSave(w, true), wrPermErr);
    EXPECT_EQ(ReadBytes(home.Path("Alpha")), before);
    OSType type = 0;
    FInfo info{};
    FSpGetFInfo(&data, &info);
    type = info.fdType;
    EXPECT_EQ(type, kDataFileType);
    rec->listBlock = nullptr;
    DisposeWindow(w);
    delete rec;
}

TEST_F(Save, ChartSaveWritesDailyBarsOnly) {
    FSSpec data = MakeDataFile(home, "Alpha", 5);
    std::vector<uint8_t> before = ReadBytes(home.Path("Alpha"));
    // Period 2 comes first because it must leave the file alone. Period 1, the daily chart,
    // changes the file, after which before would no longer match.
    for (int16_t period : {2, 1}) {
        auto* rec = new KWWindowRec{};
        rec->windowKind = kindChart;
        rec->periodicity = period;
        rec->fileSpec = data;
        rec->hasFile = 1;
        SetP(rec->fileName, "Alpha");
        rec->bars = new BarBlock{};
        // Bars count from 1: the five closes fill slots 1 to 5, and recordCount and endRecord are
        // 6. The value 50 gives the daily save something to change in the file.
        rec->firstRecord = 1;
        rec->recordCount = rec->endRecord = 6;
        for (int i = 1; i <= 5; ++i) rec->bars->close[i] = 50.0f;
        rec->modified = 1;
        WindowRef w = Window(rec, "Alpha");
        EXPECT_EQ(DoSave(w, false), noErr);
        EXPECT_EQ(asked, 0);
        if (period == 2) EXPECT_EQ(ReadBytes(home.Path("Alpha")), before);
        else EXPECT_NE(ReadBytes(home.Path("Alpha")), before);
        // A modified chart could ask to save on closing, and the message hook turns that question
        // into a failure.
        rec->modified = 0;
        CloseAnyWindow(w);
    }
}

TEST_F(Save, AReportKeepsItsFileOnSaveAndSaveAsCopiesIt) {
    WriteBytes(home.Path("Report"), {'r', 'e', 'p', '\r'});
    auto* rec = new KWWindowRec{};
    rec->windowKind = kindReportViewer;
    rec->periodicity = 256;
    rec->fileSpec = Spec(home, "Report");
    rec->hasFile = rec->hasVolume = rec->modified = 1;  // a temporary report
    WindowRef w = Window(rec, "Report");
    cancel = true;
    // Save As on a report copies its file to the chosen path and leaves the report as it was. A
    // plain Save writes no copy: it clears hasVolume and modified without asking, so asked stays
    // at 2 from the two Save As calls.
    EXPECT_EQ(DoSave(w, true), errCancelled);
    EXPECT_FALSE(std::filesystem::exists(chosen));
    cancel = false;
    EXPECT_EQ(DoSave(w, true), noErr);
    EXPECT_EQ(ReadBytes(chosen), ReadBytes(home.Path("Report")));
    EXPECT_EQ(rec->hasVolume, 1);  // a copy leaves the report temporary
    EXPECT_EQ(DoSave(w, false), noErr);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(rec->hasVolume, 0);
    EXPECT_EQ(rec->modified, 0);
    CloseAnyWindow(w);
    EXPECT_TRUE(std::filesystem::exists(home.Path("Report")));  // closing no longer deletes it
}

TEST_F(Save, DataListRowsGoBackNewestFirstDownToBarOne) {
    // Row 0 is the newest bar, lastBar, and each further row is one bar older, so row r belongs to
    // bar 999 - r. 250 rows reach down to bar 750; 1200 rows are more than there are bars, and
    // those past bar 1 must be dropped.
    for (int rows : {250, 1200}) {
        KWWindowRec chart{};
        BarBlock bars{};
        StudyRec study{};
        study.computedFrom = 5;
        chart.bars = &bars;
        chart.lastBar = 999;
        chart.underStudies[3] = &study;
        Rect r{0, 0, 100, 300}, bounds{0, 0, int16_t(rows), 7}, frame{40, 40, 240, 440};
        WindowRef w = nullptr;
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &frame, &w), noErr);
        chart.listHandle = LNew(&r, &bounds, Point{0, 0}, 0, w, false, false, false, false);
        for (int16_t row = 0; row < rows; ++row) {
            // Row r holds 2000 - r, so bar b should end up with 1001 + b: bar 750 gets 1751 and
            // bar 1 gets 1002.
            std::string close = std::to_string(2000 - row);
            LSetCell(close.data(), int16_t(close.size()), Cell{row, 1}, chart.listHandle);
        }
        GetListEditChanges(&chart);
        // The list was made in this window, so it goes first.
        LDispose(chart.listHandle);
        DisposeWindow(w);
        EXPECT_FLOAT_EQ(bars.close[999], 2000.0f);
        EXPECT_FLOAT_EQ(bars.close[1], rows >= 999 ? 1002.0f : 0.0f);
        EXPECT_FLOAT_EQ(bars.close[750], rows == 250 ? 1751.0f : 1751.0f);
        // With 250 rows, bar 749 is the first one without a row and must keep its 0.
        EXPECT_FLOAT_EQ(bars.close[749], rows == 250 ? 0.0f : 1750.0f);
        // The edit must set computedFrom back from 5 to 0, since the closes under the study have
        // changed.
        EXPECT_EQ(study.computedFrom, 0);
    }
}
}  // namespace
