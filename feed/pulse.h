// Market pulse and server messages: the pages of a page group fetched one after another into
// the "Market Pulse" window, the page set-up dialog, and the alert a server message raises.
#pragma once

#include <cstdint>

#include "platform/toolboxrefs.h"
#include "platform/types.h"

constexpr int16_t kPulseTableID = 2000;  // 'GNRL': 100 i16 entries, page numbers (< 0 off)
constexpr int kPulseEntries = 100;
constexpr int16_t kPulseDialogID = 602;
constexpr int16_t kPulseGroupItem = 5;
constexpr int16_t kServerMessageTexts = 161;  // STR#: item 1 the line under a server message

// The table in the preferences file, else the application's copy, else the built-in defaults.
void LoadPulseTable(int16_t table[kPulseEntries]);
void DefaultPulseTable(int16_t table[kPulseEntries]);

// Opens or clears the "Market Pulse" window and asks for the group's (1..6) first page.
void StartMP(int16_t group);
void MarketPulseIn();  // type 8
// Writes the fraction tokens of an 80-character line out in place; the length stays.
void ConvertTokens(char* line);
void ServerSideMessage();  // type 14
void SetMP();              // dialog 602
void LoadMPDitl(DialogRef dialog, int16_t group, int16_t* table);
void GetMPDitl(DialogRef dialog, int16_t group, int16_t* table);
