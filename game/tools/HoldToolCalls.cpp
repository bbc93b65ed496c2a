/*
 * Looks up and drives optional scene objects, passing a null from one lookup through to the next
 * call, so a missing link ends the chain quietly with no error.
 */
#include "game/tools/HoldToolCalls.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleEffect.h"
#include "game/audio/SoundManager.h"

namespace wardlark::hold {

wl::GameObject* Child(wl::GameObject* object, std::string_view name) {
    wl::Transform* child = object ? object->transform().FindChild(name) : nullptr;
    return child ? &child->gameObject() : nullptr;
}

wl::Animator* FirstChildAnimator(wl::GameObject* object) {
    wl::Transform* first = object ? object->transform().GetChild(0) : nullptr;
    // Only the first child is examined: an animator on the second child or on the object itself is
    // not found.
    return first ? first->gameObject().GetComponent<wl::Animator>() : nullptr;
}

void Play(wl::Animator* animator, std::string_view state, float normalizedTime) {
    if (animator) animator->Play(state, 0, normalizedTime);
}

void SetActive(wl::GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

void ParticlesOf(wl::GameObject* object, bool play) {
    // Child accepts a null object, so no check is needed before this call.
    wl::GameObject* holder = Child(object, "ParticleHolder");
    auto* effect = holder ? holder->GetComponent<wl::ParticleEffect>() : nullptr;
    if (!effect) return;
    if (play)
        effect->Play();
    else
        effect->Stop();
}

void SmallParticlesOn(wl::GameObject* target) {
    // The sound does not depend on the target: with a null one it still plays, and only the
    // particles are skipped.
    SoundManager::PlaySound("SmallParticle");
    ParticlesOf(target, true);
}

} // namespace wardlark::hold
