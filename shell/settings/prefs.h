// The preferences file, the sectors file and the server file: finding or creating them at
// start-up, seeding a new preferences file, loading the settings blocks that live in `g`.
#pragma once

#include <string>

#include "platform/types.h"
#include "records/globals.h"
#include "records/resourceids.h"

constexpr OSType kCreatorCode = 0x4B535756;     // 'KSWV'
constexpr OSType kPrefsFileType = 0x70726566;   // 'pref'
constexpr OSType kServerFileType = 0x72737263;  // 'rsrc'
constexpr int16_t kSectorCount = 500;           // sectors 1..500; 'STR ' 0 is kept too

// The fatal start-up texts, shown as they stand.
extern const char kServerFileFailedText[];
extern const char kPrefsInUseText[];
extern const char kPrefsHeldText[];     // another copy of the program holds the preferences file
extern const char kPrefsDamagedText[];  // said once when a damaged file is set aside
extern const char kPrefsNotCreatedText[];

// The folder that holds the program (POSIX, UTF-8); the platform's by default.
void SetApplicationFolder(const char* posixPath);
std::string KWApplicationFolder();
// The preferences folder and the program's own folder inside it; 1038 when not to be had.
[[nodiscard]] OSErr KWProgramFolder(int16_t* vRef, int32_t* prefsDir, int32_t* programDir);

// 0; 1038 when the program folder cannot be found or made. On the fatal cases it shows the
// stop alert and calls ExitToShell; when that returns (tests) the failing status comes back.
[[nodiscard]] OSErr SetupPrefs();
// Copies the application's default blocks into the new preferences file: 0 or 1010.
[[nodiscard]] OSErr XferFromApp();
// The account name, `autoPilotOn`, the sample list's alias 'alis' 128 and `startListSpec`.
[[nodiscard]] OSErr SetupStartList();

// The settings blocks of the preferences file (else the application's defaults) into `g`.
void LoadSettingsBlocks();
// 'GNRL' 3900 in its stored form, and the load-time corrections of its fields.
void EncodeGeneralPrefs(const GeneralPrefs& prefs, uint8_t block[kGeneralPrefsSize]);
void DecodeGeneralPrefs(const uint8_t block[kGeneralPrefsSize], GeneralPrefs* prefs);
void FixGeneralPrefs(GeneralPrefs* prefs);
// `generalPrefs` to the preferences file.
[[nodiscard]] OSErr SaveGeneralPrefs();
// The element tables' stored forms: colours 'GNRL' 2021 (100 entries), pen widths, heights and
// patterns 2018-2020 (99 each).
constexpr int kStoredPenEntries = 99;
constexpr int kStoredColorEntries = 100;
[[nodiscard]] OSErr LoadTable(int16_t refNum, int16_t id, int16_t* values, int n);
[[nodiscard]] OSErr SaveTable(int16_t refNum, int16_t id, const int16_t* values, int n);
// At quit: `generalPrefs` is written, then every file the set-up opened is flushed and closed.
[[nodiscard]] OSErr ClosePrefsFiles();
