// The list block's stored form (entries at 8 + i x 12,052, columns after them) and the
// routine that fills one entry from its security data file, with its pivot levels.
#pragma once

#include <cstdint>
#include <vector>

#include "records/securityrec.h"
#include "platform/types.h"

// A zeroed list block (18 MB) and its release. The block comes as pages the system zeroes
// when they are first touched: clearing it whole would fault in every page at start-up.
ListBlock* NewListBlock();
void DisposeListBlock(ListBlock* block);

// The receive buffer of an entry's history request still under way is the entry's own, held
// by it alone: it goes with the entry (removed, dropped, read over by another list), since the
// reply can no longer land in it, and moves with it to another row.
void DisposeHistoryBuffer(SecurityRec* entry);
// The same for every row of the block, those past its count included.
void DisposeHistoryBuffers(ListBlock* block);

// Serialised field by field; pointers are written as 0 and read back as null.
void PackSecurityRec(const SecurityRec& rec, uint8_t out[kSecurityRecStoredSize]);
void UnpackSecurityRec(const uint8_t in[kSecurityRecStoredSize], SecurityRec* rec);
void PackListBlock(const ListBlock& block, std::vector<uint8_t>* out);
// paramErr unless exactly kListBlockStoredSize bytes are given.
[[nodiscard]] OSErr UnpackListBlock(const uint8_t* bytes, size_t length, ListBlock* block);

// P, R1, S1, R2, S2 of a bar; R1..S2 negated (switched off) unless pivotAlertsOn.
void SetPivotAlerts(float levels[5], float high, float low, float close);
// percentChange from netChange and prevClose; 0 without a previous close or for a symbol
// whose prices may be zero or negative.
void SetPercentChange(SecurityRec* rec);
// Sets allowNegative for symbols whose prices may be zero, negative or jump; never clears it.
void AllowNegative(SecurityRec* rec);
// Fills rec from the data file spec: 0, or the status of the file operation that failed.
[[nodiscard]] OSErr GetSymbol(FSSpec spec, SecurityRec* rec);
// The same for a data part already open read-only under ref (KWOpenEntryDF); it is closed.
// *barsMissing (when given) says whether the file ends before the bars its header counts.
[[nodiscard]] OSErr GetSymbolOfOpenEntry(FSSpec spec, int16_t ref, SecurityRec* rec, bool* barsMissing);
// The date of the newest bar among the entries that hold bars, 0 (no date) when none does.
int16_t NewestEntryDate(const ListBlock& block);
// The tick ring of a new or reused entry: nothing traded yet.
void EmptyTickRing(SecurityRec* rec);
