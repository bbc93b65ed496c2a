#pragma once
// The error policy of the whole program, in one place:
//
// - A fault in the designer's data (a reference left empty that a step needs,
//   lists that do not line up, an index past the end) raises a ScriptError
//   where it is found, with a message that names what is wrong.
// - The boundary that called into game code (an engine callback, an event, a
//   bound operation, a step of a component) catches it with GuardedCall and
//   logs one error line naming the step and the component:
//   "<step> in <component>: <what>".
// - The game goes on: the failed step ends there, the effects before it stay,
//   and the next frame, event or call runs as usual. A fault inside a timed
//   sequence ends that sequence; the scheduler logs it the same way, naming
//   the sequence and its component.
//
// A step that runs at every physics update (an overlap staying) would repeat
// its fault fifty times a second; GuardedCallLogOnce logs such a fault once,
// and again only when a different fault comes.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <exception>
#include <string>
#include <string_view>

namespace wl {

// Enabled, on an active object, and not waiting to be destroyed.
inline bool Live(const Component& c) {
    return c.isActiveAndEnabled() && c.gameObject().activeInHierarchy();
}

// The error line of a guarded call; kept out of line so the guarded fast
// path stays small enough to be inlined into every callback loop.
[[gnu::cold]] void LogGuardedFault(const Component& c, std::string_view step,
                                   std::string_view what);

// Runs `fn`; an exception becomes one error line naming `step` and `c`.
// True when `fn` ran to its end. Nothing is allocated unless it fails.
template <class F> bool GuardedCall(const Component& c, std::string_view step, F&& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        LogGuardedFault(c, step, e.what());
    } catch (...) {
        LogGuardedFault(c, step, "unknown error");
    }
    return false;
}

// GuardedCall for a step that repeats every physics update: a fault is logged
// once, and again only when a different one comes; `lastFault` (kept by the
// component whose step it is) remembers the one logged last. Steps that run
// through in between, as for a second target under the tool, do not bring
// the same fault back.
template <class F>
bool GuardedCallLogOnce(const Component& c, std::string_view step, std::string& lastFault, F&& fn) {
    const auto report = [&](std::string_view what) {
        if (what == lastFault) return;
        lastFault.assign(what);
        LogGuardedFault(c, step, what);
    };
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        report(e.what());
    } catch (...) {
        report("unknown error");
    }
    return false;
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
