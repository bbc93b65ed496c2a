#pragma once
// Process-wide cache of animation controllers by name. A controller is read from
// <root>/anim/<name>.json once and kept; a file that does not load is reported
// once (every mistake with file and entry) and stays missing. Looking up a
// controller that is already read allocates nothing.
//
// ReadAllInBackground reads every controller of the root on a worker thread, so
// the scenes' animators find theirs read when they bind; a Get for one the
// worker is reading waits for it, one it has not reached yet is read at once.
// The worker keeps only the files that load: mistakes are reported by the Get
// that asks for the file, as without it.
#include "engine/anim/AnimationController.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace wl {

class ControllerLibrary {
public:
    // The controller of that name, or nullptr when its file is missing or malformed.
    static std::shared_ptr<const AnimationController> Get(std::string_view name);

    // Starts reading every controller file of the current root on a worker
    // thread (once per root); returns at once.
    static void ReadAllInBackground();
    // Blocks until the background reading is done (tests, benchmarks).
    static void WaitForBackgroundReads();

    // The assets folder controllers are read from. By default the asset catalog's root
    // (AssetCatalog::AssetsRoot()); tests point it at a fixtures folder. Controllers already
    // read stay cached under the root they came from.
    static void SetRoot(const std::filesystem::path& assetsRoot);
    static void ResetRoot(); // back to the asset catalog's root
    static std::filesystem::path Root();
};

} // namespace wl
