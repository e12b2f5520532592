// The current list and its entries: `ListBlock` and `SecurityRec` as the program holds them,
// with the stored offsets of each field for the code that saves and reads a block field by field.
#pragma once

#include <cstdint>

#include "platform/types.h"

// One node of a security's chain of open chart windows (SecurityRec chartWindowChain). The
// entry owns its nodes: an entry that leaves the list disposes of them.
struct ChartWindowNode {
    WindowRef window;
    ChartWindowNode* next;
};

// One bar of a data file or of the intraday store; 26 bytes when stored.
struct BarRecord {
    float high;
    float low;
    float close;
    float volume;  // futures: open interest
    int16_t date;  // DayNumber
    float open;
    int32_t openInterest;  // futures: volume; intraday store: minute of the day
};
constexpr int kBarRecordStoredSize = 26;

constexpr int kTickRingLength = 500;

// The last 500 trades; the next trade goes to nextIndex, which wraps from 499 to 0.
struct TickRing {
    int16_t nextIndex;
    float prices[kTickRingLength];
    int32_t sizes[kTickRingLength];
    int32_t minutes[kTickRingLength];
};
constexpr int kTickRingStoredSize = 6002;
enum TickRingOffset : int { kTRNextIndex = 0, kTRPrices = 2, kTRSizes = 2002, kTRMinutes = 4002 };
static_assert(kTRMinutes + 4 * kTickRingLength == kTickRingStoredSize);

constexpr int kHistoryBufferSize = 13316;  // receive buffer of a running history request

// Security kinds: SecurityRec kind, the data file header's kind and a chart's securityKind.
// Stock through option (1..6) are the traded kinds; 7 is a general-market (breadth) entry, 8 an
// entry without bars, 9 a spread, whose bars are its legs combined into its own data file.
// A quote record (the quick quote, the portfolio manager) keeps kKindUnknown for a symbol that
// is neither a future nor an option.
constexpr int16_t kKindUnknown = 0, kKindStock = 1, kKindFuture = 2, kKindFutureOption = 3, kKindIndex = 4,
                  kKindFund = 5, kKindOption = 6, kKindGeneralMarket = 7, kKindNoBars = 8, kKindSpread = 9;

// The cells of a main-list row, by what each shows. Column k of a row shows cell k - 1 in both
// column sets: the offline set of 13 columns, and the live set of 15 while the quote monitor is
// on. While the feed is connected with the monitor off, the offline cells 8..12 hold the trade
// size, bid, ask, bid size and ask size in that order.
enum ListCell : int {
    // the offline set
    kCellSymbol = 0,
    kCellLast,
    kCellNetChange,
    kCellPercent,
    kCellHigh,
    kCellLow,
    kCellOpen,
    kCellVolume,
    kCellOpenInterest,
    kCellYearHigh,
    kCellYearLow,
    kCellName,
    kCellRank,  // 12

    // the live set
    kLiveTime = 0,  // of the last trade
    kLiveSymbol,    // or the name
    kLiveLast,
    kLiveNetChange,
    kLivePercent,
    kLiveHigh,
    kLiveLow,
    kLiveOpen,
    kLiveVolume,
    kLiveTradeSize,
    kLiveBid,
    kLiveAsk,
    kLiveBidSize,
    kLiveAskSize,
    kLiveAlert,  // 14: the text of the last alert

    kListCellCount = 20  // cells held; a set uses 13 or 15 of them
};
// The session start moves the offline cells from the symbol to the volume one on, to the live ones.
static_assert(kCellRank == 12 && kLiveAlert == 14 && kLiveVolume == kCellVolume + 1);
// Slots of alertExtras that the program names; the report writes the studies' direction codes
// into 1 to 11 and 23 to 30 by their order.
enum AnalysisExtra : int {
    kExtraAnalysedDay = 0,       // historyDate when the analysis ran
    kExtraChannelPosition = 13,  // cleared by the report
    kExtraPreviousRating = 14,
    kExtraCandlePattern = 22,  // the last bar's candle-pattern code
    kExtraSarSide = 25,        // 33 with the SAR at or below the last high, else 34
    kExtraTradeScore = 31,     // proximity score of the trade-management positions
    kExtraNearLevel = 34,      // a method-4 position's level 2 near the last price
    kExtraLongEntryToday = 35,
    kExtraShortEntryToday = 36,
    kExtraExitToday = 37,
    kExtraLineState = 44,    // drawn lines: 1 only below the close, -1 only above, else 0
    kExtraBuySystem = 46,    // 1 when the buy system fired
    kExtraSellSystem = 47,   // the sell system's result, until the gap search takes the slot
    kExtraGapDay = 47,       // the day of the newest open gap, 0 none
    kExtraRankPercent = 49,  // the ranking's percent x 1000
    kAnalysisExtraCount = 50,
};

struct SecurityRec {
    Str32 name;           // security name, also its data file's name
    Str15 symbol;         // feed notation; a leading '!' marks a symbol the server refused
    Str15 contractMonth;  // futures "mm/yy", empty for other kinds
    char volumeChoice;    // futures volume choice 'Y' or 'T'
    FSSpec dataFile;      // the security data file
    int32_t barCount;     // newest bar record in use
    int16_t lastDate;     // DayNumber of the newest bar
    int16_t historyDate;  // DayNumber of the newest stored bar; histories start after it
    float last;
    float high;
    float low;
    float open;
    int32_t volume;        // -1 for a filled holiday bar
    int32_t openInterest;  // -1 for a filled holiday bar
    float volumeChange;    // percent change of the volume against the previous bar
    float netChange;
    float percentChange;
    float yearHigh;
    float yearLow;
    int16_t sector;       // 0..500
    float tick;           // minimum price move
    float increment;      // price increment
    int16_t kind;         // kKindStock .. kKindSpread
    int16_t priceFormat;  // PriceFormat
    float pointValue;
    float commission;
    int16_t dataPeriodicity;                   // 0 = daily
    int16_t listIndex;                         // the entry's identity number in the list
    int16_t portfolioRow;                      // row in the portfolio manager (negative: its order's row)
    uint8_t allowNegative;                     // prices may be zero, negative or jump
    float stockAlerts[50];                     // analysis values ('aprf' 128)
    int16_t alertExtras[kAnalysisExtraCount];  // analysis scores ('aprf' 129), by AnalysisExtra
    // formatted cells of the row (0..14 used, by ListCell)
    Str255 cells[kListCellCount];
    Str255 rowLine;          // the row as one fixed-width line
    uint8_t alwaysOnTicker;  // every trade goes to the ticker past its filters
    float prevClose;
    int16_t lastTradeMinute;  // minute of the day of the last live trade (0 = none)
    float prevLast;           // last price before the latest live trade
    float bid;
    float ask;
    int32_t bidSize;
    int32_t askSize;
    int32_t tradeSize;
    float upperAlert;  // 0 = off
    float lowerAlert;  // 0 = off
    int16_t alertSound1;
    int16_t alertSound2;
    float eps;
    int32_t volatility;
    float dividend;
    int32_t orderQty;  // 0 = no open order
    float orderPrice;
    int16_t orderType;  // 2 = sell
    int16_t orderDate;
    int32_t positionQty;
    float positionPrice;
    int16_t positionSide;
    int16_t positionDate;
    float pivots[5];      // P, R1, S1, R2, S2; negative = switched off
    BarRecord minuteBar;  // the one-minute bar being built; its last field is the minute
    TickRing tickRing;
    int32_t slot;  // quote and intraday slot while connected: adds take 1..900 (0 = none)
    int32_t lastIntradayIndex;
    int16_t lastIntradayMinute;
    int16_t lastIntradayDate;
    uint8_t ticksRequested;  // the tick stream has been asked for
    ChartWindowNode* chartWindowChain;
    uint8_t* historyBuffer;  // kHistoryBufferSize bytes while a history request runs, else null
};

// Stored offsets of a SecurityRec (big-endian, 2-byte aligned; pointers stored as 0).
enum SecurityRecOffset : int32_t {
    kSRName = 0x0000,
    kSRSymbol = 0x0021,
    kSRContractMonth = 0x0031,
    kSRVolumeChoice = 0x0041,
    kSRDataFile = 0x0042,
    kSRBarCount = 0x0088,
    kSRLastDate = 0x008c,
    kSRHistoryDate = 0x008e,
    kSRLast = 0x0090,
    kSRHigh = 0x0094,
    kSRLow = 0x0098,
    kSROpen = 0x009c,
    kSRVolume = 0x00a0,
    kSROpenInterest = 0x00a4,
    kSRVolumeChange = 0x00a8,
    kSRNetChange = 0x00ac,
    kSRPercentChange = 0x00b0,
    kSRYearHigh = 0x00b4,
    kSRYearLow = 0x00b8,
    kSRSector = 0x00bc,
    kSRTick = 0x00be,
    kSRIncrement = 0x00c2,
    kSRKind = 0x00c6,
    kSRPriceFormat = 0x00c8,
    kSRPointValue = 0x00ca,
    kSRCommission = 0x00ce,
    kSRDataPeriodicity = 0x00d2,
    kSRListIndex = 0x00d4,
    kSRPortfolioRow = 0x00d6,
    kSRAllowNegative = 0x00d8,
    kSRStockAlerts = 0x00da,
    kSRAlertExtras = 0x01a2,
    kSRCells = 0x0206,
    kSRRowLine = 0x1606,
    kSRAlwaysOnTicker = 0x1706,
    kSRPrevClose = 0x1708,
    kSRLastTradeMinute = 0x170c,
    kSRPrevLast = 0x170e,
    kSRBid = 0x1712,
    kSRAsk = 0x1716,
    kSRBidSize = 0x171a,
    kSRAskSize = 0x171e,
    kSRTradeSize = 0x1722,
    kSRUpperAlert = 0x1726,
    kSRLowerAlert = 0x172a,
    kSRAlertSound1 = 0x172e,
    kSRAlertSound2 = 0x1730,
    kSREps = 0x173a,
    kSRVolatility = 0x173e,
    kSRDividend = 0x1742,
    kSROrderQty = 0x1746,
    kSROrderPrice = 0x174a,
    kSROrderType = 0x174e,
    kSROrderDate = 0x1750,
    kSRPositionQty = 0x1752,
    kSRPositionPrice = 0x1756,
    kSRPositionSide = 0x175a,
    kSRPositionDate = 0x175c,
    kSRPivots = 0x175e,
    kSRMinuteBar = 0x1772,
    kSRTickRing = 0x178c,
    kSRSlot = 0x2efe,
    kSRLastIntradayIndex = 0x2f02,
    kSRLastIntradayMinute = 0x2f06,
    kSRLastIntradayDate = 0x2f08,
    kSRTicksRequested = 0x2f0a,
    kSRChartWindowChain = 0x2f0c,
    kSRHistoryBuffer = 0x2f10,
    kSecurityRecStoredSize = 12052,
};
static_assert(kSRMinuteBar + kBarRecordStoredSize == kSRTickRing);
static_assert(kSRTickRing + kTickRingStoredSize == kSRSlot);
static_assert(kSRHistoryBuffer + 4 == kSecurityRecStoredSize);
static_assert(kSRCells + kListCellCount * 256 == kSRRowLine);

constexpr int kListEntryCount = 1502;  // entry 0 holds the labels; 1..1500 securities
constexpr int kListMaxSecurities = 1500;
constexpr int kListMaxWhileConnected = 500;

struct ListBlock {
    int16_t entryCount;  // securities are entries 1..entryCount
    int16_t topRow;      // first visible row (1-based)
    int16_t currentRow;  // selected entry (0 = none)
    int16_t leftChar;    // first character drawn (horizontal scrolling, at least 1)
    SecurityRec entries[kListEntryCount];
    int16_t columnWidths[27];  // characters per column; [21] the header line's length
    int16_t rankColumn;        // rank code of the last column (0 = none)
    int16_t latestDate;        // DayNumber of the newest bar over all entries
    int16_t autoAdvanceStart;
    uint32_t autoAdvanceNextTick;
    int16_t autoAdvanceSeconds;
    void* autoAdvanceWindow;  // WindowRef of the front window when timed stepping started
    int16_t lastQuotedRow;    // row of the last live quote (0 = none)
    int32_t leftOut;          // records the last reading could not load: saving asks first (not stored)
    int16_t rowsReached;      // the most entries the list has had since the block was made (not stored)
};

// Every entry count goes through here: a row past the list may still hold the charts and the
// history request of an entry cut off (a list cut to the connected limit keeps its rows), so
// whatever gathers or lets go of them walks the rows the list has reached, not all 1,500 (whose
// memory a new block has not touched yet).
inline void SetEntryCount(ListBlock* block, int16_t count) {
    block->entryCount = count;
    if (count > block->rowsReached) block->rowsReached = count;
}
// The last row that may hold anything: rows past it are as the block was made.
inline int16_t LastRowReached(const ListBlock& block) {
    int16_t last = block.entryCount > block.rowsReached ? block.entryCount : block.rowsReached;
    return last < 0 ? int16_t(0) : last >= kListEntryCount ? int16_t(kListEntryCount - 1) : last;
}

// Stored offsets of a ListBlock.
enum ListBlockOffset : int32_t {
    kLBEntryCount = 0,
    kLBTopRow = 2,
    kLBCurrentRow = 4,
    kLBLeftChar = 6,
    kLBEntries = 8,
    kLBColumnWidths = 18102112,
    kLBRankColumn = 18102166,
    kLBLatestDate = 18102168,
    kLBAutoAdvanceStart = 18102170,
    kLBAutoAdvanceNextTick = 18102172,
    kLBAutoAdvanceSeconds = 18102176,
    kLBAutoAdvanceWindow = 18102178,
    kLBLastQuotedRow = 18102182,
    kListBlockStoredSize = 18102184,
};
static_assert(kLBEntries + kListEntryCount * kSecurityRecStoredSize == kLBColumnWidths);
