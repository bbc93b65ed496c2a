#pragma once
// The needle stitching mini-game on its panel: while the finger is held on
// the panel the needle follows it (never above the top line), and drawing
// the needle through a thread's start point and then its end point stitches
// that thread. When every thread is stitched the needle tool's wound target
// shows its stitched picture, the target is marked done, and the tool counts
// for the phase once all its wounds are done.
//
// Each showing of the panel is one game for the wound the tool reached; the
// panel remembers that wound's index when it opens, because the tool's
// activeGameobject is cleared as soon as the tool glides home.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <optional>
#include <vector>

namespace wardlark {

class HoldItemOverItem;

class NeedleControls : public wl::Component {
public:
    // ---- designer-set ----
    float needleMovementSpeed = 25; // share of the way to the finger per second
    std::vector<wl::Ref<wl::GameObject>> threads;
    wl::Ref<wl::GameObject> needle;
    wl::Vec3 needleStartPosition{0, 0, 0}; // world
    wl::Ref<wl::GameObject> woundAnimationHolder;
    wl::Ref<wl::GameObject> closeButtonFinishedAnimationHolder;
    wl::Ref<HoldItemOverItem> needleItem;

    // ---- set by the game ----
    bool holdingMouseDown = false;
    int threadsPatched = 0;
    int woundAngle1 = 0;
    int woundAngle2 = 0;
    wl::Vec3 topLimit{0, 0, 0}; // screen point of "Canvas/TopLimit"

    static wl::Ref<NeedleControls> needleControls;
    static void ResetStatics(); // for tests

    // ---- operations ----
    void MouseDown() { holdingMouseDown = true; }
    void MouseUp() { holdingMouseDown = false; }
    void StartGame();
    void AddPoint() { ++threadsPatched; }
    bool CheckForLevelFinished() const;
    void GameCompleted();

    // The index, in the needle tool's targetItems, of the wound this game is
    // for (taken when the panel opened); -1 when the tool had reached none.
    int TargetIndex() const { return targetIndex_; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    wl::Sequence StartGameSequence();
    wl::Sequence GameCompletedSequence();
    wl::GameObject* Target() const;
    void MarkTargetDone();    // completion steps 2 and 3
    void ShowStitchedWound(); // completion step 4
    void GiveMovementBack();  // completion step 8

    int targetIndex_ = -1;
    std::optional<float> topLimitY_;
    // Completion bookkeeping still owed, so hiding the panel mid-sequence
    // can settle it at once.
    bool markPending_ = false;
    bool releasePending_ = false;
};

} // namespace wardlark
