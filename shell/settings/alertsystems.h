// A security's buy and sell alert systems: the stored record and its editor (dialog 150 with a
// stage item list appended per stage), and the trading-system test that needs both systems.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/dialogs.h"
#include "platform/types.h"
#include "records/alertsystem.h"

constexpr int16_t kAlertSystemDialogID = 150;  // 'DITL' 150 + k holds the items of stage k + 1
constexpr int16_t kTradingTestDialogID = 208;
constexpr int16_t kAlertSystemTexts = 702;  // STR#: 1 the test's suffix, 2-4 long tests, 6-7 fixed values
constexpr int16_t kSellSystem = 15, kBuySystem = 14;
constexpr OSType kBuySystemType = 0x74726162;   // 'trab'
constexpr OSType kSellSystemType = 0x74726173;  // 'tras'
constexpr float kDefaultTestAmount = 30000.0f;

// The stored form. Reading takes at most 302 bytes and keeps every field inside what the
// dialog can show: stageCount 0..14, tests and comparisons outside their menus become none.
void KWDecodeAlertSystem(const uint8_t* bytes, size_t size, AlertSystemRec* rec);
void KWEncodeAlertSystem(const AlertSystemRec& rec, uint8_t bytes[kAlertSystemSize]);

void StorePAlerts(AlertSystemRec* rec, uint8_t isSell, FSSpec file);
void LoadPAData(DialogRef dialog, FSSpec file, AlertSystemRec* rec, uint8_t isSell);
void GetPAlertsData(DialogRef dialog, AlertSystemRec* rec);
int16_t IsValidTest(AlertSystemRec* rec, int16_t n);
void SpecialStage(DialogRef dialog, int16_t item, int16_t test);
void AddANewStage(DialogRef dialog, int16_t k);
void RemoveExcessStages(DialogRef dialog, int16_t k);
// 1044 when the file's resource part cannot be opened, else the buy record's read (0 or -192).
[[nodiscard]] OSErr PreflightTest(FSSpec file, AlertSystemRec* buy, AlertSystemRec* sell);
// The item that ended the dialog: 2 Done, 3 Apply to all, 4 Cancel; 4 when the current
// entry has no bars to test (general market or no bars: 1053 reported).
int16_t SetPAlerts(FSSpec file, int16_t which, uint8_t fromTest);
// 0, 1050 (no buy system to read) or 1053 (the current entry has no bars).
[[nodiscard]] OSErr TestAlertDialog(FSSpec file);

// The test's run over the security's bars: its status (0, 1028 cancelled quietly, else an
// error) and, when it wrote one, its report. Until that run is built the test does nothing
// and makes no report; tests install their own.
using KWTradingTestProc = OSErr (*)(FSSpec file, float amount, const AlertSystemRec& buy, const AlertSystemRec& sell,
                                    Boolean closeAtEnd, Boolean reverse, FSSpec* report);
void KWSetTradingTestProc(KWTradingTestProc proc);  // null: the empty run again

// The Live menu's commands on the main list's current entry.
[[nodiscard]] OSErr KWEditCurrentAlertSystem(int16_t which);
[[nodiscard]] OSErr KWTestCurrentAlertSystem();
