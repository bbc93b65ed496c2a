/*
 * Prepares and starts a run in three steps that the caller makes in order: UseAssets,
 * OpenPreferences, Start. The options given at construction steer all three, and Start records the
 * scene it chose in scene_. Failures come back as text rather than being logged here.
 */
#include "game/shell/Boot.h"

#include "engine/core/World.h"
#include "engine/platform/AppData.h"
#include "engine/platform/AssetsFolder.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneTransition.h"
#include "game/core/GlobalVariables.h"
#include "game/shell/LongLivedObjects.h"

#include <fmt/format.h>

#include <filesystem>

namespace wardlark {

std::optional<std::string> Boot::UseAssets() const {
    const std::filesystem::path folder = options_.assetsDir.empty()
                                             ? wl::AssetsFolder::Default()
                                             : std::filesystem::path(options_.assetsDir);
    // Checked before Use, so a folder with a problem is never made the current one.
    if (auto problem = wl::AssetsFolder::Problem(folder)) return problem;
    wl::AssetsFolder::Use(folder);
    return std::nullopt;
}

void Boot::OpenPreferences() const {
    // The override has to come before Folder() is asked for, or the preferences would open in the
    // default place.
    if (!options_.dataDir.empty()) wl::AppData::SetOverride(options_.dataDir);
    wl::Preferences::Open(wl::AppData::Folder() / "preferences.json");
}

std::optional<std::string> Boot::Start(wl::World& world) {
    world.MakeCurrent();
    world.random().Seed(options_.seed);
    // A zero or negative frame time falls back to 1/60 of a second.
    world.SetFrameDelta(options_.frameDelta > 0 ? options_.frameDelta : 1.0f / 60.0f);

    scene_ = options_.scene;
    // An empty option means entry 0 of the scene list; an empty list gives "" again and ends the
    // start with an error.
    if (scene_.empty()) scene_ = world.scenes().NameOf(0).value_or("");
    if (scene_.empty()) return "the scene list is empty";

    // The transition object is made before play, not by the first scene change.
    wl::SceneTransition::Prepare();
    if (world.scenes().IndexOf(scene_) != 0) {
        EnsureLongLivedObjects(world);
        world.Step();
    }
    if (options_.patient) GlobalVariables::selectedCharacterIndex = *options_.patient;
    if (auto error = world.scenes().LoadSceneNow(scene_))
        return fmt::format("cannot load scene '{}': {}", scene_, *error);
    if (options_.patient) GlobalVariables::selectedCharacterIndex = *options_.patient;
    return std::nullopt;
}

} // namespace wardlark
