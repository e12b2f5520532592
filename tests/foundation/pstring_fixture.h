// Test helpers for length-prefixed strings: build one from a C string, read one back as a
// std::string, and heap buffers of an exact size so the sanitizer sees any overrun.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "platform/types.h"

struct PStr {
    Str255 s;
    explicit PStr(const std::string& text = "") { Set(text); }
    void Set(const std::string& text) {
        size_t n = text.size() > 255 ? 255 : text.size();
        s[0] = uint8_t(n);
        memcpy(s + 1, text.data(), n);
    }
    operator uint8_t*() { return s; }
    std::string str() const { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }
};

inline std::string Text(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// A heap block of exactly `size` bytes holding the length-prefixed text (the rest zero).
inline std::unique_ptr<uint8_t[]> ExactBuffer(size_t size, const std::string& text) {
    std::unique_ptr<uint8_t[]> b(new uint8_t[size]());
    size_t n = text.size() > 255 ? 255 : text.size();
    if (size > 0) b[0] = uint8_t(n);
    if (size > n) memcpy(b.get() + 1, text.data(), n);
    return b;
}
