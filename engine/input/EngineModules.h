#pragma once
// The screen, physics, user-interface and input modules are created together,
// on first use, so that none of them is created later from inside a callback
// while the world is running the modules' frame hooks.
namespace wl {

class World;
class ScreenModule;
class PhysicsModule;
class UiModule;
class InputModule;

struct EngineModules {
    static void Ensure(World& world);
    static ScreenModule& Screen(World& world);
    static PhysicsModule& Physics(World& world);
    static UiModule& Ui(World& world);
    static InputModule& Input(World& world);
};

} // namespace wl
