#pragma once
// Small calls the hold-over-target tool makes on designer-set objects and
// lists: null-safe, so an optional object that is not set is simply skipped,
// and checked, so a list that does not line up raises a ScriptError that the
// tool turns into one error line.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/ScriptError.h"

#include <string_view>
#include <vector>

namespace wl {
class Animator;
}

namespace wardlark::hold {

// Runs `fn`; an exception ends it with one error line "<component>: <step>: <what>".
template <class F> bool Guarded(const wl::Component& c, std::string_view step, F&& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        wl::Log::Errorf("{}: {}: {}", c.DebugName(), step, e.what());
    }
    return false;
}

// The direct child of that name; nullptr when `object` is null or has none.
wl::GameObject* Child(wl::GameObject* object, std::string_view name);
// The animation controller on the first child of `object`, or nullptr.
wl::Animator* FirstChildAnimator(wl::GameObject* object);
// Plays `state` (layer 0) when there is an animator.
void Play(wl::Animator* animator, std::string_view state, float normalizedTime = 0);
void SetActive(wl::GameObject* object, bool active);
// Plays or stops the particle effect of the child "ParticleHolder".
void ParticlesOf(wl::GameObject* object, bool play);
// Plays "SmallParticle" and the particles of the target's "ParticleHolder".
void SmallParticlesOn(wl::GameObject* target);

template <class T> int IndexOf(const std::vector<wl::Ref<T>>& list, const T* item) {
    if (!item) return -1;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == item) return static_cast<int>(i);
    return -1;
}

// Moves element i of `from` to the end of `to`; `what` names `from` in the error.
template <class T>
void MoveElement(std::vector<wl::Ref<T>>& from, int i, std::vector<wl::Ref<T>>& to,
                 std::string_view what) {
    to.push_back(wl::At(from, i, what));
    from.erase(from.begin() + i);
}

} // namespace wardlark::hold
