/*
 * Reads an animator's current state and builds controllers from plain state names by writing a
 * small JSON text for the engine's own parser. AddStates puts such a controller on a new animator,
 * which StateOf can then read.
 */
#include "Animation.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ControllerParser.h"
#include "engine/core/GameObject.h"

namespace wl::test {

std::string StateOf(const Animator* animator) {
    return animator ? animator->CurrentStateName() : "(no animator)";
}

std::string StateOf(const GameObject* object) {
    return StateOf(object ? object->GetComponent<Animator>() : nullptr);
}

std::shared_ptr<const AnimationController>
StatesController(const std::vector<std::string>& states) {
    // Needs at least one name, as front() of an empty list is undefined. Names go in unescaped.
    std::string text = "{\"defaultState\": \"" + states.front() + "\", \"states\": {";
    // The comma comes before every entry but the first.
    for (std::size_t i = 0; i < states.size(); ++i)
        text += (i ? ", \"" : "\"") + states[i] + "\": {\"clip\": {\"length\": 0.5}}";
    text += "}}";
    return ParseController("inline", "Inline", text).controller;
}

Animator* AddStates(GameObject* object, const std::vector<std::string>& states) {
    auto* animator = object->AddComponent<Animator>();
    animator->SetController(StatesController(states));
    return animator;
}

} // namespace wl::test
