// The one save-file dialog of the program, and the replaced-file discipline every writer of a
// chosen file follows: the new contents go to a temporary file renamed over the old at the end.
#pragma once

#include "platform/files.h"
#include "platform/types.h"

// The folder of the list the main window shows, else the program's sample list's: where the
// files a user opens and saves sit.
void KWListFolder(int16_t* vRefNum, int32_t* dirID);

// Asks where to save, starting in the list's folder (in the documents folder when the user may
// not write the list's): name is proposed ("/" shown as "-", cut to 31 bytes). On a choice fills
// spec and replacing (the file exists) and answers 0; 1028 on cancel; the dialog's error else.
// A file the program has open (the main list's file, one of its securities' data files, the
// file of any open window) is never offered for replacing: the dialog says so and asks again.
// `saving`, when given, is the file of the document being saved, which may be chosen.
[[nodiscard]] OSErr OurStandardPut(Str255 name, FSSpec* spec, OSType fileType, Boolean* replacing,
                                   const FSSpec* saving = nullptr);
// Whether the program has the file open in its list or in one of its windows.
bool KWFileInUse(const FSSpec& file);

// The proposed name of a file: "/" becomes "-", at most 31 bytes.
void MakeFileName(ConstStr255Param from, Str255 name);

// A file the user chose being written through the platform's safe replacement (KWBeginReplace):
// `target` is what the user chose; `temp` the file the bytes go to.
using ReplacedFile = KWReplacement;
// KWBeginReplace for a file the user chose: a security data file is never replaced, and
// choosing one answers wrPermErr.
[[nodiscard]] OSErr BeginReplacedFile(const FSSpec& target, OSType creator, OSType fileType, ReplacedFile* file);
[[nodiscard]] OSErr EndReplacedFile(ReplacedFile* file, OSErr status);  // KWEndReplace
