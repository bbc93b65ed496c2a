#include "engine/input/EngineModules.h"

#include "engine/core/World.h"
#include "engine/input/InputModule.h"
#include "engine/input/ScreenModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/ui/UiModule.h"

namespace wl {

void EngineModules::Ensure(World& world) {
    if (world.FindModule<InputModule>()) return;
    // Frame hooks run in this order: the layout before input is sampled, the
    // physics steps, then the pointer routing.
    world.Module<ScreenModule>();
    world.Module<UiModule>();
    world.Module<PhysicsModule>();
    world.Module<InputModule>();
}

ScreenModule& EngineModules::Screen(World& world) {
    Ensure(world);
    return world.Module<ScreenModule>();
}
PhysicsModule& EngineModules::Physics(World& world) {
    Ensure(world);
    return world.Module<PhysicsModule>();
}
UiModule& EngineModules::Ui(World& world) {
    Ensure(world);
    return world.Module<UiModule>();
}
InputModule& EngineModules::Input(World& world) {
    Ensure(world);
    return world.Module<InputModule>();
}

} // namespace wl
