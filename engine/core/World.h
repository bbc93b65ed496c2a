#pragma once
// The world owns every scene object, the clocks, the random source, the timed
// sequences, the engine modules and the scenes, and runs the frame.
//
// Frame order (World::Step):
//   1. apply a scene load asked for in the previous frame (modules: ApplySceneLoad)
//   2. advance the clocks
//   3. sample input                          (modules: SampleInput)
//   4. first-frame callbacks that are due    (OnFirstFrame)
//   5. the physics steps due by the scaled clock (modules: FixedStep; overlaps, then callbacks)
//   6. pointer events                        (modules: DispatchInput)
//   7. every-frame callbacks                 (OnFrame)
//   8. sequences waiting on time, the next frame or a condition
//   9. animation controllers and particles   (modules: Animate)
//  10. after-update callbacks                (OnAfterFrame)
//  11. deferred destruction
//  12. rendering, then after-render callbacks (modules: Render, the front
//      end's render hook last; OnAfterRender)
//  13. sequences waiting on the end of the frame
//
// Within a phase the modules run in the order of EngineModuleList.cpp.
// Callbacks run in execution order: class priority (lower first), then the
// hierarchy in pre-order, then the component's place on its object.
#include "engine/core/EngineModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Sequence.h"
#include "engine/core/Time.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wl {

class SceneManager;
class SequenceScheduler;

namespace detail {
// A small number per module type, the same in every world, so that finding a
// module is one index (sounds and zones find theirs on every call).
std::size_t NextModuleId();
template <class M> std::size_t ModuleId() {
    static const std::size_t id = NextModuleId();
    return id;
}
} // namespace detail

enum class FramePhase {
    Idle,
    LoadScene,
    AdvanceTime,
    SampleInput,
    FirstFrame,
    Physics,
    Pointer,
    Frame,
    Sequences,
    Animate,
    AfterFrame,
    Destroy,
    Render,
    EndOfFrame
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world that static game operations (finding objects, playing sounds)
    // use. The most recently created world is current until it is destroyed.
    static World* Current();
    void MakeCurrent();

    // ---- objects ----
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Removal happens at the end of the frame's update phase; from now on the
    // object and everything below it receive no callbacks.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Removes an object and its subtree at once, with their destruction
    // callbacks (loaders discarding a failed build, set-up before a run,
    // teardown). Frames use Destroy().
    void DestroyNow(GameObject& object) { RemoveNow(object); }
    // Copies `source` with its subtree; references inside the copy point into
    // the copy. An active copy's creation and enable callbacks run in the call.
    GameObject* Instantiate(const GameObject& source, GameObject* parent = nullptr);
    GameObject* Instantiate(const GameObject& source, const Vec3& worldPosition,
                            float worldRotation, GameObject* parent = nullptr);

    // Lookup over every loaded object (inactive ones too; an active match wins).
    GameObject* Find(std::string_view name) const;
    // "A/B/C": A at any depth, B a child of A, C a child of B.
    GameObject* FindPath(std::string_view path) const;
    template <class T> T* FindFirst() const; // active objects first, then inactive
    template <class T> std::vector<T*> FindAll(bool includeInactive = false) const;
    // Every live object in hierarchy pre-order.
    void ForEachObject(const std::function<void(GameObject&)>& fn) const;
    // The same walk for a callable `fn(GameObject&)` returning true to stop
    // early (no function object, nothing allocated).
    template <class F> bool Walk(F&& fn) const;

    const std::vector<Transform*>& Roots() const { return roots_; }
    // Counts the changes of the tree's shape: objects made, re-parented,
    // re-ordered, activated or deactivated, destroyed; components added,
    // enabled, disabled or removed. What is derived from the tree (the layout's
    // list of live objects, the drawing order) is rebuilt when it moved on.
    // Numbers are never shared between worlds.
    std::uint64_t structureVersion() const { return structureVersion_; }

    // ---- clocks, random ----
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    // The delta of one headless frame (1/60 s by default).
    void SetFrameDelta(float seconds) { frameDelta_ = seconds; }
    float FrameDelta() const { return frameDelta_; }

    // ---- running ----
    void Step();            // one frame of FrameDelta()
    void Step(float delta); // one frame of `delta` seconds (clamped)
    void StepFrames(int frames);
    void StepSeconds(double seconds); // frames until the scaled clock advanced this far
    FramePhase phase() const { return phase_; }
    void SendAppPause(bool paused);
    void SendQuit();
    int SequenceCount() const;                                  // sequences running in this world
    std::size_t ObjectCount() const { return objects_.size(); } // alive or waiting to go

    // ---- modules and scenes ----
    // The engine's modules exist from the world's creation, in frame order:
    // scenes, screen, user interface, physics, input, animation, audio, and the
    // front end's render hook. A module of any other type is added after them
    // on its first use.
    template <class M> M& Module();
    template <class M> M* FindModule() const;
    SceneManager& scenes() { return *scenes_; }
    // What the front end draws in the rendering phase (after the layout, before
    // the after-render callbacks); replaces the hook set before.
    void SetRenderHook(std::function<void(World&)> draw);

    // ---- building (scene loading, copying) ----
    // While building, new objects and components get no callbacks; EndBuild
    // activates the built trees in execution order.
    void BeginBuild();
    void EndBuild(const std::vector<GameObject*>& roots);
    bool building() const { return building_ > 0; }

private:
    // The engine's own parts reach the rest through WorldInternal.h.
    friend class GameObject;
    friend class Component;
    friend struct WorldInternal;
    void ApplyActivityChange(GameObject& object, bool wasActiveInHierarchy);
    bool StartSequence(Component& owner, Sequence sequence, std::string_view name);
    void StopSequences(const Component& owner, std::optional<std::string_view> name);
    int CountSequences(const Component& owner) const;
    void DestroyAllExcept(const std::vector<GameObject*>& keep);
    void NotifySceneLoaded(int sceneIndex);
    void ComponentAttached(Component& c);
    void Enable(Component& c);
    void Disable(Component& c);
    void Activate(std::vector<Component*>& components);
    // Working lists of one activation change, one set per nesting level (a
    // callback may activate more), kept so activating allocates nothing.
    struct ActivationLists {
        std::vector<GameObject*> subtree;
        std::vector<Component*> components;
        std::vector<std::pair<int, std::uint32_t>> keys; // priority, place
        std::vector<Ref<Component>> refs;
    };
    ActivationLists& AcquireLists();
    void ReleaseLists() { --listsInUse_; }
    void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) const;
    void RefreshActive(GameObject& object);
    const std::vector<Component*>& ExecutionOrder();
    void SnapshotOrder();
    // The snapshot for the every-frame and after-update callbacks: only the
    // components that are live or have started. No other can be called in
    // those phases (first frames run before them), so the result is the same.
    void SnapshotStarted();
    void RunFirstFrames();
    void FlushDestroyed();
    void RemoveNow(GameObject& object);
    EngineModule* FindModuleById(std::size_t id) const;
    EngineModule& AddModule(std::size_t id, std::unique_ptr<EngineModule> module);
    void CreateEngineModules(); // the list, in frame order: EngineModuleList.cpp
    template <class M> M& AddEngineModule();

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Transform*> roots_;
    std::vector<Ref<GameObject>> pendingDestroy_;
    std::vector<Ref<Component>> pendingComponentDestroy_;
    std::vector<Ref<GameObject>> flushObjects_; // FlushDestroyed's kept lists
    std::vector<Ref<Component>> flushComponents_;
    bool flushing_ = false;
    std::vector<Component*> order_;
    struct OrderKey {
        int priority;
        std::uint32_t place; // in the hierarchy walk
        Component* component;
    };
    std::vector<OrderKey> orderKeys_; // kept, so re-ordering allocates nothing
    std::vector<std::unique_ptr<ActivationLists>> lists_;
    std::size_t listsInUse_ = 0;
    std::vector<Component*> snapshot_;
    std::vector<Component*> started_; // ExecutionOrder() filtered as SnapshotStarted says
    bool startedDirty_ = true;        // a component enabled, disabled or started since
    bool orderDirty_ = true;
    std::uint64_t structureVersion_ = 0;
    int pendingFirstFrames_ = 0;

    std::unique_ptr<SequenceScheduler> sequences_;

    std::vector<std::unique_ptr<EngineModule>> modules_; // in frame order
    std::vector<EngineModule*> moduleById_;              // by detail::ModuleId<M>()
    SceneManager* scenes_ = nullptr;                     // one of the modules

    Time time_;
    double fixedClock_ = 0;
    float frameDelta_ = 1.0f / 60.0f;
    Random random_;
    FramePhase phase_ = FramePhase::Idle;
    int building_ = 0;
    World* previousCurrent_ = nullptr;
};

// ---- templates ----

namespace detail {
template <class F> bool WalkFrom(Transform* t, F& fn) {
    GameObject& o = t->gameObject();
    if (o.pendingDestroy()) return false;
    if (fn(o)) return true;
    // Index loop: `fn` may add children (they are visited too).
    const auto& kids = t->children();
    for (size_t i = 0; i < kids.size(); ++i)
        if (WalkFrom(kids[i], fn)) return true;
    return false;
}
} // namespace detail

template <class F> bool World::Walk(F&& fn) const {
    for (size_t i = 0; i < roots_.size(); ++i)
        if (detail::WalkFrom(roots_[i], fn)) return true;
    return false;
}

template <class T> T* World::FindFirst() const {
    T* inactive = nullptr;
    T* found = nullptr;
    Walk([&](GameObject& o) {
        if (T* t = o.GetComponent<T>()) {
            if (o.activeInHierarchy()) {
                found = t;
                return true;
            }
            if (!inactive) inactive = t;
        }
        return false;
    });
    return found ? found : inactive;
}

template <class T> std::vector<T*> World::FindAll(bool includeInactive) const {
    std::vector<T*> out;
    Walk([&](GameObject& o) {
        if (!includeInactive && !o.activeInHierarchy()) return false;
        for (const auto& c : o.components())
            if (T* t = ComponentCast<T>(*c)) out.push_back(t);
        return false;
    });
    return out;
}

template <class M> M& World::Module() {
    const std::size_t id = detail::ModuleId<M>();
    if (EngineModule* m = FindModuleById(id)) return static_cast<M&>(*m);
    return static_cast<M&>(AddModule(id, std::make_unique<M>(*this)));
}

template <class M> M* World::FindModule() const {
    return static_cast<M*>(FindModuleById(detail::ModuleId<M>()));
}

} // namespace wl
