// 'snd ' decoding over resources laid out here: format 1 and 2 with a buffer command pointing
// at a standard 8-bit header or an extended 16-bit stereo header; damaged data is refused.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sound.h"
#include "platform/toolboxres.h"
#include "tests/support/qt_app.h"

namespace {
void Put16(std::vector<uint8_t>& d, uint32_t v) {
    d.push_back(uint8_t(v >> 8));
    d.push_back(uint8_t(v));
}
void Put32(std::vector<uint8_t>& d, uint32_t v) {
    Put16(d, v >> 16);
    Put16(d, v & 0xFFFF);
}

// Format 1: one sampled-synth data type, one bufferCmd with the header's offset.
std::vector<uint8_t> Format1(const std::vector<uint8_t>& header) {
    std::vector<uint8_t> d;
    Put16(d, 1);
    Put16(d, 1);
    Put16(d, 5);
    Put32(d, 0x80);
    Put16(d, 1);
    Put16(d, 0x8051);
    Put16(d, 0);
    Put32(d, 20);
    d.insert(d.end(), header.begin(), header.end());
    return d;
}

std::vector<uint8_t> StandardHeader(const std::vector<uint8_t>& samples, uint32_t rate) {
    std::vector<uint8_t> h;
    Put32(h, 0);
    Put32(h, uint32_t(samples.size()));
    Put32(h, rate << 16);
    Put32(h, 0);
    Put32(h, 0);
    h.push_back(0x00);
    h.push_back(60);
    h.insert(h.end(), samples.begin(), samples.end());
    return h;
}

TEST(SoundResources, StandardHeaderGivesCentredSamples) {
    std::vector<uint8_t> snd = Format1(StandardHeader({0x80, 0xFF, 0x00, 0x90}, 22050));
    KWSampledSound s;
    ASSERT_TRUE(KWDecodeSound(snd.data(), snd.size(), &s));
    EXPECT_EQ(s.sampleRate, 22050u);
    EXPECT_EQ(s.channels, 1);
    ASSERT_EQ(s.samples.size(), 4u);
    EXPECT_EQ(s.samples[0], 0);
    EXPECT_EQ(s.samples[1], 127 * 256);
    EXPECT_EQ(s.samples[2], -128 * 256);
    EXPECT_EQ(s.samples[3], 16 * 256);
}

TEST(SoundResources, Format2ExtendedSixteenBitStereo) {
    std::vector<uint8_t> d;
    Put16(d, 2);
    Put16(d, 0);
    Put16(d, 1);
    Put16(d, 0x8051);
    Put16(d, 0);
    Put32(d, 14);
    Put32(d, 0);
    Put32(d, 2);
    Put32(d, 44100u << 16);
    Put32(d, 0);
    Put32(d, 0);
    d.push_back(0xFF);
    d.push_back(60);
    Put32(d, 2);                      // frames
    d.resize(d.size() + 10 + 12, 0);  // AIFF rate, marker, instrument, AES
    Put16(d, 16);                     // sample size
    d.resize(d.size() + 14, 0);
    for (uint32_t v : {0x0001u, 0xFFFFu, 0x7FFFu, 0x8000u}) Put16(d, v);
    KWSampledSound s;
    ASSERT_TRUE(KWDecodeSound(d.data(), d.size(), &s));
    EXPECT_EQ(s.sampleRate, 44100u);
    EXPECT_EQ(s.channels, 2);
    ASSERT_EQ(s.samples.size(), 4u);
    EXPECT_EQ(s.samples[0], 1);
    EXPECT_EQ(s.samples[1], -1);
    EXPECT_EQ(s.samples[2], 32767);
    EXPECT_EQ(s.samples[3], -32768);
}

TEST(SoundResources, DamagedOrUnknownIsRefused) {
    std::vector<uint8_t> good = Format1(StandardHeader({1, 2, 3, 4, 5}, 11025));
    KWSampledSound s;
    for (size_t cut = 0; cut < good.size(); ++cut) EXPECT_FALSE(KWDecodeSound(good.data(), cut, &s)) << cut;
    std::vector<uint8_t> bad = good;
    bad[1] = 3;  // format 3 does not exist
    EXPECT_FALSE(KWDecodeSound(bad.data(), bad.size(), &s));
    std::vector<uint8_t> compressed = good;
    compressed[20 + 20] = 0xFE;
    EXPECT_FALSE(KWDecodeSound(compressed.data(), compressed.size(), &s));
}

TEST(SoundResources, PlayingNeverBlocksOrFailsLoudly) {
    KWTestApp();
    std::vector<uint8_t> snd = Format1(StandardHeader(std::vector<uint8_t>(2205, 0xA0), 22050));
    KWRegisterToolboxResource(FOUR_CC("snd "), 1, snd.data(), snd.size());
    EXPECT_TRUE(KWSoundPlayerAvailable());  // the module the first sound loads is found
    EXPECT_EQ(KWPlaySoundID(1), noErr);     // with or without an audio device
    EXPECT_EQ(KWPlaySoundID(2), resNotFound);
    SysBeep(30);
    KWForgetToolboxResources();
}
}  // namespace
