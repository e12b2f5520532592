// Text output to an open file: one field and its delimiter, or one line, in a single write.
#include <cstring>

#include "foundation/strings.h"
#include "platform/files.h"
#include "platform/types.h"

OSErr OutToTextFile(ConstStr255Param s, int16_t refNum, char delim) {
    uint8_t buf[256];
    std::memcpy(buf, s + 1, s[0]);
    buf[s[0]] = uint8_t(delim);
    int32_t count = int32_t(s[0]) + 1;
    return FSWrite(refNum, &count, buf);
}

OSErr WritePString(ConstStr255Param text, int16_t refNum) {
    uint8_t line[256];
    size_t n = text ? text[0] : 0;
    if (n) std::memcpy(line, text + 1, n);
    line[n] = kFileLineEnd;
    int32_t count = int32_t(n + 1);
    return FSWrite(refNum, &count, line);
}
