#pragma once
// An engine module (scenes, screen, user interface, physics, input, animation,
// audio, the front end's drawing) hooks into the phases of the frame. The world
// creates the engine's modules when it is made, in frame order (see
// EngineModuleList.cpp), so every phase runs its modules in one fixed order.
namespace wl {

class World;
class GameObject;

class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void ApplySceneLoad(World&) {} // the load asked for in the previous frame
    virtual void SampleInput(World&) {}
    virtual void FixedStep(World&, float /*dt*/) {}
    virtual void DispatchInput(World&) {}
    virtual void Animate(World&, float /*dt*/) {}
    virtual void Render(World&) {}
    virtual void SceneLoaded(World&, int /*sceneIndex*/) {}
    // A tree was built (a scene loaded, a copy made) and is about to get its
    // creation callbacks: a chance to bring derived state (layout) up to date.
    virtual void TreeBuilt(World&, GameObject& /*root*/) {}
    // An object is about to be removed for good (end of frame or scene load).
    virtual void ObjectRemoved(World&, GameObject&) {}
};

} // namespace wl
