// The hold-over-target tool: its field table, set-up (the random picks and the
// dependent tool's filling), picking up and letting go, and the small looks it
// shows while held.
#include "game/tools/HoldItemOverItem.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/GuardedCall.h"
#include "engine/core/JoinedName.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "game/level/LevelManager.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/ToolPieces.h"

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
    // The cast selects the one-argument overload; the bare member name would be ambiguous between
    // the two.
    t.Op("GoToPositionAndAnimate",
         static_cast<void (H::*)(wl::GameObject*)>(&H::GoToPositionAndAnimate));
}

HoldItemOverItem::HoldItemOverItem() {
    // A tool treats at most a few targets: its lists are made with the scene,
    // not when its popup first opens and the tool draws them.
    constexpr std::size_t kTargetRoom = 4;
    targetItems.reserve(kTargetRoom);
    indicatorImagesObjects.reserve(kTargetRoom);
    fadeoutImages.reserve(kTargetRoom);
    progressTimeByItem.reserve(kTargetRoom);
    itemsDone.reserve(kTargetRoom);
    targetIndices.reserve(kTargetRoom);
}

// ---------------------------------------------------------------- queries

ItemDragScript* HoldItemOverItem::Drag() const {
    return GetComponent<ItemDragScript>();
}

// The position found here is also used to index itemsDone, so these lists have to stay in the same
// order. Callers must handle a negative result for an object that is not a target.
int HoldItemOverItem::IndexOfTarget(const wl::GameObject* target) const {
    return pieces::IndexOf(targetItems, target);
}

// Checks the index before use because operator[] on a vector does not: with two targets, index 2
// raises a ScriptError instead of reading past the end.
bool HoldItemOverItem::Finished(int i) const {
    if (i < 0 || i >= static_cast<int>(itemsDone.size()))
        throw wl::ScriptError(
            fmt::format("itemsDone: index {} is out of range (size {})", i, itemsDone.size()));
    return itemsDone[static_cast<std::size_t>(i)];
}

bool HoldItemOverItem::CheckIfAllItemsAreFinished() const {
    return pieces::AllDone(itemsDone);
}

// Looks up the target's position in this tool's own list, then reads the lead's itemsDone at that
// position. This works because FillDependentTool adds the targets in the lead's order. If the lead
// chose candidates 2 and 0 and both lists started empty, candidate 2 of either tool sits at
// position 0.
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
    // Stands before the dependent-tool exit below, so dependent tools get their room as well.
    pieces::MakeRoomForTutorialPicture(Parts());
    wl::GuardedCall(*this, "SetItemAwake", [&] {
        // A dependent tool is filled by its lead, with the lead's picks.
        if (itemNeedsToBeDoneBeforeThisOne) return;
        targetIndices.clear();
        const int count = pieces::TargetCount(world(), targetItemsCountMin, targetItemsCountMax);
        // All indicators are hidden before the draw, so the chosen ones start hidden too and first
        // show when the tool is picked up.
        for (const auto& indicator : allIndicatorImagesObjectHolders)
            pieces::SetActive(indicator.get(), false);
        progressTimeByItem.clear();
        itemsDone.clear();
        // The dependent tool's own set-up returns early, so its lead has to clear its lists; they
        // are filled later, on the lead's first frame. If the dependent is missing, the error
        // leaves this tool with an empty itemsDone, which counts as finished, and it cannot be
        // picked up.
        if (itemDependsOnThisItem) {
            HoldItemOverItem& dependent = Dependent();
            for (const auto& indicator : dependent.allIndicatorImagesObjectHolders)
                pieces::SetActive(indicator.get(), false);
            dependent.progressTimeByItem.clear();
            dependent.itemsDone.clear();
        }
        const pieces::CandidateLists lists = Candidates("");
        // The check keeps a negative count from being cast to a huge unsigned size, for which
        // reserve would throw.
        if (count > 0) {
            targetIndices.reserve(static_cast<std::size_t>(count));
            progressTimeByItem.reserve(static_cast<std::size_t>(count));
            itemsDone.reserve(static_cast<std::size_t>(count));
        }
        // Adds one entry to each of the three lists per drawn candidate, which keeps them in step.
        // If the draw yields 3 and then 1 with a progressTime of 1.5, targetIndices holds 3, 1,
        // the progress list 1.5, 1.5 and itemsDone false, false. The order of targetIndices
        // matters because FillDependentTool replays it.
        pieces::DrawCandidates(world(), lists, count, [&](int i) {
            targetIndices.push_back(i);
            progressTimeByItem.push_back(progressTime);
            itemsDone.push_back(false);
        });
        // Has to follow the draw, which takes the chosen objects out of the candidate lists; what
        // is left is not used. The picture loop also runs when neither fadeout nor scale is set,
        // and then every candidate picture is destroyed along with its object.
        pieces::DestroyAll(world(), allTargetItems);
        for (const auto& unused : allFadeoutImages)
            if (wl::Image* picture = unused.get()) world().Destroy(&picture->gameObject());
    });
}

// The tool's candidate lists, as far as it uses them, with their chosen lists.
pieces::CandidateLists HoldItemOverItem::Candidates(std::string_view owner) {
    // The optional lists are passed as pointers to the tool's own vectors, so a draw changes the
    // tool directly and the result must not outlive it. Indicators and pictures are filled in only
    // when the tool uses them, which lets a tool without them leave those candidate lists empty.
    pieces::CandidateLists lists{allTargetItems, targetItems};
    lists.owner = owner;
    if (!allIndicatorImagesObjectHolders.empty()) {
        lists.indicators = &allIndicatorImagesObjectHolders;
        lists.chosenIndicators = &indicatorImagesObjects;
    }
    if (fadeout || scale) {
        lists.pictures = &allFadeoutImages;
        lists.chosenPictures = &fadeoutImages;
    }
    return lists;
}

// Returns a reference so that callers need no null check. Both callers run inside a GuardedCall,
// which the error needs in order to end only that step.
HoldItemOverItem& HoldItemOverItem::Dependent() const {
    HoldItemOverItem* dependent = itemThatDependsOnThisItem.get();
    if (!dependent)
        throw wl::ScriptError(
            "itemDependsOnThisItem is set but itemThatDependsOnThisItem is empty");
    return *dependent;
}

// The dependent tool gets the same spots as its lead, in the same order.
void HoldItemOverItem::FillDependentTool() {
    // Needs the lead's finished set-up, since it replays targetIndices and appends to lists that
    // the set-up cleared. The dependent tool starts from its own progressTime, not the lead's, so
    // the two may take different times on the same spot.
    HoldItemOverItem& d = Dependent();
    const pieces::CandidateLists lists = d.Candidates("the dependent tool's ");
    for (const int i : targetIndices) {
        pieces::MoveCandidate(lists, i);
        d.progressTimeByItem.push_back(d.progressTime);
        d.itemsDone.push_back(false);
    }
    pieces::DestroyAll(world(), d.allTargetItems);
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
    if (subItem && CheckIfAllItemsAreFinished())
        pieces::PlayDoneMark(Parts(), "ItemDoneAnimation", pieces::From::End);
}

// Filling waits for the first frame, when the lead's picks have been made. The resting look is set
// outside the guarded call, so it appears even if the filling fails.
void HoldItemOverItem::OnFirstFrame() {
    if (itemDependsOnThisItem)
        wl::GuardedCall(*this, "filling the dependent tool", [&] { FillDependentTool(); });
    if (swapItemGraphics) pieces::ShowLook(Parts(), pieces::Look::AtRest);
}

// ---------------------------------------------------------------- pointer

void HoldItemOverItem::OnPointerDown(const wl::PointerEvent&) {
    wl::GuardedCall(*this, "pointer down", [&] { PickUp(); });
}

void HoldItemOverItem::OnPointerUp(const wl::PointerEvent&) {
    StopHoldingItem();
}

// Ignores its argument and lets go on either value, so a held tool does not depend on a pointer-up
// that may never arrive while the app is paused.
void HoldItemOverItem::OnAppPause(bool) {
    StopHoldingItem();
}

// A disabled drag component means movement is locked, and such a press is ignored. So is one on a
// finished tool, which includes a tool with no chosen targets.
void HoldItemOverItem::PickUp() {
    const ItemDragScript* drag = Drag();
    if (!drag || !drag->enabled() || CheckIfAllItemsAreFinished()) return;
    const pieces::ToolParts parts = Parts();
    pieces::ShowPickedUp(parts, indicatorImagesObjects, itemsDone);
    if (itemParticlePlayWhenGrabed) pieces::PlayParticlesOf(&gameObject());
    if (playAnimationWhenGrabbed) pieces::Play(anim.get(), grabbedAnimationName);
    // DressingItem sets this flag when it dresses the patient; from then on picking up a tool no
    // longer changes the patient's mood.
    if (!LevelManager::allItemsDone)
        pieces::PlayMood(*this, thisItemMakesCharacterSad ? "CharacterSad" : "CharacterIdle");
    if (showAdditionalItem) PlayAdditionalItem("Show");
    // The targets' container would be re-attached to the parent it already
    // has here; attaching to the same parent changes nothing in this engine.
    if (swapItemGraphics) pieces::ShowLook(parts, pieces::Look::Held);
}

// Runs for pointer-up, for app pause and as a bound operation, so it must also cope with a tool
// that is not being held. While the drag component is disabled it does nothing, and the panel and
// animations stay as the locking step left them.
void HoldItemOverItem::StopHoldingItem() {
    wl::GuardedCall(*this, "StopHoldingItem", [&] {
        ItemDragScript* drag = Drag();
        if (!drag || !drag->enabled()) return;
        drag->ReleaseItem();
        pieces::HideIndicators(indicatorImagesObjects, itemsDone, pieces::Indicators::All);
        // An unset object counts as not active. Any one of the conditions below closes the panel.
        // A tool with neither a wait nor a popup meets the first one at once. A tool that only
        // opens itemPopup meets none while that popup is active, so its panel stays; once the
        // popup is closed, the third condition holds. A tool that only waits keeps its panel while
        // alreadyWaiting is true.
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
        if (panelCloses) pieces::HideTutorial(Parts());
        if (itemParticlePlayWhenGrabed) pieces::StopParticlesOf(&gameObject());
        if (playAnimationWhenGrabbed) PlayToolIdle();
        // Not tied to any option, because every successful pick-up may have changed the patient's
        // mood.
        pieces::PatientRests(Parts());
        // A wait goes on after the tool is let go, so the additional item stays visible while one
        // is running.
        if (showAdditionalItem && !(needsWaitTime && alreadyWaiting)) PlayAdditionalItem("Hide");
    });
}

// ---------------------------------------------------------------- looks

pieces::ToolParts HoldItemOverItem::Parts() const {
    // Built anew on each call, so a done mark that the level has replaced in the meantime is
    // picked up.
    return pieces::PartsOf(*this);
}

// The animator needs a state named after the tool's object: "Swab" plays "SwabIdle". A tool
// without an animator is skipped without an error.
void HoldItemOverItem::PlayToolIdle() {
    if (wl::Animator* animator = anim.get())
        animator->Play(wl::JoinedName(gameObject().name, "Idle"));
}

// The state is named after the holder, not the tool, and is played by the animator of the holder's
// first child. A holder called "Bowl" needs the states "BowlShow" and "BowlHide".
void HoldItemOverItem::PlayAdditionalItem(std::string_view suffix) {
    wl::GameObject* holder = additionalObjectHolder.get();
    if (!holder) {
        wl::Log::Errorf("{}: showAdditionalItem is set but additionalObjectHolder is not",
                        DebugName());
        return;
    }
    pieces::Play(pieces::FirstChildAnimator(holder), wl::JoinedName(holder->name, suffix));
}

} // namespace wardlark
