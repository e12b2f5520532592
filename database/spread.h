// Spread securities: one to three legs combined bar by bar into the spread's own data file,
// from the definition stored in its resource part ('alis' 1..3, 'GNRL' 3 and 5).
#pragma once

#include <cstdint>

#include "foundation/status.h"
#include "platform/types.h"

struct BarRecord;
struct KWWindowRec;
struct SecurityRec;

constexpr int kMaxSpreadLegs = 3;
constexpr int16_t kSpreadCodesID = 3, kSpreadMultipliersID = 5;
enum : int16_t { kSpreadSubtract = 0, kSpreadAdd = 1, kSpreadMultiply = 2, kSpreadDivide = 3, kSpreadCopy = 4 };

struct SpreadDefinition {
    int16_t legCount;  // 1..3
    FSSpec legs[kMaxSpreadLegs];
    int16_t op[kMaxSpreadLegs];      // how leg k enters; leg 1 always copies
    int16_t adjust[kMaxSpreadLegs];  // what the multiplier does to leg k's own prices
    float multiplier[kMaxSpreadLegs];
};

void AdjustSpread(BarRecord* leg, BarRecord* acc, int16_t op, int16_t mode, float m);
// Stores the definition (legs as aliases named by their files) in the spread's resource part
// and drops the aliases of legs it no longer has.
[[nodiscard]] OSErr StoreSpreadDefinition(const FSSpec& spreadFile, const SpreadDefinition& def);
[[nodiscard]] OSErr BuildSpread(FSSpec spreadFile);
[[nodiscard]] OSErr AppendSpread(KWWindowRec* mainRec, SecurityRec* entry);
