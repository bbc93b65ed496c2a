/*
 * Picks the assets folder for a program, checks it and points the asset readers at it. DefaultFor
 * derives the folder from the program's own path, and Default keeps that result for the rest of
 * the run. Problem goes from the folder to the scene list to the listed scene files and reports
 * the first stage that fails. Use gives the same root to the catalog, the clips and the resources.
 */
#include "engine/platform/AssetsFolder.h"

#include "engine/audio/ClipLibrary.h"
#include "engine/core/Assets.h"
#include "engine/platform/Resources.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <vector>

#ifndef WARDLARK_BUILD_DIR
#define WARDLARK_BUILD_DIR ""
#endif
#ifndef WARDLARK_ASSETS_FROM_BIN
#define WARDLARK_ASSETS_FROM_BIN "../share/wardlark"
#endif

namespace wl {
namespace fs = std::filesystem;

namespace {
// At most this many missing files are named; the rest are counted.
constexpr size_t kNamedMissing = 3;

bool IsInside(const fs::path& file, const fs::path& folder) {
    if (folder.empty()) return false;
    // Compares path parts as text, without following links. For the folder /a/build,
    // /a/build/bin/game gives bin/game and is inside, while /a/build2/game gives ../build2/game
    // and is not, though the strings share a prefix.
    const fs::path relative = file.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

// The scene names of the list at `file`; nullopt when it cannot be read.
std::optional<std::vector<std::string>> SceneNames(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    try {
        // The last two arguments make errors throw and let the list contain comments.
        const auto json = nlohmann::json::parse(text.str(), nullptr, true, true);
        std::vector<std::string> names;
        // A missing "scenes" key or an entry that is not a string throws, so the whole list is
        // rejected rather than returned in part.
        for (const auto& name : json.at("scenes"))
            names.push_back(name.get<std::string>());
        return names;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
} // namespace

fs::path AssetsFolder::DefaultFor(fs::path program) {
    std::error_code ec;
    // On Linux this link leads to the running executable, whatever the current directory is.
    if (program.empty()) program = fs::canonical("/proc/self/exe", ec);
    // With the default setting, /opt/game/bin/play gives /opt/game/share/wardlark.
    const fs::path installed =
        (program.parent_path() / WARDLARK_ASSETS_FROM_BIN).lexically_normal();
    if (fs::is_directory(installed, ec)) return installed;
    if (IsInside(program, fs::path(WARDLARK_BUILD_DIR).lexically_normal()))
        return fs::path(WARDLARK_ASSETS_DIR);
    // Returned even though it is missing, so that Problem can name the folder that was expected.
    return installed;
}

const fs::path& AssetsFolder::Default() {
    static const fs::path folder = DefaultFor();
    return folder;
}

std::optional<std::string> AssetsFolder::Problem(const fs::path& folder) {
    const std::string prefix = "no assets in " + folder.string() + ": ";
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return prefix + "the folder is missing";
    if (!fs::is_regular_file(folder / "scenes.json", ec)) return prefix + "scenes.json missing";
    const auto names = SceneNames(folder / "scenes.json");
    if (!names) return prefix + "scenes.json cannot be read";
    if (names->empty()) return prefix + "scenes.json lists no scenes";

    std::vector<std::string> missing;
    // The scan does not stop at the first gap, because the message needs the full count. With five
    // files missing it names three and ends in "and 2 more missing".
    for (const std::string& name : *names) {
        const std::string file = "scenes/" + name + ".json";
        if (!fs::is_regular_file(folder / file, ec)) missing.push_back(file);
    }
    if (missing.empty()) return std::nullopt;
    std::string text = prefix;
    for (size_t i = 0; i < missing.size() && i < kNamedMissing; ++i)
        text += (i ? ", " : "") + missing[i];
    if (missing.size() > kNamedMissing)
        text += " and " + std::to_string(missing.size() - kNamedMissing) + " more";
    return text + " missing";
}

void AssetsFolder::Use(const fs::path& folder) {
    std::error_code ec;
    // An absolute root keeps the readers on the same folder if the current directory changes
    // later.
    fs::path absolute = fs::absolute(folder, ec);
    if (ec) absolute = folder;
    AssetCatalog::SetAssetsRoot(absolute.string());
    ClipLibrary::SetRoot(absolute);
    Resources::SetRoot(absolute);
}

} // namespace wl
