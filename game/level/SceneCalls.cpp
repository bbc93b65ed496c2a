/*
 * Carries out small actions on scene objects that may be absent: playing animations and particles,
 * switching objects and showing groups. Each function follows the chain from object to component,
 * and at a missing link logs one error with the caller's `what` and returns. PlayStateOn leaves
 * that check and the playing to PlayState, and FirstChildAnimator hands its result back for the
 * caller to use.
 */
#include "game/level/SceneCalls.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"

namespace wardlark {

void PlayState(wl::Animator* animator, std::string_view state, std::string_view what) {
    if (!animator) {
        wl::Log::Errorf("{} has no animation controller to play \"{}\"", what, state);
        return;
    }
    animator->Play(state);
}

void PlayStateOn(wl::GameObject* object, std::string_view state, std::string_view what) {
    // A missing object and a missing Animator both arrive as null, so PlayState logs the same
    // error for either.
    PlayState(object ? object->GetComponent<wl::Animator>() : nullptr, state, what);
}

wl::Animator* FirstChildAnimator(wl::GameObject* object, std::string_view what) {
    // Only the child at index 0 is looked at, so the order of the children in the scene matters.
    wl::Transform* child = object ? object->transform().GetChild(0) : nullptr;
    wl::Animator* animator = child ? child->gameObject().GetComponent<wl::Animator>() : nullptr;
    if (!animator) wl::Log::Errorf("{} has no first child with an animation controller", what);
    return animator;
}

void SetActive(wl::GameObject* object, bool active, std::string_view what) {
    if (!object) {
        wl::Log::Errorf("{} is not set", what);
        return;
    }
    object->SetActive(active);
}

void ShowGroup(wl::GameObject* object, bool visible, std::string_view what) {
    auto* group = object ? object->GetComponent<wl::CanvasGroup>() : nullptr;
    if (!group) {
        wl::Log::Errorf("{} has no visibility group", what);
        return;
    }
    // All three change together, as a group with alpha 0 alone could still take presses.
    group->alpha = visible ? 1.0f : 0.0f;
    group->interactable = visible;
    group->blocksRaycasts = visible;
}

void PlayParticles(wl::GameObject* object, std::string_view what) {
    auto* effect = object ? object->GetComponent<wl::ParticleEffect>() : nullptr;
    if (!effect) {
        wl::Log::Errorf("{} has no particle effect", what);
        return;
    }
    effect->Play();
}

} // namespace wardlark
