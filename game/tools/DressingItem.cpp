#include "game/tools/DressingItem.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "game/level/LevelManager.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/TapingItem.h"

namespace wardlark {

WL_COMPONENT(DressingItem, 0) {
    t.Field("itemImageHolder", &DressingItem::itemImageHolder);
    t.Field("lastTwoItems", &DressingItem::lastTwoItems);
}

namespace {
constexpr std::string_view kDressingPlace = "DressingPlace";

bool IsFinished(const wl::GameObject& tool) {
    if (auto* hold = tool.GetComponent<HoldItemOverItem>())
        return hold->CheckIfAllItemsAreFinished();
    if (auto* tap = tool.GetComponent<TapingItem>()) return tap->CheckIfAllItemsAreFinished();
    return true;
}

// The tool's own animation controller: its hold component's, else its tap component's.
wl::Animator* ToolAnimator(const wl::GameObject& tool) {
    if (auto* hold = tool.GetComponent<HoldItemOverItem>()) return hold->anim.get();
    if (auto* tap = tool.GetComponent<TapingItem>()) return tap->anim.get();
    return nullptr;
}
} // namespace

bool DressingItem::CheckIfLastTwoItemsAreFinished() const {
    for (const auto& item : lastTwoItems)
        if (const wl::GameObject* tool = item.get(); tool && !IsFinished(*tool)) return false;
    return true;
}

void DressingItem::OnFirstFrame() {
    alreadyDressed = false;
    LevelManager* level = LevelManager::levelManager.get();
    wl::GameObject* holder = level ? level->characterHolder.get() : nullptr;
    wl::Transform* patient = holder ? holder->transform().GetChild(0) : nullptr;
    wl::Transform* body = patient ? patient->GetChild(0) : nullptr;
    characterAnimator = body ? body->gameObject().GetComponent<wl::Animator>() : nullptr;
    if (!characterAnimator)
        wl::Log::Errorf("{}: the level's characterHolder has no patient with an animation "
                        "controller on its first child",
                        DebugName());
}

void DressingItem::OnOverlapEnter(wl::GameObject& other) {
    if (other.name != kDressingPlace) return;
    if (!alreadyDressed && CheckIfLastTwoItemsAreFinished()) {
        if (wl::Animator* character = characterAnimator.get())
            character->Play("CharacterClothes");
        else
            wl::Log::Errorf("{}: no patient to dress", DebugName());
        alreadyDressed = true;
        LevelManager::allItemsDone = true;
        return;
    }
    // Show what is still missing.
    for (const auto& item : lastTwoItems) {
        const wl::GameObject* tool = item.get();
        if (!tool || IsFinished(*tool)) continue;
        if (wl::Animator* animator = ToolAnimator(*tool))
            animator->Play("ItemBlinking");
        else
            wl::Log::Errorf("{}: the unfinished tool '{}' has no animation controller to blink",
                            DebugName(), tool->Path());
    }
}

void DressingItem::OnOverlapExit(wl::GameObject& other) {
    if (other.name != kDressingPlace) return;
    for (const auto& item : lastTwoItems)
        if (const wl::GameObject* tool = item.get())
            if (wl::Animator* animator = ToolAnimator(*tool)) animator->Play(tool->name + "Idle");
}

} // namespace wardlark
