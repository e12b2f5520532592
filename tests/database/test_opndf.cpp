// Opening data files built byte by byte: header values and their corrections, the record
// window, the leading-date check, damaged files, and the bar writers' stored bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "database/listwindow.h"
#include "database/barwrite.h"
#include "database/datafile.h"
#include "foundation/resfile.h"
#include "platform/pstring.h"
#include "platform/resources.h"
#include "records/windowrec.h"
#include "tests/database/datafile_fixture.h"

using namespace dftest;

namespace {
int gAlerts = 0;
OSErr gLastAlert = 0;
void CountAlert(OSErr s) {
    ++gAlerts;
    gLastAlert = s;
}

struct Opened {
    std::unique_ptr<KWWindowRec> chart = std::make_unique<KWWindowRec>();
    OSErr result;
};

// Writes `name` with the header and bars given, with a resource part holding 'STR ' 103.
FSSpec MakeFile(const ScratchHome& home, const std::string& name, std::vector<uint8_t> bytes,
                const std::string& symbol = "ABC", bool withResources = true) {
    WriteBytes(home.Path(name), bytes);
    if (withResources) WriteSidecar(home, name, {{"STR ", 103, nullptr, 0, Pstr(symbol)}});
    return Spec(home, name);
}

std::vector<uint8_t> FileOf(int16_t claimed, const std::vector<Bar>& bars, int16_t kind = 1, float tick = 0.01f) {
    auto v = Header(claimed, 0.05f, tick, 2, kind, 1.0f, 9.5f);
    for (const Bar& b : bars) AddBar(v, b);
    return v;
}

Opened Open(const FSSpec& spec) {
    Opened o;
    o.result = OpnDF(spec, o.chart.get());
    return o;
}

bool IsOpen(int16_t ref) { return ref != 0 && FSClose(ref) == noErr; }

class OpnDFTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PinGlobals();
        gAlerts = 0;
        gListServices.dataFileAlert = CountAlert;
    }
    void TearDown() override { ResetListServices(); }
    ScratchHome home;
};
}  // namespace

TEST_F(OpnDFTest, HeaderValuesAndTheWindowOfTheNewestRecords) {
    Opened o = Open(MakeFile(home, "ABC", FileOf(5000, Weekdays(5000, 1000))));
    ASSERT_EQ(o.result, noErr);
    KWWindowRec& c = *o.chart;
    EXPECT_EQ(c.recordCount, 1001);
    EXPECT_EQ(c.firstRecord, 2);
    EXPECT_EQ(c.endRecord, 1001);  // records 2 .. 1000
    EXPECT_FLOAT_EQ(c.increment, 0.05f);
    EXPECT_FLOAT_EQ(c.tick, 0.01f);
    EXPECT_EQ(c.priceFormat, 2);
    EXPECT_EQ(c.securityKind, 1);
    EXPECT_FLOAT_EQ(c.pointValue, 1.0f);
    EXPECT_FLOAT_EQ(c.commission, 9.5f);
    std::vector<Bar> bars = Weekdays(5000, 1000);
    EXPECT_EQ(c.firstFileDate, bars[0].date);
    EXPECT_EQ(c.lastFileDate, bars[999].date);
    EXPECT_EQ(std::string((char*)c.symbolText + 1, c.symbolText[0]), "ABC");
    EXPECT_TRUE(IsOpen(c.dataRefNum));
    // A header counting bars the file does not hold: the file was cut short, and is said to be.
    EXPECT_EQ(gAlerts, 1);
    EXPECT_EQ(gLastAlert, errBarsMissing);
}

TEST_F(OpnDFTest, SmallFiles) {
    Opened one = Open(MakeFile(home, "One", FileOf(1, Weekdays(6000, 1))));
    ASSERT_EQ(one.result, noErr);
    EXPECT_EQ(one.chart->recordCount, 2);
    EXPECT_EQ(one.chart->firstRecord, 1);
    EXPECT_EQ(one.chart->endRecord, 2);
    FSClose(one.chart->dataRefNum);

    Opened empty = Open(MakeFile(home, "Empty", FileOf(0, {})));
    EXPECT_EQ(empty.result, errNoBars);
    EXPECT_FALSE(IsOpen(empty.chart->dataRefNum));

    Opened noBars = Open(MakeFile(home, "K8", FileOf(3, Weekdays(6000, 3), 8)));
    EXPECT_EQ(noBars.result, errNoBars);
    EXPECT_FALSE(IsOpen(noBars.chart->dataRefNum));
}

TEST_F(OpnDFTest, HeaderCorrections) {
    struct Case {
        int16_t kind;
        float tick;
        float pv;
        int16_t wantKind;
        float wantTick;
        int16_t wantFormat;
        float wantPv;
    };
    const Case cases[] = {
        {1, 0.0f, 1.0f, 1, 0.01f, 2, 1.0f},      // tick 0
        {2, 0.25f, -5.0f, 2, 0.25f, 2, 100.0f},  // point value -5
        {0, 0.05f, 1.0f, 1, 0.05f, 2, 1.0f},     // kind 0 is a stock
        {12, 0.05f, 1.0f, 1, 0.05f, 2, 1.0f},
        {1, 0.125f, 1.0f, 1, 0.01f, 2, 1.0f},  // a stock's eighths shown in decimals
        {2, 0.125f, 50.0f, 2, 0.125f, 2, 50.0f},
    };
    int n = 0;
    for (const Case& t : cases) {
        auto v = Header(2, 0.05f, t.tick, 2, t.kind, t.pv, 0.0f);
        for (const Bar& b : Weekdays(6000, 2)) AddBar(v, b);
        std::string name = "C" + std::to_string(n++);
        Opened o = Open(MakeFile(home, name, v));
        ASSERT_EQ(o.result, noErr) << name;
        EXPECT_EQ(o.chart->securityKind, t.wantKind) << name;
        EXPECT_FLOAT_EQ(o.chart->tick, t.wantTick) << name;
        EXPECT_EQ(o.chart->priceFormat, t.wantFormat) << name;
        EXPECT_FLOAT_EQ(o.chart->pointValue, t.wantPv) << name;
        FSClose(o.chart->dataRefNum);
    }
    // The file itself is not changed.
    EXPECT_EQ(ReadBytes(home.Path("C4"))[8], 0x3E);  // 0.125f = 0x3E000000
}

TEST_F(OpnDFTest, LeadingRecordsDatedAfterTodayOrTooEarlyMoveTheWindowStart) {
    std::vector<Bar> bars = Weekdays(5000, 500);
    bars[0].date = bars[1].date = bars[2].date = int16_t(g.today + 5);
    Opened o = Open(MakeFile(home, "Late", FileOf(500, bars)));
    ASSERT_EQ(o.result, noErr);
    EXPECT_EQ(o.chart->firstRecord, 4);
    EXPECT_EQ(o.chart->firstFileDate, bars[3].date);
    EXPECT_EQ(gAlerts, 1);
    EXPECT_EQ(gLastAlert, errBadBarDates);
    FSClose(o.chart->dataRefNum);

    std::vector<Bar> many = Weekdays(-3000, 3000);
    many[0].date = -6000;  // before 20 March 1970
    Opened big = Open(MakeFile(home, "Big", FileOf(3000, many)));
    ASSERT_EQ(big.result, noErr);
    EXPECT_EQ(big.chart->firstRecord, 2003);
    EXPECT_EQ(big.chart->endRecord, 3001);
    FSClose(big.chart->dataRefNum);

    // A chart that never offers saving is not told.
    gAlerts = 0;
    Opened quiet;
    quiet.chart->noSavePrompt = 1;
    quiet.result = OpnDF(Spec(home, "Late"), quiet.chart.get());
    EXPECT_EQ(quiet.result, noErr);
    EXPECT_EQ(gAlerts, 0);
    FSClose(quiet.chart->dataRefNum);
}

TEST_F(OpnDFTest, SymbolsComeInFeedNotation) {
    auto future = Header(2, 0.25f, 0.25f, 2, 2, 50.0f, 0.0f);
    for (const Bar& b : Weekdays(6000, 2)) AddBar(future, b);
    WriteBytes(home.Path("ES"), future);
    WriteSidecar(home, "ES", {{"STR ", 103, nullptr, 0, Pstr("ES")}, {"STR ", 104, nullptr, 0, Pstr("03/07")}});
    Opened f = Open(Spec(home, "ES"));
    ASSERT_EQ(f.result, noErr);
    EXPECT_EQ(std::string((char*)f.chart->symbolText + 1, f.chart->symbolText[0]), "ES`H07");
    EXPECT_EQ(f.chart->securityName[0], 0);
    FSClose(f.chart->dataRefNum);

    Opened idx = Open(MakeFile(home, "Dow", FileOf(2, Weekdays(6000, 2), 4), "*dwi x"));
    ASSERT_EQ(idx.result, noErr);
    EXPECT_EQ(std::string((char*)idx.chart->symbolText + 1, idx.chart->symbolText[0]), "DJI");
    FSClose(idx.chart->dataRefNum);
}

// A file that ends before the bars its header counts (at a record's end or inside one) opens
// with the bars it holds and says bars are missing, once; the file keeps every byte. A part
// record after all the counted bars (a write cut short) misses no bar and says nothing.
TEST_F(OpnDFTest, FilesCutShortOpenWithTheirWholeBarsAndSayBarsAreMissing) {
    struct Case {
        const char* name;
        int16_t claimed;
        int bars;
        int cut;  // bytes taken off the end (negative: a part record added)
        OSErr result;
        int32_t records;
        bool told;
    } cases[] = {
        {"MidRecord", 10, 6, 13, noErr, 6, true},    {"AtARecord", 400, 300, 0, noErr, 301, true},
        {"OnlyHeader", 4, 0, 0, errNoBars, 1, true}, {"PartPastTheCount", 6, 6, -13, noErr, 7, false},
        {"Whole", 6, 6, 0, noErr, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = FileOf(c.claimed, Weekdays(6000, c.bars));
        if (c.cut > 0) bytes.resize(bytes.size() - size_t(c.cut));
        if (c.cut < 0) bytes.insert(bytes.end(), size_t(-c.cut), 0x5A);
        const FSSpec spec = MakeFile(home, c.name, bytes);
        gAlerts = 0;
        gLastAlert = 0;
        Opened o = Open(spec);
        EXPECT_EQ(o.result, c.result);
        EXPECT_EQ(o.chart->recordCount, c.records);
        EXPECT_EQ(gAlerts, c.told ? 1 : 0);
        if (c.told) EXPECT_EQ(gLastAlert, errBarsMissing);
        if (o.result == noErr) {
            EXPECT_EQ(o.chart->lastFileDate, Weekdays(6000, c.records - 1).back().date);
            FSClose(o.chart->dataRefNum);
        }
        EXPECT_EQ(ReadBytes(home.Path(c.name)), bytes);
        // The recovery and the other quiet opens are not told.
        gAlerts = 0;
        Opened quiet;
        quiet.chart->noSavePrompt = 1;
        quiet.result = OpnDF(spec, quiet.chart.get());
        EXPECT_EQ(gAlerts, 0);
        if (quiet.result == noErr) FSClose(quiet.chart->dataRefNum);
    }
}

// The application folder's file of the same name stands in for one that is gone; a folder
// where the file should be is said to be no file, and a name the last list or report left in
// curName never brings another security's bars.
TEST_F(OpnDFTest, TheFallbackServesAMovedFileOnlyAndAFolderIsNoFile) {
    std::filesystem::create_directories(home.Path("list"));
    std::filesystem::create_directories(home.Path("app"));
    for (const char* name : {"Moved", "Folder", "Other"}) {
        WriteBytes(home.Path(std::string("app/") + name), FileOf(3, Weekdays(6000, 3)));
        std::vector<uint8_t> finfo(32, 0);
        std::memcpy(finfo.data(), "KSW1KSWV", 8);
        const std::string symbol = std::string(name).substr(0, 3);
        WriteBytes(home.Path(std::string("app/._") + name),
                   BuildAppleDouble({{9, finfo}, {2, BuildFork({{"STR ", 103, nullptr, 0, Pstr(symbol)}})}}));
    }
    std::filesystem::create_directory(home.Path("list/Folder"));
    const std::string app = home.Path("app/");
    g.appFolderPath[0] = uint8_t(app.size());
    std::memcpy(g.appFolderPath + 1, app.data(), app.size());
    SetPString(g.curName, "Other");
    struct Case {
        const char* name;
        OSErr result;
        const char* symbol;
    } cases[] = {
        {"Moved", noErr, "Mov"},
        {"Folder", notAFileErr, ""},
        {"Gone", fnfErr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened o = Open(Spec(home, std::string("list/") + c.name));
        EXPECT_EQ(o.result, c.result);
        EXPECT_EQ(std::string((char*)o.chart->symbolText + 1, o.chart->symbolText[0]), c.symbol);
        if (o.result == noErr) FSClose(o.chart->dataRefNum);
        else EXPECT_EQ(o.chart->dataRefNum, -1);
    }
}

TEST_F(OpnDFTest, DamagedFilesGiveAStatusAndLeaveNothingOpen) {
    Opened neg = Open(MakeFile(home, "Neg", FileOf(-7, Weekdays(6000, 3))));
    EXPECT_EQ(neg.result, errNoBars);
    EXPECT_FALSE(IsOpen(neg.chart->dataRefNum));

    Opened shortFile = Open(MakeFile(home, "Tiny", {1, 2, 3}));
    EXPECT_EQ(shortFile.result, errNoBars);

    // A sidecar whose resource part is garbage: the header is still read, then 1008.
    WriteBytes(home.Path("Junk"), FileOf(3, Weekdays(6000, 3)));
    std::vector<uint8_t> finfo(32, 0);
    WriteBytes(home.Path("._Junk"), BuildAppleDouble({{9, finfo}, {2, std::vector<uint8_t>(300, 0xEE)}}));
    Opened junk = Open(Spec(home, "Junk"));
    EXPECT_EQ(junk.result, errNoResourceFork);
    EXPECT_EQ(junk.chart->recordCount, 4);
    EXPECT_FALSE(IsOpen(junk.chart->dataRefNum));

    Opened missing = Open(Spec(home, "Nowhere"));
    EXPECT_EQ(missing.result, fnfErr);
}

TEST_F(OpnDFTest, BarWritersStoreFuturesSwappedAndReportFailures) {
    auto bytes = Header(3000, 0.25f, 0.25f, 2, 2, 50.0f, 0.0f);
    for (const Bar& b : Weekdays(-1000, 3000)) AddBar(bytes, b);
    Opened o = Open(MakeFile(home, "Fut", bytes));
    ASSERT_EQ(o.result, noErr);
    FSClose(o.chart->dataRefNum);
    KWWindowRec& c = *o.chart;
    ASSERT_EQ(c.firstRecord, 2002);
    auto bars = std::make_unique<BarBlock>();
    c.bars = bars.get();
    c.fileSpec = Spec(home, "Fut");
    bars->high[10] = 101;
    bars->low[10] = 99;
    bars->close[10] = 100;
    bars->open[10] = 99.5f;
    bars->date[10] = 7777;
    bars->volume[10] = 1500;
    bars->openInterest[10] = 80000;
    ASSERT_EQ(WriteARecord(&c, 10), noErr);
    std::vector<uint8_t> file = ReadBytes(home.Path("Fut"));
    const uint8_t* r = file.data() + 2011 * 26;
    std::vector<uint8_t> want;
    F32(want, 101);
    F32(want, 99);
    F32(want, 100);
    F32(want, 80000.0f);
    U16(want, 7777);
    F32(want, 99.5f);
    U32(want, 1500);
    EXPECT_EQ(std::vector<uint8_t>(r, r + 26), want);

    // The whole window is written; nothing after it.
    for (int i = 1; i <= 1000; ++i) bars->date[i] = int16_t(i);
    ASSERT_EQ(PutDailyData(&c), noErr);
    file = ReadBytes(home.Path("Fut"));
    EXPECT_EQ(file.size(), 3001u * 26);
    EXPECT_EQ(file[2002 * 26 + 16], 0);
    EXPECT_EQ(file[2002 * 26 + 17], 1);
    EXPECT_EQ(file[3000 * 26 + 17], 999 & 0xFF);

    FSSpec gone = Spec(home, "Gone");
    c.fileSpec = gone;
    EXPECT_EQ(WriteARecord(&c, 1), fnfErr);
    EXPECT_EQ(PutDailyData(&c), fnfErr);
}

// The entry's and the chart's readers of a file just opened give what the settings routines
// give, value and ResError alike, for stored, empty, short, cut and missing resources, and
// while a block of the resource is held (when they leave it to those routines).
// The settings routines read a resource nothing holds from the bytes the open read, and give
// what they give through a block held in memory.
TEST(OpenResources, ReadersGiveWhatTheSettingsRoutinesGive) {
    ScratchHome home;
    std::vector<uint8_t> gnrl(160, 0);
    for (size_t i = 0; i < gnrl.size(); ++i) gnrl[i] = uint8_t(i * 7);
    std::vector<uint8_t> longGnrl = gnrl;
    longGnrl.resize(200, 9);
    WriteBytes(home.Path("Readers"), Header(0, 0.01f, 0.01f, 2, 1, 1.0f, 0.0f));
    WriteSidecar(home, "Readers",
                 {{"GNRL", 1, nullptr, 0, longGnrl},
                  {"GNRL", 1995, nullptr, 0, std::vector<uint8_t>(28, 3)},
                  {"GNRL", 1996, nullptr, 0, std::vector<uint8_t>(4, 5)},
                  {"GNRL", 1997, nullptr, 0, {}},
                  {"STR ", 103, nullptr, 0, Pstr("ABC")},
                  {"STR ", 104, nullptr, 0, {}},
                  {"STR ", 105, nullptr, 0, {9, 'x', 'y'}},
                  {"aprf", 128, nullptr, 0, std::vector<uint8_t>(200, 1)}});
    WriteBytes(home.Path("Short"), Header(0, 0.01f, 0.01f, 2, 1, 1.0f, 0.0f));
    WriteSidecar(home, "Short", {{"GNRL", 1, nullptr, 0, gnrl}});
    struct Array {
        ResType type;
        int16_t id;
        int32_t max;
    };
    const Array arrays[] = {{FOUR_CC("GNRL"), 1995, 28}, {FOUR_CC("GNRL"), 1995, 8}, {FOUR_CC("GNRL"), 1996, 8},
                            {FOUR_CC("GNRL"), 1997, 8},  {FOUR_CC("GNRL"), 1998, 8}, {FOUR_CC("aprf"), 128, 200},
                            {FOUR_CC("aprf"), 128, 0},   {FOUR_CC("aprf"), 129, 100}};
    for (const char* name : {"Readers", "Short"})
        for (bool held : {false, true}) {
            SCOPED_TRACE(testing::Message() << name << (held ? " with a block held" : ""));
            FSSpec spec = Spec(home, name);
            int16_t ref = FSpOpenResFile(&spec, fsRdPerm);
            ASSERT_GT(ref, 0) << ResError();
            Handle block = held ? Get1Resource(FOUR_CC("STR "), 103) : nullptr;
            if (held) {
                Handle g = Get1Resource(FOUR_CC("GNRL"), 1);
                ASSERT_NE(g, nullptr);
            }
            for (int16_t id : {103, 104, 105, 106}) {
                Str255 ours, theirs;
                std::memset(ours, 0xEE, sizeof ours);
                std::memset(theirs, 0xEE, sizeof theirs);
                LoadAnyString(ref, id, ours);
                const OSErr ourErr = ResError();
                Get1Resource(FOUR_CC("STR "), id);  // a block held: the routine reads through it and releases it
                LoadAnyString(ref, id, theirs);
                EXPECT_EQ(ourErr, ResError()) << "STR " << id;
                EXPECT_EQ(std::memcmp(ours, theirs, size_t(theirs[0]) + 1), 0) << "STR " << id;
            }
            for (const Array& a : arrays) {
                uint8_t ours[256], theirs[256];
                std::memset(ours, 0xEE, sizeof ours);
                std::memset(theirs, 0xEE, sizeof theirs);
                const OSErr ourStatus = LoadArray(ref, a.type, a.max, a.id, ours);
                const OSErr ourErr = ResError();
                Get1Resource(a.type, a.id);
                EXPECT_EQ(ourStatus, LoadArray(ref, a.type, a.max, a.id, theirs)) << a.id;
                EXPECT_EQ(ourErr, ResError()) << a.id;
                EXPECT_EQ(std::memcmp(ours, theirs, sizeof ours), 0) << a.id;
            }
            for (int32_t offset : {0, 152, 158, 199}) {
                uint8_t ours[4] = {0xEE, 0xEE, 0xEE, 0xEE}, theirs[4] = {0xEE, 0xEE, 0xEE, 0xEE};
                if (held) ASSERT_NE(Get1Resource(FOUR_CC("GNRL"), 1), nullptr);
                LoadAByte(ours, offset, 2);
                const OSErr ourErr = ResError();
                ASSERT_NE(Get1Resource(FOUR_CC("GNRL"), 1), nullptr);
                LoadAByte(theirs, offset, 2);
                EXPECT_EQ(ourErr, ResError()) << "offset " << offset;
                EXPECT_EQ(std::memcmp(ours, theirs, sizeof ours), 0) << "offset " << offset;
            }
            (void)block;
            CloseResFile(ref);
        }
}
