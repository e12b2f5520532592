// The companions' hot lists: the list of the securities still without history that the
// history companion works on, removed when the program quits.
#include "feed/hotlists.h"

#include <cstring>

#include "platform/files.h"
#include "records/resourceids.h"
#include "records/windowrec.h"

namespace {
constexpr char kUpdatingHistories[] = "Updating Histories";
}  // namespace

void DeleteXRHotList(WindowRef mainWindow) {
    KWWindowRec* rec = mainWindow ? GetKWWindowPtr(mainWindow) : nullptr;
    if (!rec || rec->fileSpec.name[0] == 0) return;
    Str255 name;
    name[0] = uint8_t(sizeof kUpdatingHistories - 1);
    std::memcpy(name + 1, kUpdatingHistories, sizeof kUpdatingHistories - 1);
    FSSpec spec;
    if (FSMakeFSSpec(rec->fileSpec.vRefNum, rec->fileSpec.parID, name, &spec) != noErr) return;
    // Only the list this program wrote goes: a file of that name the user made stays.
    FInfo info{};
    if (FSpGetFInfo(&spec, &info) != noErr) return;
    if (info.fdType != kListFileType || info.fdCreator != kProgramSignature) return;
    FSpDelete(&spec);
}
