// Text output to an open file: one field and its delimiter in a single write.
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
