#include "game/shell/LongLivedObjects.h"

#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "game/audio/SoundManager.h"
#include "game/core/GlobalVariables.h"
#include "game/services/AdsManager.h"
#include "game/shell/DontDestroy.h"

namespace wardlark {

void EnsureLongLivedObjects(wl::World& world) {
    if (!world.FindFirst<GlobalVariables>())
        world.CreateObject("GlobalVariables")->AddComponent<GlobalVariables>();
    if (!world.FindFirst<SoundManager>()) {
        std::vector<wl::LoadIssue> issues;
        wl::SceneLoader loader(world);
        if (!loader.BuildPrefab("SoundManager", nullptr, issues))
            for (const auto& issue : issues)
                wl::Log::Error(issue.ToString());
    }
    if (!world.FindFirst<AdsManager>()) {
        wl::GameObject* ads = world.CreateObject("AdsManager");
        ads->AddComponent<AdsManager>();
        ads->MarkSurvivesLoads();
    }
}

} // namespace wardlark
