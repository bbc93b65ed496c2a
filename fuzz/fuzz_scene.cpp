// Scene and prefab files: building any bytes as a scene (first byte even) or
// as a prefab (odd) gives objects or load issues, never a crash.
#include "FuzzSupport.h"
#include "engine/scene/SceneLoader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = (wl::fuzz::Start(), true);
    (void)started;
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        (void)wl::SceneLoader::CheckSceneText("scenes/Fuzz.json", text);
    } else {
        wl::SceneLoader::ClearRegisteredPrefabs();
        wl::SceneLoader::RegisterPrefabText("Fuzz", text);
        (void)wl::SceneLoader::CheckPrefab("Fuzz");
    }
    return 0;
}
