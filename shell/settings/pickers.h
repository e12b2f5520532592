// The pickers through which commands obtain their file: the open-file dialog for the program's
// types, and the security a command means.
#pragma once

#include <initializer_list>

#include "platform/types.h"

// The open-file dialog's types, in g.navTypeList.
void SetTypes(std::initializer_list<OSType> types);
// The open-file dialog on the first typeCount of those types, opened beside the list; the
// file's name is appended to name.
Boolean FilePicker2(FSSpec* spec, Str255 name, int16_t typeCount);
// FilePicker takes the main list's current entry when the main list (or no window) is the
// source; asking for a file comes with the File menu's module (false then).
Boolean FilePicker(FSSpec* spec, OSType fileType, int16_t kind, int16_t style, int16_t periodicity);
