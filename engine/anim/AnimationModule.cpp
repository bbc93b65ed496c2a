/*
 * Advances the world's animators and particle effects once per frame and prepares them when a tree
 * is built. Both kinds sit in the same List template of plain pointers, which do not own their
 * items, so an item has to leave its list before it is destroyed. Animate raises walking_ for the
 * whole pass, which turns removals into null entries, and Compact closes the gaps at the end.
 */
#include "engine/anim/AnimationModule.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ControllerLibrary.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/core/GuardedCall.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>

namespace wl {

// The search keeps an item that is already listed from being advanced twice per frame.
template <class T> void AnimationModule::List<T>::Add(T& item) {
    if (std::find(items.begin(), items.end(), &item) == items.end()) items.push_back(&item);
}

// Erasing during a walk would shift later items down: if the item at index 2 removed itself, the
// one at 3 would move to 2 and be skipped. A null entry keeps the indexes fixed until Compact.
template <class T> void AnimationModule::List<T>::Remove(T& item, bool walking) {
    auto it = std::find(items.begin(), items.end(), &item);
    if (it == items.end()) return;
    if (walking) {
        *it = nullptr;
        holes = true;
    } else {
        items.erase(it);
    }
}

template <class T> void AnimationModule::List<T>::Compact() {
    if (!holes) return;
    items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
    holes = false;
}

template <class T> int AnimationModule::List<T>::Count() const {
    return static_cast<int>(std::count_if(items.begin(), items.end(), [](T* t) { return t; }));
}

AnimationModule::AnimationModule(World&) {}

namespace {
struct Found {
    std::size_t animators = 0, effects = 0;
};
// Goes down through the transform children without looking at active flags, so inactive objects
// are prepared too.
void PrepareTree(GameObject& object, Found& found) {
    for (const auto& c : object.components()) {
        if (auto* animator = ComponentCast<Animator>(*c)) {
            animator->PrepareBinding();
            ++found.animators;
        } else if (auto* effect = ComponentCast<ParticleEffect>(*c)) {
            effect->PrepareStorage();
            ++found.effects;
        }
    }
    for (Transform* child : object.transform().children())
        PrepareTree(child->gameObject(), found);
}
} // namespace

void AnimationModule::TreeBuilt(World&, GameObject& root) {
    if (!readingStarted_) {
        readingStarted_ = true;
        ControllerLibrary::ReadAllInBackground();
    }
    Found found;
    PrepareTree(root, found);
    // Room for every one of them to join the frame's lists.
    animators_.items.reserve(animators_.items.size() + found.animators);
    effects_.items.reserve(effects_.items.size() + found.effects);
}

void AnimationModule::Animate(World& world, float dt) {
    walking_ = true;
    const float realDt = world.time().unscaledDeltaTime;
    // Index walks: an animation event may enable more animators, which are appended.
    for (size_t i = 0; i < animators_.items.size(); ++i)
        if (Animator* a = animators_.items[i])
            GuardedCall(*a, "animation", [&] { a->Advance(a->unscaledTime ? realDt : dt); });
    // Runs after the animators, so an effect that an animation event adds to the list is already
    // simulated in this frame.
    for (size_t i = 0; i < effects_.items.size(); ++i)
        if (ParticleEffect* e = effects_.items[i]) e->Simulate(dt);
    walking_ = false;
    animators_.Compact();
    effects_.Compact();
}

void AnimationModule::Add(Animator& animator) {
    animators_.Add(animator);
}
void AnimationModule::Remove(Animator& animator) {
    animators_.Remove(animator, walking_);
}
void AnimationModule::Add(ParticleEffect& effect) {
    effects_.Add(effect);
}
void AnimationModule::Remove(ParticleEffect& effect) {
    effects_.Remove(effect, walking_);
}
int AnimationModule::AnimatorCount() const {
    return animators_.Count();
}
int AnimationModule::ParticleEffectCount() const {
    return effects_.Count();
}

} // namespace wl
