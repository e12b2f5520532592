// The live engine's fixture: a main list of a few securities with their slots, a test clock,
// replies placed straight into the receive ring, and an intraday store read back by its
// documented layout (26-byte big-endian records, record r of slot s at ((s-1)*12000+r)*26).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "database/intraday.h"
#include "database/listwindow.h"
#include "feed/gmchains.h"
#include "feed/idstore.h"
#include "feed/livehooks.h"
#include "feed/messages.h"
#include "feed/requests.h"
#include "feed/session.h"
#include "feed/transport.h"
#include "feed/wire.h"
#include "foundation/fileutil.h"
#include "foundation/resfile.h"
#include "platform/credentials.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/tcp.h"
#include "platform/ticks.h"
#include "records/globals.h"
#include "tests/database/list_fixture.h"

namespace livetest {
using namespace listtest;

inline uint32_t gClock = 1000;

// The live-trading routines as the feed calls them, recorded (the trading layer is above).
struct LiveCall {
    const char* routine;
    const SecurityRec* entry;
    int16_t kind;
};
inline std::vector<LiveCall> gLiveCalls;
inline void RecordAlert(SecurityRec* e, int16_t kind, WindowRef) { gLiveCalls.push_back({"TriggerAlert", e, kind}); }
inline void RecordCharts(SecurityRec* e, int16_t*) { gLiveCalls.push_back({"UpdateTheCharts", e, 0}); }
inline void RecordPMRow(SecurityRec* e) { gLiveCalls.push_back({"UpdatePMRow", e, 0}); }
inline uint32_t Clock() { return gClock; }

// A bar as an independent reader of the store's layout sees it.
struct StoredBar {
    float high, low, close, volume;
    int16_t date;
    float open;
    int32_t minute;
};
inline float BEf(const uint8_t* p) {
    uint32_t u = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
inline int32_t BEi(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
}
inline StoredBar ReadStored(const std::string& path, int slot, int record) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(std::streamoff((int64_t(slot - 1) * 12000 + record) * 26));
    uint8_t b[26] = {0};
    in.read(reinterpret_cast<char*>(b), 26);
    return {BEf(b), BEf(b + 4), BEf(b + 8), BEf(b + 12), int16_t(b[16] << 8 | b[17]), BEf(b + 18), BEi(b + 22)};
}

// A slot's records 1..count as an independent reader sees them: the minutes held on each day,
// and a fault for each record that is not later than the one before it (out of time order, or
// a minute held twice).
struct SlotReading {
    std::map<int16_t, int> days;
    std::vector<std::string> faults;
};
inline SlotReading ReadSlot(const std::string& path, int slot, int count) {
    SlotReading out;
    StoredBar previous{};
    for (int r = 1; r <= std::min(count, 12000); ++r) {
        const StoredBar b = ReadStored(path, slot, r);
        if (r > 1 && (b.date < previous.date || (b.date == previous.date && b.minute <= previous.minute)))
            out.faults.push_back("slot " + std::to_string(slot) + " record " + std::to_string(r) + " (day " +
                                 std::to_string(b.date) + " minute " + std::to_string(b.minute) + ") after day " +
                                 std::to_string(previous.date) + " minute " + std::to_string(previous.minute));
        ++out.days[b.date];
        previous = b;
    }
    return out;
}

struct LiveFixture : ::testing::Test {
    ScratchHome home;
    MainList main;
    std::string storePath;

    void SetUp() override {
        PinGlobals();
        ResetListServices();
        gClock = 1000;
        KWSetTickSource(Clock);
        ASSERT_EQ(fdStartup(), kFeedOK);
        g.today = g.tradingDay = 7000;  // a Monday
        g.nowMinute = 600;
        const int16_t times[4] = {555, 975, 570, 960};
        std::memcpy(g.sessionTimes, times, sizeof times);
        const int16_t metrics[5] = {26, 16, 17, 12, 11};
        std::memcpy(g.listMetrics, metrics, sizeof metrics);
        main.rec->contentHeight = int16_t(16 + 20 * 12);  // 20 visible rows
        main.block->topRow = 1;
        g.updateReady = 0;
        g.updateIndex = 0;
        g.quoteSlotCount = 0;
        g.pendingRequestType = 0;
        g.oddResponses = 0;
        g.quoteMonitorOn = 0;
        g.quoteOnlyMode = 0;
        g.resumeRebuild = 0;
        g.savedUpTo = 0;
        g.intradayFileRef = -1;
        g.intradayFileSpec = FSSpec{};
        g.mainWindow = nullptr;
        g.tickerWindow = nullptr;
        g.pmDialog = nullptr;
        g.modifierMode = 0;
        g.generalPrefs.intradayDays = 5;  // the program's default (its shipped general preferences)
        std::memset(g.tickerPrefs, 0, sizeof g.tickerPrefs);
        std::memset(g.slotToRow, 0, sizeof g.slotToRow);
        std::memset(g.slotFirstRecord, 0, sizeof g.slotFirstRecord);
        std::memset(g.slotRecordCount, 0, sizeof g.slotRecordCount);
        gLiveCalls.clear();
        gFeedLive = FeedLiveProcs{RecordAlert, RecordCharts, RecordPMRow};
        ForgetSessionStart();
        ForgetChainAsks();
        UpdateStepSucceeded();
    }
    void TearDown() override {
        for (int i = 1; i < kListEntryCount; ++i) fdDisposeHistoryBuffer(&main.block->entries[i]);
        fdShutdown();
        if (g.intradayFileRef != -1) FSClose(g.intradayFileRef);
        g.intradayFileRef = -1;
        g.intradayFileSpec = FSSpec{};
        FreeRebuildBlock();
        gFeedLive = FeedLiveProcs{};
        KWSetTickSource(nullptr);
        g.quoteMonitorOn = 0;
    }

    // A session against the simulator at port: the store set up, the session wanted; the
    // sequencer does the rest (its reconnect logs on).
    void BeginSession(uint16_t port) {
        fdSetSessionPort(port);
        OSErr setUp = SetUpIntraDayFile(nullptr, nullptr);
        ASSERT_TRUE(setUp == errFullUpdateDue || setUp == noErr) << setUp;
        storePath = home.Path("Intraday1");
        g.updateIndex = 0;
        g.updateReady = 1;
        g.quoteMonitorOn = 1;
    }

    SecurityRec& Add(int16_t row, const char* symbol, int16_t kind = 1, int32_t slot = -1) {
        SecurityRec& e = main.block->entries[row];
        e = SecurityRec{};
        SetP(e.symbol, symbol);
        SetP(e.name, std::string(symbol) + " Corp");
        e.kind = kind;
        e.tick = 0.01f;
        e.priceFormat = 2;
        e.slot = slot < 0 ? row : slot;
        e.lastIntradayIndex = -1;
        if (e.slot > 0 && e.slot < kQuoteSlotCount) g.slotToRow[e.slot] = row;
        main.block->entryCount = std::max<int16_t>(main.block->entryCount, row);
        g.quoteSlotCount = std::max<int32_t>(g.quoteSlotCount, e.slot);
        return e;
    }

    // A reply queued as the receiver would leave it: header in host order.
    void Queue(uint16_t type, uint32_t id, const uint8_t* msg, int length) {
        uint8_t* slot = g.responseRing[g.ringWrite];
        std::memcpy(slot, msg, size_t(length));
        std::memcpy(slot, &type, 2);
        uint16_t seq = 1;
        std::memcpy(slot + 2, &seq, 2);
        std::memcpy(slot + 4, &id, 4);
        g.responseLength[g.ringWrite] = int16_t(length);
        g.ringWrite = (g.ringWrite + 1) % kFeedRingSlots;
        g.ringCount++;
    }
    void QueueTick(uint32_t id, double price, int32_t size, int minuteOfDay, uint8_t condition = 0) {
        uint8_t msg[kFeedMaxMessage] = {0};
        TickReply t{};
        t.condition = condition;
        t.hour = uint8_t(minuteOfDay / 60);
        t.minute = uint8_t(minuteOfDay % 60);
        t.priceCode = 2;
        t.price = fdEncodePrice(price, 2);
        t.sizeOrAsk = size;
        Queue(kFeedTick, id, msg, fdEncodeTickReply(msg, t));
    }
    void QueueBidAsk(uint32_t id, double bid, double ask, int16_t bs, int16_t as, uint8_t condition = 0) {
        uint8_t msg[kFeedMaxMessage] = {0};
        TickReply t{};
        t.kind = 1;
        t.condition = condition;
        t.priceCode = 2;
        t.price = fdEncodePrice(bid, 2);
        t.sizeOrAsk = fdEncodePrice(ask, 2);
        t.bidSize = bs;
        t.askSize = as;
        Queue(kFeedTick, id, msg, fdEncodeTickReply(msg, t));
    }
    void QueueQuote(uint32_t id, const QuoteReply& q) {
        uint8_t msg[kFeedMaxMessage] = {0};
        Queue(kFeedQuote, id, msg, fdEncodeQuoteReply(msg, q));
    }
    void QueueMinute(uint32_t id, const OneMinuteReply& m) {
        uint8_t msg[kFeedMaxMessage] = {0};
        Queue(kFeedOneMinute, id, msg, fdEncodeOneMinuteReply(msg, m));
    }
    void QueueError(int8_t code) {
        uint8_t msg[kFeedMaxMessage] = {0};
        Queue(kFeedErrorReport, 0, msg, fdEncodeErrorReport(msg, code));
    }
    void QueueBare(uint16_t type, uint32_t id) {
        uint8_t msg[kFeedMaxMessage] = {0};
        Queue(type, id, msg, 16);
    }

    // An empty store of n slots as the set-up leaves it: data part open, resource part made.
    void OpenStore(int slots) {
        storePath = home.Path("Intraday1");
        WriteBytes(storePath, std::vector<uint8_t>(size_t(slots) * 12000 * 26, 0));
        FSSpec spec{};
        ASSERT_EQ(KWFSSpecFromPath(storePath, &spec), noErr);
        FSpCreateResFile(&spec, FOUR_CC("KSWV"), FOUR_CC("KSW6"), 0);
        int16_t ref = -1;
        ASSERT_EQ(FSpOpenDF(&spec, fsRdWrPerm, &ref), noErr);
        g.intradayFileRef = ref;
        g.intradayFileSpec = spec;
    }
    StoredBar Stored(int slot, int record) {
        if (g.intradayFileRef != -1) FSFlushFile(g.intradayFileRef);
        return ReadStored(storePath, slot, record);
    }

    int Calls(const char* routine, int16_t kind = -1) {
        int n = 0;
        for (const auto& c : gLiveCalls)
            if (std::strcmp(c.routine, routine) == 0 && (kind < 0 || c.kind == kind)) ++n;
        return n;
    }
};

inline QuoteReply FullQuote(double last, double prev, double high, double low, double open, uint8_t hour = 10,
                            uint8_t minute = 0) {
    QuoteReply q{};
    q.form = 1;
    q.priceCode = 2;
    q.hour = hour;
    q.minute = minute;
    q.last = fdEncodePrice(last, 2);
    q.prevClose = fdEncodePrice(prev, 2);
    q.high = fdEncodePrice(high, 2);
    q.low = fdEncodePrice(low, 2);
    q.open = fdEncodePrice(open, 2);
    q.volume = 1000;
    q.lastTradeHour = 0;
    return q;
}
// What a session against the simulator logs on with: a preferences file naming the account,
// the password in a memory store, the server's name resolved to loopback, and the program's
// folder in the scratch home. The caller keeps and restores g.prefsResFile.
inline int LoopbackResolver(const char*, uint32_t* out, int) {
    out[0] = 0x7F000001;
    return 1;
}
inline void UseSimulatorAccount(const ScratchHome& home) {
    FSSpec prefs = Spec(home, "Prefs");
    FSpCreateResFile(&prefs, FOUR_CC("KSWV"), FOUR_CC("pref"), 0);
    g.prefsResFile = FSpOpenResFile(&prefs, fsRdWrPerm);
    Str255 a, p;
    SetP(a, "tester");
    SetP(p, "s3cret-pw");
    SaveAnyString(g.prefsResFile, 1000, a);
    KWCredentialsUseMemory();
    KWSetPassword(a, p);
    std::strcpy(g.serverHostName, "feed.example");
    TCPSetResolver(LoopbackResolver);
    FSSpec folder = Spec(home, "x");
    PathNameFromDirID(folder.vRefNum, folder.parID, g.appFolderPath);
}
}  // namespace livetest
