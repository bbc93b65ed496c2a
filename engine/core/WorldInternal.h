#pragma once
// Private to the engine: what its own parts (transforms, scene loading and
// checking) do to the world beyond the game's reach. Game code uses World.h.
#include "engine/core/World.h"

#include <vector>

namespace wl {

struct WorldInternal {
    // The top-level objects, for re-parenting.
    static std::vector<Transform*>& Roots(World& world) { return world.roots_; }
    static void HierarchyChanged(World& world) {
        world.orderDirty_ = true;
        ++world.structureVersion_;
    }
    static void ApplyActivityChange(World& world, GameObject& object, bool wasActive) {
        world.ApplyActivityChange(object, wasActive);
    }
    // Removes every top-level object that is neither marked to survive loads nor
    // in `keep`, at once (scene loads).
    static void DestroyAllExcept(World& world, const std::vector<GameObject*>& keep) {
        world.DestroyAllExcept(keep);
    }
    static void NotifySceneLoaded(World& world, int sceneIndex) {
        world.NotifySceneLoaded(sceneIndex);
    }
};

} // namespace wl
