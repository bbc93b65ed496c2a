/*
 * Checks WAV encoding byte by byte, then writing to disk. The small readers below pull numbers and
 * tags out of the encoded bytes at fixed offsets, and the file test compares what lands on disk
 * with EncodeWav's own output.
 */
#include "engine/audio/Wav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <unistd.h>

namespace wl {
namespace {

// WAV numbers are little-endian: 22050 is stored as 22 56 00 00 in hex. Widening each byte before
// the shift keeps the top one out of the sign bit of an int.
std::uint32_t Read32(const std::vector<std::uint8_t>& b, size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t Read16(const std::vector<std::uint8_t>& b, size_t at) {
    return std::uint16_t(b[at] | b[at + 1] << 8);
}
std::int16_t Sample(const std::vector<std::uint8_t>& b, size_t i) {
    // Samples follow the 44 header bytes, two bytes each, so sample 3 is at byte 50.
    return static_cast<std::int16_t>(Read16(b, 44 + 2 * i));
}
std::string Tag(const std::vector<std::uint8_t>& b, size_t at) {
    return std::string(b.begin() + long(at), b.begin() + long(at) + 4);
}

TEST(WavTest, HeaderDescribesMono16BitPcm) {
    AudioClip clip{"Beep", 22050, std::vector<float>(1001, 0.25f), false};
    std::vector<std::uint8_t> b = EncodeWav(clip);
    ASSERT_EQ(b.size(), 44u + 2 * 1001);
    EXPECT_EQ(Tag(b, 0), "RIFF");
    // This size leaves out the RIFF tag and the size field itself: 2046 - 8 = 2038.
    EXPECT_EQ(Read32(b, 4), b.size() - 8);
    EXPECT_EQ(Tag(b, 8), "WAVE");
    EXPECT_EQ(Tag(b, 12), "fmt ");
    EXPECT_EQ(Read32(b, 16), 16u);        // format chunk size
    EXPECT_EQ(Read16(b, 20), 1u);         // PCM
    EXPECT_EQ(Read16(b, 22), 1u);         // mono
    EXPECT_EQ(Read32(b, 24), 22050u);     // sample rate
    EXPECT_EQ(Read32(b, 28), 22050u * 2); // bytes per second
    EXPECT_EQ(Read16(b, 32), 2u);         // bytes per sample frame
    EXPECT_EQ(Read16(b, 34), 16u);        // bits per sample
    EXPECT_EQ(Tag(b, 36), "data");
    EXPECT_EQ(Read32(b, 40), 2u * 1001);
}

TEST(WavTest, SamplesAreScaledRoundedAndClamped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    AudioClip clip{"S", 44100, {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 3.0f, -3.0f, nan, 1e-5f}, false};
    std::vector<std::uint8_t> b = EncodeWav(clip);
    // 0.5 * 32767 = 16383.5 rounds away from zero to 16384, and 1e-5 rounds to 0. NaN needs its
    // own handling, because converting it to an integer is undefined.
    const std::int16_t expected[] = {0, 16384, -16384, 32767, -32767, 32767, -32767, 0, 0};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(Sample(b, i), expected[i]) << i;
}

TEST(WavTest, WritesTheFileOrSaysWhyNot) {
    AudioClip clip{"Beep", 44100, {0.1f, -0.2f, 0.3f}, false};
    auto path = std::filesystem::temp_directory_path() /
                ("wardlark-wav-" + std::to_string(getpid()) + ".wav");
    std::string error;
    ASSERT_TRUE(WriteWav(path, clip, error)) << error;
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration.
    std::vector<std::uint8_t> written((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
    EXPECT_EQ(written, EncodeWav(clip));
    std::filesystem::remove(path);

    auto nowhere = std::filesystem::path("/nonexistent-folder/x.wav");
    EXPECT_FALSE(WriteWav(nowhere, clip, error));
    EXPECT_NE(error.find(nowhere.string()), std::string::npos) << error;
}

} // namespace
} // namespace wl
