// The trading-test sections of the reports: the trade-management positions with their levels
// and proximity score, the paper position with its orders, its one-line summary and totals.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "records/securityrec.h"
#include "records/studyrec.h"
#include "records/traderec.h"
#include "records/windowrec.h"

constexpr int16_t kTradeTextsList = 199;

// The sections read a security's TradeTestBlock (records/traderec.h) slice by slice:
// G1 'GNRL' 1 (i16[100]), O 'GNRL' 103 (i16[20]), F2 'GNRL' 2 (f32[50]), P 'GNRL' 104 (f32[20]).
// Values of the slices by index; an index outside its slice reads 0 and writes nothing.
int16_t TTG1(const TradeTestBlock* b, int k);
int16_t TTO(const TradeTestBlock* b, int k);
float TTF2(const TradeTestBlock* b, int k);
float TTP(const TradeTestBlock* b, int k);
void SetTTG1(TradeTestBlock* b, int k, int16_t v);
void SetTTO(TradeTestBlock* b, int k, int16_t v);
void SetTTF2(TradeTestBlock* b, int k, float v);
void SetTTP(TradeTestBlock* b, int k, float v);
// Reads the four slices from the open resource part; a missing or short one reads as zeros.
void LoadTradeTestSlices(TradeTestBlock* b, int16_t refNum);
// The slices' resources written from the block (tests and the order entry write them so).
int32_t TradeQuantity(const TradeTestBlock* b);
bool HasOpenPosition(const TradeTestBlock* b);

[[nodiscard]] OSErr ETMReport(TradeTestBlock* block, SecurityRec* entry, StudyRec study, int16_t refNum);
void PTTReportOpen(TradeTestBlock* block, SecurityRec* entry, int16_t reportRef, int16_t ordersRef, int16_t exitsRef);
void PTTMA(TradeTestBlock* block, float last, Str255 line);
void PTTSummary(double longValue, double shortValue, double openProfit, int16_t refNum);
// The drawn-line state of a chart against its last close into alertExtras[kExtraLineState].
void TestDrawnLines(KWWindowRec* chart, SecurityRec* entry);
