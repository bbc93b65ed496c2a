/*
 * Decides, when the tool touches the dressing place, whether the patient can be dressed or which
 * of the preceding tools must blink. The first frame finds the patient's animator, which the later
 * touch uses. The state of the tools is read only on entering the zone, so a tool finished during
 * the overlap counts from the next entry. A successful touch also sets the static
 * LevelManager::allItemsDone, which hold tools read when they are picked up.
 */
#include "game/tools/DressingItem.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "game/level/LevelManager.h"
#include "game/tools/ToolPieces.h"

namespace wardlark {

WL_COMPONENT(DressingItem, 0) {
    t.Field("itemImageHolder", &DressingItem::itemImageHolder);
    t.Field("lastTwoItems", &DressingItem::lastTwoItems);
}

namespace {
constexpr std::string_view kDressingPlace = "DressingPlace";

} // namespace

bool DressingItem::CheckIfLastTwoItemsAreFinished() const {
    for (const auto& item : lastTwoItems)
        if (const wl::GameObject* tool = item.get(); tool && !pieces::IsToolFinished(*tool))
            return false;
    return true;
}

void DressingItem::OnFirstFrame() {
    alreadyDressed = false;
    LevelManager* level = LevelManager::levelManager.get();
    wl::GameObject* holder = level ? level->characterHolder.get() : nullptr;
    // Each link of this chain may be null and passes the null on, so a level without a patient
    // ends in the single error below.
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
        // Set even when no animator was found, so a missing animation does not keep the level from
        // being done.
        alreadyDressed = true;
        LevelManager::allItemsDone = true;
        return;
    }
    // Show what is still missing.
    for (const auto& item : lastTwoItems) {
        const wl::GameObject* tool = item.get();
        if (!tool || pieces::IsToolFinished(*tool)) continue;
        if (wl::Animator* animator = pieces::ToolAnimator(*tool))
            pieces::Blink(animator);
        else
            wl::Log::Errorf("{}: the unfinished tool '{}' has no animation controller to blink",
                            DebugName(), tool->Path());
    }
}

// Ends the blinking by playing each tool's idle state, named after its object: a tool called
// "Comb" plays "CombIdle". Finished tools get it too.
void DressingItem::OnOverlapExit(wl::GameObject& other) {
    if (other.name != kDressingPlace) return;
    for (const auto& item : lastTwoItems)
        if (const wl::GameObject* tool = item.get())
            if (wl::Animator* animator = pieces::ToolAnimator(*tool))
                animator->Play(tool->name + "Idle");
}

} // namespace wardlark
