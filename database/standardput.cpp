// The save-file dialog over the platform's navigation services, and files written whole to a
// temporary beside the chosen one so that a failure or a kill never leaves half a file.
#include "database/standardput.h"

#include <cstring>
#include <string>

#include "foundation/fileutil.h"
#include "foundation/status.h"
#include "platform/files.h"
#include "platform/macroman.h"
#include "platform/navservices.h"
#include "records/resourceids.h"

namespace {
constexpr int kMaxFileName = 31;
}  // namespace

void MakeFileName(ConstStr255Param from, Str255 name) {
    int n = std::min<int>(from[0], kMaxFileName);
    name[0] = uint8_t(n);
    for (int i = 1; i <= n; ++i) name[i] = from[i] == '/' ? uint8_t('-') : from[i];
}

OSErr OurStandardPut(Str255 name, FSSpec* spec, OSType fileType, Boolean* replacing) {
    Str255 proposed;
    MakeFileName(name, proposed);
    KWNavRequest request;
    request.save = true;
    request.types.push_back(fileType);
    request.suggestedName = MacRomanToUtf8(proposed + 1, proposed[0]);
    std::string path;
    if (!KWNavChooseFile(request, &path)) return errCancelled;
    FSSpec chosen{};
    OSErr err = KWFSSpecFromPath(path, &chosen);
    if (err != noErr && err != fnfErr) return errCancelled;  // no valid choice in the reply
    *spec = chosen;
    *replacing = err == noErr;
    return noErr;
}

OSErr BeginReplacedFile(const FSSpec& target, OSType creator, OSType fileType, ReplacedFile* file) {
    FInfo info{};
    if (FSpGetFInfo(&target, &info) == noErr && info.fdType == kDataFileType) return wrPermErr;
    return KWBeginReplace(&target, creator, fileType, file);
}

OSErr EndReplacedFile(ReplacedFile* file, OSErr status) { return KWEndReplace(file, status); }
