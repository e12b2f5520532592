// List files ('KSW3'): 128-byte records naming the data files of a list's securities in the
// list's folder, with the main window's column layout as 'wind' 2023 in the resource part.
//
// Data part: 128-byte records, big-endian. Record 0 counts the records that follow; record k
// (1..count) names the data file of the list's security k, in the list's folder. A count past
// the file's end reads the whole records there are; more than 1,500 are left out.
//
//   record 0 (at byte 0)                 record k (at byte 128 x k)
//   +0   i16  count (kLRCount)           +0   16 bytes  the name's first 16 bytes (kLRShortName),
//   +2   126 bytes, 0                                   read when the length is 16 or less
//   +128                                 +16  i16       name length, 1..31 (kLRNameLength)
//                                        +18  2 bytes   0, not read
//                                        +20  32 bytes  the name (kLRName), read when longer
//                                                       than 16; past its length not read
//                                        +52  76 bytes  0, not read
//                                        +128
//
// Resource part: 'wind' 2023, 200 bytes: 25 column rectangles of the main list, each four i16
// (top, left, bottom, right); the preferences' and then the application's stand in for a list
// without one.
#pragma once

#include "foundation/status.h"
#include <cstdint>
#include <vector>

#include "platform/types.h"
#include "records/resourceids.h"

struct KWWindowRec;

constexpr int kListRecordSize = 128;
// Fields of the records (the picture above).
enum ListRecordOffset : int { kLRCount = 0, kLRShortName = 0, kLRNameLength = 16, kLRName = 20 };
constexpr int kLRShortNameBytes = 16, kLRNameBytes = 32;
constexpr int kColumnLayoutSize = 200;
// A column layout ('wind' id: 25 rectangles of four big-endian i16) in an open resource file.
[[nodiscard]] OSErr SaveColumnLayout(int16_t refNum, int16_t id, const Rect* rects);
// False (rects unchanged) when the file has no such layout.
bool LoadColumnLayout(int16_t refNum, int16_t id, Rect* rects);
constexpr int16_t kListPeriodicity = 16;
constexpr uint16_t kListReadEventMask = 0x12A;

// What reading a list file found besides the entries it made.
struct ListFileReport {
    int32_t records = 0;                             // security records present (up to the count and the file's end)
    int32_t loaded = 0;                              // entries made
    int32_t badNames = 0;                            // records whose name length or characters are not a file name
    int32_t missing = 0;                             // names without a readable data file in the list's folder
    int32_t beyondLimit = 0;                         // records past the 1,500 the block holds
    bool truncated = false;                          // the count promised more records than the file holds
    bool cancelled = false;                          // a key or click stopped the reading
    std::vector<std::vector<uint8_t>> missingNames;  // the first few missing names (Mac Roman)
    int32_t barsMissing = 0;                         // entries whose data files end before their counted bars
    std::vector<std::vector<uint8_t>> cutNames;      // the first few of them
    OSErr intradayStore = noErr;                     // what is wrong with the intraday store beside it
    int32_t LeftOut() const { return badNames + missing + beyondLimit + (truncated ? 1 : 0); }
};

// Whether a file is a list file: its sidecar's type, or for a file without one its contents.
// errDamagedFile for a sidecar that does not parse, errNotAListFile for another kind of file.
[[nodiscard]] OSErr CheckListFile(const FSSpec& list);
// The message that names what a reading left out ("" when nothing was).
void ListLeftOutText(const ListFileReport& report, Str255 text);
// The message that names the entries whose data files are cut short ("" when none is).
void ListBarsMissingText(const ListFileReport& report, Str255 text);

// Name of one record: from offset 0 for up to 16 characters, else from offset 20.
// bdNamErr when the length is outside 1..31 or the name is no valid file name.
[[nodiscard]] OSErr GetListRecordName(const uint8_t record[kListRecordSize], Str255 name);
// Writes a name into a record buffer; bytes the format does not read keep what they held.
void PutListRecordName(const uint8_t nameField[33], uint8_t record[kListRecordSize]);
// The names of a whole list file's data part; what is not valid goes into the report.
void ScanListFile(const uint8_t* bytes, size_t length, std::vector<std::vector<uint8_t>>* names,
                  ListFileReport* report);
// "Intraday" in any letter case, "Intraday1" and the store's temporary name.
Boolean IsReservedListName(ConstStr255Param name);

[[nodiscard]] OSErr OpenList(FSSpec list, WindowRef mainWindow);
[[nodiscard]] OSErr GetListData(FSSpec list, WindowRef mainWindow);
// Reads the entry named g.curName into row *row + 1 and moves *row on when it was read;
// *barsMissing (when given) says whether its data file ends before its counted bars.
void GetListOldStyle(KWWindowRec* main, int16_t* row, bool* barsMissing = nullptr);
[[nodiscard]] OSErr NewList();
[[nodiscard]] OSErr SaveListData(WindowRef mainWindow);
Boolean CheckCurrentListStatus();
int16_t SearchList(FSSpec file, WindowRef mainWindow);
[[nodiscard]] OSErr CompareAutoList();

// The same on a record directly (the WindowRef forms look the record up).
[[nodiscard]] OSErr OpenListInto(FSSpec list, KWWindowRec* main);
[[nodiscard]] OSErr ReadListInto(FSSpec list, KWWindowRec* main, ListFileReport* report);
[[nodiscard]] OSErr SaveListFrom(KWWindowRec* main);
int16_t SearchListIn(FSSpec file, KWWindowRec* main);
// Creates an empty list file (after the save dialog chose it) and fills it by the dialog.
[[nodiscard]] OSErr NewListAt(const FSSpec& spec, Boolean replacing);
// A list in a folder the user may not change opens read-only: its saves choose a file elsewhere,
// and what the program keeps on its own in the list's folder (the column layout, the frames of
// its securities' charts) is not written there. Root may change any folder: its lists never are.
Boolean ListReadOnly(const KWWindowRec* main);
// Whether file lies in the folder of the read-only list open now.
Boolean InReadOnlyListFolder(const FSSpec& file);
// Stores an alias of the list as 'alis' 129 in the preferences and puts it on top of the
// recent lists (unless autoDismiss).
[[nodiscard]] OSErr RememberList(const FSSpec& list);
