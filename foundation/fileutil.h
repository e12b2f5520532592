// Small file and window services: folder paths and dates, type and creator queries, the
// save-changes question, copying a security data file, and the desktop error report.
#pragma once

#include "platform/types.h"

struct KWWindowRec;  // the window record, defined with the windows

OSErr PathNameFromDirID(int16_t vRefNum, int32_t dirID, Str255 path);  // "/Folder/Sub/"
OSErr CreationDateFromFSSpec(int16_t vRefNum, int32_t dirID, int16_t* day);
OSErr QVGetFileType(const FSSpec* spec, OSType* type);
OSErr QVGetCreatorType(const FSSpec* spec, OSType* creator);
Boolean IsResFileRefNumWritable(int16_t refNum);
int16_t GetPermission(int16_t refNum);
// 1 save, 2 discard, 3 cancel.
int16_t AskUser(KWWindowRec* rec);
int16_t KWAskSaveChanges(Boolean hasFile, ConstStr255Param fileName, ConstStr255Param title);
void KWSaveChangesText(Boolean hasFile, ConstStr255Param fileName, ConstStr255Param title, Str255 text);
OSErr CopyFile(FSSpec source, int16_t vRefNum, int32_t dirID);
void KWCopyName(ConstStr255Param sourceName, Str255 copyName);  // the name of a copy in its own folder
void CreateErrorReport(FSSpec file, int32_t folderID, int32_t status);
Boolean IsAppWindow(WindowRef w);
Boolean IsDialogWindow(WindowRef w);
Boolean IsDAWindow(WindowRef w);
int16_t KWGetWindowType();
