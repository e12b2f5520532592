// The daily history update: which entries are behind, the history requests, the replies
// collected in each entry's buffer, the bars appended to the data files and the errors log.
#include "feed/histories.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "charts/shifting.h"
#include "database/datacreate.h"
#include "database/datafile.h"
#include "database/listblock.h"
#include "database/listwindow.h"
#include "feed/decoders.h"
#include "feed/livehooks.h"
#include "feed/messages.h"
#include "feed/requests.h"
#include "feed/session.h"
#include "feed/ticker.h"
#include "feed/transport.h"
#include "feed/wire.h"
#include "ui/errors.h"
#include "ui/windows.h"
#include "foundation/dates.h"
#include "foundation/strings.h"
#include "platform/appledouble.h"
#include "platform/bigendian.h"
#include "platform/files.h"
#include "platform/ticks.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "records/securityrec.h"
#include "records/windowrec.h"

namespace {

// Buffer layout: the next slot to fill at 0, the number of slots filled at 2 (a buffer filled
// down to slot 1 has a next slot of 0 too), slot k (1..255) at 4 + 26 k in the stored bar form.
constexpr int kNextSlot = 0, kFilled = 2, kFirstSlotOffset = 4, kTopSlot = 255;

// Retries already sent in this update, by quote slot: a server that keeps refusing gets one.
constexpr uint8_t kRetriedEmpty = 1, kRetriedYear = 2;
uint8_t gRetried[kQuoteSlotCount];

uint8_t* SlotAt(uint8_t* buffer, int k) { return buffer + kFirstSlotOffset + kDataRecordSize * k; }

bool SessionOver(bool chartEndToo) {
    if (g.tradingDay < g.today) return true;
    if (g.nowMinute > g.sessionTimes[1]) return true;
    return chartEndToo && g.nowMinute > g.sessionTimes[3];
}

DayNumber WeekdayBefore(DayNumber day) {
    DayNumber d = DayNumber(day - 1);
    while (!IsWeekday(d)) d = DayNumber(d - 1);
    return d;
}

DayNumber CutOff() { return SessionOver(true) ? g.tradingDay : WeekdayBefore(g.tradingDay); }

bool Marked(const SecurityRec& e) { return e.symbol[0] >= 1 && e.symbol[1] == '!'; }

bool Behind(const SecurityRec& e, DayNumber cutOff) { return e.historyDate < cutOff && e.kind < kKindNoBars; }

ListBlock* List() { return MainListBlock(); }

int EntryCount(const ListBlock* list) { return list ? std::clamp<int>(list->entryCount, 0, kListMaxSecurities) : 0; }

int16_t RowOf(const ListBlock* list, uint32_t slot) {
    if (!list || slot < 1 || slot >= uint32_t(kQuoteSlotCount)) return 0;
    int16_t row = g.slotToRow[slot];
    return row >= 1 && row <= EntryCount(list) ? row : 0;
}

uint8_t& RetriedOf(const SecurityRec* e) {
    static uint8_t none;
    none = 0;
    return e->slot >= 1 && e->slot < kQuoteSlotCount ? gRetried[e->slot] : none;
}

// Futures symbols the server refused for want of a two-digit contract year, asked once more with
// it: "CL`Z" and "C`Z" gain the year, "CL`Z6" and "C`Z6" have their one digit replaced.
bool RetryWithYear(SecurityRec* e) {
    const uint8_t* s = e->symbol;
    const uint8_t* m = e->contractMonth;
    if (m[0] < 5) return false;
    int keep;
    if ((s[0] == 4 && s[3] == '`') || (s[0] == 3 && s[2] == '`')) keep = s[0];
    else if ((s[0] == 5 && s[3] == '`') || (s[0] == 4 && s[2] == '`')) keep = s[0] - 1;
    else return false;
    uint8_t& retried = RetriedOf(e);
    if (retried & kRetriedYear) return false;
    retried |= kRetriedYear;
    Str15 saved;
    std::memcpy(saved, e->symbol, sizeof saved);
    e->symbol[0] = uint8_t(keep + 2);
    e->symbol[keep + 1] = m[4];
    e->symbol[keep + 2] = m[5];
    g.feedResult = fdAskForHistory(e, 0);
    std::memcpy(e->symbol, saved, sizeof saved);
    return true;
}

// One reply record into the bar form of the buffer; false for a record that carries nothing.
bool RecordToBar(const HistoryReply& h, const HistoryRecord& r, const RequestIdRoute& route, uint8_t* slot) {
    double div;
    if (!fdDecodePrice(1, r.priceCode, &div) || !(div > 0)) return false;
    auto price = [&](int32_t raw) {
        double v;
        return fdDecodePrice(raw, r.priceCode, &v) ? float(v) : 0.0f;
    };
    BarRecord b{};
    UnpackBar(slot, &b);
    b.date = r.date;
    b.open = price(r.open);
    b.high = price(r.high);
    b.low = price(r.low);
    b.close = price(r.close);
    switch (h.recordKind) {
        case 0:
            b.volume = float(r.volume / 100);
            b.openInterest = 0;
            if (r.extra != 0 && h.adjustment != 0 && r.extra != h.adjustment) {
                float ratio = float(double(h.adjustment) / double(r.extra));
                b.open *= ratio;
                b.high *= ratio;
                b.low *= ratio;
                b.close *= ratio;
                b.volume /= ratio;
            }
            break;
        case 5:
            b.volume = float(r.volume);
            b.openInterest = r.extra;
            break;
        case 2:
        case 4:
        case 7:
            if (route.band == kIdChainHistory) {
                // One value of a general-market chain per request; the close field carries it.
                float v = price(r.close);
                UnpackBar(slot, &b);
                switch (route.value) {
                    case 0:
                        b.open = v;
                        b.date = r.date;
                        break;
                    case 1: b.high = v; break;
                    case 2: b.close = v * 100; break;
                    default: b.volume = v * 100; break;
                }
            } else {
                b.volume = float(r.volume / 100);
                b.openInterest = 0;
            }
            break;
        default:  // 1: prices only; 11: one value for all four
            b.volume = 0;
            b.openInterest = 0;
            break;
    }
    PackBar(b, slot);
    return true;
}

void Say(const char* text, const SecurityRec* e) { MessageTickerC(text, e ? e->symbol : nullptr, false); }

}  // namespace

DayNumber CharDate(const uint8_t date3[3]) {
    DayNumber d = 0;
    return fdDecodeReplyDate(date3, &d) ? d : 0;
}

OSErr RequestHistories() {
    ListBlock* list = List();
    const DayNumber cutOff = CutOff();
    std::memset(gRetried, 0, sizeof gRetried);
    int asked = 0;
    for (int i = 1; i <= EntryCount(list); ++i) {
        SecurityRec* e = &list->entries[i];
        if (!Behind(*e, cutOff) || Marked(*e)) continue;
        int32_t r = fdAskForHistory(e, 0);
        g.feedResult = r;
        if (r == kFeedOK) ++asked;
    }
    if (asked == 0) {
        g.historiesPending = 0;
        return errNothingToDo;
    }
    g.historiesPending = int16_t(cutOff == g.tradingDay ? asked : 0);
    return noErr;
}

OSErr RequestNextHistories(int16_t row) {
    ListBlock* list = List();
    const DayNumber cutOff = CutOff();
    for (int i = std::max(1, row + 1); i <= EntryCount(list); ++i) {
        SecurityRec* e = &list->entries[i];
        if (!Behind(*e, cutOff) || Marked(*e)) continue;
        g.feedResult = fdAskForHistory(e, 0);
        if (g.feedResult == kFeedOK) return noErr;
    }
    g.historiesPending = 0;
    return errNothingToDo;
}

// No caller yet: kept for the callers the program's design gives it.
void AutoUpdateHistories() {
    ListBlock* list = List();
    if (list && WeekdayIndex(list->latestDate) < 4 && g.today > list->latestDate + 1)
        (void)RequestHistories();  // nothing due is no fault
}

int16_t ConvertHistory(SecurityRec* e) {
    FeedTakenReply t;
    if (!fdTakeResponse(&t) || !e) return 2;
    const RequestIdRoute route = fdRouteRequestId(t.id);
    const uint8_t* msg = t.msg;
    HistoryReply h{};
    if (!fdDecodeHistoryReply(msg, t.length, &h)) return 2;
    if (h.status == kServerNoError) {
        uint8_t* buf = e->historyBuffer;
        if (!buf) return 2;
        const bool complete = h.completion == 1 || h.completion == 2;
        int slot = GetI16BE(buf + kNextSlot);
        if (slot <= 0 || slot > kTopSlot) slot = GetI16BE(buf + kFilled) > 0 ? 0 : kTopSlot;
        for (int i = 0; i < h.count && slot >= 1; ++i) {
            HistoryRecord r;
            if (!fdDecodeHistoryRecord(msg, h, i, &r)) continue;
            if (!RecordToBar(h, r, route, SlotAt(buf, slot))) continue;
            int filled = kTopSlot + 1 - slot;
            if (filled > GetI16BE(buf + kFilled)) PutU16BE(buf + kFilled, uint16_t(filled));
            --slot;
        }
        // A chain value that is not the last starts its successor on the same slots.
        if (complete && route.band == kIdChainHistory && route.value != 3) slot = kTopSlot;
        PutU16BE(buf + kNextSlot, uint16_t(slot));
        return complete ? 1 : 0;
    }
    uint8_t& retried = RetriedOf(e);
    if (h.status == kServerNoPeriod && e->historyDate == 1 && !(retried & kRetriedEmpty)) {
        retried |= kRetriedEmpty;
        g.feedResult = fdAskForHistory(e, 0);
        return 0;
    }
    if (h.status == kServerInvalidSymbol) {
        if (RetryWithYear(e)) return 0;
        const uint8_t* s = e->symbol;
        bool future = (s[0] >= 3 && s[0] <= 5) && (s[2] == '`' || s[3] == '`');
        if (!future && !Marked(*e)) RefuseSymbol(e);
        return 2;
    }
    HandleFDError(h.status);
    return 2;
}

void RecordTheHistory(SecurityRec* e) {
    uint8_t* buf = e->historyBuffer;
    if (!buf) return;
    const DayNumber lastDay = SessionOver(false) ? g.tradingDay : WeekdayBefore(g.tradingDay);
    const int filled = std::clamp<int>(GetI16BE(buf + kFilled), 0, kTopSlot);
    std::vector<BarRecord> bars;
    for (int k = kTopSlot + 1 - filled; k <= kTopSlot; ++k) {
        BarRecord b;
        UnpackBar(SlotAt(buf, k), &b);
        bars.push_back(b);
    }
    fdDisposeHistoryBuffer(e);
    if (bars.empty()) return;
    // The server sends oldest first, but today's bar from the quote lies below them all.
    std::stable_sort(bars.begin(), bars.end(), [](const BarRecord& a, const BarRecord& b) { return a.date < b.date; });

    int16_t ref;
    if (OSErr openErr = OpenDataFileToWrite(e->dataFile, &ref)) {
        // The ticker names the security; the alert says what stands in the way (no file, a
        // folder in its place, no permission).
        Say(" History Not Saved...", e);
        ErrorHandler(openErr);
        return;
    }
    int32_t records = 0;
    uint8_t bytes[kDataRecordSize];
    OSErr err = CountDataRecords(ref, &records);
    int32_t count = 0;
    if (!err && records >= 2 && ReadDataRecord(ref, 0, bytes) == noErr)
        count = std::clamp<int32_t>(GetI16BE(bytes + kDHBarCount), 0, records - 1);
    int32_t next = count + 1;
    DayNumber newest = kUnreadableDate;
    if (count >= 1 && ReadDataRecord(ref, count, bytes) == noErr) {
        newest = DayNumber(GetI16BE(bytes + kBRDate));
        if (bars.size() == 1 && bars[0].date == newest) next = count;  // the day's bar replaced
    }
    const BarRecord* written = nullptr;
    bool failed = false;
    for (const BarRecord& b : bars) {
        if (next > count && b.date <= newest) continue;
        if (b.date > lastDay || next > INT16_MAX) continue;
        BarRecord out = b;
        if (e->kind == kKindFuture) {
            out.volume = float(b.openInterest);
            out.openInterest = int32_t(b.volume);
        }
        PackBar(out, bytes);
        if (WriteDataRecord(ref, next, bytes) != noErr) {
            failed = true;
            break;
        }
        if (next > count) count = next;
        ++next;
        newest = b.date;
        e->historyDate = b.date;
        written = &b;
    }
    e->barCount = count;
    if (UpdateHeader(e, ref) != noErr) failed = true;  // closes the file
    if (failed) Say(" History Not Saved, disk error...", e);
    if (!written) return;
    // The security's open charts take the new days in, so a chart open across the start shows
    // them and its studies run over them before the live bar.
    for (ChartWindowNode* node = e->chartWindowChain; node; node = node->next)
        if (KWWindowRec* c = node->window ? GetKWWindowPtr(node->window) : nullptr) {
            if (TakeAppendedBars(c, count + 1) == noErr) ForceRedraw(node->window);
        }
    SetPivotAlerts(e->pivots, written->high, written->low, written->close);
    e->netChange = e->last - written->close;
    e->prevClose = written->close;
    if (g.pmDialog && e->portfolioRow != 0) gFeedLive.updatePMRow(e);  // its day's figure
}

int16_t XferTheHistory(SecurityRec* e) {
    uint8_t* buf = e->historyBuffer;
    if (!buf) return 0;
    if (e->last == 0) {
        e->last = (e->bid + e->ask) / 2;
        e->high = e->ask;
        e->low = e->bid;
        e->volume = 0;
    }
    if (e->last == 0) return 0;
    int slot = GetI16BE(buf + kNextSlot);
    if (slot <= 0 || slot > kTopSlot) slot = GetI16BE(buf + kFilled) > 0 ? 0 : kTopSlot;
    if (slot < 1) return 0;  // the buffer is full
    BarRecord b{};
    b.high = e->high != 0 ? e->high : e->last;
    b.low = e->low != 0 ? e->low : e->last;
    b.close = e->last;
    b.open = e->open;
    b.date = g.tradingDay;
    b.volume = float(e->volume);
    b.openInterest = 0;
    PackBar(b, SlotAt(buf, slot));
    PutU16BE(buf + kNextSlot, uint16_t(slot - 1));
    PutU16BE(buf + kFilled, uint16_t(kTopSlot + 1 - slot));
    RecordTheHistory(e);
    return 1;
}

namespace {

constexpr OSType kLogType = kTextFileType, kLogCreator = kProgramSignature;

// The folder of the list file the main window shows, else of the start list, else the program's.
bool LogSpec(FSSpec* spec) {
    static const char kName[] = "Data Errors Log";
    Str255 name;
    name[0] = uint8_t(sizeof kName - 1);
    std::memcpy(name + 1, kName, sizeof kName - 1);
    auto in = [&](int16_t vRefNum, int32_t dirID) {
        OSErr err = FSMakeFSSpec(vRefNum, dirID, name, spec);
        return err == noErr || err == fnfErr;
    };
    KWWindowRec* main = MainListRecord();
    if (main && main->fileSpec.name[0] > 0) return in(main->fileSpec.vRefNum, main->fileSpec.parID);
    if (g.startListSpec.name[0] > 0) return in(g.startListSpec.vRefNum, g.startListSpec.parID);
    std::string folder(reinterpret_cast<const char*>(g.appFolderPath + 1), g.appFolderPath[0]);
    return !folder.empty() && in(0, KWFolderIDFromPath(folder));
}

// The log may replace only a log of its own: a file of that name that is something else stays.
bool OwnOrAbsent(const FSSpec& spec, bool* exists) {
    FInfo info{};
    OSErr err = FSpGetFInfo(&spec, &info);
    *exists = err == noErr;
    if (err == fnfErr) return true;
    return err == noErr && info.fdType == kLogType && info.fdCreator == kLogCreator;
}

}  // namespace

void CheckNonData() {
    ListBlock* list = List();
    std::string text = "Please check the following symbol(s) for potential problems.";
    text += char(kFileLineEnd);
    bool listed = false;
    for (int i = 1; i <= EntryCount(list); ++i) {
        SecurityRec* e = &list->entries[i];
        if (e->historyDate >= g.tradingDay) continue;
        XferTheHistory(e);
        text.append(reinterpret_cast<const char*>(e->symbol + 1), e->symbol[0]);
        text += ',';
        text.append(reinterpret_cast<const char*>(e->name + 1), std::min<int>(e->name[0], 31));
        text += char(kFileLineEnd);
        listed = true;
    }
    FSSpec spec{};
    bool exists = false;
    if (!LogSpec(&spec) || !OwnOrAbsent(spec, &exists)) return;
    if (!listed) {
        if (exists) (void)FSpDelete(&spec);
        return;
    }
    if (!exists && FSpCreate(&spec, kLogCreator, kLogType, 0) != noErr) return;
    std::string path;
    if (KWPathFromFSSpec(&spec, &path) != noErr) return;
    if (KWWriteFileSafely(path, reinterpret_cast<const uint8_t*>(text.data()), text.size()) != noErr)
        Say(" Data Errors Log Not Saved...", nullptr);
}

void ReceiveHistoryReply(uint32_t id) {
    ListBlock* list = List();
    const RequestIdRoute route = fdRouteRequestId(id);
    const bool chainValue = route.band == kIdChainHistory;
    int16_t row = chainValue || route.band == kIdHistory ? RowOf(list, uint32_t(route.entrySlot)) : 0;
    if (!row) {
        uint8_t reply[kFeedMaxMessage];
        g.feedResult = fdGetResponse(reply);
        return;
    }
    SecurityRec* e = &list->entries[row];
    int16_t r = ConvertHistory(e);
    if (r == 0) return;
    bool askedNext = false;
    if (r == 1) {
        if (chainValue && route.value <= 2) {
            g.feedResult = fdAskForHistory(e, id + 1);
            askedNext = true;
        } else {
            RecordTheHistory(e);
            Say("Update Received...", e);
            if (e->historyDate == 1) g.feedResult = fdAskForHistory(e, 0);
        }
    } else if (g.historiesPending > 0) {
        Say(XferTheHistory(e) == 1 ? "Update Recorded..." : "Update Not Available, check symbol...", e);
    } else if (!Marked(*e)) {
        Say("History Not Available...", e);
    }
    if (g.historiesPending > 0) {
        g.alertShownTicks = TickCount();
        g.historiesPending = int16_t(g.historiesPending - 1);
        if (g.historiesPending == 0) CheckNonData();
        if (row == EntryCount(list) && !askedNext) g.historiesPending = 0;
        // A chain's update ends with its fourth value, told already when the third asks for it.
        const bool lastOfEntry = chainValue ? route.value + (askedNext ? 1 : 0) == 3 : route.slot <= 899;
        if (g.historiesPending <= 0 && lastOfEntry) {
            list->latestDate = NewestEntryDate(*list);  // the histories may have added a day
            Say("Finished Updating ", nullptr);
        }
    }
}
