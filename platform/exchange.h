// Exchanging two files together with their sidecars, or a file with new contents from memory,
// so that a kill midway is repaired: a journal beside them records what each was, and the next
// touch of that folder finishes it.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

// Swaps two directory entries; falls back to three renames where the filesystem cannot.
// 0, or -1 with errno set.
int KWExchangePaths(const std::string& a, const std::string& b);
// Exchanges data parts and sidecars of a and b under a journal in a's folder. On a failure
// nothing is exchanged (or the journal stays for the next touch to finish).
OSErr KWExchangeJournalled(const std::string& a, const std::string& b);
// Puts new contents in the place of file from memory: `data` and a sidecar (file's own entries,
// Finder type and creator set, `resourcePart` as its resource part) are written as scratch and
// its sidecar, made durable together with the journal, and exchanged in; the old pair then
// becomes backup, replacing an older one. All three are in file's folder. A failure or a kill
// before the exchange leaves file as it was; afterwards the folder is flushed once.
OSErr KWReplaceKeepingOld(const FSSpec* file, const FSSpec* scratch, const FSSpec* backup,
                          const std::vector<uint8_t>& data, const std::vector<uint8_t>& resourcePart,
                          OSType type, OSType creator);
// Finishes an exchange a killed run left in the folder of path: afterwards each data part
// is with its own sidecar again. One lstat when there is nothing to do.
void KWFinishExchangeBeside(const std::string& path);
// Test hook: called with a step number (1 journal written, 2 data parts exchanged, 3 sidecars
// exchanged) during each journalled exchange and each replacement from memory.
void KWSetExchangeHook(void (*hook)(int step));
// The journal's name: a sidecar-like name longer than any file name the program opens, so
// folder listings pass over it and no file of the user's can own it.
extern const char kKWExchangeJournalName[];
