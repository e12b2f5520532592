// Creating a security's data file with its starting resources, writing a changed security
// back into header and resources, rewriting the header, and appending holiday bars.
#pragma once

#include "foundation/status.h"
#include "platform/types.h"
#include "records/resourceids.h"

struct KWWindowRec;
struct SecurityRec;


// The replace question of alert 301: the item hit (1 replaces). The dialog kit installs the
// real alert; until then the answer is "keep the existing file".

// The folder new data files of the list go to: the list file's, else the start list's, else
// the application's.
void FolderForNewFile(KWWindowRec* listRec, int16_t* vRefNum, int32_t* dirID);
// Removes what a creation killed midway left in the folder (run by creations and list opens).
void RemoveKilledCreation(int16_t vRefNum, int32_t dirID);
[[nodiscard]] OSErr CreateOrModifyDataFile(KWWindowRec* listRec, SecurityRec* rec, Boolean create);
// dataRef: an open data part of rec's file, or -1. Closes the data part on every path.
[[nodiscard]] OSErr UpdateHeader(SecurityRec* rec, int16_t dataRef);
// One filled bar dated `day` appended to the file; *written tells whether it was.
[[nodiscard]] OSErr AddHolidayBar(const FSSpec& file, int16_t day, bool* written);
[[nodiscard]] OSErr AddHoliday();
