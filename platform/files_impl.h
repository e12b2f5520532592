// Inside the file services: the record of an open data part, shared by the file that opens,
// reads and writes data parts (openfiles.cpp) and the one that replaces whole files (files.cpp).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace kwfiles {
constexpr int32_t kHeadBytes = 64;
extern uint64_t gWrites;  // writes through the platform so far

// Bytes a small read found at one place of a file and gWrites then: they answer a read inside
// them while no write went through the platform since, the watch vouching for the rest.
struct Stretch {
    int64_t at = 0;
    int32_t length = 0;  // 0: none
    uint64_t writes = 0;
    uint8_t bytes[kHeadBytes];
    bool Holds() const { return length > 0 && writes == gWrites; }
    bool Serves(int64_t offset, int32_t count) const {
        return Holds() && offset >= at && offset + count <= at + length;
    }
    void Take(int64_t offset, const void* from, int32_t count) {
        at = offset;
        length = count;
        writes = gWrites;
        std::memcpy(bytes, from, size_t(count));
    }
};

// The mark is kept here, not in the descriptor: reads and writes are pread/pwrite at it, so
// positioning costs no system call.
// The status taken at open answers the length and permission questions of whoever opens a
// file only to read it once; `serial` tells one open from every other.
// `watched` is the folder watch's moment at the open (0 where the watch is not trusted): the
// descriptor, and `opened`, are the name's while no later event touches it.
struct OpenFile {
    int fd;
    bool writable;
    int64_t mark;
    std::string path;
    struct stat opened;
    uint64_t serial;
    uint64_t watched = 0;
    bool keep = false;          // a regular file with one link, opened by a name that is no link
    bool readWrite = false;     // the descriptor is open read-write (whatever `writable` allows)
    bool writeRefused = false;  // a read-write open was refused, so fsCurPerm reads only
    // The file's first bytes as a read at 0 found them while kept opens of the name follow one
    // another (a chart's loads read the header first): they serve a read at 0 while no write
    // went through the platform since (gWrites), the watch vouching for the rest.
    std::vector<uint8_t> head;
    uint64_t headWrites = 0;
    size_t pathHash = 0;                // KWPathHash(path): most names compared are told apart by it
    Stretch tail;                       // the last small read past the first bytes (a list entry's newest bars)
    struct KnownFile* known = nullptr;  // the name's status record the open found, while gKnownDrops holds
    uint64_t knownDrops = 0;
};

OpenFile* Find(int16_t refNum);
}  // namespace kwfiles
