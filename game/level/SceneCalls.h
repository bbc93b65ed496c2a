#pragma once
// The level's calls on designer-set scene objects, each with one error line
// naming what is missing instead of a failed step, so a gap in the scene shows
// in the log while the level goes on.
#include "engine/core/Ref.h"

#include <string_view>

namespace wl {
class Animator;
class GameObject;
} // namespace wl

namespace wardlark {

// Plays `state` (layer 0, from its start) on `animator`.
void PlayState(wl::Animator* animator, std::string_view state, std::string_view what);
// Plays `state` on the animation controller of `object`.
void PlayStateOn(wl::GameObject* object, std::string_view state, std::string_view what);
// The animation controller on the first child of `object`; nullptr (logged) when missing.
wl::Animator* FirstChildAnimator(wl::GameObject* object, std::string_view what);
void SetActive(wl::GameObject* object, bool active, std::string_view what);
// Shows (alpha 1, interactable, blocks the pointer) or hides (alpha 0, neither)
// the visibility group of `object`.
void ShowGroup(wl::GameObject* object, bool visible, std::string_view what);
// Plays the particle effect of `object`.
void PlayParticles(wl::GameObject* object, std::string_view what);

} // namespace wardlark
