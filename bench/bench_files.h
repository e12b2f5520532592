// Security data files made for the benchmarks as the program's writers leave them.
#pragma once

#include <string>
#include <vector>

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
