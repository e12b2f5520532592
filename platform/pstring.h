// Length-prefixed strings from C text: the one place that caps a Str255 at 255 characters, so
// no caller writes past the buffer whatever text it is given. Header only: no Qt behind it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// out := text, cut at 255 characters.
inline void SetPString(uint8_t* out, const char* text) {
    size_t n = std::strlen(text);
    if (n > 255) n = 255;
    out[0] = uint8_t(n);
    std::memcpy(out + 1, text, n);
}
// s := s + the n bytes, as many as still fit in 255 characters.
inline void AppendPBytes(uint8_t* s, const void* bytes, size_t n) {
    size_t room = size_t(255 - s[0]);
    if (n > room) n = room;
    std::memcpy(s + 1 + s[0], bytes, n);
    s[0] = uint8_t(s[0] + n);
}
inline void AppendCString(uint8_t* s, const char* text) { AppendPBytes(s, text, std::strlen(text)); }
