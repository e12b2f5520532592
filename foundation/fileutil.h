// Small file services: folder paths and dates, type and creator queries, copying a security
// data file, and the desktop error report.
#pragma once

#include "platform/types.h"

[[nodiscard]] OSErr PathNameFromDirID(int16_t vRefNum, int32_t dirID, Str255 path);  // "/Folder/Sub/"
[[nodiscard]] OSErr CreationDateFromFSSpec(int16_t vRefNum, int32_t dirID, int16_t* day);
[[nodiscard]] OSErr QVGetFileType(const FSSpec* spec, OSType* type);
[[nodiscard]] OSErr QVGetCreatorType(const FSSpec* spec, OSType* creator);
Boolean IsResFileRefNumWritable(int16_t refNum);
int16_t GetPermission(int16_t refNum);
[[nodiscard]] OSErr CopyFile(FSSpec source, int16_t vRefNum, int32_t dirID);
void KWCopyName(ConstStr255Param sourceName, Str255 copyName);  // the name of a copy in its own folder
void CreateErrorReport(FSSpec file, int32_t folderID, int32_t status);
// A file reference (FSSpec) as files store it: 70 bytes, i16 volume, i32 folder, the name as a
// length byte and up to 63 characters, zeros after.
void KWPackFSSpec(const FSSpec& spec, uint8_t* out);
