// The hold-over-target tool over its targets: entering, staying and leaving a
// target's zone, the progress of the treatment at every physics step, the
// finished target and the finished tool, and the sub-tools of a panel.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/GuardedCall.h"
#include "engine/core/JoinedName.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "game/audio/SoundManager.h"
#include "game/level/LevelManager.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/ToolPieces.h"

#include <fmt/format.h>

namespace wardlark {

namespace {
// A rubbing tool advances only while the pointer moves right or up by more than this.
constexpr float kRubThreshold = 0.02f;
// The fade stops near half opacity, the shrink at about a third of the size.
constexpr float kFadeFloor = 0.5f;
constexpr float kShrinkFloor = 0.3f;

bool Rubbing() {
    return wl::Input::GetAxis("Mouse X") > kRubThreshold ||
           wl::Input::GetAxis("Mouse Y") > kRubThreshold;
}

HoldItemOverItem& ParentToolOf(const HoldItemOverItem& subTool) {
    wl::GameObject* parent = subTool.parentItem.get();
    if (!parent) throw wl::ScriptError("a sub-tool without a parent tool (parentItem is not set)");
    auto* tool = parent->GetComponent<HoldItemOverItem>();
    if (!tool)
        throw wl::ScriptError(
            fmt::format("the parent tool '{}' has no HoldItemOverItem", parent->Path()));
    return *tool;
}
} // namespace

// ---------------------------------------------------------------- zone events

void HoldItemOverItem::OnOverlapEnter(wl::GameObject& other) {
    wl::GuardedCall(*this, "target entered", [&] { Enter(other); });
}

void HoldItemOverItem::OnOverlapStay(wl::GameObject& other) {
    // Stay comes at every physics step: a fault is reported once, not 50 times a second.
    wl::GuardedCallLogOnce(*this, "target staying", lastStayFault_, [&] { Stay(other); });
}

void HoldItemOverItem::OnOverlapExit(wl::GameObject& other) {
    wl::GuardedCall(*this, "target left", [&] { Exit(other); });
}

// A dependent tool works a spot only once its lead has finished it; until
// then the lead blinks to show what comes first.
bool HoldItemOverItem::LeadLetsThrough(wl::GameObject& target) {
    if (!itemNeedsToBeDoneBeforeThisOne || CheckIfNeededItemIsFinishedForCurrentObject(&target))
        return true;
    pieces::Blink(itemThatNeedToBeDone->anim.get());
    return false;
}

void HoldItemOverItem::Enter(wl::GameObject& target) {
    const ItemDragScript* drag = Drag();
    if (!drag || !drag->isHoldingItem) return;
    const int i = IndexOfTarget(&target);
    if (i < 0) return;
    target.transform().SetAsLastSibling(); // drawn on top
    if (!LeadLetsThrough(target)) return;
    activeGameobject = &target;
    reachedTarget_ = &target;
    if (itemParticlePlayWhenOverItem && !Finished(i)) pieces::PlayParticlesOf(&gameObject());
    if (justDragToAppropriatePlace) {
        JustDragStep(i);
        ReopenPopup(i);
    }
    if (!Finished(i) && itemAnimatedWhenOverItem && !goesToAppropriatePositionAndAnimate)
        pieces::Play(anim.get(), animationName);
}

void HoldItemOverItem::Stay(wl::GameObject& target) {
    const ItemDragScript* drag = Drag();
    if (!drag || !drag->isHoldingItem || justDragToAppropriatePlace) return;
    if (rub && !Rubbing()) return;
    const int i = IndexOfTarget(&target);
    if (i < 0) return;
    if (!LeadLetsThrough(target)) return;
    if (Finished(i)) return;
    Progress(i);
    if (soundNeedsToPlayWhenOnTarget && !Finished(i) && !SoundManager::IsSoundPlaying(soundName))
        SoundManager::PlaySound(soundName);
}

void HoldItemOverItem::Exit(wl::GameObject& target) {
    if (IndexOfTarget(&target) < 0) return;
    if (itemAnimatedWhenOverItem && !goesToAppropriatePositionAndAnimate) {
        PlayToolIdle();
        activeGameobject.reset();
    }
    if (itemNeedsToBeDoneBeforeThisOne) {
        const HoldItemOverItem* lead = itemThatNeedToBeDone.get();
        if (!lead)
            throw wl::ScriptError(
                "itemNeedsToBeDoneBeforeThisOne is set but itemThatNeedToBeDone is empty");
        if (wl::Animator* leadAnim = lead->anim.get())
            leadAnim->Play(wl::JoinedName(lead->gameObject().name, "Idle"));
    }
    if (soundNeedsToPlayWhenOnTarget && SoundManager::IsSoundPlaying(soundName))
        SoundManager::StopSound(soundName);
    if (itemParticlePlayWhenOverItem) pieces::StopParticlesOf(&gameObject());
}

// ---------------------------------------------------------------- progress

// One physics step of treatment on target i.
void HoldItemOverItem::Progress(int i) {
    const float step = itemsProgressSpeed * world().time().fixedDeltaTime;
    float& left = wl::At(progressTimeByItem, i, "progressTimeByItem");
    left -= step;
    if (fadeout) {
        wl::Image& picture = *wl::At(fadeoutImages, i, "fadeoutImages");
        if (picture.color.a >= kFadeFloor) picture.color.a -= step / progressTime;
    }
    if (scale) {
        wl::Vec3& size = wl::At(fadeoutImages, i, "fadeoutImages")->transform().localScale;
        if (size.x >= kShrinkFloor) {
            size.x -= step / progressTime;
            size.y -= step / progressTime;
        }
    }
    if (left <= 0) FinishTarget(i);
}

void HoldItemOverItem::FinishTarget(int i) {
    Finished(i); // checks the index
    itemsDone[static_cast<std::size_t>(i)] = true;
    if (!indicatorImagesObjects.empty())
        pieces::SetActive(wl::At(indicatorImagesObjects, i, "indicatorImagesObjects").get(), false);
    if (itemAnimatedWhenOverItem) PlayToolIdle();
    if (fadeout || scale) {
        wl::Image& picture = *wl::At(fadeoutImages, i, "fadeoutImages");
        if (scale) picture.transform().localScale = {1, 1, 1};
        picture.color.a = 0;
    }
    wl::GameObject* target = wl::At(targetItems, i, "targetItems").get();
    if (playFinishedItemUsingParticle) pieces::SmallParticlesOn(target);
    if (soundNeedsToPlayWhenOnTarget) SoundManager::StopSound(soundName);
    if (hideTargetGraphics) pieces::HideTargetPicture(target);
    if (itemParticlePlayWhenOverItem) pieces::StopParticlesOf(&gameObject());
    if (CheckIfAllItemsAreFinished()) ToolFinishedEffects();
}

// ---------------------------------------------------------------- finished tool

void HoldItemOverItem::ToolFinishedEffects() {
    pieces::PlayCheckIcon(Parts(), "CheckIconFinished");
    StopHoldingItem();
    pieces::PlayDoneMark(Parts(), "ItemDoneAnimation");
    if (subItem)
        CountSubItem();
    else
        LevelManager::ReportToolFinished(*this);
}

// A sub-tool finishes its parent's target once all sub-tools of its panel are
// finished; the parent counts for the phase once all its targets are.
void HoldItemOverItem::CountSubItem() {
    HoldItemOverItem& parent = ParentToolOf(*this);
    if (CheckIfAllSubitemsAreDone()) {
        parent.Finished(subItemIndex); // checks the index
        parent.itemsDone[static_cast<std::size_t>(subItemIndex)] = true;
        if (parent.CheckIfAllItemsAreFinished()) {
            pieces::PlayDoneMark(parent.Parts(), "ItemDoneAnimation");
            LevelManager::ReportToolFinished(parent);
            return;
        }
    }
    if (LevelManager* level = LevelManager::levelManager.get();
        level && level->CheckIfPhaseIsFinished())
        level->PhaseFinishedEffects();
}

bool HoldItemOverItem::CheckIfAllSubitemsAreDone() {
    bool allDone = false;
    wl::GuardedCall(*this, "CheckIfAllSubitemsAreDone", [&] {
        HoldItemOverItem& parent = ParentToolOf(*this);
        // The parent's target of the panel, remembered when the panel opened:
        // the parent has glided home since, and its zone exit may have cleared
        // its activeGameobject.
        const int index = parent.ReachedTargetIndex();
        if (index < 0)
            throw wl::ScriptError(fmt::format("the parent tool '{}' has not reached a target",
                                              parent.gameObject().Path()));
        subItemIndex = index;
        wl::Transform* holder = transform().parent();
        if (holder) {
            for (wl::Transform* child : holder->children())
                if (auto* sibling = child->gameObject().GetComponent<HoldItemOverItem>())
                    if (!sibling->CheckIfAllItemsAreFinished()) return;
        } else if (!CheckIfAllItemsAreFinished()) {
            return;
        }
        SoundManager::PlaySound("BigParticle");
        if (LevelManager* level = LevelManager::levelManager.get())
            level->PlaySuccessParticles();
        else
            wl::Log::Errorf("{}: no level controller is registered for the success particles",
                            DebugName());
        wl::Transform* panel = holder ? holder->parent() : nullptr;
        wl::Transform* buttons = panel ? panel->FindChild("Button") : nullptr;
        wl::Transform* continueButton = buttons ? buttons->GetChild(1) : nullptr;
        if (!continueButton)
            throw wl::ScriptError(fmt::format(
                "the panel '{}' has no child \"Button\" with a second child (the continue button)",
                panel ? panel->gameObject().Path() : std::string("(none)")));
        continueButton->gameObject().SetActive(true);
        allDone = true;
    });
    return allDone;
}

} // namespace wardlark
