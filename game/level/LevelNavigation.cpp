// The level controller while the level runs: moving between phases, handing
// the shared done marks to the new phase's tools, switching tool movement, the
// small clock, the hand, the settings bar and the way to the next patient.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneTransition.h"
#include "game/audio/SoundManager.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelTools.h"
#include "game/services/AdsManager.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/ToolPieces.h"

#include <fmt/format.h>

namespace wardlark {

namespace {
// The navigation knows four phases: list positions 0-2, 3-5, 6-8 and 9.
constexpr int kLastPhaseListPosition = 9;
constexpr int kHighestPhase = 4;
} // namespace

wl::GameObject& LevelManager::SharedMark(int index) const {
    if (index < 0 || index >= static_cast<int>(finishedItemsMarkers.size()))
        throw wl::ScriptError(fmt::format("finishedItemsMarkers has no element {} (it has {})",
                                          index, finishedItemsMarkers.size()));
    wl::GameObject* mark = finishedItemsMarkers[static_cast<std::size_t>(index)].get();
    if (!mark)
        throw wl::ScriptError(fmt::format("finishedItemsMarkers element {} is empty", index));
    return *mark;
}

// The shared marks 0, 1 and 2 are about to go to the tools at `count` list
// positions from `firstListPosition` (the rest go nowhere). Each plays
// "ItemNotDone", except one that goes to a tool finished before (the player
// went back a phase and forward again): it shows its finished look at once.
void LevelManager::MarksShowTheirTools(int firstListPosition, int count) {
    for (int m = 0; m < 3; ++m)
        SharedMark(m); // all three must exist before any plays
    for (int m = 0; m < 3; ++m) {
        wl::GameObject& mark = SharedMark(m);
        const wl::GameObject* tool =
            m < count ? ToolAtListPositionIfAny(firstListPosition + m) : nullptr;
        if (tool && KindOf(tool) != ToolKind::Neither && pieces::IsToolFinished(*tool)) {
            if (auto* animator = mark.GetComponent<wl::Animator>())
                animator->Play("ItemDoneAnimation", 0, 1);
            continue;
        }
        static constexpr const char* kMarkNames[] = {"finishedItemsMarkers element 0",
                                                     "finishedItemsMarkers element 1",
                                                     "finishedItemsMarkers element 2"};
        pieces::PlayOn(&mark, "ItemNotDone", kMarkNames[m]);
    }
}

void LevelManager::NextPhaseClicked() {
    if (currentPhase >= kHighestPhase) return;
    try {
        const int old = currentPhase;
        if (old == 0) ChangePhase("Phase1To2", 3);
        currentPhase = old + 1;
        if (old == 1) ChangePhase("Phase2To3", 6);
        if (old == 2) EnterLastPhase();
        RequestInterstitial();
    } catch (const std::exception& e) {
        wl::Log::Errorf("LevelManager.NextPhaseClicked: {}", e.what());
    }
}

// The shared marks 0, 1 and 2 move to the tools at the three list positions
// from `firstListPosition`.
void LevelManager::ChangePhase(std::string_view state, int firstListPosition) {
    pieces::Play(phasesAnimator.get(), state, "LevelManager.phasesAnimator");
    MarksShowTheirTools(firstListPosition, 3);
    for (int m = 0; m < 3; ++m) {
        wl::GameObject& tool = ToolAtListPosition(firstListPosition + m);
        wl::Ref<wl::GameObject>* field = DoneMarkFieldOf(tool);
        if (!field) continue; // neither kind: no mark
        wl::GameObject& mark = SharedMark(m);
        *field = &mark;
        PlaceDoneMarkBeside(mark, tool);
    }
    pieces::SetActive(nextPhaseButton.get(), false, "LevelManager.nextPhaseButton");
}

void LevelManager::EnterLastPhase() {
    pieces::Play(phasesAnimator.get(), "Phase3To4", "LevelManager.phasesAnimator");
    // Only a hold tool at the last list position takes mark 0 there.
    const wl::GameObject* last = ToolAtListPositionIfAny(kLastPhaseListPosition);
    MarksShowTheirTools(kLastPhaseListPosition,
                        last && last->GetComponent<HoldItemOverItem>() ? 1 : 0);
    wl::GameObject& tool = ToolAtListPosition(kLastPhaseListPosition);
    if (auto* hold = tool.GetComponent<HoldItemOverItem>()) {
        wl::GameObject& mark = SharedMark(0);
        hold->finishedUsingItemMarkHolder = &mark;
        PlaceDoneMarkBeside(mark, tool);
    }
    pieces::SetActive(nextPatientButton.get(), true, "LevelManager.nextPatientButton");
    pieces::SetActive(nextPhaseButton.get(), false, "LevelManager.nextPhaseButton");
}

void LevelManager::PreviousPhaseClicked() {
    if (currentPhase < 1) return;
    if (currentPhase == 2) {
        pieces::ShowGroup(nextPhaseButton.get(), pieces::Group::Visible,
                          "LevelManager.nextPhaseButton");
        pieces::Play(phasesAnimator.get(), "Phase3To2", "LevelManager.phasesAnimator");
    }
    --currentPhase;
    if (currentPhase == 0) {
        pieces::ShowGroup(previousPhaseButton.get(), pieces::Group::Hidden,
                          "LevelManager.previousPhaseButton");
        pieces::Play(phasesAnimator.get(), "Phase2To1", "LevelManager.phasesAnimator");
    }
    RequestInterstitial();
}

wl::Sequence LevelManager::ActivatePhase() {
    RequestInterstitial();
    co_await wl::Wait(0.1);
    if (currentPhase < 0 || currentPhase >= static_cast<int>(phasesHolder.size())) {
        wl::Log::Errorf("LevelManager.ActivatePhase: phasesHolder has no view for phase {}",
                        currentPhase);
        co_return;
    }
    // One object may serve several phases: it stays active.
    const wl::GameObject* current = phasesHolder[static_cast<std::size_t>(currentPhase)].get();
    for (std::size_t i = 0; i < phasesHolder.size(); ++i) {
        wl::GameObject* view = phasesHolder[i].get();
        if (!view) continue;
        if (static_cast<int>(i) == currentPhase)
            view->SetActive(true);
        else if (view != current)
            view->SetActive(false);
    }
}

void LevelManager::SetInnerItemsMovement(bool enabled) {
    wl::GameObject* holder = innerItemsHolder.get();
    if (!holder) {
        wl::Log::Error("LevelManager.innerItemsHolder is not set");
        return;
    }
    for (wl::Transform* child : holder->transform().children())
        if (auto* drag = child->gameObject().GetComponent<ItemDragScript>())
            drag->SetEnabled(enabled);
}

void LevelManager::ActivateInnerItemsMovement() {
    SetInnerItemsMovement(true);
}

void LevelManager::DeactivateInnerItemsMovement() {
    SetInnerItemsMovement(false);
}

void LevelManager::DeactivateOuterItemsMovement() {
    for (const auto& item : outerItems)
        if (wl::GameObject* object = item.get())
            if (auto* drag = object->GetComponent<ItemDragScript>()) drag->SetEnabled(false);
}

void LevelManager::PlayClockAnimation() {
    StartSequence(ClockSequence());
}

wl::Sequence LevelManager::ClockSequence() {
    SoundManager::PlaySound("SmallClockSound");
    wl::GameObject* clock = clockAnimationHolder.get();
    if (!clock) {
        wl::Log::Error("LevelManager.clockAnimationHolder is not set");
        co_return;
    }
    clock->SetActive(true);
    if (wl::Animator* face = pieces::FirstChildAnimator(clock, "LevelManager.clockAnimationHolder"))
        face->Play("SmallClockActive");
    co_await wl::Wait(kClockSeconds);
    // Each running clock sequence hides the clock at its own end.
    if (wl::GameObject* stillThere = clockAnimationHolder.get()) stillThere->SetActive(false);
}

void LevelManager::ToggleTurnHandButton() {
    if (wl::Animator* hand = handAnimator.get()) {
        if (hand->IsInState("FrontToBackTurn"))
            hand->Play("BackToFrontTurn");
        else if (hand->IsInState("BackToFrontTurn"))
            hand->Play("FrontToBackTurn");
    } else {
        wl::Log::Error("LevelManager.handAnimator is not set");
    }
    pieces::Play(characterAnimator.get(), "CharacterClothes", "LevelManager.characterAnimator");
}

// A press while the previous open or close animation still runs is ignored.
void LevelManager::SwitchSettings(std::string_view state) {
    wl::Animator* bar =
        pieces::FirstChildAnimator(settingsButtonHolder.get(), "LevelManager.settingsButtonHolder");
    if (bar && bar->CurrentNormalizedTime() > 1) bar->Play(state);
}

void LevelManager::OpenSettings() {
    SwitchSettings("OpenSettings");
}

void LevelManager::CloseSettings() {
    SwitchSettings("CloseSettings");
}

void LevelManager::NextPatientButtonClicked() {
    if (std::optional<std::string> error = wl::SceneTransition::LoadScene("CharacterSelect"))
        wl::Log::Errorf("LevelManager: cannot load \"CharacterSelect\": {}", *error);
}

} // namespace wardlark
