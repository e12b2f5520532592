// The open-file and save-file dialogs: a QFileDialog (not the desktop's own) whose files are
// filtered by the type in their sidecar's Finder info. Tests replace the dialog with a script.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

// The dialog's question: open (types offered; none = every file) or save (suggested name).
struct KWNavRequest {
    bool save = false;
    std::vector<OSType> types;
    std::string suggestedName;  // UTF-8
    std::string folder;         // UTF-8 path the dialog starts in; empty: the documents folder
};
// Answers true with the chosen file's path; false when cancelled.
using KWNavHook = std::function<bool(const KWNavRequest& request, std::string* path)>;

bool KWNavChooseFile(const KWNavRequest& request, std::string* path);
void KWSetNavHook(KWNavHook hook);  // null: the real dialog again
// The user's documents folder: $XDG_DOCUMENTS_DIR, else ~/Documents, else the home folder.
std::string KWDocumentsFolder();
// Whether a file's sidecar type is one of the types (a folder always is; no types: any file).
bool KWNavTypeMatches(const std::string& path, const std::vector<OSType>& types);
