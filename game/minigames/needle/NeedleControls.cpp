/*
 * Plays one stitching game per showing of the panel. OnEnable fixes the wound's index and starts
 * the game, OnFrame draws the needle after the held finger, and AddPoint raises the count that
 * CheckForLevelFinished compares with the number of threads. GameCompleted starts a timed sequence
 * that marks the wound, swaps its pictures and gives the tools their movement back. Two pending
 * flags record which of these steps are still owed, so that OnDisable can carry them out when the
 * sequence is cut off.
 */
#include "game/minigames/needle/NeedleControls.h"

#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/physics/Zone.h"
#include "engine/ui/Graphic.h"
#include "game/audio/SoundManager.h"
#include "game/level/ItemGame.h"
#include "game/level/LevelManager.h"
#include "game/tools/DragMotion.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ToolPieces.h"

#include <algorithm>

namespace wardlark {

using N = NeedleControls;

WL_COMPONENT(NeedleControls, 0) {
    t.Field("needleMovementSpeed", &N::needleMovementSpeed);
    t.Field("threads", &N::threads);
    t.Field("needle", &N::needle);
    t.Field("needleStartPosition", &N::needleStartPosition);
    t.Field("woundAnimationHolder", &N::woundAnimationHolder);
    t.Field("closeButtonFinishedAnimationHolder", &N::closeButtonFinishedAnimationHolder);
    t.Field("needleItem", &N::needleItem);
    t.Op("MouseDown", &N::MouseDown);
    t.Op("MouseUp", &N::MouseUp);
    t.Op("StartGame", &N::StartGame);
    t.Op("AddPoint", &N::AddPoint);
    t.Op("GameCompleted", &N::GameCompleted);
}

wl::Ref<N> N::needleControls;

namespace {
// Depth given to ScreenToWorldPoint, which puts the goal at a fixed distance from the camera.
constexpr float kFollowDepth = 100;
constexpr float kStitchReach = 2; // world units between the needle and the finger
constexpr double kStartWait = 0.2;
} // namespace

void N::ResetStatics() {
    needleControls.reset();
}

// Drawn here and not in StartGame, so a wound keeps its tilt each time the panel is reopened.
void N::OnCreate() {
    // One angle per wound of the tool, for the whole level: [-30, 0).
    woundAngle1 = world().random().Range(-30, 0);
    woundAngle2 = world().random().Range(-30, 0);
}

void N::OnFirstFrame() {
    if (const auto top = drag::FindTopLimit(world(), false)) {
        topLimit = *top;
        // Stays empty when the scene has no limit object, and OnFrame then skips the cap.
        topLimitY_ = top->y;
    } else {
        wl::Log::Errorf("{}: the scene has no \"Canvas/TopLimit\"; the needle follows the "
                        "finger without a top line",
                        DebugName());
    }
}

void N::OnEnable() {
    holdingMouseDown = false;
    // Set at each showing, so the static refers to the panel shown last.
    needleControls = this;
    wl::GameObject* reached = needleItem ? needleItem->ReachedTarget() : nullptr;
    // Later steps go by this index and not by the tool's current target, which may be gone before
    // the completion runs. It is -1 when there is no tool or no reached wound.
    targetIndex_ = needleItem ? pieces::IndexOf(needleItem->targetItems, reached) : -1;
    if (targetIndex_ < 0)
        wl::Log::Errorf("{}: the needle tool has reached none of its wounds; the game marks "
                        "no target",
                        DebugName());
    StartGame();
}

void N::OnDisable() {
    // Hidden while the completion sequence ran: what it still owed the tool
    // and the level happens now, so no tool stays frozen and the wound counts.
    if (markPending_) {
        MarkTargetDone();
        ShowStitchedWound();
    }
    if (releasePending_) GiveMovementBack();
    holdingMouseDown = false;
}

void N::StartGame() {
    StartSequence(StartGameSequence(), "StartGame");
}

wl::Sequence N::StartGameSequence() {
    if (wl::GameObject* n = needle.get()) n->transform().SetPosition(needleStartPosition);
    // Just the first two wounds have an angle of their own; for another index the rotations are
    // left as they are.
    const int angle = targetIndex_ == 0 ? woundAngle1 : targetIndex_ == 1 ? woundAngle2 : 0;
    if (targetIndex_ == 0 || targetIndex_ == 1) {
        wl::Transform* rotator =
            woundAnimationHolder ? woundAnimationHolder->transform().parent() : nullptr;
        // The holder's parent is turned, not the holder, while the needle points the opposite way:
        // an angle of -20 gives the needle 160.
        if (rotator) rotator->localRotation = static_cast<float>(angle);
        if (wl::GameObject* n = needle.get())
            n->transform().localRotation = static_cast<float>(angle + 180);
    }
    pieces::SetActive(closeButtonFinishedAnimationHolder.get(), false);
    co_await wl::Wait(kStartWait);

    threadsPatched = 0;
    for (const auto& thread : threads)
        pieces::PlayOn(thread.get(), "Empty", What(*this, "thread"));
    pieces::PlayOn(woundAnimationHolder.get(), "Empty", What(*this, "woundAnimationHolder"));
}

void N::OnFrame() {
    if (!holdingMouseDown) return;
    wl::GameObject* n = needle.get();
    if (!n) return;
    const wl::Vec2 p = wl::Input::PointerPosition();
    // Caps the finger's screen height: with the line at 600, a finger at 700 leads the needle to
    // 600.
    const float y = topLimitY_ ? std::min(p.y, *topLimitY_) : p.y;
    const wl::Vec3 goal = wl::Camera::ScreenToWorldPoint({p.x, y, kFollowDepth});
    // At speed 25 a frame of 0.02 s covers half the way. A frame of 0.05 s would give 1.25, and
    // the clamp to 1 keeps the needle from shooting past the finger.
    const float f = std::clamp(needleMovementSpeed * world().time().deltaTime, 0.0f, 1.0f);
    const wl::Vec3 from = n->transform().position();
    const wl::Vec3 now = from + (goal - from) * f;
    n->transform().SetPosition(now);
    // Only a needle close behind the finger stitches: a fast swipe does not.
    if (auto* zone = n->GetComponent<wl::Zone>())
        zone->SetEnabled(glm::length(goal - now) <= kStitchReach);
}

bool N::CheckForLevelFinished() const {
    // An empty thread list counts as finished from the start, since 0 equals 0.
    return threadsPatched == static_cast<int>(threads.size());
}

void N::GameCompleted() {
    StartSequence(GameCompletedSequence(), "GameCompleted");
}

// Gives null for an index of -1 or beyond the list, so callers need a single null test.
wl::GameObject* N::Target() const {
    if (!needleItem || targetIndex_ < 0 ||
        targetIndex_ >= static_cast<int>(needleItem->targetItems.size()))
        return nullptr;
    return needleItem->targetItems[targetIndex_].get();
}

wl::Sequence N::GameCompletedSequence() {
    // Both debts are noted before the first wait, so a panel hidden at any later point can still
    // settle them.
    markPending_ = releasePending_ = true;
    SoundManager::PlaySound("BigParticle");
    LevelManager* level = LevelManager::levelManager.get();
    if (level) level->PlaySuccessParticles();
    if (auto* game = GetComponent<ItemGame>())
        game->GameFinished();
    else
        wl::Log::Errorf("{}: the panel has no ItemGame", DebugName());
    if (needleItem) {
        // Shown here and taken away again by GiveMovementBack, which is why that call must not be
        // lost.
        pieces::ShowTutorial(needleItem->Parts());
    }
    co_await wl::Wait(0.2);

    MarkTargetDone();
    ShowStitchedWound();
    if (!needleItem) co_return;
    wl::GameObject* target = Target();
    if (target && needleItem->playFinishedItemUsingParticle) pieces::PlayParticlesOf(target);
    if (target && needleItem->hideTargetGraphics) pieces::HideTargetPicture(target);
    // The movement is held back 0.7 s longer when this was the tool's last open wound; the answer
    // depends on MarkTargetDone having run.
    if (needleItem->CheckIfAllItemsAreFinished()) co_await wl::Wait(0.7);

    GiveMovementBack();
    co_await wl::Wait(1.5);
    wl::Log::Info("Game finished!");
}

void N::MarkTargetDone() {
    // Cleared first, so that OnDisable does not mark the wound a second time.
    markPending_ = false;
    HoldItemOverItem* tool = needleItem.get();
    if (!tool) {
        wl::Log::Errorf("{}: needleItem is not set; no wound is marked done", DebugName());
        return;
    }
    // A wound marked before (a second completion) counts nothing again.
    const bool countedBefore = tool->CheckIfAllItemsAreFinished();
    if (targetIndex_ >= 0 && targetIndex_ < static_cast<int>(tool->itemsDone.size()))
        tool->itemsDone[targetIndex_] = true;
    pieces::SetActive(closeButtonFinishedAnimationHolder.get(), true);
    if (countedBefore || !tool->CheckIfAllItemsAreFinished()) return;
    pieces::PlayCheckIcon(tool->tutorialCheckImageObjectHolder.get(), "CheckIconFinished",
                          What(*tool, "check icon"));
    pieces::PlayOn(tool->finishedUsingItemMarkHolder.get(), "ItemDoneAnimation",
                   What(*tool, "done mark"));
    LevelManager::ReportToolFinished(*this);
}

// The wound target: its first child holds the open picture, then the stitched one.
void N::ShowStitchedWound() {
    wl::GameObject* target = Target();
    wl::Transform* pictures = target ? target->transform().GetChild(0) : nullptr;
    wl::Transform* open = pictures ? pictures->GetChild(0) : nullptr;
    wl::Transform* stitched = pictures ? pictures->GetChild(1) : nullptr;
    auto* openImage = open ? open->gameObject().GetComponent<wl::Graphic>() : nullptr;
    auto* stitchedImage = stitched ? stitched->gameObject().GetComponent<wl::Graphic>() : nullptr;
    // Both pictures must be found before either is switched, or the wound could end up with no
    // picture at all.
    if (!openImage || !stitchedImage) {
        if (target)
            wl::Log::Errorf("{}: wound '{}' has no open and stitched pictures under its first "
                            "child",
                            DebugName(), target->Path());
        return;
    }
    openImage->SetEnabled(false);
    stitchedImage->SetEnabled(true);
}

void N::GiveMovementBack() {
    // Cleared even when there is no tool, as nothing is then left to give back.
    releasePending_ = false;
    HoldItemOverItem* tool = needleItem.get();
    if (!tool) return;
    pieces::HideTutorial(tool->Parts());
    tool->EnableMovementForAllItems();
}

} // namespace wardlark
