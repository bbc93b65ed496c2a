#pragma once
// Process-wide cache of synthesised clips by sound name. A clip is made from
// <root>/sounds/<name>.json on first use and kept for the rest of the process, so the
// pointers it hands out stay valid. Safe to call from any thread.
#include "engine/audio/AudioClip.h"

#include <filesystem>
#include <string>
#include <vector>

namespace wl {

class ClipLibrary {
public:
    // The clip of a sound name, or nullptr (with one error line in the log, the first time)
    // when its recipe is missing or bad.
    static const AudioClip* Get(const std::string& name);

    // The sound names of the recipes under the current root, sorted.
    static std::vector<std::string> Names();

    // The assets folder the recipes are read from (default: AssetsFolder::Default()). Clips
    // already made stay cached under the root they came from.
    static void SetRoot(const std::filesystem::path& assetsRoot);
    static std::filesystem::path Root();
};

} // namespace wl
