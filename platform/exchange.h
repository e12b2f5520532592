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
// nothing is exchanged, or the journal stays for the next touch to finish (*stuck, when given).
[[nodiscard]] OSErr KWExchangeJournalled(const std::string& a, const std::string& b, bool* stuck = nullptr);
// Puts new contents in the place of file from memory, through the safe replacement
// (KWOpenScratch): `data` and a sidecar (file's own entries, Finder type and creator set,
// `resourcePart` as its resource part) are written as scratch and its sidecar, made durable, and
// exchanged in under a journal; the old pair then becomes backup, replacing an older one. All
// three are in file's folder. A failure or a kill before the exchange leaves file as it was.
[[nodiscard]] OSErr KWReplaceKeepingOld(const FSSpec* file, const FSSpec* scratch, const FSSpec* backup,
                                        const std::vector<uint8_t>& data, const std::vector<uint8_t>& resourcePart,
                                        OSType type, OSType creator);
// Finishes an exchange a killed run left in the folder of path: afterwards each data part
// is with its own sidecar again. One lstat when there is nothing to do.
void KWFinishExchangeBeside(const std::string& path);
// Writes length bytes at offset of fd (the open data part at path) so that a kill leaves them all
// old or all new: a redo journal (name, inode, offset, bytes, checksum) in the folder first, then
// the bytes in place, then the journal's entry ends; the next touch of the folder replays a live
// whole entry, and a torn one was never acted on. durable: the journal, made for this write
// alone, the data and the folder also reach the disk at each step, and the journal goes (saves).
// Otherwise (the per-trade path, which a kill must not tear, no more) one journal file serves the
// folder's writes from the first on, its entry cleared after each, until KWWriteJournalClosed.
[[nodiscard]] OSErr KWWriteJournalled(int fd, const std::string& path, int64_t offset, const uint8_t* bytes,
                                      size_t length, bool durable);
// The data part open on fd is being closed: the journal kept for its writes, when it wrote
// through it last, is removed.
void KWWriteJournalClosed(int fd);
// The bytes of a redo journal holding one whole write of `length` bytes at `offset` of the file
// with that leaf name and inode, as a write in place leaves it: for the tests that plant one.
std::vector<uint8_t> KWRedoJournalBytes(const std::string& leaf, uint64_t inode, uint64_t offset, const uint8_t* bytes,
                                        size_t length);
// Test hook: called with a step number (1 journal written, 2 data parts exchanged, 3 sidecars
// exchanged; 4 a write's redo journal written) during each journalled exchange, replacement
// from memory and journalled write.
void KWSetExchangeHook(void (*hook)(int step));
// The journal's name: a sidecar-like name longer than any file name the program opens, so
// folder listings pass over it and no file of the user's can own it.
extern const char kKWExchangeJournalName[];
