#pragma once
// Rendered clips kept on disk between runs: <folder>/<sound name>.clip holds the
// samples together with the key of the recipe they came from (a hash of the
// recipe's text and of the synthesiser's version), so an edited recipe or a new
// synthesiser is never served old samples. Files are written whole under a temporary
// name and then renamed, so a reader sees either the old file or the new one.
#include "engine/audio/AudioClip.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace wl {

// The key of a recipe's text.
std::uint64_t ClipKey(std::string_view recipeText);

// The cached clip of `name` made from the recipe with `key`, holding `sampleCount`
// samples. Nothing when there is no file; a file that does not match (stale, cut
// short, damaged) gives nothing with one line in the log.
std::optional<AudioClip> ReadCachedClip(const std::filesystem::path& folder, std::string_view name,
                                        std::uint64_t key, std::size_t sampleCount, bool loop);

// Stores `clip` as the cached clip of its name for `key`; failures are logged and
// otherwise ignored (the clip is simply rendered again next time).
void WriteCachedClip(const std::filesystem::path& folder, const AudioClip& clip, std::uint64_t key);

// Removes the temporary files that runs killed while writing left in `folder`: those
// whose writing process is gone. Files of running processes (this one included) stay.
void RemoveAbandonedClipFiles(const std::filesystem::path& folder);

} // namespace wl
