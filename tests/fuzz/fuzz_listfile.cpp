// libFuzzer target for the list-file reader: any bytes as a list file's data part.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "database/listfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::vector<uint8_t>> names;
    ListFileReport report;
    ScanListFile(data, size, &names, &report);
    uint8_t record[kListRecordSize] = {0};
    if (size >= kListRecordSize) {
        Str255 name;
        GetListRecordName(data, name);
        if (!names.empty()) {  // what was read writes back to the same name
            uint8_t field[33] = {uint8_t(names[0].size())};
            for (size_t i = 0; i < names[0].size() && i < 32; ++i) field[i + 1] = names[0][i];
            PutListRecordName(field, record);
            if (GetListRecordName(record, name) != 0 || name[0] != field[0]) __builtin_trap();
        }
    }
    return 0;
}
