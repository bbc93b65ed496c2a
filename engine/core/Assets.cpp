/*
 * Maps asset kinds and names to files under one root folder, answers whether an asset exists, and
 * has assets loaded early. Exists and Preload each keep a set of names already dealt with, under
 * one shared mutex. Setting a new root empties both sets and raises a version number that other
 * caches can compare. Loaders are registered per kind and have to be in place before Preload can
 * do anything for that kind.
 */
#include "engine/core/Assets.h"

#include "engine/platform/AssetsFolder.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <unordered_set>

namespace wl {
namespace {
std::string& Root() {
    static std::string root = AssetsFolder::Default().string();
    return root;
}

// Assets found to exist under the current root, by kind and name: every scene
// load checks each sprite and clip it names, and the files stay for the run.
// Only finds are kept, so an asset added later is still seen.
std::mutex gFoundMutex;
// This set and the one below are touched only with gFoundMutex held.
std::unordered_set<std::string>& Found() {
    static std::unordered_set<std::string> found;
    return found;
}
// Assets already handed to their kind's preloader under the current root.
std::unordered_set<std::string>& Preloaded() {
    static std::unordered_set<std::string> preloaded;
    return preloaded;
}
// The kind's digit keeps equal names of different kinds apart: the sound "click" becomes
// "2:click".
std::string FoundKey(AssetKind kind, const std::string& name) {
    std::string key;
    key.reserve(name.size() + 2);
    key += static_cast<char>('0' + static_cast<int>(kind));
    key += ':';
    key += name;
    return key;
}

// Extensions are tried in order, and a null ends the list early.
struct KindPlace {
    const char* folder;
    const char* extensions[3];
};

KindPlace PlaceOf(AssetKind kind) {
    switch (kind) {
    case AssetKind::Sprite:
        return {"sprites", {".svg", ".png", nullptr}};
    case AssetKind::Controller:
        return {"anim", {".json", nullptr, nullptr}};
    case AssetKind::Sound:
        return {"sounds", {".json", nullptr, nullptr}};
    case AssetKind::Font:
        return {"fonts", {".ttf", ".json", nullptr}};
    case AssetKind::Texture:
        return {"textures", {".png", ".svg", nullptr}};
    case AssetKind::Material:
        return {"materials", {".json", nullptr, nullptr}};
    }
    // Reached only for a value outside the enum; with no extensions to try, Exists then finds
    // nothing.
    return {"", {nullptr, nullptr, nullptr}};
}
} // namespace

const char* AssetCatalog::KindName(AssetKind kind) {
    switch (kind) {
    case AssetKind::Sprite:
        return "sprite";
    case AssetKind::Controller:
        return "animation controller";
    case AssetKind::Sound:
        return "sound";
    case AssetKind::Font:
        return "font";
    case AssetKind::Texture:
        return "texture";
    case AssetKind::Material:
        return "material";
    }
    return "asset";
}

bool AssetCatalog::Exists(AssetKind kind, const std::string& name) {
    if (name.empty()) return true;
    // A leading slash would make the path absolute and so replace the root it is appended to.
    // Subfolders such as "ui/button" pass, but two dots in a row are refused anywhere, even in
    // "a..b".
    if (name.find("..") != std::string::npos || name.front() == '/') return false;
    // The game's one typeface comes from the system font package.
    if (kind == AssetKind::Font && name == "ComicNeue") return true;
    const std::string key = FoundKey(kind, name);
    {
        std::lock_guard lock(gFoundMutex);
        if (Found().count(key)) return true;
    }
    const KindPlace place = PlaceOf(kind);
    // With the error code, a failed file query counts as not found instead of throwing.
    std::error_code ec;
    for (const char* ext : place.extensions) {
        if (!ext) break;
        if (std::filesystem::exists(std::filesystem::path(Root()) / place.folder / (name + ext),
                                    ec)) {
            std::lock_guard lock(gFoundMutex);
            Found().insert(key);
            return true;
        }
    }
    return false;
}

std::string AssetCatalog::AssetsRoot() {
    return Root();
}
namespace {
// Relies on Material being the last enumerator; a kind added after it would index past the loader
// table.
constexpr std::size_t kKinds = static_cast<std::size_t>(AssetKind::Material) + 1;
std::atomic<AssetCatalog::Preloader> gPreloaders[kKinds];
std::atomic<unsigned> gRootVersion{0};
} // namespace

// Names already preloaded are not passed to a replacement loader until the root is set again.
void AssetCatalog::SetPreloader(AssetKind kind, Preloader preload) {
    gPreloaders[static_cast<std::size_t>(kind)] = preload;
}

void AssetCatalog::Preload(AssetKind kind, const std::string& name) {
    if (name.empty()) return;
    // Checked before the name is recorded, so a request made while no loader is registered does
    // not use up the asset's one load.
    const Preloader preload = gPreloaders[static_cast<std::size_t>(kind)].load();
    if (!preload) return;
    // Once per asset and assets folder: later scenes find it loaded.
    {
        std::lock_guard lock(gFoundMutex);
        if (!Preloaded().insert(FoundKey(kind, name)).second) return;
    }
    // Called with the mutex released, because a loader may itself call Exists or Preload, which
    // lock it again.
    preload(name);
}

// Both sets describe files under the old root, so they must be emptied with the change.
void AssetCatalog::SetAssetsRoot(std::string root) {
    Root() = std::move(root);
    ++gRootVersion;
    std::lock_guard lock(gFoundMutex);
    Found().clear();
    Preloaded().clear();
}

unsigned AssetCatalog::RootVersion() {
    return gRootVersion.load();
}

// Stricter than the check in Exists: "a.b" passes, but "ui/button" does not, and neither does an
// empty name.
bool IsPlainAssetName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos;
}

} // namespace wl
