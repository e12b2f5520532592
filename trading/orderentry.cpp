// Order entry: the typed fields are checked, then applied to copies of the entry's position
// and of the order-entry block; only when the data file is open are the copies made current.
#include "trading/orderentry.h"

#include <algorithm>
#include <cstring>

#include "database/listwindow.h"
#include "foundation/dates.h"
#include "foundation/prices.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/alerts.h"
#include "platform/bigendian.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/pstring.h"
#include "platform/resources.h"
#include "platform/sound.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "records/securityrec.h"
#include "records/traderec.h"
#include "records/windowrec.h"
#include "ui/dialogkit.h"
#include "ui/errors.h"

namespace {
constexpr int16_t kPositionBlockID = 1997, kOrderEntryID = 1995;

// What order entry changes in a list entry; kept apart so that a refusal leaves the entry whole.
struct Holding {
    int32_t positionQty;
    float positionPrice;
    int16_t positionSide, positionDate;
    int32_t orderQty;
    float orderPrice;
    int16_t orderSide, orderDate;
};
Holding HoldingOf(const SecurityRec& e) {
    return {e.positionQty, e.positionPrice, e.positionSide, e.positionDate,
            e.orderQty,    e.orderPrice,    e.orderType,    e.orderDate};
}
void Apply(const Holding& h, SecurityRec* e) {
    e->positionQty = h.positionQty;
    e->positionPrice = h.positionPrice;
    e->positionSide = h.positionSide;
    e->positionDate = h.positionDate;
    e->orderQty = h.orderQty;
    e->orderPrice = h.orderPrice;
    e->orderType = h.orderSide;
    e->orderDate = h.orderDate;
}

// An empty or unreadable date is no date (0).
int16_t Day(DialogRef d, int16_t item) {
    DayNumber day = FieldDate(d, item);
    return day == kUnreadableDate ? int16_t(0) : day;
}
int16_t Refuse(const char* text, int16_t item) {
    Str255 t;
    SetPString(t, text);
    return ReportPMError(t, item);
}

void PutFloats(uint8_t* out, const float* v, int n) {
    for (int i = 0; i < n; ++i) PutF32BE(out + 4 * i, v[i]);
}

// The next trade id: 128 + the trades the file holds, or the next free one above it.
int16_t NextTradeID(int16_t ref) {
    UseResFile(ref);
    int16_t id = int16_t(kFirstTradeID + Count1Resources(kTradeType));
    for (; id < 32767; ++id) {
        Handle h = Get1Resource(kTradeType, id);
        if (!h) break;
        ReleaseResource(h);
    }
    return id;
}

[[nodiscard]] OSErr WriteTrade(int16_t ref, const TradeRecord& t) {
    uint8_t bytes[kTradeRecordSize];
    PackTrade(t, bytes);
    return SaveArray(ref, kTradeType, NextTradeID(ref), bytes, kTradeRecordSize);
}
}  // namespace

int16_t ReportPMError(ConstStr255Param text, int16_t item) {
    ParamText(text, nullptr, nullptr, nullptr);
    SysBeep(5);
    StopAlert(kPMErrorAlertID, MyModalFilter);
    if (DialogRef d = g.pmDialog) {
        if (item > 0) SelectDialogItemText(d, item, 0, 32767);
        DrawDialog(d);
    }
    return 1;
}

namespace {
// What the typed fields make of the entry's position and order-entry block, kept apart from
// both until the file takes them.
struct OEChange {
    uint8_t block[kOrderBlockSize] = {};
    Holding h;
    int32_t q = 0;       // the quantity typed, or the position's with it added
    bool trade = false;  // the fields describe a whole trade, to be written as one
    int16_t tradeSide = 0;
    int16_t tradeEntryDay = 0;
};

// The quantity field: 0 and *q, or the refusal of a fractional quantity.
int16_t TypedQuantity(DialogRef d, int32_t* q) {
    Str255 qtyText;
    GetDialogItemText(d, kOEQuantityItem, qtyText);
    for (int i = 1; i <= qtyText[0]; ++i)
        if (qtyText[i] == '.') return Refuse("Quantity must be in whole numbers, please fix.", kOEQuantityItem);
    *q = qtyText[0] ? StringToLong(qtyText) : 0;
    return 0;
}

// No direction: the position and the order are gone (the position state, the opening day,
// and one more word: the last direction, or the position price).
void ClearPosition(OEChange* c, bool direction) {
    SetOEWord(c->block, 1, 0);
    SetOEWord(c->block, 2, 0);
    if (direction) SetOEWord(c->block, 5, 0);
    else SetOEPrice(c->block, 0, 0);
    c->h.positionQty = 0;
    c->h.positionSide = 0;
    c->h.orderQty = 0;
    c->h.orderSide = 0;
}

// A long or short side: the fields into the block, then by their dates against day T a
// trade, a pending order, or an open position with its exit order. 0, or a refusal.
int16_t TakeTypedPosition(DialogRef d, const SecurityRec& e, int16_t side, int16_t T, OEChange* c) {
    uint8_t* block = c->block;
    Holding& h = c->h;
    int32_t& q = c->q;
    if (q <= 0) return Refuse("Quantity must greater than zero, please fix.", kOEQuantityItem);
    Str255 entryText;
    GetDialogItemText(d, kOEEntryPriceItem, entryText);
    if (entryText[0] == 0) return Refuse("Need entry price please.", kOEEntryPriceItem);
    const bool inPosition = e.positionSide == kTradeLong || e.positionSide == kTradeShort;
    const float p0 = OEPrice(block, 0);
    const int32_t q0 = OEQuantity(block);
    float entry = FieldPrice(d, kOEEntryPriceItem);
    if (e.positionSide == side) {
        const int32_t added = q;
        q = q0 + added;
        entry = q > 0 ? (p0 * float(q0) + float(added) * entry) / float(q) : entry;
        h.positionPrice = entry;
        h.positionQty = q;
    }
    SetOEPrice(block, 4, entry);
    SetOEQuantity(block, q);
    SetOEWord(block, 5, side);
    SetOEPrice(block, 2, FieldPrice(d, kOEAmountItem));
    SetOEWord(block, 9, Day(d, kOEEntryDateItem));
    SetOEPrice(block, 5, FieldPrice(d, kOEObjectiveItem));
    SetOEWord(block, 18, Day(d, kOEObjectiveDateItem));
    SetOEPrice(block, 6, FieldPrice(d, kOEStopItem));
    if (inPosition && OEWord(block, 2) <= OEWord(block, 18)) SetOEWord(block, 9, OEWord(block, 18));
    const int16_t day = OEWord(block, 9), objective = OEWord(block, 18);
    if (day <= T && objective >= day && objective <= T) {
        if (side > 2) return Refuse("Trade direction must be long or short", 0);
        c->trade = true;
        // A trade closing a position keeps its side and opening day; one entered on its
        // own takes the direction chosen and the entry date typed.
        c->tradeSide = inPosition ? e.positionSide : side;
        c->tradeEntryDay = inPosition ? OEWord(block, 2) : day;
    } else if (side > 2) {
        ClearPosition(c, false);
    } else if (day > T || objective <= T) {
        SetOEWord(block, 1, kNoPosition);
        h.orderPrice = OEPrice(block, 4);
        h.orderQty = q;
        h.orderSide = OEWord(block, 5);
        h.orderDate = day;
    } else {
        SetOEWord(block, 1, OEWord(block, 5));
        SetOEWord(block, 2, day);
        SetOEWord(block, 9, 0);
        SetOEPrice(block, 0, OEPrice(block, 4));
        h.positionDate = day;
        h.positionPrice = OEPrice(block, 4);
        h.positionQty = q;
        h.positionSide = side;
        h.orderQty = 0;
        if (OEPrice(block, 5) > 0) {
            h.orderPrice = OEPrice(block, 5);
            h.orderQty = q;
            h.orderSide = int16_t(3 - h.positionSide);
            h.orderDate = objective;
            SetOEWord(block, 9, objective);
        } else if (OEPrice(block, 6) > 0) {
            SetOEWord(block, 9, objective);
        }
    }
    return 0;
}

// The whole trade into the file as the next 'trdu', its profit booked into the block's
// totals, and the position it closed taken down; the trade record's write status.
[[nodiscard]] OSErr BookTrade(int16_t ref, const KWWindowRec* pm, OEChange* c) {
    uint8_t* block = c->block;
    Holding& h = c->h;
    const int32_t q = c->q;
    TradeRecord t{};
    t.quantity = q;
    t.state = c->tradeSide;
    t.entryDay = c->tradeEntryDay;
    t.entryPrice = OEPrice(block, 4);
    t.exitPrice = OEPrice(block, 5);
    t.exitDay = OEWord(block, 18);
    t.thirdPrice = OEPrice(block, 2);
    const OSErr err = WriteTrade(ref, t);
    SetOEWord(block, 1, kNoPosition);
    for (int k : {5, 2, 10, 0}) SetOEWord(block, k, 0);
    double profit = (double(OEPrice(block, 5)) - OEPrice(block, 4)) * q;
    if (pm->securityKind == kKindFuture) profit *= pm->pointValue;
    if (c->tradeSide == kTradeShort) profit = -profit;
    const float p = float(profit);
    if (p >= 0) {
        SetOEWord(block, 6, int16_t(OEWord(block, 6) + 1));
        SetOEPrice(block, 7, OEPrice(block, 7) + p);
    } else {
        SetOEWord(block, 7, int16_t(OEWord(block, 7) + 1));
        SetOEPrice(block, 10, OEPrice(block, 10) + p);
    }
    SetOEPrice(block, 11, std::max(0.0f, OEPrice(block, 11) - p));
    if (OEPrice(block, 11) > OEPrice(block, 12)) SetOEPrice(block, 12, OEPrice(block, 11));
    SetOEPrice(block, 3, OEPrice(block, 3) + p);
    h.positionQty = std::max<int32_t>(0, h.positionQty - q);
    if (h.positionQty == 0) {
        h.positionSide = h.positionDate = 0;
        h.orderPrice = 0;
        h.orderSide = h.orderDate = 0;
    }
    return err;
}

// The block's two order-entry slices and the position and order blocks the list reads.
[[nodiscard]] OSErr SaveOEBlocks(int16_t ref, const SecurityRec& e, const OEChange& c) {
    const Holding& h = c.h;
    uint8_t position[28], order[28];
    const float positionWords[7] = {e.lowerAlert,          e.upperAlert,          h.positionPrice, float(h.positionQty),
                                    float(h.positionSide), float(h.positionDate), e.pointValue};
    const float orderWords[7] = {h.orderPrice, float(h.orderQty), float(h.orderSide), float(h.orderDate), 0, 0, 0};
    PutFloats(position, positionWords, 7);
    PutFloats(order, orderWords, 7);
    OSErr err = SaveArray(ref, kGNRLType, kPositionStateID, c.block + kOrderSlice103, kOrderSlice103Bytes);
    if (!err) err = SaveArray(ref, kGNRLType, kPositionPricesID, c.block + kOrderSlice104, kOrderSlice104Bytes);
    if (!err) err = SaveArray(ref, kGNRLType, kPositionBlockID, position, 28);
    if (!err) err = SaveArray(ref, kGNRLType, kOrderEntryID, order, 28);
    return err;
}
}  // namespace

int16_t RecordOEChanges(KWWindowRec* pm) {
    ListBlock* list = MainListBlock();
    const int32_t index = pm ? int32_t(pm->auxIndex & 0xFFFF) : 0;
    if (!pm || !list || index < 1 || index > list->entryCount || index >= kListEntryCount)
        return Refuse("Please enter a symbol that is in your List", kOESymbolItem);
    SecurityRec* e = &list->entries[index];
    DialogRef d = g.pmDialog;
    const int16_t T = g.feedConnected ? g.tradingDay : e->lastDate;

    const int16_t side = GetItemState(d, kOEDirectionItem);
    OEChange c;
    if (int16_t refused = TypedQuantity(d, &c.q)) return refused;
    if (pm->orderBlock) std::memcpy(c.block, pm->orderBlock, sizeof c.block);
    c.h = HoldingOf(*e);
    c.tradeSide = side;
    if (side == kNoPosition) ClearPosition(&c, true);
    else if (int16_t refused = TakeTypedPosition(d, *e, side, T, &c)) return refused;

    // Nothing changes until the file is open: a security whose file cannot be written keeps
    // what it had, and the user is told.
    const int16_t previous = CurResFile();
    const int16_t ref = KWOpenResFile(pm->fileSpec);
    if (ref == kNoResFile) {
        Str255 text;
        if (!ErrorAlertText(errResFileNotOpen, text)) text[0] = 0;
        return ReportPMError(text, 0);
    }
    OSErr err = c.trade ? BookTrade(ref, pm, &c) : noErr;
    if (!err) err = SaveOEBlocks(ref, *e, c);
    CloseResFile(ref);
    if (previous != kNoResFile && previous != ref) UseResFile(previous);
    if (err) {
        ErrorHandler(err);
        return 1;
    }
    Apply(c.h, e);
    if (!pm->orderBlock) pm->orderBlock = new uint8_t[kOrderBlockSize]();
    std::memcpy(pm->orderBlock, c.block, sizeof c.block);
    return 0;
}
