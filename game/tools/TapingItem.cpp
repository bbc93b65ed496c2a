#include "game/tools/TapingItem.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "game/audio/SoundManager.h"
#include "game/level/LevelManager.h"
#include "game/tools/ItemDragScript.h"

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
constexpr double kTapSeconds = 0.7;        // one tap is played out this long
constexpr double kGlideStepSeconds = 0.02; // between two glide steps
constexpr float kGlideStep = 0.2f;         // world units per glide step, at most
constexpr float kSnapDistance = 10;        // within this (x and y) the tool jumps onto the target
constexpr double kHideTargetSeconds = 1;   // a finished target's picture goes after this

float DistanceXY(const wl::Vec3& a, const wl::Vec3& b) {
    return glm::length(wl::Vec2(a.x - b.x, a.y - b.y));
}

// A straight step from `from` toward `to` of at most `maxStep`, stopping on `to`.
wl::Vec3 StepToward(const wl::Vec3& from, const wl::Vec3& to, float maxStep) {
    const wl::Vec3 way = to - from;
    const float length = glm::length(way);
    if (length <= maxStep) return to;
    return from + way * (maxStep / length);
}

wl::GameObject* ChildNamed(wl::GameObject* object, std::string_view name) {
    wl::Transform* child = object ? object->transform().FindChild(name) : nullptr;
    return child ? &child->gameObject() : nullptr;
}

// Switches a designer-set object; an unset one is a scene mistake worth a line.
void Switch(const wl::Ref<wl::GameObject>& object, bool active, const TapingItem& tool,
            const char* field) {
    if (wl::GameObject* o = object.get()) {
        o->SetActive(active);
        return;
    }
    wl::Log::Errorf("{}: {} is not set", tool.DebugName(), field);
}

LevelManager* Level(const TapingItem& tool) {
    LevelManager* level = LevelManager::levelManager.get();
    if (!level) wl::Log::Errorf("{}: no level controller is registered", tool.DebugName());
    return level;
}

// Enables (or disables) the drag component of `object`; enabling sends it home.
void SetMovement(wl::GameObject& object, bool enabled) {
    auto* drag = object.GetComponent<ItemDragScript>();
    if (!drag) return;
    drag->SetEnabled(enabled);
    if (enabled) drag->returningToStartPosition = true;
}

// Every direct child of the tool's parent (the tool and its siblings), or the
// tool alone when it has no parent.
template <class F> void ForEachSiblingTool(wl::GameObject& tool, F&& fn) {
    wl::Transform* parent = tool.transform().parent();
    if (!parent) {
        fn(tool);
        return;
    }
    for (wl::Transform* child : parent->children())
        fn(child->gameObject());
}
} // namespace

// ---------------------------------------------------------------- set-up

void TapingItem::SetItemAwake() {
    const int candidates = static_cast<int>(allTargetItems.size());
    int count = targetItemsCountMin == targetItemsCountMax
                    ? targetItemsCountMin
                    : world().random().Range(targetItemsCountMin, targetItemsCountMax);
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
        if (wl::GameObject* o = indicator.get()) o->SetActive(false);

    tapsOnItem = 0;
    canTap = true;
    readyForTapping = false;
    itemsDone.clear();
    targetItems.clear();
    indicatorImagesObjects.clear();
    activeGameobject.reset();
    engagedTarget_.reset();

    for (int n = 0; n < count; ++n) {
        const int i = world().random().Range(0, static_cast<int>(allTargetItems.size()));
        targetItems.push_back(allTargetItems[static_cast<std::size_t>(i)]);
        allTargetItems.erase(allTargetItems.begin() + i);
        if (indicators) {
            indicatorImagesObjects.push_back(
                allIndicatorImagesObjectHolders[static_cast<std::size_t>(i)]);
            allIndicatorImagesObjectHolders.erase(allIndicatorImagesObjectHolders.begin() + i);
        }
        itemsDone.push_back(false);
    }
    for (const auto& leftOver : allTargetItems)
        if (wl::GameObject* target = leftOver.get()) world().Destroy(target);

    if (swapItemGraphics) {
        Switch(activeItemGraphicsHolder, false, *this, "activeItemGraphicsHolder");
        Switch(inactiveItemGraphicsHoler, true, *this, "inactiveItemGraphicsHoler");
    }
}

bool TapingItem::CheckIfAllItemsAreFinished() const {
    return std::all_of(itemsDone.begin(), itemsDone.end(), [](bool done) { return done; });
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
    SetIndicators(true, true);
    Switch(buttonsHolder, false, *this, "buttonsHolder");
    if (wl::Image* slot = tutorialImageHolder.get())
        slot->sprite = thisItemTutorialImage;
    else
        wl::Log::Errorf("{}: tutorialImageHolder is not set", DebugName());
    Switch(tutorialObjectHolder, true, *this, "tutorialObjectHolder");
    PlayCheckIcon("CheckIconInvis");
    if (thisItemMakesCharacterSad && !LevelManager::allItemsDone) PlayCharacter("CharacterSad");

    // The targets' holder is attached again to its own parent (a no-op for the
    // engine, kept for the drawing order of scenes that rely on it).
    if (!targetItems.empty())
        if (wl::GameObject* first = targetItems.front().get())
            if (wl::Transform* holder = first->transform().parent())
                holder->SetParent(holder->parent());

    if (swapItemGraphics) {
        Switch(activeItemGraphicsHolder, true, *this, "activeItemGraphicsHolder");
        Switch(inactiveItemGraphicsHoler, false, *this, "inactiveItemGraphicsHoler");
    }
}

void TapingItem::OnPointerUp(const wl::PointerEvent&) {
    // A tool on (or on its way onto) a target, a frozen tool and a finished tool
    // ignore the release, as they ignored the press.
    if (readyForTapping || engagedTarget_) return;
    ItemDragScript* drag = Drag();
    if (!drag || !drag->enabled() || CheckIfAllItemsAreFinished()) return;
    SetIndicators(false, false);
    Switch(tutorialObjectHolder, false, *this, "tutorialObjectHolder");
    Switch(buttonsHolder, true, *this, "buttonsHolder");
    if (thisItemMakesCharacterSad && !LevelManager::allItemsDone) PlayCharacter("CharacterIdle");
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
    SetIndicators(false, false);
    Switch(tappingAnimationHolder, true, *this, "tappingAnimationHolder");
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
    Switch(buttonsHolder, false, *this, "buttonsHolder");
    Switch(tutorialObjectHolder, true, *this, "tutorialObjectHolder");
    StartSequence(MovementLock(0), "MovementLock");
    if (ItemDragScript* drag = Drag()) {
        drag->returnToStartPosition = false;
        drag->isHoldingItem = true;
    }

    for (;;) {
        wl::GameObject* goal = target.get();
        if (!goal) {
            wl::Log::Errorf("{}: the target it was gliding onto is gone; the tool goes home",
                            DebugName());
            engagedTarget_.reset();
            SendHomeAndFreeMovement();
            co_return;
        }
        const wl::Vec3 at = transform().position();
        const wl::Vec3 there = goal->transform().position();
        if (DistanceXY(at, there) <= kSnapDistance) break;
        transform().SetPosition(StepToward(at, there, kGlideStep));
        co_await wl::Wait(kGlideStepSeconds);
    }

    wl::GameObject& reached = *target.get();
    if (ObjectAnimateWhenTargetReached) {
        wl::GameObject* holder = ChildNamed(&reached, "AnimationHolder");
        auto* animator = holder ? holder->GetComponent<wl::Animator>() : nullptr;
        if (animator)
            animator->Play(reached.name + "Active");
        else
            wl::Log::Errorf("{}: the target '{}' has no \"AnimationHolder\" with an animation "
                            "controller",
                            DebugName(), reached.Path());
    }
    // The finish step counts the target the tool sits on.
    activeGameobject = &reached;
    readyForTapping = true;
    transform().SetPosition(reached.transform().position());
    if (setItemScaleWhenTargetReached) transform().localScale = itemReachedScale;
    if (wl::Transform* second = transform().GetChild(1))
        second->gameObject().SetActive(true);
    else
        wl::Log::Errorf("{}: the tool has no second child to show on the target", DebugName());
    if (LevelManager* level = Level(*this)) level->DeactivateInnerItemsMovement();
}

wl::Sequence TapingItem::MovementLock(float delay) {
    co_await wl::Wait(delay);
    // Unlike the hold tool's lock, this one leaves the tool's scale alone.
    ForEachSiblingTool(gameObject(), [](wl::GameObject& tool) { SetMovement(tool, false); });
    if (LevelManager* level = Level(*this))
        for (const auto& item : level->outerItems)
            if (wl::GameObject* o = item.get()) SetMovement(*o, false);
}

void TapingItem::EnableMovementForAllItems() {
    ForEachSiblingTool(gameObject(), [](wl::GameObject& tool) { SetMovement(tool, true); });
    if (LevelManager* level = Level(*this))
        for (const auto& item : level->outerItems)
            if (wl::GameObject* o = item.get()) SetMovement(*o, true);
}

// ---------------------------------------------------------------- tapping

wl::Sequence TapingItem::TapSequence() {
    canTap = false;
    if (!itemSound.empty()) SoundManager::PlaySound(itemSound);
    if (tapsOnItem < tapsNeeded - 1)
        PlayAnim(animationName);
    else
        PlayAnim(gameObject().name + "TapingFinal");
    Switch(tappingAnimationHolder, false, *this, "tappingAnimationHolder");

    co_await wl::Wait(kTapSeconds);
    ++tapsOnItem;
    if (tapsOnItem < std::max(1, tapsNeeded)) {
        canTap = true;
        Switch(tappingAnimationHolder, true, *this, "tappingAnimationHolder");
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
    PlayAnim(gameObject().name + "Idle");
    if (ItemDragScript* drag = Drag()) {
        drag->isHoldingItem = false;
        drag->returnToStartPosition = true;
    }
    SetIndicators(false, true);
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
        if (wl::GameObject* holder = ChildNamed(target.get(), "AnimationHolder"))
            holder->SetActive(false);
        else
            wl::Log::Errorf("{}: the finished target has no \"AnimationHolder\" to hide",
                            DebugName());
    }
    if (playFinishedItemUsingParticle) {
        SoundManager::PlaySound("SmallParticle");
        wl::GameObject* holder = ChildNamed(target.get(), "ParticleHolder");
        auto* effect = holder ? holder->GetComponent<wl::ParticleEffect>() : nullptr;
        if (effect)
            effect->Play();
        else
            wl::Log::Errorf("{}: the finished target has no \"ParticleHolder\" with a particle "
                            "effect",
                            DebugName());
    }
    EnableMovementForAllItems();
    if (LevelManager* level = Level(*this)) level->ActivateInnerItemsMovement();
}

void TapingItem::FinishTool() {
    PlayCheckIcon("CheckIconVisible");
    PlayCheckIcon("CheckIconFinished");
    if (wl::GameObject* mark = finishedUsingItemMarkHolder.get()) {
        if (auto* animator = mark->GetComponent<wl::Animator>())
            animator->Play("ItemDoneAnimation");
        else
            wl::Log::Errorf("{}: the done mark '{}' has no animation controller", DebugName(),
                            mark->Path());
    } else {
        wl::Log::Errorf("{}: finishedUsingItemMarkHolder is not set", DebugName());
    }
    // Counts the tool; a finished phase plays "BigParticle" and the success
    // particles and shows the next-phase button unless it is the last phase.
    LevelManager::ReportToolFinished(DebugName());
    Switch(tutorialObjectHolder, false, *this, "tutorialObjectHolder");
    Switch(buttonsHolder, true, *this, "buttonsHolder");
    if (thisItemMakesCharacterSad && !LevelManager::allItemsDone) PlayCharacter("CharacterIdle");
    readyForTapping = false;
}

void TapingItem::SendHomeAndFreeMovement() {
    readyForTapping = false;
    if (ItemDragScript* drag = Drag()) {
        drag->isHoldingItem = false;
        drag->returnToStartPosition = true;
    }
    EnableMovementForAllItems();
    if (LevelManager* level = Level(*this)) level->ActivateInnerItemsMovement();
}

// ---------------------------------------------------------------- helpers

ItemDragScript* TapingItem::Drag() const {
    auto* drag = GetComponent<ItemDragScript>();
    if (!drag) wl::Log::Errorf("{}: the tool has no ItemDragScript", DebugName());
    return drag;
}

int TapingItem::IndexOfTarget(const wl::GameObject* target) const {
    if (!target) return -1;
    for (std::size_t i = 0; i < targetItems.size() && i < itemsDone.size(); ++i)
        if (targetItems[i].get() == target) return static_cast<int>(i);
    return -1;
}

void TapingItem::SetIndicators(bool active, bool unfinishedOnly) {
    for (std::size_t i = 0; i < indicatorImagesObjects.size(); ++i) {
        if (unfinishedOnly && i < itemsDone.size() && itemsDone[i]) continue;
        if (wl::GameObject* indicator = indicatorImagesObjects[i].get())
            indicator->SetActive(active);
    }
}

void TapingItem::PlayCheckIcon(const char* state) {
    wl::GameObject* holder = tutorialCheckImageObjectHolder.get();
    wl::Transform* icon = holder ? holder->transform().GetChild(0) : nullptr;
    auto* animator = icon ? icon->gameObject().GetComponent<wl::Animator>() : nullptr;
    if (animator)
        animator->Play(state);
    else
        wl::Log::Errorf("{}: tutorialCheckImageObjectHolder has no first child with an animation "
                        "controller",
                        DebugName());
}

void TapingItem::PlayCharacter(const char* state) {
    LevelManager* level = Level(*this);
    if (!level) return;
    if (wl::Animator* character = level->characterAnimator.get())
        character->Play(state);
    else
        wl::Log::Errorf("{}: the level has no characterAnimator", DebugName());
}

void TapingItem::PlayAnim(const std::string& state) {
    if (wl::Animator* animator = anim.get())
        animator->Play(state);
    else
        wl::Log::Errorf("{}: anim is not set", DebugName());
}

} // namespace wardlark
