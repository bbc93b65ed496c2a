/*
 * Turns a clip's float samples into the bytes of a WAV file and puts them on disk. EncodeWav
 * builds the header and samples in one buffer through the small Put helpers, which fix the byte
 * order whatever the machine's own is. WriteWav encodes first, then opens, writes and closes the
 * file, and reports which step failed.
 */
#include "engine/audio/Wav.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace wl {
namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xff));
}

// The array type admits only four-letter literals; their terminating zero is not written.
void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(tag[i]));
}

} // namespace

std::vector<std::uint8_t> EncodeWav(const AudioClip& clip) {
    constexpr std::uint16_t kChannels = 1;
    constexpr std::uint16_t kBits = 16;
    constexpr std::uint16_t kBlockAlign = kChannels * kBits / 8;
    auto rate = static_cast<std::uint32_t>(std::max(clip.sampleRate, 1));
    auto dataBytes = static_cast<std::uint32_t>(clip.samples.size() * kBlockAlign);

    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts the bytes after this field: 4 for WAVE, 24 for the format chunk, 8 for the data
    // header, then the samples.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16); // size of the format chunk
    Put16(out, 1);  // PCM
    Put16(out, kChannels);
    Put32(out, rate);
    Put32(out, rate * kBlockAlign); // bytes per second
    Put16(out, kBlockAlign);
    Put16(out, kBits);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (float s : clip.samples) {
        // NaN and infinities become silence; clamp would let NaN through to lround, which has no
        // usable result for it.
        float v = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        // 1.0 gives 32767, -1.0 gives -32767 and 0.5 gives 16384, so both ends fit 16 bits.
        auto pcm = static_cast<std::int16_t>(std::lround(v * 32767.0f));
        Put16(out, static_cast<std::uint16_t>(pcm));
    }
    return out;
}

bool WriteWav(const std::filesystem::path& path, const AudioClip& clip, std::string& error) {
    std::vector<std::uint8_t> bytes = EncodeWav(clip);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot open " + path.string() + " for writing";
        return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a late write error reaches the check below.
    out.close();
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

} // namespace wl
