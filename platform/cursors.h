// Cursors: 16 x 16 black-and-white images with masks from 'CURS' resources, and the three
// the program uses by name (arrow, I-beam, cross, watch: CURS 1, 2 and 4 in our resources).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

struct Cursor {
    uint16_t data[16];  // row by row, leftmost pixel in the high bit; 1 = black
    uint16_t mask[16];  // 1 = the pixel is drawn
    Point hotSpot;
};

enum : int16_t { iBeamCursor = 1, crossCursor = 2, plusCursor = 3, watchCursor = 4 };

// 'CURS': 16 data words, 16 mask words, hot spot v then h; 68 bytes, big-endian.
bool KWDecodeCursor(const uint8_t* data, size_t size, Cursor* out);
[[nodiscard]] OSErr KWGetCursor(int16_t id, Cursor* out);  // resNotFound when missing or short
void SetCursor(const Cursor* c);                           // on every window of the program
void InitCursor();                                         // the arrow
void KWSetThemeWatch();                                    // the window system's busy cursor
