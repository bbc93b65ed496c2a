#include "game/tools/TapingItem.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/JoinedName.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "game/audio/SoundManager.h"
#include "game/level/LevelManager.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/ToolPieces.h"

#include <algorithm>

namespace wardlark {

WL_COMPONENT(TapingItem, 0) {
    t.Field("allTargetItems", &TapingItem::allTargetItems);
    t.Field("targetItemsCountMin", &TapingItem::targetItemsCountMin);
    t.Field("targetItemsCountMax", &TapingItem::targetItemsCountMax);
    t.Field("allIndicatorImagesObjectHolders", &TapingItem::allIndicatorImagesObjectHolders);
    t.Field("tapsNeeded", &TapingItem::tapsNeeded);
    t.Field("tutorialObjectHolder", &TapingItem::tutorialObjectHolder);
    t.Field("buttonsHolder", &TapingItem::buttonsHolder);
    t.Field("tutorialImageHolder", &TapingItem::tutorialImageHolder);
    t.Field("thisItemTutorialImage", &TapingItem::thisItemTutorialImage);
    t.Field("tutorialCheckImageObjectHolder", &TapingItem::tutorialCheckImageObjectHolder);
    t.Field("thisItemMakesCharacterSad", &TapingItem::thisItemMakesCharacterSad);
    t.Field("itemAnimatedWhenOverItem", &TapingItem::itemAnimatedWhenOverItem);
    t.Field("anim", &TapingItem::anim);
    t.Field("animationName", &TapingItem::animationName);
    t.Field("playFinishedItemUsingParticle", &TapingItem::playFinishedItemUsingParticle);
    t.Field("ObjectAnimateWhenTargetReached", &TapingItem::ObjectAnimateWhenTargetReached);
    t.Field("hideTargetGraphics", &TapingItem::hideTargetGraphics);
    t.Field("swapItemGraphics", &TapingItem::swapItemGraphics);
    t.Field("activeItemGraphicsHolder", &TapingItem::activeItemGraphicsHolder);
    t.Field("inactiveItemGraphicsHoler", &TapingItem::inactiveItemGraphicsHoler);
    t.Field("setItemScaleWhenTargetReached", &TapingItem::setItemScaleWhenTargetReached);
    t.Field("itemReachedScale", &TapingItem::itemReachedScale);
    t.Field("itemSound", &TapingItem::itemSound);
    t.Field("tappingAnimationHolder", &TapingItem::tappingAnimationHolder);
    t.Field("finishedUsingItemMarkHolder", &TapingItem::finishedUsingItemMarkHolder);
    t.Op("SetItemAwake", &TapingItem::SetItemAwake);
    t.Op("GoToPositionAndAnimate",
         static_cast<void (TapingItem::*)(wl::GameObject*)>(&TapingItem::GoToPositionAndAnimate));
    t.Op("EnableMovementForAllItems", &TapingItem::EnableMovementForAllItems);
}

namespace {
constexpr double kTapSeconds = 0.7;      // one tap is played out this long
constexpr double kHideTargetSeconds = 1; // a finished target's picture goes after this
// The glide onto a target: steps of at most 0.2 world units every 0.02 s,
// until the tool is within 10 units (in x and y); then it sits on the target.
constexpr pieces::Glide kGlide{pieces::StepRule::AtMost, 0.2f, 0.02, 10, pieces::GoalIn::World};

} // namespace

// ---------------------------------------------------------------- set-up

void TapingItem::SetItemAwake() {
    pieces::MakeRoomForTutorialPicture(Parts());
    const int candidates = static_cast<int>(allTargetItems.size());
    int count = pieces::TargetCount(world(), targetItemsCountMin, targetItemsCountMax);
    if (count > candidates) {
        wl::Log::Errorf("{}: {} targets asked for, but there are only {} candidates", DebugName(),
                        count, candidates);
        count = candidates;
    }
    if (count < 0) {
        wl::Log::Errorf("{}: targetItemsCountMin is {}; no target is chosen", DebugName(), count);
        count = 0;
    }
    if (tapsNeeded < 1)
        wl::Log::Errorf("{}: tapsNeeded is {}; every target is finished by one tap", DebugName(),
                        tapsNeeded);

    bool indicators = !allIndicatorImagesObjectHolders.empty();
    if (indicators && allIndicatorImagesObjectHolders.size() != allTargetItems.size()) {
        wl::Log::Errorf("{}: {} indicators for {} candidate targets; the indicators are not used",
                        DebugName(), allIndicatorImagesObjectHolders.size(), allTargetItems.size());
        indicators = false;
    }
    for (const auto& indicator : allIndicatorImagesObjectHolders)
        pieces::SetActive(indicator.get(), false);

    tapsOnItem = 0;
    canTap = true;
    readyForTapping = false;
    itemsDone.clear();
    targetItems.clear();
    indicatorImagesObjects.clear();
    activeGameobject.reset();
    engagedTarget_.reset();

    // The count was checked against the candidates above, so the draw cannot run out.
    pieces::CandidateLists lists{allTargetItems, targetItems};
    if (indicators) {
        lists.indicators = &allIndicatorImagesObjectHolders;
        lists.chosenIndicators = &indicatorImagesObjects;
    }
    pieces::DrawCandidates(world(), lists, count, [&](int) { itemsDone.push_back(false); });
    pieces::DestroyAll(world(), allTargetItems);

    if (swapItemGraphics) pieces::ShowLook(Parts(), pieces::Look::AtRest);
}

bool TapingItem::CheckIfAllItemsAreFinished() const {
    return pieces::AllDone(itemsDone);
}

// ---------------------------------------------------------------- pointer

void TapingItem::OnPointerDown(const wl::PointerEvent&) {
    if (readyForTapping) {
        // Taps are never queued: one played out at a time.
        if (canTap && itemAnimatedWhenOverItem) StartSequence(TapSequence(), "Tap");
        return;
    }
    ItemDragScript* drag = Drag();
    if (!drag || !drag->enabled() || CheckIfAllItemsAreFinished()) return;
    PickUp();
}

void TapingItem::PickUp() {
    const pieces::ToolParts parts = Parts();
    pieces::ShowPickedUp(parts, indicatorImagesObjects, itemsDone);
    if (thisItemMakesCharacterSad && !LevelManager::allItemsDone)
        pieces::PlayMood(*this, "CharacterSad");

    // The targets' container would be re-attached to the parent it already
    // has here, as the hold tool's would; that changes nothing in this engine.
    if (swapItemGraphics) pieces::ShowLook(parts, pieces::Look::Held);
}

void TapingItem::OnPointerUp(const wl::PointerEvent&) {
    // A tool on (or on its way onto) a target, a frozen tool and a finished tool
    // ignore the release, as they ignored the press.
    if (readyForTapping || engagedTarget_) return;
    ItemDragScript* drag = Drag();
    if (!drag || !drag->enabled() || CheckIfAllItemsAreFinished()) return;
    const pieces::ToolParts parts = Parts();
    pieces::HideIndicators(indicatorImagesObjects, itemsDone, pieces::Indicators::All);
    pieces::HideTutorial(parts);
    pieces::PatientRests(parts);
}

// ---------------------------------------------------------------- reaching a target

void TapingItem::OnOverlapEnter(wl::GameObject& other) {
    auto* drag = GetComponent<ItemDragScript>();
    if (!drag || !drag->isHoldingItem) return;
    if (engagedTarget_) return; // already heading for (or sitting on) a target
    const int index = IndexOfTarget(&other);
    if (index < 0) return;
    activeGameobject = &other;
    if (itemsDone[static_cast<std::size_t>(index)]) return;
    pieces::HideIndicators(indicatorImagesObjects, itemsDone, pieces::Indicators::All);
    pieces::SetActive(tappingAnimationHolder.get(), true, TappingHintName());
    StartGoTo(other);
}

void TapingItem::GoToPositionAndAnimate(wl::GameObject* targetPosition, float) {
    if (!targetPosition) {
        wl::Log::Errorf("{}: GoToPositionAndAnimate without a target", DebugName());
        return;
    }
    StartGoTo(*targetPosition);
}

void TapingItem::GoToPositionAndAnimate(wl::GameObject* targetPosition) {
    GoToPositionAndAnimate(targetPosition, 0);
}

void TapingItem::StartGoTo(wl::GameObject& target) {
    engagedTarget_ = &target;
    readyForTapping = false;
    StopSequence("GoToPositionAndAnimate");
    StartSequence(GoToSequence(&target), "GoToPositionAndAnimate");
}

wl::Sequence TapingItem::GoToSequence(wl::Ref<wl::GameObject> target) {
    Drag(); // logs a missing drag component
    // The lock leaves the tool's scale alone (it may take itemReachedScale on arrival).
    co_await pieces::TakeTheStage(*this, Parts(), target, kGlide, pieces::ToolScale::Keep);
    if (!target) {
        wl::Log::Errorf("{}: the target it was gliding onto is gone; the tool goes home",
                        DebugName());
        engagedTarget_.reset();
        SendHomeAndFreeMovement();
        co_return;
    }

    wl::GameObject& reached = *target.get();
    if (ObjectAnimateWhenTargetReached) pieces::PlayTargetActive(*this, reached);
    // The finish step counts the target the tool sits on.
    activeGameobject = &reached;
    readyForTapping = true;
    if (setItemScaleWhenTargetReached) transform().localScale = itemReachedScale;
    if (wl::GameObject* glow = OnTargetLook())
        glow->SetActive(true);
    else
        wl::Log::Errorf("{}: the tool has no second child to show on the target", DebugName());
    pieces::FreezeInnerTools(*this);
}

void TapingItem::EnableMovementForAllItems() {
    pieces::FreeMovement(*this);
}

// ---------------------------------------------------------------- tapping

wl::Sequence TapingItem::TapSequence() {
    canTap = false;
    if (!itemSound.empty()) SoundManager::PlaySound(itemSound);
    if (tapsOnItem < tapsNeeded - 1)
        PlayAnim(animationName);
    else
        PlayAnim(wl::JoinedName(gameObject().name, "TapingFinal"));
    pieces::SetActive(tappingAnimationHolder.get(), false, TappingHintName());

    co_await wl::Wait(kTapSeconds);
    ++tapsOnItem;
    if (tapsOnItem < std::max(1, tapsNeeded)) {
        canTap = true;
        pieces::SetActive(tappingAnimationHolder.get(), true, TappingHintName());
        co_return;
    }

    // The target is finished.
    const wl::Ref<wl::GameObject> target = activeGameobject;
    const int index = IndexOfTarget(target.get());
    if (index < 0)
        wl::Log::Errorf("{}: the target it sits on is not one of its chosen targets; no target "
                        "is counted",
                        DebugName());
    else
        itemsDone[static_cast<std::size_t>(index)] = true;
    PlayAnim(wl::JoinedName(gameObject().name, "Idle"));
    LeaveTarget();
    pieces::HideIndicators(indicatorImagesObjects, itemsDone, pieces::Indicators::Unfinished);
    engagedTarget_.reset();
    if (index >= 0 && CheckIfAllItemsAreFinished()) {
        FinishTool();
    } else {
        // Ready for the next target: it takes tapsNeeded taps counted from 0.
        tapsOnItem = 0;
        canTap = true;
        readyForTapping = false;
    }

    if (hideTargetGraphics) {
        co_await wl::Wait(kHideTargetSeconds);
        pieces::HideTargetPicture(target.get());
    }
    if (playFinishedItemUsingParticle) pieces::SmallParticlesOn(target.get());
    EnableMovementForAllItems();
    pieces::FreeInnerTools(*this);
}

void TapingItem::FinishTool() {
    const pieces::ToolParts parts = Parts();
    pieces::PlayCheckIcon(parts, "CheckIconVisible");
    pieces::PlayCheckIcon(parts, "CheckIconFinished");
    pieces::PlayDoneMark(parts, "ItemDoneAnimation");
    // Counts the tool; a finished phase plays "BigParticle" and the success
    // particles and shows the next-phase button unless it is the last phase.
    LevelManager::ReportToolFinished(*this);
    pieces::HideTutorial(parts);
    pieces::PatientRests(parts);
    readyForTapping = false;
}

// The tool leaves the target it sat on and glides home. Its second child,
// shown on arrival, goes out with it when it is the on-target glow (named
// "OnTarget"); any other (the pump's display) stays, showing its last values.
void TapingItem::LeaveTarget() {
    pieces::LetGoFromTarget(*this);
    if (wl::GameObject* look = OnTargetLook(); look && look->name == "OnTarget")
        look->SetActive(false);
}

void TapingItem::SendHomeAndFreeMovement() {
    readyForTapping = false;
    LeaveTarget();
    EnableMovementForAllItems();
    pieces::FreeInnerTools(*this);
}

// ---------------------------------------------------------------- helpers

pieces::ToolParts TapingItem::Parts() const {
    return pieces::PartsOf(*this);
}

What TapingItem::TappingHintName() const {
    return What(*this, "tappingAnimationHolder");
}

wl::GameObject* TapingItem::OnTargetLook() const {
    wl::Transform* second = transform().GetChild(1);
    return second ? &second->gameObject() : nullptr;
}

ItemDragScript* TapingItem::Drag() const {
    auto* drag = GetComponent<ItemDragScript>();
    if (!drag) wl::Log::Errorf("{}: the tool has no ItemDragScript", DebugName());
    return drag;
}

int TapingItem::IndexOfTarget(const wl::GameObject* target) const {
    const int i = pieces::IndexOf(targetItems, target);
    return i < static_cast<int>(itemsDone.size()) ? i : -1;
}

void TapingItem::PlayAnim(std::string_view state) {
    if (wl::Animator* animator = anim.get())
        animator->Play(state);
    else
        wl::Log::Errorf("{}: anim is not set", DebugName());
}

} // namespace wardlark
