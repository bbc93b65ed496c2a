#pragma once
// The bone puzzle that the X-ray tool opens: loose bone pieces dragged onto
// the slots with their numbers. A matching piece snaps in with a sound; when
// the last one is placed (as seen at the end of that frame) the X-ray tool's
// current target is done and the level is told.
//
// Hiding the panel stops every sequence on it. When it is shown again the
// puzzle goes on where it was: gliding pieces are put where they were going,
// and a completion that was due is carried out.
#include "engine/core/Component.h"

#include <vector>

namespace wardlark {

class HoldItemOverItem;

class BonePuzzleManager : public wl::Component {
public:
    // ---- designer-set ----
    std::vector<wl::Ref<wl::GameObject>> boneParts; // the pieces
    float bonePartsReturningSpeed = 10;             // local units per step at 96 dots per inch
    float bonePartsDraggingSpeed = 10;
    int maxPoints = 0; // placed pieces that complete the puzzle
    wl::Ref<HoldItemOverItem> rendgenItem;
    wl::Ref<wl::GameObject> closeButtonFinishedAnimationHolder;

    // ---- runtime ----
    bool gameStarted = false;
    static int points; // pieces placed
    static wl::Ref<BonePuzzleManager> bonePuzzleManager;
    static void ResetStatics(); // for tests

    void StartGame();
    void UpdateProgressBar();
    bool CheckForLevelFinished() const;
    void GameCompleted();
    // The return step of a piece, never endless.
    float ReturningStep() const;
    bool completed() const { return completed_; }

    void OnEnable() override;

private:
    wl::Sequence StartGameSequence();
    wl::Sequence ProgressCheck();
    wl::Sequence GameCompletedSequence();

    bool completionPending_ = false; // the last match was seen; its completion not yet carried out
    bool completed_ = false;
};

} // namespace wardlark
