#pragma once
// What the level controller needs to know of a tool object: its kind (a hold
// tool, a tap tool or neither) and its done mark.
#include "engine/core/Ref.h"
#include "game/level/PhaseLayout.h"

#include <vector>

namespace wl {
class GameObject;
}

namespace wardlark {

// Hold when the object has a HoldItemOverItem (also with a TapingItem), Tap
// when it has only a TapingItem, Neither otherwise (and for no object).
ToolKind KindOf(const wl::GameObject* tool);

// The done-mark field of the tool's driving component; nullptr for Neither.
wl::Ref<wl::GameObject>* DoneMarkFieldOf(wl::GameObject& tool);

// The candidate targets of the tool's driving component; nullptr for Neither.
const std::vector<wl::Ref<wl::GameObject>>* TargetCandidatesOf(const wl::GameObject& tool);

// Puts a done mark in its place beside `tool`: (tool's local x + 45, -635, 0).
void PlaceDoneMarkBeside(wl::GameObject& mark, const wl::GameObject& tool);

} // namespace wardlark
