// Changes in the folders the program opens files in, from one inotify descriptor: a name that
// had no event since a moment is unchanged since then, so what was learnt of it still holds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Moments are numbers that only grow; 0 is "not watched". The watch covers a file's folder and
// every folder above it, and is trusted only where inotify sees every change made through the
// file system: local file systems (ext2/3/4, xfs, btrfs, tmpfs, f2fs) on a path without links.
// Elsewhere (network and FUSE file systems, overlays, no descriptor or no watch to be had) it
// answers 0 and false, and callers ask the system as they would without it.
//
// Not seen: stores through a shared memory mapping (they raise no event: size, modification
// time and the stat checks still catch them once the watch no longer answers), writes through
// a hard link in another folder (callers trust only files with one link), and a file system
// mounted over a watched folder.

// Takes the events queued so far (a look at whether any are, and a non-blocking read where
// some are) and returns the moment reached, watching path's folder from the first time it is
// asked; 0 where the watch is not trusted. Everything a caller learns of path after this call
// is still so while no later event touches its name. inotify queues an event, and tells the
// look, inside the changing call, so a change another process has finished is never missed.
uint64_t KWWatchNow(const std::string& path);
// KWWatchNow without the read: the moment the last one reached. Only for a caller that is
// still in the same operation as a KWWatchNow of the same folder.
uint64_t KWWatchLast(const std::string& path);
// True when path's folder is watched and no event that can change what path names or holds
// (a write, its attributes, a create, delete or rename of it, a change of a folder above it,
// a lost event) was taken after `since`.
bool KWWatchUnchangedSince(const std::string& path, uint64_t since);
// The same two for a path given as its folder and leaf name (a caller that has them apart).
uint64_t KWWatchNowIn(std::string_view folder);
bool KWWatchUnchangedSinceIn(std::string_view folder, std::string_view leaf, uint64_t since);
// Grows whenever the watch takes an event or sets a folder up: callers that keep something per
// name need to look at it again only when this moved.
uint64_t KWWatchEvents();

// Test hooks: whether a file system type (statfs f_type) is trusted (nullptr restores the
// built-in list; folders already watched stay as they are until KWWatchReset), and forgetting
// every watch.
void KWSetWatchFileSystemTest(bool (*trusted)(long type));
void KWWatchReset();
