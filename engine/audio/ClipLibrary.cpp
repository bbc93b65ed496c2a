#include "engine/audio/ClipLibrary.h"

#include "engine/audio/SoundRecipe.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"
#include "engine/platform/AssetsFolder.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>

namespace wl {
namespace {

struct Library {
    std::mutex mutex;
    std::filesystem::path root = AssetsFolder::Default();
    // Clips of the current root, keyed by sound name (looked up without building
    // a path, so a play request allocates nothing); a null entry remembers a
    // failure so it logs once.
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips;
    // Clips of earlier roots: kept, because callers hold their pointers.
    std::vector<std::unique_ptr<AudioClip>> retired;
};

Library& TheLibrary() {
    static Library library;
    return library;
}

std::filesystem::path SoundsFolder(const std::filesystem::path& root) {
    return root / "sounds";
}

// A sound name is a plain file stem: no folders, no way out of the sounds folder.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos;
}

std::unique_ptr<AudioClip> Make(const std::string& name, const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        Log::Errorf("sound '{}': no recipe {}", name, file.string());
        return nullptr;
    }
    RecipeResult result = LoadRecipe(file);
    if (!result) {
        Log::Errorf("sound '{}': {}", name, result.error);
        return nullptr;
    }
    return std::make_unique<AudioClip>(Synthesize(*result.recipe));
}

} // namespace

const AudioClip* ClipLibrary::Get(const std::string& name) {
    Library& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    if (auto it = lib.clips.find(name); it != lib.clips.end()) return it->second.get();
    if (!IsPlainName(name)) {
        Log::Errorf("sound '{}': not a sound name", name);
        return nullptr;
    }
    const std::filesystem::path file = SoundsFolder(lib.root) / (name + ".json");
    auto& slot = lib.clips[name];
    slot = Make(name, file);
    return slot.get();
}

std::vector<std::string> ClipLibrary::Names() {
    std::filesystem::path folder;
    {
        Library& lib = TheLibrary();
        std::lock_guard lock(lib.mutex);
        folder = SoundsFolder(lib.root);
    }
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const auto& path = it->path();
        if (path.extension() == ".json" && it->is_regular_file(ec))
            names.push_back(path.stem().string());
    }
    if (ec) Log::Errorf("sounds: cannot list {}: {}", folder.string(), ec.message());
    std::sort(names.begin(), names.end());
    return names;
}

void ClipLibrary::SetRoot(const std::filesystem::path& assetsRoot) {
    Library& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    if (lib.root == assetsRoot) return;
    lib.root = assetsRoot;
    for (auto& [name, clip] : lib.clips)
        if (clip) lib.retired.push_back(std::move(clip));
    lib.clips.clear();
}

std::filesystem::path ClipLibrary::Root() {
    Library& lib = TheLibrary();
    std::lock_guard lock(lib.mutex);
    return lib.root;
}

} // namespace wl
