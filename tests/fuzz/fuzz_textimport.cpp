// libFuzzer target for the text import's reading side: any bytes as a text file, checked for
// price text, read line by line and each line split into sample fields, as the dialog does.
#include <cstdint>
#include <string>
#include <vector>

#include "database/textimport.h"
#include "platform/files.h"
#include "tests/fuzz/fuzz_support.h"

using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = Scratch("fuzz_textimport");
    if (dir.empty()) return 0;
    std::string path = dir + "/quotes.txt";
    WriteBytes(path, std::vector<uint8_t>(data, data + size));
    FSSpec spec;
    KWFSSpecFromPath(path, &spec);
    int16_t refNum = 0;
    if (FSpOpenDF(&spec, fsRdPerm, &refNum) != noErr) return 0;
    PreFlightText(refNum);
    // Every line but the last ends somewhere in the file, so the reader must get on: one
    // line per byte is the most there can be.
    int32_t mark = 0, before = 0;
    for (size_t lines = 0; lines <= size + 1; ++lines) {
        Str255 line;
        OSErr err = LineInput(refNum, line);
        ImportRec rec{};
        int16_t n = KWSplitImportLine(&rec, line);
        if (n < 0 || n > kImportColumns || (n == 0) != (rec.importDelimiter == 0)) __builtin_trap();
        for (const Str32& s : rec.importSamples)
            if (s[0] > 32) __builtin_trap();
        if (err != noErr) break;
        GetFPos(refNum, &mark);
        if (mark <= before) __builtin_trap();
        before = mark;
        if (lines == size + 1) __builtin_trap();
    }
    FSClose(refNum);
    return 0;
}
