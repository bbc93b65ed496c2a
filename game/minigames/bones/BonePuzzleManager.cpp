/*
 * Runs one bone puzzle from its first showing to its completion. Matched pieces call
 * UpdateProgressBar, which counts them and checks the total at the end of the frame; reaching
 * maxPoints leads through GameCompleted to the delayed sequence that tells the level and marks the
 * X-ray tool's target. The flags gameStarted, completionPending_ and completed_ carry the state
 * across hiding, since the sequences themselves do not survive it.
 */
#include "game/minigames/bones/BonePuzzleManager.h"

#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Screen.h"
#include "game/level/ItemGame.h"
#include "game/minigames/bones/BonePartScript.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/ToolPieces.h"

#include <algorithm>

namespace wardlark {

namespace {
constexpr double kStartDelay = 0.02;
constexpr double kCompletionDelay = 0.2;
constexpr float kReferenceDpi = 96;
} // namespace

int BonePuzzleManager::points = 0;
wl::Ref<BonePuzzleManager> BonePuzzleManager::bonePuzzleManager;

WL_COMPONENT(BonePuzzleManager, 0) {
    t.Field("boneParts", &BonePuzzleManager::boneParts);
    t.Field("bonePartsReturningSpeed", &BonePuzzleManager::bonePartsReturningSpeed);
    t.Field("bonePartsDraggingSpeed", &BonePuzzleManager::bonePartsDraggingSpeed);
    t.Field("maxPoints", &BonePuzzleManager::maxPoints);
    t.Field("rendgenItem", &BonePuzzleManager::rendgenItem);
    t.Field("closeButtonFinishedAnimationHolder",
            &BonePuzzleManager::closeButtonFinishedAnimationHolder);
    t.Op("StartGame", &BonePuzzleManager::StartGame);
    t.Op("UpdateProgressBar", &BonePuzzleManager::UpdateProgressBar);
    t.Op("GameCompleted", &BonePuzzleManager::GameCompleted);
}

// Both statics outlive the panel, so a test has to clear them before it builds another puzzle.
void BonePuzzleManager::ResetStatics() {
    points = 0;
    bonePuzzleManager = nullptr;
}

void BonePuzzleManager::OnEnable() {
    // gameStarted turns true only after the start delay, so a panel hidden within that delay
    // simply starts over at its next showing.
    if (!gameStarted) {
        StartSequence(StartGameSequence());
        bonePuzzleManager = this;
        return;
    }
    // Shown again: the pieces' stopped glides are finished at once, and a
    // completion that the hiding cut off is carried out now.
    for (const auto& piece : boneParts)
        if (auto* script = piece ? piece->GetComponent<BonePartScript>() : nullptr)
            script->Settle();
    if (completionPending_) {
        wl::Log::Info("BonePuzzleManager: the finished puzzle's completion goes on");
        GameCompleted();
    }
}

void BonePuzzleManager::StartGame() {
    StartSequence(StartGameSequence());
}

wl::Sequence BonePuzzleManager::StartGameSequence() {
    co_await wl::Wait(kStartDelay);
    gameStarted = true;
    points = 0;
    // Undoes what a match did to a piece: GlideToSlot disabled its drag component and
    // OnOverlapEnter set the dragging speed to 0.
    for (const auto& piece : boneParts) {
        wl::GameObject* object = piece.get();
        auto* script = object ? object->GetComponent<BonePartScript>() : nullptr;
        if (!script) {
            wl::Log::Errorf("{}: a piece in boneParts has no BonePartScript", DebugName());
            continue;
        }
        script->boneMatched = false;
        object->transform().localPosition = script->startPosition;
        if (auto* drag = object->GetComponent<ItemDragScript>()) {
            drag->SetEnabled(true);
            drag->draggingSpeed = bonePartsDraggingSpeed;
        } else {
            wl::Log::Errorf("{}: piece '{}' has no ItemDragScript", DebugName(), object->Path());
        }
    }
}

void BonePuzzleManager::UpdateProgressBar() {
    ++points;
    StartSequence(ProgressCheck());
}

wl::Sequence BonePuzzleManager::ProgressCheck() {
    co_await wl::EndOfFrame();
    // Two pieces matched in one frame start two checks. With maxPoints 6 and 4 points before, both
    // see 6, and the pending flag lets just the first one start the completion.
    if (CheckForLevelFinished() && !completionPending_ && !completed_) {
        completionPending_ = true;
        GameCompleted();
    }
}

bool BonePuzzleManager::CheckForLevelFinished() const {
    // Tests for equality, so a count that has gone past maxPoints does not finish the puzzle.
    const bool finished = maxPoints == points;
    if (finished) wl::Log::Info("Game finished points!");
    return finished;
}

void BonePuzzleManager::GameCompleted() {
    StartSequence(GameCompletedSequence());
}

wl::Sequence BonePuzzleManager::GameCompletedSequence() {
    co_await wl::Wait(kCompletionDelay);
    // GameCompleted can be called again, by OnEnable or as an operation; a later run stops here
    // and the level is not told twice.
    if (completed_) co_return; // carried out once
    completed_ = true;
    // Cleared only after the wait. If the panel is hidden during the delay, the flag is still set
    // and OnEnable starts the completion again.
    completionPending_ = false;
    if (auto* game = GetComponent<ItemGame>())
        game->GameFinished();
    else
        wl::Log::Errorf("{}: the panel has no ItemGame", DebugName());
    HoldItemOverItem* xray = rendgenItem.get();
    if (!xray) {
        wl::Log::Errorf("{}: rendgenItem is not set; no target is marked done", DebugName());
    } else {
        const auto& targets = xray->targetItems;
        const auto it = std::find_if(targets.begin(), targets.end(), [&](const auto& t) {
            // The null test comes first because an empty entry would otherwise equal an unset
            // activeGameobject and mark the wrong target.
            return t.get() && t.get() == xray->activeGameobject.get();
        });
        // targetItems and itemsDone are matched by index. When nothing is found, the index equals
        // the size of targetItems and the error branch is taken.
        const auto i = static_cast<std::size_t>(it - targets.begin());
        if (it != targets.end() && i < xray->itemsDone.size())
            xray->itemsDone[i] = true;
        else
            wl::Log::Errorf("{}: the X-ray tool's current target is not one of its targets",
                            DebugName());
    }
    pieces::SetActive(closeButtonFinishedAnimationHolder.get(), true,
                      "BonePuzzleManager.closeButtonFinishedAnimationHolder");
    // Asked after itemsDone was updated, so the target just finished is included in the answer.
    if (xray && xray->CheckIfAllItemsAreFinished()) {
        pieces::PlayCheckIcon(xray->tutorialCheckImageObjectHolder.get(), "CheckIconFinished",
                              "the X-ray tool's tutorialCheckImageObjectHolder");
        pieces::PlayOn(xray->finishedUsingItemMarkHolder.get(), "ItemDoneAnimation",
                       "the X-ray tool's done mark");
    }
    wl::Log::Info("Game finished!");
}

// Scales the step with screen density: a speed of 10 gives 10 units at 96 dpi and 20 at 192. A
// density of zero or less, or NaN, counts as 96, which leaves the speed unscaled.
float BonePuzzleManager::ReturningStep() const {
    float dpi = wl::Screen::dpi();
    if (!(dpi > 0)) dpi = kReferenceDpi; // unknown density
    return bonePartsReturningSpeed * dpi / kReferenceDpi;
}

} // namespace wardlark
