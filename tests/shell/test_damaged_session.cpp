// Damaged and misplaced data files on a copy of the demo list, met as a user meets them: a file
// cut short inside its bars opened from the list and from the command line, a folder where an
// entry's file should be reached by the chart, Edit Data and the statistics report, a failure
// while the program is in the background shown when it comes back, and a damaged intraday
// store beside the list.
#include "tests/shell/session_fixture.h"
#include "tests/shell/dialog_steps.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "database/datafile.h"
#include "database/listwindow.h"
#include "foundation/resfile.h"
#include "platform/appevents.h"
#include "platform/bigendian.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/resources.h"
#include "records/barblock.h"
#include "records/securityrec.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace {
std::string Text(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

std::string Words(OSErr status) {
    Str255 t;
    return ErrorAlertText(status, t) ? Text(t) : std::string();
}

// The 52-week texts a data file's resource part holds ('STR ' 100, 98, 101, 99).
std::vector<std::string> YearTexts(const std::string& path) {
    FSSpec spec{};
    KWFSSpecFromPath(path, &spec);
    std::vector<std::string> out;
    const int16_t previous = CurResFile();
    const int16_t ref = KWOpenResFile(spec);
    for (int16_t id : {100, 98, 101, 99}) {
        Str255 t;
        t[0] = 0;
        if (ref != kNoResFile) LoadAnyString(ref, id, t);
        out.push_back(Text(t));
    }
    if (ref != kNoResFile) CloseResFile(ref);
    if (previous != kNoResFile) UseResFile(previous);
    return out;
}

int RowOf(const std::string& file) {
    ListBlock* list = MainListBlock();
    for (int i = 1; list && i <= list->entryCount; ++i)
        if (Text(list->entries[i].dataFile.name) == file) return i;
    return 0;
}

// What a chart showed of the cut file.
struct Shown {
    int kind = -1;
    std::string file;
    int32_t records = 0;
    int16_t lastBar = 0, newest = 0;
    std::string missing;  // the words of errBarsMissing, taken while the run has its texts
};

void TakeFront(Shown* s) {
    s->missing = Words(errBarsMissing);
    KWWindowRec* front = GetKWWindowPtr(FrontWindow());
    if (!front) return;
    s->kind = front->windowKind;
    s->file = Text(front->fileSpec.name);
    s->records = front->recordCount;
    s->lastBar = front->lastBar;
    if (front->bars && front->lastBar > 0) s->newest = front->bars->date[front->lastBar];
}

// The demo list's Acme Industries with its data part cut in the middle of a bar, half way
// through the bars its header counts.
struct CutShort : SessionRun {
    std::string acme;
    std::vector<uint8_t> cut;
    std::vector<std::string> yearTexts;  // its stored 52-week high and low and their dates
    int32_t whole = 0;                   // the whole bar records left
    int16_t lastDate = 0;                // the date of the last of them
    void SetUp() override {
        SessionRun::SetUp();
        acme = Demo("Acme Industries");
        const std::vector<uint8_t> bytes = ReadBytes(acme);
        ASSERT_GT(bytes.size(), 200u * kDataRecordSize);
        whole = GetI16BE(bytes.data()) / 2;
        cut.assign(bytes.begin(), bytes.begin() + (whole + 1) * kDataRecordSize + 11);
        lastDate = int16_t(GetI16BE(cut.data() + whole * kDataRecordSize + kBRDate));
        WriteBytes(acme, cut);
        yearTexts = YearTexts(acme);
        ASSERT_FALSE(yearTexts[0].empty());
    }
    void ExpectShownAndSaid(const Shown& s) {
        EXPECT_EQ(s.kind, kindChart);
        EXPECT_EQ(s.file, "Acme Industries");
        EXPECT_EQ(s.records, whole + 1) << "every whole record is read, no more";
        EXPECT_EQ(s.lastBar, std::min<int32_t>(whole, 999));
        EXPECT_EQ(s.newest, lastDate);
        ASSERT_FALSE(s.missing.empty());
        EXPECT_EQ(std::count(alerts.begin(), alerts.end(), s.missing), 1) << "said once";
        EXPECT_EQ(ReadBytes(acme), cut) << "the file keeps every byte";
        EXPECT_EQ(YearTexts(acme), yearTexts) << "nor are its stored 52-week figures";
    }
};
}  // namespace

// From the main list: the row's Return opens the chart of the bars the file holds, the alert
// says bars are missing, and closing the chart and quitting write nothing to the file.
TEST_F(CutShort, OpenedFromTheListItShowsItsBarsAndSaysBarsAreMissing) {
    Shown s;
    const int status = Script({
        [&] {
            const int row = RowOf("Acme Industries");
            ASSERT_GT(row, 0);
            MainListBlock()->currentRow = int16_t(row);
            Key(Qt::Key_Return);
        },
        [&] {
            TakeFront(&s);
            Grab(FrontWindow(), "cut_short_from_list.png");
            EXPECT_TRUE(Choose("File", "Close"));
        },
    });
    EXPECT_EQ(status, 0);
    ExpectShownAndSaid(s);
}

// The demo list opened at the start holds the cut file: its row shows the last bar the file
// holds, and the opening says once whose data file is damaged and what to do about it.
TEST_F(CutShort, TheListThatHoldsItSaysSoWhenItOpens) {
    int16_t rowDate = 0;
    const int status = Script({[&] {
        const int row = RowOf("Acme Industries");
        ASSERT_GT(row, 0);
        rowDate = MainListBlock()->entries[row].lastDate;
    }});
    EXPECT_EQ(status, 0);
    EXPECT_EQ(rowDate, lastDate);
    const std::string said =
        "The data file of Acme Industries is damaged: it ends before the last of its bars. Its row shows the last "
        "bar the file holds, and the file is left as it is. Use a backup copy, or Recover File in the File menu.";
    EXPECT_EQ(std::count(alerts.begin(), alerts.end(), said), 1);
    EXPECT_EQ(ReadBytes(acme), cut);
}

// Named on the command line, the file opens as a chart in the same way. The new list it joined
// holds it only to show it: the quit asks to save nothing.
TEST_F(CutShort, OpenedAsADocumentItShowsItsBarsAndSaysBarsAreMissing) {
    Shown s;
    const int status = Script({[&] { TakeFront(&s); }, [] { EXPECT_TRUE(Choose("File", "Quit")); }}, 300, {acme});
    EXPECT_EQ(status, 0);
    ExpectShownAndSaid(s);
    for (const std::string& a : alerts) EXPECT_EQ(a.rfind("Save changes to the document ", 0), std::string::npos) << a;
}

// The same file handed over by a later launch while the program is in the background: the
// alert waits, and comes when the program is in front again.
TEST_F(CutShort, InTheBackgroundTheAlertWaitsForTheProgramsReturn) {
    Shown s;
    size_t beforeReturn = 0;
    auto suspendResume = [](bool resume) {
        EventRecord ev{};
        ev.what = osEvt;
        ev.message = (uintptr_t(suspendResumeMessage) << 24) | (resume ? uintptr_t(resumeFlag) : 0);
        KWPostEvent(ev);
    };
    const int status = Script({
        [&] {
            suspendResume(false);
            const std::string line = "odoc\t" + acme + "\n";
            KWPostHandOffMessage(reinterpret_cast<const uint8_t*>(line.data()), line.size());
        },
        [&] {
            TakeFront(&s);
            EXPECT_EQ(g.inBackground, 1);
            beforeReturn = size_t(std::count(alerts.begin(), alerts.end(), s.missing));
            suspendResume(true);
        },
        [] {},
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(beforeReturn, 0u) << "nothing shown while in the background";
    ExpectShownAndSaid(s);
}

// A folder put where an entry's data file was, after the list opened: the chart, Edit Data and
// the statistics report each say that the item is not a file, never that it could not be found.
TEST_F(SessionRun, AFolderInPlaceOfAnEntrysFileIsSaidToBeNoFileOnEveryPath) {
    namespace fs = std::filesystem;
    const std::string acme = Demo("Acme Industries");
    std::string notAFile, notFound;
    struct Path {
        const char* what;
        size_t from = 0, to = 0;
    } paths[] = {{"chart"}, {"Edit Data"}};
    bool chartOpened = true;
    std::vector<std::string> report;
    const int status = Script({
        [&] {
            notAFile = Words(notAFileErr);
            notFound = Words(fnfErr);
            fs::rename(acme, acme + " aside");
            fs::create_directory(acme);
            const int row = RowOf("Acme Industries");
            ASSERT_GT(row, 0);
            MainListBlock()->currentRow = int16_t(row);
            paths[0].from = alerts.size();
            Key(Qt::Key_Return);
        },
        [&] {
            paths[0].to = alerts.size();
            chartOpened = FrontKind() == kindChart;
            paths[1].from = alerts.size();
            EXPECT_TRUE(Choose("List", "Edit Data…"));
        },
        [&] {
            ASSERT_NE(g.editDataDialog, nullptr);
            SelectDialogItemText(g.editDataDialog, 6, 0, 255);
            KWTestKey(g.editDataDialog->widget->content, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
        },
        [&] { ClickItem(g.editDataDialog, 2); },  // Done
        [&] {
            paths[1].to = alerts.size();
            SelectWindow(g.mainWindow);
            EXPECT_TRUE(Choose("Special", "Master Analysis"));
        },
    });
    EXPECT_EQ(status, 0);
    // Read once the run is over: the report is written while the loop runs the menu choice.
    for (const auto& f : fs::directory_iterator(Demo("")))
        if (f.path().filename().string().rfind("A Tour List Stats", 0) == 0) {
            std::string line;
            for (uint8_t c : ReadBytes(f.path())) {
                if (c == '\n' || c == '\r') report.push_back(line), line.clear();
                else line.push_back(char(c));
            }
        }
    ASSERT_FALSE(notAFile.empty());
    EXPECT_FALSE(chartOpened);
    for (const Path& p : paths) {
        std::vector<std::string> said(alerts.begin() + long(p.from), alerts.begin() + long(p.to));
        EXPECT_EQ(std::count(said.begin(), said.end(), notAFile), 1) << p.what;
        EXPECT_EQ(std::count(said.begin(), said.end(), notFound), 0) << p.what;
    }
    ASSERT_FALSE(report.empty()) << "the statistics report was written";
    auto at = std::find_if(report.begin(), report.end(),
                           [](const std::string& l) { return l.rfind("Acme Industries", 0) == 0; });
    ASSERT_NE(at, report.end()) << "the security is named in the report";
    EXPECT_TRUE(std::find(at, std::min(at + 4, report.end()), notAFile) != std::min(at + 4, report.end()))
        << "its lines say the item is not a file";
    EXPECT_TRUE(fs::is_directory(acme));
}

// A folder named on the command line is there, and is no document: said as that, never as a
// file that could not be found.
TEST_F(SessionRun, AFolderNamedAsADocumentIsSaidToBeNoFile) {
    std::string notAFile, notFound;
    const int status = Script({[&] {
                                  notAFile = Words(errNotAFile);
                                  notFound = Words(errFileNotFound);
                              }},
                              150, {Demo("")});
    EXPECT_EQ(status, 0);
    ASSERT_FALSE(notAFile.empty());
    EXPECT_EQ(std::count(alerts.begin(), alerts.end(), notAFile), 1);
    EXPECT_EQ(std::count(alerts.begin(), alerts.end(), notFound), 0);
    EXPECT_NE(notAFile.find("folder"), std::string::npos) << notAFile;
}

// The intraday store beside the demo list, damaged before the program starts: the list's
// opening says once what is wrong with the store, F1 on a security then says it again and
// opens no chart; the whole store says nothing, and of a security whose slot holds no minute
// yet F1 says that, not that it has no slot.
namespace {
struct StoreDamage {
    const char* what;
    void (*damage)(const std::string& data, const std::string& sidecar);
    OSErr said;  // noErr: the store is whole
};
void Bytes(const std::string& path, size_t n, bool random) {
    std::vector<uint8_t> b(n, 0);
    uint32_t x = 2463534242u;
    if (random)
        for (uint8_t& c : b) c = uint8_t((x ^= x << 13, x ^= x >> 17, x ^= x << 5));
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(b.data()), long(n));
}
const StoreDamage kStoreDamages[] = {
    {"Whole", [](const std::string&, const std::string&) {}, noErr},
    {"NoSidecar", [](const std::string&, const std::string& sidecar) { std::filesystem::remove(sidecar); },
     errStoreNamesUnread},
    {"RandomSidecar", [](const std::string&, const std::string& sidecar) { Bytes(sidecar, 9065, true); },
     errStoreNamesUnread},
    {"CutData", [](const std::string& data, const std::string&) { std::filesystem::resize_file(data, 13); },
     errStoreRecordsUnread},
    {"ZeroedData", [](const std::string& data, const std::string&) { Bytes(data, 6240000, false); },
     errStoreRecordsUnread},
    {"RandomData", [](const std::string& data, const std::string&) { Bytes(data, 6240000, true); },
     errStoreRecordsUnread},
    // A bit flipped in the minute of Acme Industries' record 100 (slot 1): the start drops that
    // record, and the opening says so; Acme's chart still draws every other minute.
    {"FlippedBitInAStoredMinute",
     [](const std::string& data, const std::string&) {
         std::fstream f(data, std::ios::binary | std::ios::in | std::ios::out);
         const std::streamoff at = std::streamoff(100) * 26 + 22;
         f.seekg(at);
         const char byte = char(f.get() ^ 0x40);
         f.seekp(at);
         f.put(byte);
     },
     errStoreMinutesDamaged},
    // Damage that touches no stored minute: nothing to say.
    {"BytesAppended",
     [](const std::string& data, const std::string&) {
         std::ofstream(data, std::ios::binary | std::ios::app) << std::string(700, '\x5A');
     },
     noErr},
    {"CutPastTheStoredSlots",
     [](const std::string& data, const std::string&) { std::filesystem::resize_file(data, 8 * 312000 + 26); }, noErr},
    {"Pipe",
     [](const std::string& data, const std::string&) {
         std::filesystem::remove(data);
         ASSERT_EQ(mkfifo(data.c_str(), 0600), 0);
     },
     errStoreNotAFile},
    {"Folder",
     [](const std::string& data, const std::string&) {
         std::filesystem::remove(data);
         std::filesystem::create_directory(data);
     },
     errStoreNotAFile},
};
struct DamagedStore : SessionRun, ::testing::WithParamInterface<StoreDamage> {};
}  // namespace

TEST_P(DamagedStore, IsSaidOnceAtTheListsOpeningAndAgainByF1) {
    namespace fs = std::filesystem;
    const std::string data = Demo("Intraday1"), sidecar = Demo("._Intraday1");
    for (const std::string& f : {data, sidecar})
        if (!fs::exists(f)) fs::copy_file(BuildDir() + "/bin/Demo Data/" + fs::path(f).filename().string(), f);
    GetParam().damage(data, sidecar);
    std::string storeWords, noSlot, noMinutes;
    size_t atOpening = 0, acmeFrom = 0, acmeTo = 0;
    int acmeChart = -1, helixChart = -1;
    auto f1 = [](const char* name) {
        return [name] {
            const int row = RowOf(name);
            ASSERT_GT(row, 0) << name;
            SelectWindow(g.mainWindow);
            MainListBlock()->currentRow = int16_t(row);
            Key(Qt::Key_F1);
        };
    };
    auto noted = [](int* kind) {
        return [kind] {
            *kind = FrontKind();
            if (*kind == kindChart) CloseAnyWindow(FrontWindow());
        };
    };
    const int status = Script({
        [&] {
            storeWords = GetParam().said ? Words(GetParam().said) : std::string();
            noSlot = Words(errNoIntradaySlot);
            noMinutes = Words(errNoMinutesYet);
            atOpening = alerts.size();
            acmeFrom = alerts.size();
        },
        f1("Acme Industries"),
        Until([] { return AtRest(); }, "F1 on Acme Industries to be handled"),
        [&] {
            acmeTo = alerts.size();
            noted (&acmeChart)();
        },
        f1("Helix Pharma"),
        Until([] { return AtRest(); }, "F1 on Helix Pharma to be handled"),
        noted(&helixChart),
    });
    EXPECT_EQ(status, 0);
    ASSERT_FALSE(noMinutes.empty());
    const std::vector<std::string> opening(alerts.begin(), alerts.begin() + long(atOpening));
    const std::vector<std::string> acme(alerts.begin() + long(acmeFrom), alerts.begin() + long(acmeTo));
    auto count = [](const std::vector<std::string>& said, const std::string& words) {
        return std::count(said.begin(), said.end(), words);
    };
    if (GetParam().said == noErr) {
        EXPECT_TRUE(opening.empty()) << opening.front();
        EXPECT_TRUE(acme.empty()) << acme.front();
        EXPECT_EQ(acmeChart, kindChart) << "F1 on a security with stored minutes";
        EXPECT_NE(helixChart, kindChart);
        EXPECT_EQ(count(alerts, noMinutes), 1) << "F1 on a security whose slot holds no minute yet";
        EXPECT_EQ(count(alerts, noSlot), 0);
    } else if (GetParam().said == errStoreMinutesDamaged) {
        ASSERT_FALSE(storeWords.empty());
        EXPECT_NE(storeWords.find("\"Intraday1\""), std::string::npos) << "the store is named";
        EXPECT_EQ(count(opening, storeWords), 1) << "said at the list's opening, once";
        EXPECT_EQ(opening.size(), 1u) << "nothing else said at the opening";
        EXPECT_TRUE(acme.empty()) << acme.front();
        EXPECT_EQ(acmeChart, kindChart) << "the minutes that read are charted";
    } else {
        ASSERT_FALSE(storeWords.empty());
        EXPECT_NE(storeWords.find("\"Intraday1\""), std::string::npos) << "the store is named";
        EXPECT_EQ(count(opening, storeWords), 1) << "said at the list's opening, once";
        EXPECT_EQ(opening.size(), 1u) << "nothing else said at the opening";
        EXPECT_EQ(count(acme, storeWords), 1) << "F1 says it again";
        EXPECT_NE(acmeChart, kindChart) << "no chart drawn from what is not records";
        EXPECT_EQ(count(alerts, noSlot), 0) << "never that the security has no intraday slot";
    }
}
INSTANTIATE_TEST_SUITE_P(Kinds, DamagedStore, ::testing::ValuesIn(kStoreDamages),
                         [](const auto& info) { return std::string(info.param.what); });
