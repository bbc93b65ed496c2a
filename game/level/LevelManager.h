#pragma once
// The controller of the "Level" scene, the treatment of one patient. On
// creation it reads the patient's level definition, lays each phase's tools
// out in a row, hands out the done marks, removes the tools the patient does
// not use, puts in the patient's picture and registers itself as
// `levelManager`. While the level runs it counts finished tools per phase and
// moves between phases.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/core/What.h"
#include "game/level/PhaseLayout.h"

#include <string>
#include <string_view>
#include <vector>

namespace wl {
class Animator;
class Image;
} // namespace wl

namespace wardlark {

class MenuManager;

// What became of a finished tool's report.
enum class ToolReport {
    Skipped,      // no registered controller, or the current phase has no count: logged
    Counted,      // counted; the phase is not finished
    PhaseFinished // counted, and the phase is now finished (success effects played)
};

class LevelManager : public wl::Component {
public:
    // ---- designer-set ----
    int distanceBetweenPhases = 720;               // between the centres of neighbouring phase rows
    std::vector<wl::Ref<wl::GameObject>> allItems; // every tool; itemsList indexes it
    std::vector<wl::Ref<wl::GameObject>> finishedItemsMarkers; // the shared done marks, 4
    std::vector<wl::Ref<wl::GameObject>> characters;           // one patient picture per patient
    wl::Ref<wl::GameObject> characterHolder;
    wl::Ref<wl::Image> sewingWoundImageHolder;
    std::vector<wl::Color> sewingWoundColours; // one per patient
    std::vector<wl::Sprite> dressingSprites;   // one per patient
    wl::Ref<wl::GameObject> successParticleHolder;
    std::vector<wl::Ref<wl::GameObject>> phasesHolder; // one view per phase
    wl::Ref<wl::GameObject> previousPhaseButton;
    wl::Ref<wl::GameObject> nextPhaseButton;
    wl::Ref<wl::Animator> phasesAnimator;
    wl::Ref<wl::GameObject> nextPatientButton;
    std::vector<wl::Ref<wl::GameObject>> outerItems;
    wl::Ref<wl::GameObject> innerItemsHolder;
    wl::Ref<MenuManager> menuManager;
    wl::Ref<wl::GameObject> settingsButtonHolder;
    wl::Ref<wl::GameObject> clockAnimationHolder;
    wl::Ref<wl::Animator> handAnimator;

    // ---- runtime ----
    int numberOfPhases = 0;
    int currentPhase = 0;
    std::vector<int> phaseQuests;          // tools that finish each phase
    std::vector<int> phaseQuestsCompleted; // tools finished in each phase so far
    std::vector<int> thisCharacterItemsIndices;
    std::vector<int> itemDependOnThisItemIndices;   // kept, not consulted
    std::vector<int> itemNeedToBeDoneBeforeIndices; // kept, not consulted
    wl::Ref<wl::Animator> characterAnimator;        // the patient copy's first child

    // ---- process-wide ----
    // The registered controller: set at the end of a successful set-up, empty
    // once that controller is destroyed.
    static wl::Ref<LevelManager> levelManager;
    // True once the patient is finished (dressed, or phase 2 done by a waiting tool).
    static bool allItemsDone;
    static void ResetStatics(); // for tests

    // The finished-tool contract that every tool, popup item and mini-game
    // follows: raise the current phase's count of the registered controller;
    // when that finishes the phase, play "BigParticle" and the success
    // particles and show the next-phase button unless this is the last phase.
    // `reporter` names the caller in the log line of a skipped report.
    static ToolReport ReportToolFinished(const What& reporter);

    // True exactly when the current phase's count equals its tool count; false
    // for a phase outside the lists.
    bool CheckIfPhaseIsFinished() const;
    // The effects of a finished phase: "BigParticle", the success particles,
    // and the next-phase button unless the current phase is the last.
    void PhaseFinishedEffects();
    void PlaySuccessParticles();

    // How long the small clock runs; a waiting tool waits as long for it.
    static constexpr double kClockSeconds = 3.9;

    // The tool at list position k (entry k of thisCharacterItemsIndices).
    // Raises a ScriptError naming the missing entry.
    wl::GameObject& ToolAtListPosition(int k) const;

    // ---- phase navigation, bound by the scene ----
    void NextPhaseClicked();
    void PreviousPhaseClicked();
    wl::Sequence ActivatePhase(); // the phase-activation sequence (not started)
    void ActivateInnerItemsMovement();
    void DeactivateInnerItemsMovement();
    void DeactivateOuterItemsMovement();
    void PlayClockAnimation();    // starts ClockSequence
    wl::Sequence ClockSequence(); // the small clock for 3.9 s; tools may start it directly
    void ToggleTurnHandButton();
    void OpenSettings();
    void CloseSettings();
    void NextPatientButtonClicked();

    void OnCreate() override;
    void OnDestroy() override;

private:
    void SetUp(const std::string& levelId);
    void LayOutPhases(const std::vector<std::string>& phaseSizes);
    void PlaceTool(wl::GameObject& tool, ToolKind kind, float x, std::string_view piece, int phase,
                   int slot, int k);
    void HookUpDressing(int slot, int k);
    void RemoveUnlistedTools();
    void CreatePatient();
    void ChangePhase(std::string_view state, int firstListPosition);
    void EnterLastPhase();
    void MarksShowTheirTools(int firstListPosition, int count);
    wl::GameObject* ToolAtListPositionIfAny(int k) const;
    wl::GameObject& SharedMark(int index) const;
    void SwitchSettings(std::string_view state);
    void SetInnerItemsMovement(bool enabled);
};

} // namespace wardlark
