// The whole program on a copy of the demo list: a chart opened after another program wrote a
// new 52-week high into the security's file stores the new figures once its window has
// painted, and the file and the list end as the store at once left them; a quit straight
// after the open still stores them.
#include <gtest/gtest.h>

#include <QTimer>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "charts/opener.h"
#include "database/datafile.h"
#include "database/dataload.h"
#include "database/listwindow.h"
#include "platform/appevents.h"
#include "platform/bigendian.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "shell/start/mainloop.h"
#include "shell/start/startup.h"
#include "ui/windows.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/forkbytes.h"

namespace {
std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string out;
    char two[4];
    for (uint8_t b : bytes) std::snprintf(two, sizeof two, "%02x", b), out += two;
    return out;
}

struct YearStoreSession : ShellFixture {
    void SetUp() override {
        ShellFixture::SetUp();
        UseBuiltProgramFolder();
    }
    void TearDown() override {
        KWSetFirstIdleHook(nullptr);
        KWSetYearStoresAsBefore(false);
        if (g.mouseRegion) DisposeRgn(g.mouseRegion);
        g.mouseRegion = nullptr;
        ShellFixture::TearDown();
    }
    int Run(std::function<void()> atIdle) {
        KWLaunchOptions options;
        options.answerStartup = true;
        KWSetFirstIdleHook(std::move(atIdle));
        return KWRunSession(appFolder + "/Orravel.rsrc", options);
    }
    static void Quit() { KWPostAppleEvent(AppleEvent{kCoreEventClass, kAEQuitApplication, {}, false}); }
};

// A security file's data part and sidecar as bytes, read and written behind the program's
// back, and its resource part (the sidecar's dates change with every write).
struct FileState {
    std::vector<uint8_t> data, side, resources;
    static std::string SidePath(const std::string& path) {
        const size_t slash = path.rfind('/');
        return path.substr(0, slash + 1) + "._" + path.substr(slash + 1);
    }
    static FileState Of(const std::string& path) {
        FileState s{ReadBytes(path), ReadBytes(SidePath(path)), {}};
        FSSpec spec;
        KWFSSpecFromPath(path, &spec);
        KWReadResourcePart(&spec, &s.resources);
        return s;
    }
    void WriteTo(const std::string& path) const {
        WriteBytes(path, data);
        WriteBytes(SidePath(path), side);
    }
    // The 52-week texts: 'STR ' 100, 98, 101 and 99.
    std::vector<std::string> YearTexts() const {
        KWResFork fork;
        std::vector<std::string> out;
        if (KWParseResFork(resources.data(), resources.size(), &fork)) return out;
        for (int16_t id : {100, 98, 101, 99})
            for (const KWResItem& r : fork.items)
                if (r.type == FOUR_CC("STR ") && r.id == id) out.emplace_back(r.data.begin(), r.data.end());
        return out;
    }
};

// The first analysed row's file with its newest bar's high raised over the year's, as another
// program would write it.
struct NewHigh {
    int16_t row = 0;
    std::string path;
    FileState before;                 // with the new high, before any open stored it
    float yearHigh = 0, yearLow = 0;  // the list's figures then
    bool Write() {
        ListBlock* list = MainListBlock();
        for (int16_t r = 1; list && r <= list->entryCount && !row; ++r)
            if (list->entries[r].kind != kKindGeneralMarket && list->entries[r].kind != kKindNoBars &&
                list->entries[r].barCount > 300)
                row = r;
        if (!row) return false;
        SecurityRec& e = list->entries[row];
        if (KWPathFromFSSpec(&e.dataFile, &path)) return false;
        FileState s = FileState::Of(path);
        const int n = GetI16BE(s.data.data());
        if (n < 2 || s.data.size() < size_t(n + 1) * kDataRecordSize) return false;
        uint8_t* last = s.data.data() + size_t(n) * kDataRecordSize;
        PutF32BE(last + kBRHigh, e.yearHigh + 7.25f);
        s.WriteTo(path);
        before = s;
        yearHigh = e.yearHigh, yearLow = e.yearLow;
        return true;
    }
    // The file and the list's figures back to just after the write.
    void Restore() const {
        before.WriteTo(path);
        SecurityRec& e = MainListBlock()->entries[row];
        e.yearHigh = yearHigh, e.yearLow = yearLow;
    }
    OSErr Open() const { return HandleChartsMenu(MainListBlock()->entries[row].dataFile, kChartsMenuID, 0, nullptr); }
    static void CloseChart() {
        WindowRef w = FrontWindow();
        KWWindowRec* c = w ? GetKWWindowPtr(w) : nullptr;
        if (!c || c->windowKind != kindChart) return;
        c->hasFile = 0, c->modified = 0;  // no frame or lines written at the close
        CloseAnyWindow(w);
    }
};
}  // namespace

// The store at once (as it was) and the store after the paint leave the same bytes and the
// same list figure; until the loop has turned, the file is as the other program left it. A
// quit straight after the open stores the figures too.
TEST_F(YearStoreSession, TheNewYearHighIsStoredAfterThePaintAsAtOnceAndBeforeAQuit) {
    NewHigh high;
    FileState atOnce, afterPaint, whileOpen;
    float listAtOnce = 0, listAfterPaint = 0;
    bool pendingAfterOpen = false, pendingAfterTurn = true, opened = false;
    int status = Run([&] {
        ASSERT_TRUE(high.Write());
        KWSetYearStoresAsBefore(true);
        ASSERT_EQ(high.Open(), noErr);
        KWSetYearStoresAsBefore(false);
        atOnce = FileState::Of(high.path);
        listAtOnce = MainListBlock()->entries[high.row].yearHigh;
        NewHigh::CloseChart();
        high.Restore();

        ASSERT_EQ(high.Open(), noErr);
        opened = true;
        pendingAfterOpen = YearStoresPending();
        whileOpen = FileState::Of(high.path);
        // Well after the paint and the loop's idle turns, before the quit.
        QTimer::singleShot(1500, [&] {
            pendingAfterTurn = YearStoresPending();
            afterPaint = FileState::Of(high.path);
            listAfterPaint = MainListBlock()->entries[high.row].yearHigh;
            NewHigh::CloseChart();
            high.Restore();
            // Opened once more, and the program told to quit at once.
            if (high.Open() == noErr) Quit();
            else ADD_FAILURE() << "the third open failed";
        });
    });
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(opened);
    EXPECT_NE(atOnce.YearTexts(), high.before.YearTexts()) << "the open at once stored the new figures";
    EXPECT_GT(listAtOnce, high.yearHigh);
    EXPECT_TRUE(pendingAfterOpen);
    EXPECT_TRUE(whileOpen.data == high.before.data && whileOpen.side == high.before.side)
        << "nothing stored before the paint";
    EXPECT_FALSE(pendingAfterTurn);
    EXPECT_TRUE(afterPaint.data == atOnce.data);
    EXPECT_EQ(Hex(afterPaint.resources), Hex(atOnce.resources)) << "the same bytes as the store at once";
    EXPECT_EQ(atOnce.YearTexts().size(), 4u);
    EXPECT_EQ(listAfterPaint, listAtOnce);
    EXPECT_FALSE(YearStoresPending());
    const FileState quit = FileState::Of(high.path);
    EXPECT_TRUE(quit.data == atOnce.data);
    // The quit's close adds the chart's frame; the figures are the ones stored at once.
    EXPECT_EQ(quit.YearTexts(), atOnce.YearTexts()) << "stored before the quit";
}
