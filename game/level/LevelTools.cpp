/*
 * Answers questions about a tool object by looking at its components, so a tool's kind is never
 * stored. KindOf, DoneMarkFieldOf and TargetCandidatesOf each look for HoldItemOverItem first and
 * TapingItem second; changing that order in one alone would pair a tool that has both with the
 * wrong mark or targets.
 */
#include "game/level/LevelTools.h"

#include "engine/core/GameObject.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/TapingItem.h"

namespace wardlark {

ToolKind KindOf(const wl::GameObject* tool) {
    if (!tool) return ToolKind::Neither;
    if (tool->GetComponent<HoldItemOverItem>()) return ToolKind::Hold;
    if (tool->GetComponent<TapingItem>()) return ToolKind::Tap;
    return ToolKind::Neither;
}

// Returns the address of the component's own field, so a caller can replace the mark through it.
wl::Ref<wl::GameObject>* DoneMarkFieldOf(wl::GameObject& tool) {
    if (auto* hold = tool.GetComponent<HoldItemOverItem>())
        return &hold->finishedUsingItemMarkHolder;
    if (auto* tap = tool.GetComponent<TapingItem>()) return &tap->finishedUsingItemMarkHolder;
    return nullptr;
}

const std::vector<wl::Ref<wl::GameObject>>* TargetCandidatesOf(const wl::GameObject& tool) {
    if (auto* hold = tool.GetComponent<HoldItemOverItem>()) return &hold->allTargetItems;
    if (auto* tap = tool.GetComponent<TapingItem>()) return &tap->allTargetItems;
    return nullptr;
}

void PlaceDoneMarkBeside(wl::GameObject& mark, const wl::GameObject& tool) {
    mark.transform().localPosition = {tool.transform().localPosition.x + kDoneMarkOffsetX,
                                      kDoneMarkY, 0};
}

} // namespace wardlark
