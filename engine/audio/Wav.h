#pragma once
// WAV files: 16-bit PCM, mono, at the clip's sample rate.
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace wl {

// The whole file in memory: a 44-byte RIFF header, then the samples, little-endian.
std::vector<std::uint8_t> EncodeWav(const AudioClip& clip);

// Writes the clip; on failure returns false and says why in `error`.
bool WriteWav(const std::filesystem::path& path, const AudioClip& clip, std::string& error);

} // namespace wl
