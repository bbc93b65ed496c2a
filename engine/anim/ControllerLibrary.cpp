#include "engine/anim/ControllerLibrary.h"

#include "engine/anim/ControllerParser.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"

#include <map>
#include <mutex>
#include <optional>

namespace wl {
namespace {

struct Library {
    std::mutex mutex;
    std::optional<std::filesystem::path> root;
    // Keyed by the file's full path; a null entry remembers a failure so it is reported once.
    std::map<std::string, std::shared_ptr<const AnimationController>> controllers;
};

Library& TheLibrary() {
    static Library library;
    return library;
}

std::filesystem::path RootOf(const Library& lib) {
    return lib.root ? *lib.root : std::filesystem::path(AssetCatalog::AssetsRoot());
}

// A controller name is a plain file stem: no folders, no way out of the anim folder.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos;
}

// Scenes being built read the controllers they name, so an animator's first
// enable finds its controller parsed.
[[maybe_unused]] const bool gPreloads = [] {
    AssetCatalog::SetPreloader(AssetKind::Controller,
                               [](const std::string& name) { ControllerLibrary::Get(name); });
    return true;
}();

} // namespace

std::shared_ptr<const AnimationController> ControllerLibrary::Get(const std::string& name) {
    if (!IsPlainName(name)) {
        Log::Errorf("animation controller '{}': not a controller name", name);
        return nullptr;
    }
    Library& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    const std::filesystem::path file = RootOf(lib) / "anim" / (name + ".json");
    auto [it, inserted] = lib.controllers.try_emplace(file.string());
    if (inserted) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) {
            Log::Errorf("animation controller '{}': no file {}", name, file.string());
        } else {
            ControllerParseResult result = LoadControllerFile(file);
            for (const std::string& error : result.errors)
                Log::Error(error);
            if (!result) Log::Errorf("animation controller '{}' did not load", name);
            it->second = std::move(result.controller);
        }
    }
    return it->second;
}

void ControllerLibrary::SetRoot(const std::filesystem::path& assetsRoot) {
    Library& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    lib.root = assetsRoot;
}

void ControllerLibrary::ResetRoot() {
    Library& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    lib.root.reset();
}

std::filesystem::path ControllerLibrary::Root() {
    Library& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    return RootOf(lib);
}

} // namespace wl
