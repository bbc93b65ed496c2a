// The just-drag tool takes the stage: reaching a target finishes it at once,
// or opens a popup or a panel, glides onto the target first, or waits (with
// the small clock). Meanwhile the other tools are frozen by movement locks and
// given back by EnableMovementForAllItems.
//
// A lock is a sequence that waits and then disables the drag components; an
// unlock acts at once. A lock that ends after an unlock freezes the tools
// again, so the order of their ends decides whether the tools can move.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "game/audio/SoundManager.h"
#include "game/level/LevelManager.h"
#include "game/level/TargetItem.h"
#include "game/shell/MenuManager.h"
#include "game/tools/DressingItem.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/HoldToolCalls.h"
#include "game/tools/ItemDragScript.h"

#include <fmt/format.h>

namespace wardlark {

namespace {
constexpr double kPopupLockSeconds = 0.05;
constexpr double kLongLockSeconds = 0.4; // dependent tools, panels, reopened popups, waits
constexpr double kClockSeconds = 3.9;
constexpr double kAfterFinishSeconds = 0.7;
constexpr double kGlideStepSeconds = 0.02;
constexpr float kGlideStepLength = 1600;
constexpr float kGlideArrival = 10;
constexpr double kOnTargetSeconds = 2;

LevelManager& RegisteredLevel() {
    LevelManager* level = LevelManager::levelManager.get();
    if (!level) throw wl::ScriptError("no level controller is registered");
    return *level;
}

void SetGroupAlpha(wl::GameObject& tool, float alpha) {
    if (auto* group = tool.GetComponent<wl::CanvasGroup>())
        group->alpha = alpha;
    else
        wl::Log::Errorf("'{}': graphicsDissappearWhenTargetReached needs a CanvasGroup on the tool",
                        tool.Path());
}

// Calls `fn` on the drag components that a movement lock or unlock switches:
// those of the tool's siblings (the tool itself among them; the tool alone
// when it has no parent), then those of the level's outer tools.
template <class F> void ForEachMovableTool(wl::GameObject& self, F&& fn) {
    if (wl::Transform* parent = self.transform().parent()) {
        for (wl::Transform* child : parent->children())
            if (auto* drag = child->gameObject().GetComponent<ItemDragScript>()) fn(*drag);
    } else if (auto* drag = self.GetComponent<ItemDragScript>()) {
        fn(*drag);
    }
    for (const auto& item : RegisteredLevel().outerItems)
        if (wl::GameObject* object = item.get())
            if (auto* drag = object->GetComponent<ItemDragScript>()) fn(*drag);
}
} // namespace

// ---------------------------------------------------------------- just-drag step

void HoldItemOverItem::JustDragStep(int i) {
    if (Finished(i)) return;
    if (!itemNeedsToBeDoneBeforeThisOne)
        if (auto* dressing = GetComponent<DressingItem>();
            dressing && !dressing->CheckIfLastTwoItemsAreFinished())
            return;

    const bool finishesAtOnce = !justOpensPopup && !needsWaitTime;
    if (finishesAtOnce) itemsDone[static_cast<std::size_t>(i)] = true;
    SetIndicators(false, false);
    const wl::Ref<wl::GameObject> target = wl::At(targetItems, i, "targetItems");

    if (opensPopup) {
        if (!itemNeedsToBeDoneBeforeThisOne && goesToAppropriatePositionAndAnimate) {
            StartSequence(GoTo(target));
        } else {
            SendHome();
            if (!OpenThroughMenuManager(*PopupFor(i))) {
                // The menu manager kept another popup: nothing is locked, the
                // tool is on its way home and the target waits for another try.
                itemsDone[static_cast<std::size_t>(i)] = false;
                return;
            }
            StartMovementLock(itemNeedsToBeDoneBeforeThisOne ? kLongLockSeconds
                                                             : kPopupLockSeconds);
            if (justOpensPopup) HideTutorial();
        }
    }
    if (opensPanel) {
        SendHome();
        wl::GameObject* panel = itemPanel.get();
        if (!panel) throw wl::ScriptError("opensPanel is set but itemPanel is not");
        if (!OpenThroughMenuManager(*panel)) {
            itemsDone[static_cast<std::size_t>(i)] = false;
            return;
        }
        StartMovementLock(kLongLockSeconds);
    }
    if (itemAnimatedWhenOverItem && !goesToAppropriatePositionAndAnimate)
        PlayToolState(animationName);
    if (needSpriteSetAndAnimationPlay && !opensPopup) SetSpriteForImageHolderAndPlayAnimation();
    if (needsWaitTime) {
        if (animateWhenJustDragIsTrue) {
            PlayToolState("JustDragIsTrueAnimation");
        } else {
            SendHome();
            if (graphicsDissappearWhenTargetReached) {
                // The tool stays where it is, unseen, until the wait ends.
                SetGroupAlpha(gameObject(), 0);
                Drag()->returnToStartPosition = false;
            }
        }
        alreadyWaiting = true;
        StartMovementLock(kLongLockSeconds);
        StartSequence(Waiting(waitTime));
    } else if (playFinishedItemUsingParticle && !opensPopup) {
        hold::SmallParticlesOn(target.get());
    }
    const auto setAndClosed = [](const wl::GameObject* o) { return o && !o->activeInHierarchy(); };
    // The popup that finishes this target's work counts the task: the one the
    // target opened (its own, with opensAppropriatePanel), or the one that opens
    // after the glide. Counting here as well would count the task twice, and a
    // phase whose count went past its tools never finishes.
    const bool popupAfterGlide =
        opensPopup && !itemNeedsToBeDoneBeforeThisOne && goesToAppropriatePositionAndAnimate;
    wl::GameObject* popup = opensPopup && opensAppropriatePanel ? PopupFor(i) : itemPopup.get();
    if (CheckIfAllItemsAreFinished() && !popupAfterGlide &&
        (setAndClosed(popup) || setAndClosed(itemPanel.get()) || (!popup && !itemPanel)))
        ToolFinishedEffects();
    if (!itemNeedsToBeDoneBeforeThisOne && GetComponent<DressingItem>()) SendHome();
    if (soundNeedsToPlayWhenOnTarget && !SoundManager::IsSoundPlaying(soundName))
        SoundManager::PlaySound(soundName);
}

void HoldItemOverItem::ReopenPopup(int i) {
    if (!Finished(i) || !justOpensPopup || thisItemOpensMiniGame) return;
    SendHome();
    if (!OpenThroughMenuManager(*PopupFor(i))) return;
    StartMovementLock(kLongLockSeconds);
    HideTutorial();
}

wl::GameObject* HoldItemOverItem::PopupFor(int i) const {
    if (!opensAppropriatePanel) {
        wl::GameObject* popup = itemPopup.get();
        if (!popup) throw wl::ScriptError("opensPopup is set but itemPopup is not");
        return popup;
    }
    wl::GameObject* popup = wl::At(popupItems, i, "popupItems").get();
    if (!popup) throw wl::ScriptError(fmt::format("popupItems element {} is empty", i));
    return popup;
}

// Shows `popup` through the level's menu manager. The menu manager opens one
// popup at a time; when it keeps another one open (or closing), the popup
// does not open: the tool then locks nothing, so the level is not left frozen,
// and the tutorial panel, which the popup would have closed, closes now.
bool HoldItemOverItem::OpenThroughMenuManager(wl::GameObject& popup) {
    MenuManager* menu = RegisteredLevel().menuManager.get();
    if (!menu)
        throw wl::ScriptError(
            fmt::format("the level has no menuManager to open '{}'", popup.Path()));
    const bool busy = menu->popupOpened || menu->popupFullyOpened;
    menu->ShowPopUpMenu(&popup);
    if (!busy && popup.activeInHierarchy()) return true;
    wl::Log::Warningf("{}: the menu manager did not open '{}' (another popup is open); the tool "
                      "goes home and the other tools stay movable",
                      DebugName(), popup.Path());
    HideTutorial();
    return false;
}

void HoldItemOverItem::SendHome() {
    ItemDragScript* drag = Drag();
    if (!drag) throw wl::ScriptError("the tool has no ItemDragScript to send home");
    drag->isHoldingItem = false;
    drag->returningToStartPosition = true;
}

// ---------------------------------------------------------------- movement

void HoldItemOverItem::StartMovementLock(double seconds) {
    StartSequence(MovementLock(seconds));
}

wl::Sequence HoldItemOverItem::MovementLock(double seconds) {
    co_await wl::Wait(seconds);
    transform().localScale = {1, 1, 1};
    hold::Guarded(*this, "movement lock", [&] {
        ForEachMovableTool(gameObject(), [](ItemDragScript& drag) { drag.SetEnabled(false); });
    });
}

void HoldItemOverItem::EnableMovementForAllItems() {
    hold::Guarded(*this, "EnableMovementForAllItems", [&] {
        ForEachMovableTool(gameObject(), [](ItemDragScript& drag) {
            drag.SetEnabled(true);
            drag.returningToStartPosition = true;
        });
    });
}

// ---------------------------------------------------------------- waiting

void HoldItemOverItem::WaitForItemToFinishWorking(float time) {
    StartSequence(Waiting(time));
}

wl::Sequence HoldItemOverItem::Waiting(float time) {
    ShowTutorial();
    co_await wl::Wait(time);

    // The target is the one the wait (or the popup before it) was started
    // for, even if a zone exit has cleared activeGameobject meanwhile.
    const wl::Ref<wl::GameObject> target = ReachedTarget();
    const int index = IndexOfTarget(target.get());
    if (needsWaitTime) {
        alreadyWaiting = false;
        hold::Guarded(*this, "waiting", [&] {
            if (index < 0) throw wl::ScriptError("no target has been reached to finish");
            Finished(index); // checks the index
            itemsDone[static_cast<std::size_t>(index)] = true;
        });
    }
    if (needsToShowClockAnimation) {
        hold::Guarded(*this, "waiting", [&] { RegisteredLevel().PlayClockAnimation(); });
        co_await wl::Wait(kClockSeconds);
    }
    if (graphicsDissappearWhenTargetReached) {
        SetGroupAlpha(gameObject(), 1);
        if (ItemDragScript* drag = Drag()) drag->returnToStartPosition = true;
    }
    if (fadeout || scale)
        hold::Guarded(*this, "waiting",
                      [&] { wl::At(fadeoutImages, index, "fadeoutImages")->SetEnabled(false); });
    const bool finished = CheckIfAllItemsAreFinished();
    if (finished) hold::Guarded(*this, "waiting", [&] { FinishAfterWait(); });
    if (showAdditionalItem) PlayAdditionalItem("Hide");
    if (playFinishedItemUsingParticle) hold::SmallParticlesOn(target.get());
    if (hideTargetGraphics) hold::SetActive(hold::Child(target.get(), "AnimationHolder"), false);
    if (finished && !graphicsDissappearWhenTargetReached) co_await wl::Wait(kAfterFinishSeconds);
    if (thisItemMakesCharacterSad && !LevelManager::allItemsDone) PlayMood("CharacterIdle");
    HideTutorial();
    EnableMovementForAllItems();
}

// The finished tool after a wait counts directly (a sub-tool too); finishing
// phase 2 this way, when it is not the last phase, finishes the patient.
void HoldItemOverItem::FinishAfterWait() {
    PlayCheckIcon("CheckIconFinished");
    StopHoldingItem();
    PlayDoneMark("ItemDoneAnimation");
    if (LevelManager::ReportToolFinished(DebugName()) != ToolReport::PhaseFinished) return;
    const LevelManager& level = RegisteredLevel();
    if (level.currentPhase < static_cast<int>(level.phaseQuests.size()) - 1 &&
        level.currentPhase == 2) {
        PlayMood("CharacterHappy");
        LevelManager::allItemsDone = true;
    }
}

// ---------------------------------------------------------------- go-to

void HoldItemOverItem::GoToPositionAndAnimate(wl::GameObject* targetPosition, float) {
    GoToPositionAndAnimate(targetPosition);
}

void HoldItemOverItem::GoToPositionAndAnimate(wl::GameObject* targetPosition) {
    if (!targetPosition) {
        wl::Log::Errorf("{}: GoToPositionAndAnimate: no target position given", DebugName());
        return;
    }
    StartSequence(GoTo(targetPosition));
}

wl::Sequence HoldItemOverItem::GoTo(wl::Ref<wl::GameObject> target) {
    ItemDragScript* drag = Drag();
    if (!drag) {
        wl::Log::Errorf("{}: the go-to needs an ItemDragScript on the tool", DebugName());
        co_return;
    }
    ShowTutorial();
    StartMovementLock(0);
    drag->returnToStartPosition = false;
    drag->isHoldingItem = true;

    // The target's place in the frame of the tool's parent (the two share a parent).
    for (;;) {
        const wl::GameObject* goal = target.get();
        if (!goal) {
            wl::Log::Errorf("{}: the go-to target is gone", DebugName());
            break;
        }
        const wl::Transform* parent = transform().parent();
        const wl::Vec3 origin = parent ? parent->localPosition : wl::Vec3{0, 0, 0};
        const wl::Vec3 g{goal->transform().localPosition.x - origin.x,
                         goal->transform().localPosition.y - origin.y, 0};
        wl::Vec3& local = transform().localPosition;
        if (glm::length(wl::Vec2(local) - wl::Vec2(g)) <= kGlideArrival) {
            local = g;
            break;
        }
        const wl::Vec3 way = g - local;
        const float length = glm::length(way);
        local = length <= kGlideStepLength ? g : local + way * (kGlideStepLength / length);
        co_await wl::Wait(kGlideStepSeconds);
    }
    hold::Guarded(*this, "go-to", [&] { RegisteredLevel().DeactivateInnerItemsMovement(); });
    if (itemAnimatedWhenOverItem) PlayToolState(animationName);
    co_await wl::Wait(kOnTargetSeconds);

    PlayToolIdle();
    if ((drag = Drag())) {
        drag->isHoldingItem = false;
        drag->returnToStartPosition = true;
    }
    if (opensPopup)
        hold::Guarded(*this, "go-to", [&] {
            wl::GameObject* popup = itemPopup.get();
            if (!popup) throw wl::ScriptError("opensPopup is set but itemPopup is not");
            if (!OpenThroughMenuManager(*popup)) return;
            StartMovementLock(0);
            if (justOpensPopup) HideTutorial();
        });
    SetIndicators(true, false);
    EnableMovementForAllItems();
    hold::Guarded(*this, "go-to", [&] { RegisteredLevel().ActivateInnerItemsMovement(); });
}

// ---------------------------------------------------------------- target picture

void HoldItemOverItem::SetSpriteForImageHolderAndPlayAnimation() {
    hold::Guarded(*this, "SetSpriteForImageHolderAndPlayAnimation", [&] {
        wl::GameObject* target = ReachedTarget();
        if (!target) throw wl::ScriptError("no target has been reached");
        if (spriteThatNeedsToBeSet) {
            auto* slot = target->GetComponent<TargetItem>();
            if (!slot)
                throw wl::ScriptError(
                    fmt::format("the target '{}' has no TargetItem", target->Path()));
            wl::Image* image = slot->imageHolderForAnimatedSprite.get();
            if (!image)
                throw wl::ScriptError(fmt::format(
                    "the target '{}' has no imageHolderForAnimatedSprite", target->Path()));
            image->sprite = spriteThatNeedsToBeSet;
        }
        wl::Log::Info(target->name);
        wl::GameObject* holder = hold::Child(target, "AnimationHolder");
        auto* animator = holder ? holder->GetComponent<wl::Animator>() : nullptr;
        if (!animator)
            throw wl::ScriptError(fmt::format(
                "the target '{}' has no \"AnimationHolder\" with an animation controller",
                target->Path()));
        animator->Play(target->name + "Active");
    });
}

} // namespace wardlark
