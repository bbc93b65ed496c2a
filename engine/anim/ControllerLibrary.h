#pragma once
// Process-wide cache of animation controllers by name. A controller is read from
// <root>/anim/<name>.json on first use and kept; a file that does not load is
// reported once (every mistake with file and entry) and stays missing.
#include "engine/anim/AnimationController.h"

#include <filesystem>
#include <memory>
#include <string>

namespace wl {

class ControllerLibrary {
public:
    // The controller of that name, or nullptr when its file is missing or malformed.
    static std::shared_ptr<const AnimationController> Get(const std::string& name);

    // The assets folder controllers are read from. By default the asset catalog's root
    // (AssetCatalog::AssetsRoot()); tests point it at a fixtures folder. Controllers already
    // read stay cached under the root they came from.
    static void SetRoot(const std::filesystem::path& assetsRoot);
    static void ResetRoot(); // back to the asset catalog's root
    static std::filesystem::path Root();
};

} // namespace wl
