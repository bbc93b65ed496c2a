#pragma once
// A component is a piece of behaviour attached to a scene object. The engine
// calls its callbacks in a fixed, documented order (see World.h).
//
// This header stays light: it is in every component. Registering a class
// (WL_COMPONENT) needs engine/core/ComponentRegistry.h, declaring its fields
// engine/core/ComponentFields.h.
#include "engine/core/Assets.h"
#include "engine/core/OpArg.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

#include <string>
#include <string_view>

namespace wl {

class GameObject;
class Transform;
class World;
struct ComponentType;
struct PointerEvent;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;
    const ComponentType& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and not being destroyed.
    bool isActiveAndEnabled() const;

    template <class T> T* GetComponent() const;

    // ---- callbacks (all optional) ----
    virtual void OnCreate() {}     // first activation of the object
    virtual void OnEnable() {}     // becomes enabled and active
    virtual void OnFirstFrame() {} // before the first OnFrame
    virtual void OnFrame() {}      // every frame
    virtual void OnAfterFrame() {} // after every frame's update
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnAppPause(bool /*paused*/) {}
    virtual void OnQuit() {}
    virtual void OnAfterRender() {}
    virtual void OnSceneLoaded(int /*sceneIndex*/) {}
    // Overlap zones on this object meeting the zone of `other`.
    virtual void OnOverlapEnter(GameObject& /*other*/) {}
    virtual void OnOverlapStay(GameObject& /*other*/) {}
    virtual void OnOverlapExit(GameObject& /*other*/) {}
    // Pointer events routed to this object (see engine/input).
    virtual bool HandlesPointer() const { return false; }
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual bool HandlesDrag() const { return false; }
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}

    // ---- timed sequences ----
    // Starts `sequence` (its first segment runs inside this call). Refused with
    // an error line when the object is not active. Returns false when refused.
    bool StartSequence(Sequence sequence, std::string name = {});
    // Starts the sequence returned by the bound operation `name`, under that name.
    bool StartSequence(std::string_view name, const OpArg& arg = {});
    void StopAllSequences();
    void StopSequence(std::string_view name);
    int RunningSequenceCount() const;

    // Calls the bound operation `name` with `arg`; a returned sequence is started.
    // Returns false when the component has no such operation.
    bool Invoke(std::string_view name, const OpArg& arg = {});

    std::string DebugName() const; // "Type on 'Path/To/Object'"

private:
    friend class GameObject;
    friend class World;
    GameObject* owner_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;    // OnEnable delivered and not yet OnDisable
    bool started_ = false; // OnFirstFrame delivered
};

} // namespace wl
