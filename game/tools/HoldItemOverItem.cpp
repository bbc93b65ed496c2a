// The hold-over-target tool: its field table, set-up (the random picks and the
// dependent tool's filling), picking up and letting go, and the small looks it
// shows while held.
#include "game/tools/HoldItemOverItem.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "game/level/LevelManager.h"
#include "game/tools/HoldToolCalls.h"
#include "game/tools/ItemDragScript.h"

#include <fmt/format.h>

#include <algorithm>

namespace wardlark {

WL_COMPONENT(HoldItemOverItem, 0) {
    using H = HoldItemOverItem;
    t.Field("allTargetItems", &H::allTargetItems);
    t.Field("targetItemsCountMin", &H::targetItemsCountMin);
    t.Field("targetItemsCountMax", &H::targetItemsCountMax);
    t.Field("progressTime", &H::progressTime);
    t.Field("itemsProgressSpeed", &H::itemsProgressSpeed);
    t.Field("rub", &H::rub);
    t.Field("justDragToAppropriatePlace", &H::justDragToAppropriatePlace);
    t.Field("fadeout", &H::fadeout);
    t.Field("scale", &H::scale);
    t.Field("allFadeoutImages", &H::allFadeoutImages);
    t.Field("allIndicatorImagesObjectHolders", &H::allIndicatorImagesObjectHolders);
    t.Field("itemAnimatedWhenOverItem", &H::itemAnimatedWhenOverItem);
    t.Field("anim", &H::anim);
    t.Field("animationName", &H::animationName);
    t.Field("itemParticlePlayWhenOverItem", &H::itemParticlePlayWhenOverItem);
    t.Field("itemParticlePlayWhenGrabed", &H::itemParticlePlayWhenGrabed);
    t.Field("playAnimationWhenGrabbed", &H::playAnimationWhenGrabbed);
    t.Field("grabbedAnimationName", &H::grabbedAnimationName);
    t.Field("soundNeedsToPlayWhenOnTarget", &H::soundNeedsToPlayWhenOnTarget);
    t.Field("soundName", &H::soundName);
    t.Field("playFinishedItemUsingParticle", &H::playFinishedItemUsingParticle);
    t.Field("hideTargetGraphics", &H::hideTargetGraphics);
    t.Field("thisItemMakesCharacterSad", &H::thisItemMakesCharacterSad);
    t.Field("showAdditionalItem", &H::showAdditionalItem);
    t.Field("additionalObjectHolder", &H::additionalObjectHolder);
    t.Field("swapItemGraphics", &H::swapItemGraphics);
    t.Field("activeItemGraphicsHolder", &H::activeItemGraphicsHolder);
    t.Field("inactiveItemGraphicsHoler", &H::inactiveItemGraphicsHoler);
    t.Field("tutorialObjectHolder", &H::tutorialObjectHolder);
    t.Field("tutorialImageHolder", &H::tutorialImageHolder);
    t.Field("thisItemTutorialImage", &H::thisItemTutorialImage);
    t.Field("tutorialCheckImageObjectHolder", &H::tutorialCheckImageObjectHolder);
    t.Field("buttonsHolder", &H::buttonsHolder);
    t.Field("finishedUsingItemMarkHolder", &H::finishedUsingItemMarkHolder);
    t.Field("itemDependsOnThisItem", &H::itemDependsOnThisItem);
    t.Field("itemThatDependsOnThisItem", &H::itemThatDependsOnThisItem);
    t.Field("itemNeedsToBeDoneBeforeThisOne", &H::itemNeedsToBeDoneBeforeThisOne);
    t.Field("itemThatNeedToBeDone", &H::itemThatNeedToBeDone);
    t.Field("opensPopup", &H::opensPopup);
    t.Field("justOpensPopup", &H::justOpensPopup);
    t.Field("itemPopup", &H::itemPopup);
    t.Field("opensAppropriatePanel", &H::opensAppropriatePanel);
    t.Field("popupItems", &H::popupItems);
    t.Field("opensPanel", &H::opensPanel);
    t.Field("itemPanel", &H::itemPanel);
    t.Field("goesToAppropriatePositionAndAnimate", &H::goesToAppropriatePositionAndAnimate);
    t.Field("needsWaitTime", &H::needsWaitTime);
    t.Field("waitTime", &H::waitTime);
    t.Field("animateWhenJustDragIsTrue", &H::animateWhenJustDragIsTrue);
    t.Field("graphicsDissappearWhenTargetReached", &H::graphicsDissappearWhenTargetReached);
    t.Field("needsToShowClockAnimation", &H::needsToShowClockAnimation);
    t.Field("needSpriteSetAndAnimationPlay", &H::needSpriteSetAndAnimationPlay);
    t.Field("spriteThatNeedsToBeSet", &H::spriteThatNeedsToBeSet);
    t.Field("thisItemOpensMiniGame", &H::thisItemOpensMiniGame);
    t.Field("subItem", &H::subItem);
    t.Field("parentItem", &H::parentItem);
    // Runtime lists a scene may already fill; the set-up appends to them.
    t.Field("targetItems", &H::targetItems);
    t.Field("indicatorImagesObjects", &H::indicatorImagesObjects);
    t.Field("fadeoutImages", &H::fadeoutImages);

    t.Op("SetItemAwake", &H::SetItemAwake);
    t.Op("StopHoldingItem", &H::StopHoldingItem);
    t.Op("WaitForItemToFinishWorking", &H::WaitForItemToFinishWorking);
    t.Op("SetSpriteForImageHolderAndPlayAnimation", &H::SetSpriteForImageHolderAndPlayAnimation);
    t.Op("EnableMovementForAllItems", &H::EnableMovementForAllItems);
    t.Op("CheckIfAllSubitemsAreDone", &H::CheckIfAllSubitemsAreDone);
    t.Op("GoToPositionAndAnimate",
         static_cast<void (H::*)(wl::GameObject*)>(&H::GoToPositionAndAnimate));
}

// ---------------------------------------------------------------- queries

ItemDragScript* HoldItemOverItem::Drag() const {
    return GetComponent<ItemDragScript>();
}

int HoldItemOverItem::IndexOfTarget(const wl::GameObject* target) const {
    return hold::IndexOf(targetItems, target);
}

bool HoldItemOverItem::Finished(int i) const {
    if (i < 0 || i >= static_cast<int>(itemsDone.size()))
        throw wl::ScriptError(
            fmt::format("itemsDone: index {} is out of range (size {})", i, itemsDone.size()));
    return itemsDone[static_cast<std::size_t>(i)];
}

bool HoldItemOverItem::CheckIfAllItemsAreFinished() const {
    return std::all_of(itemsDone.begin(), itemsDone.end(), [](bool done) { return done; });
}

bool HoldItemOverItem::CheckIfNeededItemIsFinishedForCurrentObject(wl::GameObject* target) const {
    const HoldItemOverItem* lead = itemThatNeedToBeDone.get();
    if (!lead)
        throw wl::ScriptError(
            "itemNeedsToBeDoneBeforeThisOne is set but itemThatNeedToBeDone is empty");
    const int i = IndexOfTarget(target);
    if (i < 0 || i >= static_cast<int>(lead->itemsDone.size()))
        throw wl::ScriptError(fmt::format("the lead '{}' has no target {} (it has {})",
                                          lead->gameObject().Path(), i, lead->itemsDone.size()));
    return lead->itemsDone[static_cast<std::size_t>(i)];
}

wl::GameObject* HoldItemOverItem::ReachedTarget() const {
    if (wl::GameObject* active = activeGameobject.get()) return active;
    return reachedTarget_.get();
}

int HoldItemOverItem::ReachedTargetIndex() const {
    return IndexOfTarget(ReachedTarget());
}

bool HoldItemOverItem::CheckIfAppropriatePanelIsOpened() const {
    return std::any_of(popupItems.begin(), popupItems.end(), [](const wl::Ref<wl::GameObject>& p) {
        return p && p->activeInHierarchy();
    });
}

// ---------------------------------------------------------------- set-up

void HoldItemOverItem::SetItemAwake() {
    hold::Guarded(*this, "SetItemAwake", [&] {
        // A dependent tool is filled by its lead, with the lead's picks.
        if (itemNeedsToBeDoneBeforeThisOne) return;
        targetIndices.clear();
        const int count = targetItemsCountMin == targetItemsCountMax
                              ? targetItemsCountMin
                              : world().random().Range(targetItemsCountMin, targetItemsCountMax);
        for (const auto& indicator : allIndicatorImagesObjectHolders)
            hold::SetActive(indicator.get(), false);
        progressTimeByItem.clear();
        itemsDone.clear();
        if (itemDependsOnThisItem) {
            HoldItemOverItem* dependent = itemThatDependsOnThisItem.get();
            if (!dependent)
                throw wl::ScriptError(
                    "itemDependsOnThisItem is set but itemThatDependsOnThisItem is empty");
            for (const auto& indicator : dependent->allIndicatorImagesObjectHolders)
                hold::SetActive(indicator.get(), false);
            dependent->progressTimeByItem.clear();
            dependent->itemsDone.clear();
        }
        // Element i moves out of every candidate list at once, so the lists
        // shrink together and stay aligned.
        for (int picked = 0; picked < count; ++picked) {
            if (allTargetItems.empty())
                throw wl::ScriptError(fmt::format(
                    "{} targets asked for, but the candidates ran out after {}", count, picked));
            const int i = world().random().Range(0, static_cast<int>(allTargetItems.size()));
            hold::MoveElement(allTargetItems, i, targetItems, "allTargetItems");
            targetIndices.push_back(i);
            if (!allIndicatorImagesObjectHolders.empty())
                hold::MoveElement(allIndicatorImagesObjectHolders, i, indicatorImagesObjects,
                                  "allIndicatorImagesObjectHolders");
            if (fadeout || scale)
                hold::MoveElement(allFadeoutImages, i, fadeoutImages, "allFadeoutImages");
            progressTimeByItem.push_back(progressTime);
            itemsDone.push_back(false);
        }
        for (const auto& unused : allTargetItems)
            if (wl::GameObject* target = unused.get()) world().Destroy(target);
        for (const auto& unused : allFadeoutImages)
            if (wl::Image* picture = unused.get()) world().Destroy(&picture->gameObject());
    });
}

// The dependent tool gets the same spots as its lead, in the same order.
void HoldItemOverItem::FillDependentTool() {
    HoldItemOverItem* dependent = itemThatDependsOnThisItem.get();
    if (!dependent)
        throw wl::ScriptError(
            "itemDependsOnThisItem is set but itemThatDependsOnThisItem is empty");
    HoldItemOverItem& d = *dependent;
    for (const int i : targetIndices) {
        hold::MoveElement(d.allTargetItems, i, d.targetItems,
                          "the dependent tool's allTargetItems");
        if (!d.allIndicatorImagesObjectHolders.empty())
            hold::MoveElement(d.allIndicatorImagesObjectHolders, i, d.indicatorImagesObjects,
                              "the dependent tool's allIndicatorImagesObjectHolders");
        if (d.fadeout || d.scale)
            hold::MoveElement(d.allFadeoutImages, i, d.fadeoutImages,
                              "the dependent tool's allFadeoutImages");
        d.progressTimeByItem.push_back(d.progressTime);
        d.itemsDone.push_back(false);
    }
    for (const auto& unused : d.allTargetItems)
        if (wl::GameObject* target = unused.get()) world().Destroy(target);
}

void HoldItemOverItem::OnCreate() {
    // Sub-tools sit in a panel the level controller does not lay out.
    if (!subItem) return;
    SetItemAwake();
    if (ItemDragScript* drag = Drag())
        drag->ItemDragAwake();
    else
        wl::Log::Errorf("{}: a sub-tool needs an ItemDragScript on its object", DebugName());
}

void HoldItemOverItem::OnEnable() {
    // A finished sub-tool shows its finished mark at once when its panel opens again.
    if (subItem && CheckIfAllItemsAreFinished()) PlayDoneMark("ItemDoneAnimation", 1);
}

void HoldItemOverItem::OnFirstFrame() {
    if (itemDependsOnThisItem)
        hold::Guarded(*this, "filling the dependent tool", [&] { FillDependentTool(); });
    if (swapItemGraphics) ShowLook(false);
}

// ---------------------------------------------------------------- pointer

void HoldItemOverItem::OnPointerDown(const wl::PointerEvent&) {
    hold::Guarded(*this, "pointer down", [&] { PickUp(); });
}

void HoldItemOverItem::OnPointerUp(const wl::PointerEvent&) {
    StopHoldingItem();
}

void HoldItemOverItem::OnAppPause(bool) {
    StopHoldingItem();
}

void HoldItemOverItem::PickUp() {
    const ItemDragScript* drag = Drag();
    if (!drag || !drag->enabled() || CheckIfAllItemsAreFinished()) return;
    SetIndicators(true, true);
    ShowTutorial();
    if (wl::Image* slot = tutorialImageHolder.get()) slot->sprite = thisItemTutorialImage;
    PlayCheckIcon("CheckIconInvis");
    if (itemParticlePlayWhenGrabed) PlayToolParticles(true);
    if (playAnimationWhenGrabbed) PlayToolState(grabbedAnimationName);
    if (!LevelManager::allItemsDone)
        PlayMood(thisItemMakesCharacterSad ? "CharacterSad" : "CharacterIdle");
    if (showAdditionalItem) PlayAdditionalItem("Show");
    // The targets' container would be re-attached to the parent it already
    // has here; attaching to the same parent changes nothing in this engine.
    if (swapItemGraphics) ShowLook(true);
}

void HoldItemOverItem::StopHoldingItem() {
    hold::Guarded(*this, "StopHoldingItem", [&] {
        ItemDragScript* drag = Drag();
        if (!drag || !drag->enabled()) return;
        drag->ReleaseItem();
        SetIndicators(false, false);
        const auto notActive = [](const wl::Ref<wl::GameObject>& o) {
            return !o || !o->activeInHierarchy();
        };
        // The tutorial panel stays up while a popup, panel or wait is in progress.
        const bool panelCloses =
            (!needsWaitTime && !opensPopup) ||
            (CheckIfAllItemsAreFinished() && itemPopup && notActive(itemPopup)) ||
            (opensPopup && !opensAppropriatePanel && notActive(itemPopup) &&
             !goesToAppropriatePositionAndAnimate) ||
            (needsWaitTime && !alreadyWaiting) ||
            (goesToAppropriatePositionAndAnimate && drag->returnToStartPosition) ||
            (opensPopup && opensAppropriatePanel && !CheckIfAppropriatePanelIsOpened() &&
             !goesToAppropriatePositionAndAnimate);
        if (panelCloses) HideTutorial();
        if (itemParticlePlayWhenGrabed) PlayToolParticles(false);
        if (playAnimationWhenGrabbed) PlayToolIdle();
        if (thisItemMakesCharacterSad && !LevelManager::allItemsDone) PlayMood("CharacterIdle");
        if (showAdditionalItem && !(needsWaitTime && alreadyWaiting)) PlayAdditionalItem("Hide");
    });
}

// ---------------------------------------------------------------- looks

void HoldItemOverItem::ShowTutorial() {
    hold::SetActive(buttonsHolder.get(), false);
    hold::SetActive(tutorialObjectHolder.get(), true);
}

void HoldItemOverItem::HideTutorial() {
    hold::SetActive(tutorialObjectHolder.get(), false);
    hold::SetActive(buttonsHolder.get(), true);
}

void HoldItemOverItem::SetIndicators(bool onlyUnfinishedOnes, bool active) {
    for (std::size_t i = 0; i < indicatorImagesObjects.size(); ++i) {
        const bool finished = i < itemsDone.size() && itemsDone[i];
        if (onlyUnfinishedOnes && finished) continue;
        hold::SetActive(indicatorImagesObjects[i].get(), active);
    }
}

void HoldItemOverItem::PlayToolState(std::string_view state) {
    hold::Play(anim.get(), state);
}

void HoldItemOverItem::PlayToolIdle() {
    if (wl::Animator* animator = anim.get()) animator->Play(gameObject().name + "Idle");
}

void HoldItemOverItem::PlayCheckIcon(std::string_view state) {
    hold::Play(hold::FirstChildAnimator(tutorialCheckImageObjectHolder.get()), state);
}

void HoldItemOverItem::PlayDoneMark(std::string_view state, float normalizedTime) {
    wl::GameObject* mark = finishedUsingItemMarkHolder.get();
    auto* animator = mark ? mark->GetComponent<wl::Animator>() : nullptr;
    if (!animator) {
        wl::Log::Errorf("{}: no done mark (finishedUsingItemMarkHolder) with an animation "
                        "controller to play \"{}\"",
                        DebugName(), state);
        return;
    }
    animator->Play(state, 0, normalizedTime);
}

void HoldItemOverItem::PlayAdditionalItem(std::string_view suffix) {
    wl::GameObject* holder = additionalObjectHolder.get();
    if (!holder) {
        wl::Log::Errorf("{}: showAdditionalItem is set but additionalObjectHolder is not",
                        DebugName());
        return;
    }
    hold::Play(hold::FirstChildAnimator(holder), holder->name + std::string(suffix));
}

void HoldItemOverItem::PlayToolParticles(bool play) {
    hold::ParticlesOf(&gameObject(), play);
}

void HoldItemOverItem::PlayMood(std::string_view state) {
    LevelManager* level = LevelManager::levelManager.get();
    wl::Animator* patient = level ? level->characterAnimator.get() : nullptr;
    if (!patient) {
        wl::Log::Errorf("{}: no registered level with a patient to play \"{}\"", DebugName(),
                        state);
        return;
    }
    patient->Play(state);
}

void HoldItemOverItem::ShowLook(bool held) {
    hold::SetActive(activeItemGraphicsHolder.get(), held);
    hold::SetActive(inactiveItemGraphicsHoler.get(), !held);
}

} // namespace wardlark
