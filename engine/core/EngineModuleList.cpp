// The engine's modules, created with the world in frame order: within every
// phase of the frame their hooks run in this order.
#include "engine/anim/AnimationModule.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/World.h"
#include "engine/input/InputModule.h"
#include "engine/input/ScreenModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiModule.h"

#include <functional>

namespace wl {
namespace {
// The front end's drawing: after the layout is brought up to date in the
// rendering phase, before the after-render callbacks.
class RenderHook : public EngineModule {
public:
    explicit RenderHook(World&) {}
    std::function<void(World&)> draw;
    void Render(World& world) override {
        if (draw) draw(world);
    }
};
} // namespace

template <class M> M& World::AddEngineModule() {
    return static_cast<M&>(AddModule(detail::ModuleId<M>(), std::make_unique<M>(*this)));
}

void World::CreateEngineModules() {
    scenes_ = &AddEngineModule<SceneManager>(); // a load asked for in the last frame
    AddEngineModule<ScreenModule>();            // the window's size and the camera
    AddEngineModule<UiModule>();                // layout, before input is sampled and drawn
    AddEngineModule<PhysicsModule>();           // overlap zones, every physics step
    AddEngineModule<InputModule>();             // pointer and keys, then their routing
    AddEngineModule<AnimationModule>();         // controllers and particles
    AddEngineModule<AudioOutput>();             // after the animation events that play sounds
    AddEngineModule<RenderHook>();              // the front end's drawing
}

void World::SetRenderHook(std::function<void(World&)> draw) {
    Module<RenderHook>().draw = std::move(draw);
}

} // namespace wl
