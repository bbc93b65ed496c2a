#pragma once
// A component is a piece of behaviour attached to a scene object. The engine
// calls its callbacks in a fixed, documented order (see World.h).
//
// This header stays light: it is in every component. Registering a class
// (WL_COMPONENT) needs engine/core/ComponentRegistry.h, declaring its fields
// engine/core/ComponentFields.h.
#include "engine/core/Assets.h"
#include "engine/core/ComponentKind.h"
#include "engine/core/OpArg.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace wl {

class GameObject;
class Transform;
class World;
struct ComponentType;
struct PointerEvent;
class Component;

namespace detail {
std::size_t NextCastId();
std::size_t CastIdCount(); // how many cast ids were handed out
template <class T> std::size_t CastId() {
    static const std::size_t id = NextCastId();
    return id;
}
// `cast` applied to `c`, remembered per component type: the answer, and where
// the T part lies, are the same for every component of one type.
void* CachedCast(Component& c, std::size_t castId, void* (*cast)(Component&));
} // namespace detail

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;
    const ComponentType& type() const { return *type_; }
    // Whether this component is of an engine kind (ComponentKind.h).
    bool HasKind(ComponentKind kind) const {
        return (kinds_ & static_cast<std::uint32_t>(kind)) != 0;
    }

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
    bool StartSequence(Sequence sequence, std::string_view name = {});
    // Starts the sequence returned by the bound operation `name`, under that name.
    bool StartSequence(std::string_view name, const OpArg& arg = {});
    void StopAllSequences();
    void StopSequence(std::string_view name);
    int RunningSequenceCount() const;

    // Calls the bound operation `name` with `arg`; a returned sequence is started.
    // Returns false when the component has no such operation.
    bool Invoke(std::string_view name, const OpArg& arg = {});

    std::string DebugName() const; // "Type on 'Path/To/Object'"

protected:
    void AddKind(ComponentKind kind) { kinds_ |= static_cast<std::uint32_t>(kind); }

private:
    friend class GameObject;
    friend class World;
    friend void* detail::CachedCast(Component&, std::size_t, void* (*)(Component&));
    GameObject* owner_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;    // OnEnable delivered and not yet OnDisable
    bool started_ = false; // OnFirstFrame delivered
    std::uint32_t kinds_ = 0;
};

// `c` as a T, or nullptr: by the kind bit when T declares one, else by the
// component type's remembered answer (the C++ runtime is asked once per type).
template <class T> T* ComponentCast(Component& c) {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, Component>) {
        return &c;
    } else if constexpr (KindOf<U>::value != ComponentKind::None) {
        return c.HasKind(KindOf<U>::value) ? static_cast<U*>(&c) : nullptr;
    } else {
        void* p = detail::CachedCast(c, detail::CastId<U>(),
                                     [](Component& x) -> void* { return dynamic_cast<U*>(&x); });
        return static_cast<U*>(p);
    }
}

} // namespace wl
