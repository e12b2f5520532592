// Security data files made for the benchmarks as the program's writers leave them.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "database/datafile.h"
#include "platform/bigendian.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "records/resourceids.h"

// Writes `bytes` (the header and bars, packed already) as the data part of the file at spec,
// made with FSpCreate, and a resource part holding the security's symbol.
inline void WriteBenchDataFile(const FSSpec& spec, const std::vector<uint8_t>& bytes, const std::string& symbol) {
    int16_t ref;
    FSpOpenDF(&spec, fsRdWrPerm, &ref);
    int32_t n = int32_t(bytes.size());
    FSWrite(ref, &n, bytes.data());
    FSClose(ref);
    KWResFork fork;
    KWResItem item;
    item.type = kSTRType;
    item.id = kSymbolStringID;
    item.data.push_back(uint8_t(symbol.size()));
    item.data.insert(item.data.end(), symbol.begin(), symbol.end());
    fork.items.push_back(item);
    std::vector<uint8_t> forkBytes;
    KWSerialiseResFork(fork, &forkBytes);
    KWWriteResourcePart(&spec, forkBytes);
}

// What the program reads to show a list, in plain POSIX calls, each file opened anew: the list
// file whole, each data file's header and last two bars, each sidecar whole. *sum takes the two
// closes, so that no read can be left out. False when a file is missing or short.
inline bool PlainListRead(const std::string& listPath, const std::vector<std::string>& data, float* sum) {
    std::vector<uint8_t> buffer(1 << 16);
    auto readWhole = [&](const std::string& p) {
        int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat st;
        bool ok = ::fstat(fd, &st) == 0;
        if (ok && size_t(st.st_size) > buffer.size()) buffer.resize(size_t(st.st_size));
        ok = ok && ::read(fd, buffer.data(), size_t(st.st_size)) == ssize_t(st.st_size);
        ::close(fd);
        return ok;
    };
    if (!readWhole(listPath)) return false;
    for (const std::string& p : data) {
        int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
        uint8_t header[kDataRecordSize], bars[2 * kDataRecordSize];
        if (fd < 0 || ::pread(fd, header, sizeof header, 0) != ssize_t(sizeof header)) {
            if (fd >= 0) ::close(fd);
            return false;
        }
        const int16_t n = GetI16BE(header);
        if (n >= 2 && ::pread(fd, bars, sizeof bars, off_t(n - 1) * kDataRecordSize) == ssize_t(sizeof bars))
            *sum += GetF32BE(bars + 8) + GetF32BE(bars + kDataRecordSize + 8);
        ::close(fd);
        const auto slash = p.rfind('/');
        if (!readWhole(p.substr(0, slash + 1) + "._" + p.substr(slash + 1))) return false;
    }
    return true;
}

// The median of a benchmark's timings; 0 for none.
inline double BenchMedian(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}
