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
#include "engine/core/GuardedCall.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "game/audio/SoundManager.h"
#include "game/level/LevelManager.h"
#include "game/level/TargetItem.h"
#include "game/shell/MenuManager.h"
#include "game/tools/DressingItem.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/ToolPieces.h"

#include <fmt/format.h>

namespace wardlark {

namespace {
constexpr double kPopupLockSeconds = 0.05;
constexpr double kLongLockSeconds = 0.4; // dependent tools, panels, reopened popups, waits
constexpr double kAfterFinishSeconds = 0.7;
constexpr double kOnTargetSeconds = 2;
// The glide onto a target in the frame of the tool's parent: steps of at most
// 1600 units (one move from anywhere on the screen) every 0.02 s, until within 10.
constexpr pieces::Glide kGlide{pieces::StepRule::AtMost, 1600, 0.02, 10,
                               pieces::GoalIn::ParentsFrame};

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
    pieces::HideIndicators(indicatorImagesObjects, itemsDone, pieces::Indicators::All);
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
            if (justOpensPopup) pieces::HideTutorial(Parts());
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
        pieces::Play(anim.get(), animationName);
    if (needSpriteSetAndAnimationPlay && !opensPopup) SetSpriteForImageHolderAndPlayAnimation();
    if (needsWaitTime) {
        if (animateWhenJustDragIsTrue) {
            pieces::Play(anim.get(), "JustDragIsTrueAnimation");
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
        pieces::SmallParticlesOn(target.get());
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
    pieces::HideTutorial(Parts());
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
    pieces::HideTutorial(Parts());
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
    StartSequence(pieces::MovementLock(*this, seconds, pieces::ToolScale::Reset));
}

void HoldItemOverItem::EnableMovementForAllItems() {
    pieces::FreeMovement(*this);
}

// ---------------------------------------------------------------- waiting

void HoldItemOverItem::WaitForItemToFinishWorking(float time) {
    StartSequence(Waiting(time));
}

wl::Sequence HoldItemOverItem::Waiting(float time) {
    pieces::ShowTutorial(Parts());
    co_await wl::Wait(time);

    // The target is the one the wait (or the popup before it) was started
    // for, even if a zone exit has cleared activeGameobject meanwhile.
    const wl::Ref<wl::GameObject> target = ReachedTarget();
    const int index = IndexOfTarget(target.get());
    if (needsWaitTime) {
        alreadyWaiting = false;
        wl::GuardedCall(*this, "waiting", [&] {
            if (index < 0) throw wl::ScriptError("no target has been reached to finish");
            Finished(index); // checks the index
            itemsDone[static_cast<std::size_t>(index)] = true;
        });
    }
    if (needsToShowClockAnimation) {
        wl::GuardedCall(*this, "waiting", [&] { RegisteredLevel().PlayClockAnimation(); });
        co_await wl::Wait(LevelManager::kClockSeconds);
    }
    if (graphicsDissappearWhenTargetReached) {
        SetGroupAlpha(gameObject(), 1);
        if (ItemDragScript* drag = Drag()) drag->returnToStartPosition = true;
    }
    if (fadeout || scale)
        wl::GuardedCall(*this, "waiting",
                        [&] { wl::At(fadeoutImages, index, "fadeoutImages")->SetEnabled(false); });
    const bool finished = CheckIfAllItemsAreFinished();
    if (finished) wl::GuardedCall(*this, "waiting", [&] { FinishAfterWait(); });
    if (showAdditionalItem) PlayAdditionalItem("Hide");
    if (playFinishedItemUsingParticle) pieces::SmallParticlesOn(target.get());
    if (hideTargetGraphics) pieces::HideTargetPicture(target.get());
    if (finished && !graphicsDissappearWhenTargetReached) co_await wl::Wait(kAfterFinishSeconds);
    pieces::PatientRests(Parts());
    pieces::HideTutorial(Parts());
    EnableMovementForAllItems();
}

// The finished tool after a wait counts directly (a sub-tool too); finishing
// phase 2 this way, when it is not the last phase, finishes the patient.
void HoldItemOverItem::FinishAfterWait() {
    pieces::PlayCheckIcon(Parts(), "CheckIconFinished");
    StopHoldingItem();
    pieces::PlayDoneMark(Parts(), "ItemDoneAnimation");
    if (LevelManager::ReportToolFinished(*this) != ToolReport::PhaseFinished) return;
    const LevelManager& level = RegisteredLevel();
    if (level.currentPhase < static_cast<int>(level.phaseQuests.size()) - 1 &&
        level.currentPhase == 2) {
        pieces::PlayMood(*this, "CharacterHappy");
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
    co_await pieces::TakeTheStage(*this, Parts(), target, kGlide, pieces::ToolScale::Reset);
    if (!target) wl::Log::Errorf("{}: the go-to target is gone", DebugName());
    pieces::FreezeInnerTools(*this);
    if (itemAnimatedWhenOverItem) pieces::Play(anim.get(), animationName);
    co_await wl::Wait(kOnTargetSeconds);

    PlayToolIdle();
    pieces::LetGoFromTarget(*this);
    if (opensPopup)
        wl::GuardedCall(*this, "go-to", [&] {
            wl::GameObject* popup = itemPopup.get();
            if (!popup) throw wl::ScriptError("opensPopup is set but itemPopup is not");
            if (!OpenThroughMenuManager(*popup)) return;
            StartMovementLock(0);
            if (justOpensPopup) pieces::HideTutorial(Parts());
        });
    pieces::HideIndicators(indicatorImagesObjects, itemsDone, pieces::Indicators::Unfinished);
    EnableMovementForAllItems();
    pieces::FreeInnerTools(*this);
}

// ---------------------------------------------------------------- target picture

void HoldItemOverItem::SetSpriteForImageHolderAndPlayAnimation() {
    wl::GuardedCall(*this, "SetSpriteForImageHolderAndPlayAnimation", [&] {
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
        pieces::PlayTargetActive(*this, *target);
    });
}

} // namespace wardlark
