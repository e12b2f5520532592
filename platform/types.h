// Plain toolbox types shared by every layer: length-prefixed strings, points, rectangles,
// four-character codes, file references (FSSpec) and the classic status codes.
#pragma once

#include <cstdint>
#include <cstddef>

using Boolean = bool;
using OSErr = int16_t;  // 0 success, negative platform errors, 1000+ the program's own
using OSStatus = int32_t;
using SInt8 = int8_t;
using UInt8 = uint8_t;
using SInt16 = int16_t;
using UInt16 = uint16_t;
using SInt32 = int32_t;
using UInt32 = uint32_t;
using Ptr = uint8_t*;

// Four-character code, first character in the high byte ('KSWV' = 0x4B535756).
using FourCharCode = uint32_t;
using ResType = FourCharCode;
using OSType = FourCharCode;

constexpr FourCharCode FOUR_CC(const char (&s)[5]) {
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
           uint32_t(uint8_t(s[3]));
}

// Length-prefixed strings: byte 0 is the length, characters follow (Mac Roman).
using Str255 = uint8_t[256];
using Str63 = uint8_t[64];
using Str32 = uint8_t[33];
using Str31 = uint8_t[32];
using Str15 = uint8_t[16];
using StringPtr = uint8_t*;
using ConstStringPtr = const uint8_t*;
using ConstStr255Param = const uint8_t*;

struct Point {
    int16_t v;  // vertical first, as stored
    int16_t h;
};

// Stored top, left, bottom, right; the bottom and right edges lie outside the rectangle.
struct Rect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// A file: volume, parent folder id and name (a Str63). Stored as 70 bytes:
// i16 vRefNum, i32 parID, 64 bytes of name.
struct FSSpec {
    int16_t vRefNum;
    int32_t parID;
    Str63 name;
};
constexpr int kFSSpecStoredSize = 70;

// Classic status codes the program tests by value.
constexpr OSErr noErr = 0;

// Statuses of a run of steps: a step that runs only while all before it did is written
// `if (err == noErr) err = Step();`; a step that runs whatever came before (a close, a flush)
// is kept as `err = KeepFirstError(err, Step());`, so that the first failure is the one told.
[[nodiscard]] constexpr OSErr KeepFirstError(OSErr sofar, OSErr next) { return sofar != noErr ? sofar : next; }
constexpr OSErr dirFulErr = -33;
constexpr OSErr dskFulErr = -34;
constexpr OSErr nsvErr = -35;
constexpr OSErr ioErr = -36;
constexpr OSErr bdNamErr = -37;
constexpr OSErr fnOpnErr = -38;
constexpr OSErr eofErr = -39;
constexpr OSErr posErr = -40;
constexpr OSErr tmfoErr = -42;
constexpr OSErr fnfErr = -43;
constexpr OSErr wPrErr = -44;
constexpr OSErr fLckdErr = -45;
constexpr OSErr vLckdErr = -46;
constexpr OSErr fBsyErr = -47;
constexpr OSErr dupFNErr = -48;
constexpr OSErr opWrErr = -49;
constexpr OSErr paramErr = -50;
constexpr OSErr rfNumErr = -51;
constexpr OSErr permErr = -54;
constexpr OSErr wrPermErr = -61;
constexpr OSErr dirNFErr = -120;
constexpr OSErr notAFileErr = -1302;      // a folder, pipe, device or socket where a file was named
constexpr OSErr afpAccessDenied = -5000;  // the file system refused access: the file's or its folder's permissions
// The program's own status for a path that runs through a loop of symbolic links (ELOOP),
// in the range of the program's codes (foundation/status.h) since no classic code means it.
constexpr OSErr linkLoopErr = 1063;
constexpr OSErr memFullErr = -108;
constexpr OSErr nilHandleErr = -109;
constexpr OSErr memWZErr = -111;
constexpr OSErr userCanceledErr = -128;
constexpr OSErr resNotFound = -192;
constexpr OSErr resFNotFound = -193;
constexpr OSErr addResFailed = -194;
constexpr OSErr rmvResFailed = -196;
constexpr OSErr resAttrErr = -198;
constexpr OSErr mapReadErr = -199;
constexpr OSErr errAEEventNotHandled = -1708;

// A window of the window system; defined by the window layer, opaque to everyone else.
struct OpaqueWindowPtr;
using WindowRef = OpaqueWindowPtr*;
