#pragma once
// The mouth bacteria mini-game on its panel: bacteria jump about in the dark
// mouth, and the player squashes those the torch light (the draggable layer
// "BlacknessHolder") lies over by tapping them. Each squash counts a point;
// at the target every bacterium left is squashed, the sub-tool of the mouth
// tool is finished and, with it, the mouth tool and the phase count.
//
// While the game runs, new bacteria appear at random places, one every
// minBacteriaCreationTime..maxBacteriaCreationTime seconds (drawn per spawn),
// as long as fewer than maxBacteriaOnPanel unsquashed ones are on the panel.
// New bacteria are dressed from spares rather than copied where there are any:
// the inactive children "SpareBacterium" of rootObjectsForBacterias (made with
// the scene), and the bacteria this game made, which come back to it when their
// squash is over (BacteriaJumper). A spare takes the chosen template's look and
// then plays exactly as a fresh copy; a template is copied only when no spare is left.
#include "engine/core/Component.h"

#include <vector>

namespace wl {
class Text;
}

namespace wardlark {

class HoldItemOverItem;

class MouthBacteriaItemGameManager : public wl::Component {
public:
    MouthBacteriaItemGameManager(); // reserves the kept copies while the scene loads

    // ---- designer-set ----
    std::vector<wl::Ref<wl::GameObject>> bacterias; // templates: root -> jumper -> bacterium
    wl::Ref<wl::GameObject> rootObjectsForBacterias;
    float minBacteriaAnimationSpeed = 0.8f;
    float maxBacteriaAnimationSpeed = 1.2f;
    float minBacteriaCreationTime = 0.8f;
    float maxBacteriaCreationTime = 1.6f;
    int maxBacteriaOnPanel = 6; // unsquashed bacteria at most; the spawner waits below it
    wl::Ref<wl::GameObject> topLeftBorderForBacteriaCreation;
    wl::Ref<wl::GameObject> bottomRightBorderForBacteriaCreation;
    float pointsForLevelComplete = 8;
    wl::Ref<HoldItemOverItem> parentItem;
    wl::Ref<wl::GameObject> subitem;
    wl::Ref<wl::Text> bacteriasNumberHolder;
    wl::Ref<wl::GameObject> checkMark;
    wl::Ref<wl::GameObject> closeButtonFinishedAnimationHolder;

    // ---- process-wide ----
    static float points; // squashed this level; never above pointsForLevelComplete
    static wl::Ref<MouthBacteriaItemGameManager> gameManager;
    static void ResetStatics(); // for tests

    // ---- operations (bound by the panel) ----
    void StartGame();
    // Puts a copy of a random template at a random place of the area, named
    // "Bacteria1", "Bacteria2", ... in order of appearance.
    void CreateOneBacteria();
    void GameCompleted();

    // Counts one squash (called by a bacterium that was allowed to go);
    // false when the game takes no more points.
    bool CountSquash();
    bool TargetReached() const { return points >= pointsForLevelComplete; }

    // Takes back a bacterium this game made, its squash over: it leaves the
    // panel and waits to be reused. False for any other object.
    bool TakeBack(wl::GameObject& root);

    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    wl::Sequence StartGameSequence();
    wl::Sequence GameCompletedSequence();
    int UnsquashedBacteria() const;
    void ShowBacteriaLeft();

    wl::GameObject* Reuse(const wl::GameObject& source);

    int created_ = 0; // bacteria this panel has made
    // The spares of the scene and every copy made; a spare one is off the panel.
    struct Copy {
        wl::Ref<wl::GameObject> root;
        bool spare = false;
    };
    std::vector<Copy> copies_;
};

} // namespace wardlark
