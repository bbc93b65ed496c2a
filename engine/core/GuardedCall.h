#pragma once
// Calls one engine callback on a component; an exception from game code
// becomes one error line naming the callback and the component.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <exception>

namespace wl {

// Enabled, on an active object, and not waiting to be destroyed.
inline bool Live(const Component& c) {
    return c.isActiveAndEnabled() && c.gameObject().activeInHierarchy();
}

template <class F> void GuardedCall(const Component& c, const char* callback, F&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Errorf("{} in {}: {}", callback, c.DebugName(), e.what());
    } catch (...) {
        Log::Errorf("{} in {}: unknown error", callback, c.DebugName());
    }
}

// Calls `fn(component)` for every enabled component of `object` that `accept`s,
// in their order on the object. Components added meanwhile wait for the next
// event; the walk stops if the object goes away.
template <class Accept, class F>
void ForEachLiveComponent(GameObject& object, Accept&& accept, F&& fn) {
    const Ref<GameObject> keep(&object);
    const size_t count = object.components().size();
    for (size_t i = 0; i < count; ++i) {
        GameObject* o = keep.get();
        if (!o || i >= o->components().size()) return;
        Component* c = o->components()[i].get();
        if (Live(*c) && accept(*c)) fn(*c);
    }
}

} // namespace wl
