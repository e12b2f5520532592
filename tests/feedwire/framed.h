// A framed server message for the feed tests: type, sequence, id and body bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "feed/wire.h"

// A framed server message: type, sequence, id and body bytes.
inline std::vector<uint8_t> Framed(uint16_t type, uint32_t id, std::vector<uint8_t> body = {}, uint16_t seq = 1) {
    std::vector<uint8_t> msg(8 + body.size());
    fdPutHeader(msg.data(), {type, seq, id});
    std::copy(body.begin(), body.end(), msg.begin() + 8);
    std::vector<uint8_t> out(msg.size() + 2);
    fdFrameMessage(out.data(), msg.data(), int(msg.size()));
    return out;
}
