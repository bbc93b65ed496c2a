/*
 * Completes the set of run-wide objects in a world. Each kind is looked up by its component and
 * made only if none is found, so a world that has them all is left unchanged. The game state is
 * built in code, the others from prefabs.
 */
#include "game/shell/LongLivedObjects.h"

#include "engine/core/World.h"
#include "engine/platform/ServicesHost.h"
#include "engine/scene/SceneLoader.h"
#include "game/audio/SoundManager.h"
#include "game/core/GlobalVariables.h"
#include "game/services/AdsManager.h"
#include "game/shell/DontDestroy.h"

namespace wardlark {

namespace {
void BuildLongLived(wl::World& world, const char* prefab) {
    std::vector<wl::LoadIssue> issues;
    wl::SceneLoader loader(world);
    // A prefab that cannot be built is logged issue by issue, and the remaining objects are still
    // attempted.
    if (wl::GameObject* built = loader.BuildPrefab(prefab, nullptr, issues))
        built->MarkSurvivesLoads();
    else
        for (const auto& issue : issues)
            wl::Log::Error(issue.ToString());
}
} // namespace

void EnsureLongLivedObjects(wl::World& world) {
    if (!world.FindFirst<GlobalVariables>())
        world.CreateObject("GlobalVariables")->AddComponent<GlobalVariables>();
    if (!world.FindFirst<SoundManager>()) BuildLongLived(world, "SoundManager");
    // The services first: the ads manager reads their settings on creation.
    if (!world.FindFirst<wl::ServicesHost>()) BuildLongLived(world, "Services");
    if (!world.FindFirst<AdsManager>()) BuildLongLived(world, "AdsManager");
}

} // namespace wardlark
