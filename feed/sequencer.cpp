// The update sequencer. Replies are routed by type and request id; a reply whose slot has no
// row in the list is taken out of the ring and dropped, so no index leaves the list.
#include "feed/sequencer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "database/datacreate.h"
#include "database/intraday.h"
#include "database/listblock.h"
#include "database/listrows.h"
#include "database/listwindow.h"
#include "feed/decoders.h"
#include "feed/histories.h"
#include "feed/idstore.h"
#include "feed/gmchains.h"
#include "feed/livehooks.h"
#include "feed/messages.h"
#include "feed/news.h"
#include "feed/pulse.h"
#include "feed/quickquote.h"
#include "feed/quoterows.h"
#include "feed/requests.h"
#include "feed/session.h"
#include "feed/ticker.h"
#include "feed/tickpath.h"
#include "feed/tickrooms.h"
#include "feed/transport.h"
#include "foundation/dates.h"
#include "foundation/prices.h"
#include "foundation/strings.h"
#include "platform/cursors.h"
#include "platform/datetime.h"
#include "platform/sound.h"
#include "records/globals.h"
#include "records/securityrec.h"
#include "records/windowrec.h"
#include "ui/errors.h"
#include "ui/windows.h"

namespace {
constexpr int kOddLimit = 10;
enum Outcome { kGoOn, kEndLoop, kEndLoopNoStep };

struct Pass {
    KWWindowRec* main;
    ListBlock* block;
    int16_t visibleRows;
    int16_t turns;
};

void Drop() {
    uint8_t reply[kFeedMaxMessage];
    g.feedResult = fdGetResponse(reply);
}

int16_t RowOfSlot(const ListBlock* block, int32_t slot) {
    if (slot < 1 || slot >= kQuoteSlotCount) return 0;
    int16_t row = g.slotToRow[slot];
    return row >= 1 && row <= block->entryCount && row < kListEntryCount - 1 ? row : 0;
}

bool Visible(const Pass& p, int16_t row) { return row >= p.block->topRow && row < p.block->topRow + p.visibleRows; }

void Restart() {
    StopAmbrel(0);
    fdShutdown();
    g.oddResponses = 0;
    g.feedResult = fdStartup();
}

// After the order entry's own quote poll: a listed security's quote items are its row's.
void FollowOrderEntry(const Pass& p) {
    const KWWindowRec* pm = g.pmDialog ? GetKWWindowPtr(g.pmDialog) : nullptr;
    if (pm && pm->auxIndex >= 1 && pm->auxIndex <= p.block->entryCount && pm->auxIndex < kListEntryCount)
        FollowPosition(&p.block->entries[pm->auxIndex]);
}

void Ticker(const char* text, ConstStr255Param more, bool beep) { MessageTickerC(text, more, beep); }

// The check that ends an automatic update runs once for it: the rebuild replies that still
// arrive after the walk reached the last slot each ended with it again, and the ticker's
// message line repeated the three messages over and over.
bool gHistoryChecked = false;

void HistoryCheck() {
    if (gHistoryChecked) return;
    gHistoryChecked = true;
    Ticker(" Intraday Updates Completed - Checking Histories ", nullptr, false);
    if (RequestHistories() == errNothingToDo) Ticker(" All Histories Are Up To Date ", nullptr, false);
    g.quoteOnlyMode = 0;
}

// A tick reply of a listed slot: its rooms (tickpath.cpp) are served the reply before it is
// taken, then what the decoder made of it.
void TickPath(Pass& p, int32_t slot) {
    int16_t row = RowOfSlot(p.block, slot);
    if (!row) return Drop();
    TickEvent ev{};
    ev.main = p.main;
    ev.block = p.block;
    ev.entry = &p.block->entries[row];
    ev.turns = &p.turns;
    ev.slot = slot;
    ev.row = row;
    ev.oldMinute = ev.entry->lastTradeMinute;
    ev.visibleRows = p.visibleRows;
    ServeTick(kTickArrives, ev);
    const int16_t r = TakeTickData(ev.entry);
    ev.taken = r >= 0;
    ServeTick(r == 1 ? kTickTrade : r == 2 ? kTickBidAsk : kTickRefused, ev);
}

void QuotePath(Pass& p, int32_t slot, bool correcting) {
    int16_t row = RowOfSlot(p.block, slot);
    if (!row) return Drop();
    SecurityRec* e = &p.block->entries[row];
    if (correcting) {
        ForgetHeldTrade(slot);  // the correction stands in for it
        CorrectQuotes(e);
    } else if (!ConvertQuotes(e)) {
        return;
    }
    NewSetList(e, p.block->columnWidths, e->cells);
    TimeCell(e);
    if (Visible(p, row)) UpdateQuoteMonitor(p.main, row, -1);
    p.block->lastQuotedRow = row;
    QuoteBug(e);
    // A quote moves the last price as a trade does (a correction after refused trades): the
    // portfolio's row follows it too.
    FollowPosition(e);
}

// A slot's rebuild has ended (or had no day to ask): its bars stored, its ticks subscribed,
// and after the walk's last slot the histories checked.
void EndSlotRebuild(int32_t s, SecurityRec* e, bool asked) {
    g.pendingRequestType = 0;
    if (OSErr stored = e ? UpdateFromRebuild(s, e) : noErr) ShowStoreFailure(stored);
    UpdateStepSucceeded();
    // A status, not an event: the rebuilds of a walk, several a slot, each end here, and
    // a line of "Done" after "Done" tells the user nothing more than one.
    if (asked && !EqualString(g.lastTickerMessage, reinterpret_cast<const uint8_t*>("\x05 Done"), true, true))
        Ticker(" Done", nullptr, false);
    g.updateReady = 1;
    if (g.updateIndex >= g.quoteSlotCount) {
        AutoBlockDelete(MainListRecord());
        HistoryCheck();
    }
}

// The days a slot's store holds whole, bit k for the trading day k back of the newest one. On
// a day the market is closed that newest day (Friday) is past too, and bit 0 tells of it.
uint32_t HeldDays(int32_t slot, int16_t days, bool closed) {
    if (!closed) return SlotDaysHeld(slot, days);
    std::vector<BarRecord> records;
    const int32_t count = g.slotFirstRecord[slot] < 1 ? 0 : std::clamp(g.slotRecordCount[slot], 0, kSlotRecords);
    if (count > 0 && ReadIntradayRecords(slot, 1, count, &records)) return ~uint32_t(0);  // as SlotDaysHeld
    DayNumber next = DayNumber(g.tradingDay + 1);
    while (!IsWeekday(next)) next = DayNumber(next + 1);
    return RebuildDaysHeld(records, next, int16_t(days + 1)) >> 1;
}

void RebuildPath(Pass& p, const RequestIdRoute& route) {
    int16_t r = ConvertRebuild();
    // Only the rebuild band names a slot; any other id (however large) names none.
    int32_t s = route.band == kIdRebuildMinute ? route.slot : 0;
    if ((r == 1 || r == 2) && s != 0) {
        int16_t row = RowOfSlot(p.block, s);
        SecurityRec* e = row ? &p.block->entries[row] : nullptr;
        if (r == 2) {
            if (e) PrepRebuild(row, s, e);
            return;
        }
        EndSlotRebuild(s, e, true);
    } else if (r > 2) {
        g.pendingRequestType = 0;
        Str255 n;
        NumToString(r, n);
        Ticker(" Update Error...", n, false);
        g.updateReady = 1;
    }
}

// The row of a reply that concerns a quote slot or a market chain (the ids up to 1000); 0 for
// any other band.
int16_t RowOfQuoteId(const Pass& p, const RequestIdRoute& route) {
    const bool quoteId = route.band == kIdQuoteSlot || route.band == kIdChain;
    return quoteId ? RowOfSlot(p.block, route.entrySlot) : 0;
}

Outcome Dispatch(Pass& p, uint16_t type, uint32_t id) {
    const RequestIdRoute route = fdRouteRequestId(id);
    switch (type) {
        case kFeedErrorReport: {
            int16_t code = ReceiveErrorReport();
            if (code == kServerBadAccount) return kEndLoopNoStep;
            if (code == kServerOutOfSync) {
                Restart();
                g.updateReady = 0;
                g.feedResult = 0;
                return kEndLoop;
            }
            return kGoOn;
        }
        case kFeedHistory:
            if (route.band == kIdHistory || route.band == kIdChainHistory) ReceiveHistoryReply(id);
            else Drop();
            return kGoOn;
        case kFeedTick:
            switch (route.band) {
                case kIdQuoteSlot:
                case kIdChain:
                case kIdTicksP:
                case kIdTicksS: TickPath(p, route.entrySlot); break;
                default: Drop(); break;
            }
            return kGoOn;
        case kFeedBackground: ConvertBackground(id); return kGoOn;
        case kFeedMarketPulse: MarketPulseIn(); return kGoOn;
        case kFeedQuote:
            switch (route.band) {
                case kIdQuoteSlot: QuotePath(p, route.slot, false); break;
                case kIdChain: {
                    int16_t row = RowOfSlot(p.block, route.entrySlot);
                    if (!row) return Drop(), kGoOn;
                    SecurityRec* e = &p.block->entries[row];
                    if (ConvertGM(e) == 1) {
                        TimeCell(e);
                        // New breadth values are no trade: the marker stays on the newest trade's row.
                        if (Visible(p, row)) UpdateQuoteMonitor(p.main, row, -1, false);
                    }
                    break;
                }
                case kIdQuickQuote: ConvertQuickQuote(id); break;
                case kIdPortfolioQuote:
                    ConvertQuickQuote(id);
                    FollowOrderEntry(p);
                    break;
                case kIdUpdateQuote: {
                    int16_t row = RowOfSlot(p.block, route.slot);
                    if (!row) return Drop(), kGoOn;
                    ConvertQuotes(&p.block->entries[row]);
                    FollowPosition(&p.block->entries[row]);
                    g.updateIndex = int16_t(g.updateIndex + 1);
                    g.updateReady = 0;
                    break;
                }
                case kIdCorrectQuote: QuotePath(p, route.slot, true); break;
                default: Drop(); break;
            }
            return kGoOn;
        case kFeedHeadlines: HeadlinesIn(); return kGoOn;
        case kFeedStory:
            if (route.band == kIdNewsHistory) {
                int16_t row = RowOfSlot(p.block, route.slot);
                SecurityNewsOrStoryIn(row ? &p.block->entries[row] : nullptr, id);
            } else {
                StoryIn();
            }
            return kGoOn;
        case kFeedServerMessage: ServerSideMessage(); return kGoOn;
        case kFeedDropped23: Drop(); return kGoOn;
        case kFeedComposite: {
            int16_t row = RowOfQuoteId(p, route);
            if (row) ConvertComposite(&p.block->entries[row]);
            else Drop();
            return kGoOn;
        }
        case kFeedOneMinute:
            if (route.band == kIdBeepMinute) {
                for (int i = 0; i < 5; ++i) SysBeep(5);
                Drop();
            } else {
                RebuildPath(p, route);
            }
            return kGoOn;
        case kFeedNewsHistory: {
            if (route.band == kIdFindNews) {
                FindNewsIn();
                return kGoOn;
            }
            const bool special = route.band == kIdSpecialStory;
            int16_t row = special || route.band == kIdNewsHistory ? RowOfSlot(p.block, route.slot) : 0;
            if (!row) Drop();
            else if (special) SpecialStoryIn(&p.block->entries[row]);
            else HeadHistoryIn(&p.block->entries[row], kFeedNewsHistory, id);
            return kGoOn;
        }
        case kFeedDropped31: ProcessQuillon(); return kGoOn;
        case kFeedTickerClosed: {
            int16_t row = RowOfQuoteId(p, route);
            if (row) Ticker("Ticker Closed...", p.block->entries[row].symbol, false);
            Drop();
            return kGoOn;
        }
        case kFeedDuplicateUser:
            Drop();
            Ticker("Duplicate User Detected...", nullptr, true);
            return kGoOn;
        default:
            ReceiveOddMessages();
            if (++g.oddResponses > kOddLimit) {
                Restart();
                g.updateReady = 0;
                g.feedResult = 0;
                return kEndLoop;
            }
            return kGoOn;
    }
}

// The windowless start, one step; false when this call must end (a step under way or failed).
bool Reconnect() {
    OSErr r = InitializeAmbrel(nullptr, nullptr);
    if (SessionStartPending()) return false;
    if (r == errFullUpdateDue) g.quoteMonitorOn = 0;
    if (r) {
        Restart();
        InitCursor();
        return false;
    }
    g.updateReady = 1;
    if (g.updateIndex < g.quoteSlotCount) {
        if (g.updateIndex > 0) g.updateIndex = int16_t(g.updateIndex - 1);
    }
    if (g.quoteMonitorOn && g.feedConnected) fdNoteLink(true);
    return true;
}

void AutoUpdateStep(Pass& p) {
    if (!g.updateReady || !fdIsConnected() || !UpdateStepDue()) return;
    if (g.updateIndex < g.quoteSlotCount) {
        gHistoryChecked = false;  // a walk under way: its end checks the histories again
        g.updateIndex = int16_t(g.updateIndex + 1);
        int16_t row = RowOfSlot(p.block, g.updateIndex);
        if (!row) return;
        SecurityRec* e = &p.block->entries[row];
        if (e->kind > kKindOption || e->allowNegative || (e->symbol[0] > 0 && e->symbol[1] == '!')) {
            if (g.updateIndex >= g.quoteSlotCount) HistoryCheck();
            return;
        }
        PrepRebuild(row, g.updateIndex, e);
    } else if (g.pendingRequestType == 29) {
        int32_t s = GetRqnForRebuild();
        int16_t row = RowOfSlot(p.block, s);
        if (s >= 1 && s <= 1000 && row) PrepRebuild(row, s, &p.block->entries[row]);
        else g.pendingRequestType = 0;
    }
}
}  // namespace

int16_t SequencerBudget(const KWWindowRec* main) {
    int16_t pitch = std::max<int16_t>(g.listMetrics[kListRowHeight], 1);
    int visible = (main->contentHeight - g.listMetrics[kListLabelRule]) / pitch;
    return int16_t(std::clamp(4 * visible, 1, 32000));
}

void ProcessAmbrel() {
    KWWindowRec* main = MainListRecord();
    if (!main || !main->listBlock || fdLoggingOff()) return;  // a stopped session's replies are dropped
    fdFollowTradingDay();
    struct TapePass {
        TapePass() {
            BeginTickerPass();
            BeginRowsPass();
        }
        ~TapePass() {
            EndRowsPass();
            EndTickerPass();
        }
    } tape;
    Pass p{main, main->listBlock,
           int16_t(std::max(0, (main->contentHeight - g.listMetrics[kListLabelRule]) /
                                   std::max<int16_t>(g.listMetrics[kListRowHeight], 1))),
           0};
    const int16_t budget = SequencerBudget(main);
    bool step = true;
    if (g.feedConnected) PollQuickQuoteRetry();
    for (p.turns = 0; p.turns == 0 || p.turns < budget; ++p.turns) {
        fdTickle();
        // A logon under way owns the ring; replies left from a dropped link are taken first,
        // since a new connection starts with an empty ring.
        if (SessionStartPending() && g.feedConnected) {
            step = Reconnect();
            break;
        }
        if (fdResponsesWaiting() == 0) {
            if (g.quoteMonitorOn && !g.feedConnected) fdNoteLink(false);
            if (SessionStartPending() || (g.quoteMonitorOn && !g.feedConnected)) step = Reconnect();
            break;
        }
        uint16_t type;
        uint32_t id;
        g.feedResult = fdGetResponseInfo(&type, &id);
        if (g.feedResult != kFeedOK) continue;
        Outcome o = Dispatch(p, type, id);
        if (o == kEndLoopNoStep) step = false;
        if (o != kGoOn) break;
    }
    SendDueChainAsks();
    if (step) AutoUpdateStep(p);
}

void PrepRebuild(int16_t row, int32_t slot, SecurityRec* e) {
    RebuildBlock* block = GetRebuildBlock(true);
    if (!block || !e || slot < 1 || slot >= kQuoteSlotCount) return;
    if (block->slot != slot) {
        block->slot = slot;
        block->row = row;
        block->count = 0;
        block->nextStart = 0;
        block->threshold = 0;
        block->dayOpen = 0;
        block->daysDone = 0;
        // With Option held the slot is asked every day again (n is 1). Its records stay where
        // they are, and so do its tables: the rebuilt days take the place of their stored
        // minutes when the rebuild ends. Marked unused, the slot had its records written over
        // from record 1 by every minute stored before that (a trade's, the stop's bar in
        // progress, which is the slot's newest minute after a start), and an Option the user
        // last held, for a Start Live Quotes whose question was answered No, came to every
        // slot the automatic update went on to.
        const int32_t n = g.modifierMode == modeOption ? 1 : g.slotRecordCount[slot] - g.slotFirstRecord[slot];
        // A slot of fewer than 180 records gets the days before: also one whose first live
        // minutes came in before its turn (n is 0 with one record). A larger one gets those of
        // them it does not hold whole, each day a session stopped early or did not run: asked
        // today alone, their minutes missed would never come.
        const bool full = g.slotFirstRecord[slot] < 1 || n <= 179;
        // Today is asked after the days kept before it (an option's today alone). On a day the
        // market is closed there is no today: the newest trading day, day 0 of a request, is
        // the last of the days kept, and an option has none to ask.
        const bool closed = g.today != g.tradingDay;
        const int16_t days = int16_t((e->kind == kKindOption ? 0 : g.generalPrefs.intradayDays) - (closed ? 1 : 0));
        block->daysLeft = std::max<int16_t>(days, 0);
        block->daysHeld = full || days < 0 || (days == 0 && !closed) ? 0 : HeldDays(slot, days, closed);
        // A past newest day held whole is not asked again: the rebuild ends before it.
        block->threshold = closed && (block->daysHeld & 1u) ? 1 : 0;
        SkipHeldDays(block);
        if (days < 0 || block->daysLeft < block->threshold) return EndSlotRebuild(slot, e, false);
    }
    uint16_t start;
    if (block->count > 0 && block->dayOpen) {
        // Asked again within its day (a reconnect), the newest bar comes again, whole; a day
        // that has ended is asked no more, and its last bar stays.
        start = uint16_t(block->nextStart);
        block->count = int16_t(block->count - 1);
    } else if (block->daysLeft == 0 && g.resumeRebuild == 1 && e->lastIntradayDate == g.tradingDay) {
        start = uint16_t(e->lastIntradayMinute);  // today resumed after its newest stored minute
    } else {
        start = uint16_t(g.sessionTimes[2]);
    }
    g.feedResult = fdAskForOneMinute(uint32_t(slot + 3000), e->symbol, uint8_t(block->daysLeft & 0xFF), e->kind, start);
    if (g.feedResult == kFeedOK) {
        g.updateReady = 0;
        g.pendingRequestType = 29;
        Ticker("Updating...", e->symbol, false);
        if (block->daysLeft > block->threshold) {
            Str255 n;
            NumToString(block->daysLeft, n);
            Ticker("Day ", n, false);
        }
    }
}

int32_t GetRqnForRebuild() {
    RebuildBlock* block = GetRebuildBlock(false);
    return block ? block->slot : 0;
}

void AutoBlockDelete(KWWindowRec* main) {
    if (!main || !main->listBlock) return;
    ListBlock* block = main->listBlock;
    block->latestDate = 0;
    for (int16_t row = 1; row <= block->entryCount && row < kListEntryCount; ++row) {
        SecurityRec& e = block->entries[row];
        if (e.barCount != 1) continue;  // only a lone bar made by the session goes
        e.barCount -= 1;
        (void)UpdateHeader(&e, -1);  // a trim left unwritten keeps the bar in the file; nothing is lost
    }
    // Cleared above for the trimming; the reports and the list's title take their date from
    // it, so it is the newest bar the entries keep.
    block->latestDate = NewestEntryDate(*block);
}

void RecoverIntraday() {
    KWWindowRec* main = MainListRecord();
    if (!main || !main->listBlock) return;
    ListBlock* block = main->listBlock;
    int16_t row = block->currentRow;
    if (g.modifierMode == modeOptionShift && row == 0) {
        Ticker("Beginning Automatic Intraday Update...", nullptr, true);
        row = 1;
        g.quoteOnlyMode = 1;
    }
    if (row < 1 || row > block->entryCount) return;
    int32_t slot = 0;
    for (int32_t s = 1; s < kQuoteSlotCount && !slot; ++s)
        if (g.slotToRow[s] == row) slot = s;
    if (!slot) return;
    if (g.modifierMode == modeOptionShift) g.updateIndex = int16_t(slot);
    else g.resumeRebuild = 0;
    SecurityRec* e = &block->entries[row];
    if (e->kind <= kKindGeneralMarket && !e->allowNegative) PrepRebuild(row, slot, e);
}

void ProcessQuillon() { Drop(); }

void ForgetStoreFailure() { ForgetTickPath(); }
