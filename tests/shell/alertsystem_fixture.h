// Alert systems as the shell's suites store and read them in a data file's resource part, and
// a trading-system test run that only records what it was given.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/resfile.h"
#include "platform/resources.h"
#include "records/alertsystem.h"
#include "shell/settings/alertsystems.h"

namespace alerttest {
// A valid stage k: test, comparison 5 (">") and a value; another stage follows unless last.
inline void ValidStage(AlertSystemRec* r, int16_t k, int16_t test, bool last) {
    r->stageTest[k] = test;
    r->stageParam[k] = 10;
    r->stageCompare[k] = 5;
    r->stageValue[k] = 42.0f;
    r->stageJoin[k] = 4;
    r->stageTest2[k] = 31;
    r->stageCompare2[k] = 8;
    r->stageNext[k] = last ? 1 : 2;
}
inline AlertSystemRec System(int16_t stages) {
    AlertSystemRec r{};
    r.stageCount = stages;
    for (int16_t k = 1; k <= stages; ++k) ValidStage(&r, k, int16_t(k), k == stages);
    return r;
}

inline uint32_t gAmountBits = 0;  // the run's amount, as bits (compared exactly)
inline int gRuns = 0;
inline OSErr RecordRun(FSSpec, float amount, const AlertSystemRec&, const AlertSystemRec&, Boolean, Boolean,
                       FSSpec* report) {
    std::memcpy(&gAmountBits, &amount, 4);
    ++gRuns;
    *report = FSSpec{};
    return noErr;
}
inline float RunAmount() {
    float amount;
    std::memcpy(&amount, &gAmountBits, 4);
    return amount;
}

inline void PutSystem(const FSSpec& f, bool sell, const AlertSystemRec& r) {
    std::vector<uint8_t> b(kAlertSystemSize);
    KWEncodeAlertSystem(r, b.data());
    int16_t ref = KWOpenResFile(f);
    EXPECT_EQ(SaveArray(ref, sell ? kSellSystemType : kBuySystemType, 128, b.data(), int32_t(b.size())), noErr);
    CloseResFile(ref);
}
// The stored system, or stageCount -1 when there is none.
inline AlertSystemRec ReadSystem(const FSSpec& f, bool sell) {
    AlertSystemRec r{};
    r.stageCount = -1;
    int16_t ref = KWOpenResFile(f);
    uint8_t b[kAlertSystemSize];
    if (LoadArray(ref, sell ? kSellSystemType : kBuySystemType, kAlertSystemSize, 128, b) == noErr)
        KWDecodeAlertSystem(b, sizeof b, &r);
    CloseResFile(ref);
    return r;
}
}  // namespace alerttest
