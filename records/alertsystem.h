// A security's buy or sell alert system: up to fourteen stages of one or two conditions,
// stored as 'trab' (buy) or 'tras' (sell) 128 in the resource part of its data file.
#pragma once

#include <cstdint>

constexpr int kAlertSystemSize = 302;  // bytes of the stored record
constexpr int kMaxAlertStages = 14;    // stages 1..14; entry 0 of every array is unused

// Stored big-endian at the offsets given, field by field.
struct AlertSystemRec {
    int16_t stageCount;         // 0 number of stages, 0 (no system) to 14
    int16_t stageTest[15];      // 2 first test: 1..30 of the test pop-up, 31 none
    int16_t stageParam[15];     // 32 its parameter, made positive
    int16_t stageCompare[15];   // 62 its comparison: 1..7, 8 or more none
    float stageValue[15];       // 92 its value
    int16_t stageJoin[15];      // 152 joins a second condition: 1..3, 4 none
    int16_t stageTest2[15];     // 182 second test: 1..30, 31 none
    int16_t stageParam2[15];    // 212 its parameter
    int16_t stageCompare2[15];  // 242 its comparison: 1..7
    int16_t stageNext[15];      // 272 1: the last stage; any other: another stage follows
};
