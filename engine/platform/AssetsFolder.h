#pragma once
// Choosing and checking the assets folder a program reads its scenes, prefabs,
// sprites, sounds and levels from.
//
// Without --assets, a program uses the folder installed beside it
// (<its folder>/../share/wardlark); a program still in the build folder uses
// the source tree's assets/. An installed program never falls back to the
// build or source folder: a missing installed folder is reported as missing.
#include <filesystem>
#include <optional>
#include <string>

namespace wl {

class AssetsFolder {
public:
    // The default folder for the program at `program` (an absolute path; the
    // running program when empty).
    static std::filesystem::path DefaultFor(std::filesystem::path program = {});
    // DefaultFor() of the running program, found once: where every asset
    // reader looks until told otherwise.
    static const std::filesystem::path& Default();

    // Why `folder` cannot be used, in one line ("no assets in DIR: scenes.json
    // missing"), or nullopt when the scene list, every scene it names, the
    // levels and the asset folders are there.
    static std::optional<std::string> Problem(const std::filesystem::path& folder);

    // Points every asset reader (scenes, prefabs, resources, sounds) at `folder`.
    static void Use(const std::filesystem::path& folder);
};

} // namespace wl
