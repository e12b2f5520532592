// Resource decoders of the drawing services, over bytes laid out here in the classic formats:
// cursors, pattern lists and palettes; and the program's own cursors in its resource file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/cursors.h"
#include "platform/quickdraw.h"
#include "platform/resources.h"
#include "platform/toolboxres.h"
#include "tests/support/qt_app.h"

namespace {
// Appends v as two bytes, high byte first: 0x1234 adds 0x12, then 0x34. Bits above the low sixteen
// are dropped.
void Put16(std::vector<uint8_t>& d, int v) {
    d.push_back(uint8_t(uint16_t(v) >> 8));
    d.push_back(uint8_t(v));
}

TEST(CursorResources, DecodeDataMaskAndHotSpot) {
    std::vector<uint8_t> d;
    // Row i has only bit 15 - i set, from 0x8000 in row 0 to 0x0001 in row 15, so swapped bytes or
    // reversed rows would fail the checks below.
    for (int i = 0; i < 16; ++i) Put16(d, 0x8000 >> i);  // a diagonal
    for (int i = 0; i < 16; ++i) Put16(d, 0xFFFF);
    // The two coordinates differ, so reading them in the wrong order would show.
    Put16(d, 3);   // v
    Put16(d, 12);  // h
    Cursor c;
    ASSERT_TRUE(KWDecodeCursor(d.data(), d.size(), &c));
    EXPECT_EQ(c.data[0], 0x8000);
    EXPECT_EQ(c.data[15], 0x0001);
    EXPECT_EQ(c.mask[7], 0xFFFF);
    EXPECT_EQ(c.hotSpot.v, 3);
    EXPECT_EQ(c.hotSpot.h, 12);
    // The record is 32 bytes of data, 32 of mask and 4 of hot spot, 68 in all; 67 cuts into the
    // last word.
    EXPECT_FALSE(KWDecodeCursor(d.data(), 67, &c));
    KWRegisterToolboxResource(FOUR_CC("CURS"), 900, d.data(), d.size());
    EXPECT_EQ(KWGetCursor(900, &c), noErr);
    EXPECT_EQ(KWGetCursor(901, &c), resNotFound);
    KWTestApp();
    SetCursor(&c);
    InitCursor();
    // Removes cursor 900 again, so that lookups in later tests of the same process do not find it.
    KWForgetToolboxResources();
}

TEST(CursorResources, TheProgramsCursorsAreInItsResourceFile) {
    const char* bin = std::getenv("ORRAVEL_BINARY_DIR");
    // The resource file is found through the environment, so without the variable the test skips
    // rather than fails.
    if (!bin) GTEST_SKIP() << "run under CTest";
    int16_t ref = KWOpenResForkFile(std::string(bin) + "/bin/Orravel.rsrc", 1);
    ASSERT_GE(ref, 0);
    for (int16_t id : {iBeamCursor, crossCursor, watchCursor}) {
        Cursor c;
        EXPECT_EQ(KWGetCursor(id, &c), noErr) << id;
        EXPECT_GE(c.hotSpot.h, 0);
        EXPECT_LT(c.hotSpot.h, 16);
    }
    Cursor cross;
    ASSERT_EQ(KWGetCursor(crossCursor, &cross), noErr);
    EXPECT_EQ(cross.data[7], 0xFFFE);  // the bar through the hot spot
    EXPECT_EQ(cross.hotSpot.v, 7);
    CloseResFile(ref);
}

TEST(PatternResources, IndexedFromOneAndBoundsChecked) {
    std::vector<uint8_t> d;
    Put16(d, 2);
    // Byte i of the first pattern is 0x11 * i, so pat[3] must be 0x33; the second is 0xF0
    // throughout, which tells the two apart.
    for (int i = 0; i < 8; ++i) d.push_back(uint8_t(0x11 * i));
    for (int i = 0; i < 8; ++i) d.push_back(0xF0);
    Pattern p;
    ASSERT_TRUE(KWDecodePatternList(d.data(), d.size(), 1, &p));
    EXPECT_EQ(p.pat[3], 0x33);
    ASSERT_TRUE(KWDecodePatternList(d.data(), d.size(), 2, &p));
    EXPECT_EQ(p.pat[0], 0xF0);
    EXPECT_FALSE(KWDecodePatternList(d.data(), d.size(), 0, &p));
    EXPECT_FALSE(KWDecodePatternList(d.data(), d.size(), 3, &p));
    EXPECT_FALSE(KWDecodePatternList(d.data(), d.size() - 1, 2, &p));  // count claims more than there is
    KWRegisterToolboxResource(FOUR_CC("PAT#"), 128, d.data(), d.size());
    GetIndPattern(&p, 128, 2);
    EXPECT_EQ(p.pat[7], 0xF0);
    // p still holds 0xF0 from the call before, so reading 0xFF proves the missing list overwrote
    // it.
    GetIndPattern(&p, 129, 1);  // missing list: black
    EXPECT_EQ(p.pat[0], 0xFF);
    KWForgetToolboxResources();
}

TEST(PaletteResources, EntriesAndColoursByNumber) {
    std::vector<uint8_t> d;
    Put16(d, 2);
    // The count and its zero padding fill 16 bytes; each entry below adds five words and 6 zero
    // bytes, 16 more, making 48 in all.
    d.resize(16, 0);
    for (int e = 0; e < 2; ++e) {
        // Entry 0 is pure red; entry 1 has three different components, so a mixed-up channel would
        // show.
        Put16(d, e ? 0x1234 : 0xFFFF);
        Put16(d, e ? 0x5678 : 0);
        Put16(d, e ? 0x9ABC : 0);
        Put16(d, 2);
        Put16(d, 0);
        d.resize(d.size() + 6, 0);
    }
    PaletteHandle pal = KWDecodePalette(d.data(), d.size());
    ASSERT_NE(pal, nullptr);
    EXPECT_EQ(KWPaletteCount(pal), 2);
    RGBColor c;
    GetEntryColor(pal, 1, &c);
    EXPECT_EQ(c.red, 0x1234);
    EXPECT_EQ(c.blue, 0x9ABC);
    EXPECT_EQ(KWDecodePalette(d.data(), d.size() - 1), nullptr);
    KWTestApp();
    GWorldPtr world = nullptr;
    Rect r{0, 0, 4, 4};
    ASSERT_EQ(NewGWorld(&world, 32, &r, nullptr, nullptr, 0), noErr);
    SetGWorld(world, nullptr);
    KWSetCurrentPalette(pal);
    // Entry 0 is red, which neither black (red 0) nor the white background (green 0xFFFF) could
    // pass for in the pixel checks.
    PmForeColor(0);
    PaintRect(&r);
    KWGetPixel(world, 1, 1, &c);
    EXPECT_EQ(c.red, 0xFFFF);
    EXPECT_EQ(c.green, 0);
    DisposeGWorld(world);
    DisposePalette(pal);
}
}  // namespace
