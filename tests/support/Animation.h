#pragma once
// Animator states as a test reads and sets them up.
#include <memory>
#include <string>
#include <vector>

namespace wl {
class Animator;
struct AnimationController;
class GameObject;
} // namespace wl

namespace wl::test {

// The animator's current state, or "(no animator)".
std::string StateOf(const Animator* animator);
// The current state of the object's animator, or "(no animator)" (also for no object).
std::string StateOf(const GameObject* object);

// A controller of short clips without tracks, one state per name (the first
// is the default), so a test sees which state was played.
std::shared_ptr<const AnimationController> StatesController(const std::vector<std::string>& states);
// Adds an animator with such a controller to `object`.
Animator* AddStates(GameObject* object, const std::vector<std::string>& states);

} // namespace wl::test
