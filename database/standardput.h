// The one save-file dialog of the program, and the replaced-file discipline every writer of a
// chosen file follows: the new contents go to a temporary file renamed over the old at the end.
#pragma once

#include "platform/types.h"

// The folder of the list the main window shows, else the program's sample list's: where the
// files a user opens and saves sit.
void KWListFolder(int16_t* vRefNum, int32_t* dirID);

// Asks where to save, starting in the list's folder: name is proposed ("/" shown as "-", cut
// to 31 bytes). On a choice fills
// spec and replacing (the file exists) and answers 0; 1028 on cancel; the dialog's error else.
// A file the program has open (the main list's file, one of its securities' data files, the
// file of any open window) is never offered for replacing: the dialog says so and asks again.
// `saving`, when given, is the file of the document being saved, which may be chosen.
OSErr OurStandardPut(Str255 name, FSSpec* spec, OSType fileType, Boolean* replacing,
                     const FSSpec* saving = nullptr);
// Whether the program has the file open in its list or in one of its windows.
bool KWFileInUse(const FSSpec& file);

// The proposed name of a file: "/" becomes "-", at most 31 bytes.
void MakeFileName(ConstStr255Param from, Str255 name);

// A file being written: `target` is what the user chose; `temp` the file the bytes go to.
struct ReplacedFile {
    FSSpec target{};
    FSSpec temp{};
    int16_t refNum = 0;
    Boolean replacing = false;
};
// Creates the temporary file beside target (type and creator given) and opens its data part
// for writing. A security data file is never replaced: choosing one answers wrPermErr.
OSErr BeginReplacedFile(const FSSpec& target, OSType creator, OSType fileType, ReplacedFile* file);
// Closes the data part and renames the temporary over the target; the first failure wins and
// leaves the target as it was (the temporary is deleted).
OSErr EndReplacedFile(ReplacedFile* file, OSErr status);
