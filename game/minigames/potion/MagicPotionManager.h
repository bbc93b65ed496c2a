#pragma once
// The magic potion mini-game on its panel: eight bottles, a blender and three
// mission slots. The player drags a bottle onto the blender; it glides to the
// pouring place, pours, and the liquid takes the potion's colour. A wanted
// potion marks its slot used; any other spoils the brew, and after a puff a
// new mission of three is dealt. All three used: the level tool is unlocked
// and the level is told. A button pours the mission automatically, as the
// reward for a watched video.
//
// Hiding the panel stops every sequence on it. When it is shown again an
// unfinished game is made playable: no pour or restart is left half done,
// the bottles are at home, the close button works again, and an automatic
// potion that a watched video earned goes on.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace wl {
class Image;
} // namespace wl

namespace wardlark {

class HoldItemOverItem;
class PotionScript;

class MagicPotionManager : public wl::Component {
public:
    MagicPotionManager(); // reserves the potion lists while the scene loads

    // ---- designer-set ----
    std::vector<wl::Ref<wl::GameObject>> missionItems;  // the three mission slots
    std::vector<wl::Sprite> allPotions;                 // picture of each potion index
    std::vector<wl::Ref<wl::GameObject>> potionObjects; // bottle of each potion index
    float potionsDraggingSpeed = 10;
    float potionsReturningSpeed = 10; // world units per step at 96 dots per inch
    wl::Ref<wl::Image> liquidImage1, liquidImage2, liquidImage3;
    wl::Ref<wl::GameObject> liquidParticle;
    wl::Ref<wl::GameObject> puffParticleHolder;
    wl::Ref<wl::GameObject> potionPouringPosition;
    wl::Ref<wl::GameObject> closeButton;
    wl::Ref<HoldItemOverItem> item; // the level tool brewed for
    wl::Ref<wl::GameObject> clickBlocker;
    wl::Ref<wl::GameObject> blender;
    wl::Ref<wl::GameObject> closeButtonFinishedAnimationHolder;
    wl::Ref<wl::GameObject> makePotionAutomaticallyButton;

    // ---- runtime ----
    std::vector<int> indices;     // potions not on the current mission
    std::vector<int> usedIndices; // the current mission's potions, in slot order
    bool firstTimeStarted = false;
    bool pouringSequenceStarted = false;
    bool gameStarted = false;
    bool makingPotionAutomatically = false;
    bool gameFinished = false;

    // The manager of the panel shown first; bottles reach it through this.
    static wl::Ref<MagicPotionManager> magicPotionManager;
    static void ResetStatics(); // for tests

    // ---- operations ----
    void StartGame();
    void CheckIfPotionIsMission(int index);
    void CheckIfGameIsFinished();
    void RestartMissionPotions();
    void ChangeLiquidColor(wl::Color c);
    void GameCompleted();
    void OnMiniGameClosed();
    void BlockClicks();
    void UnblockClicks();
    // The automatic-potion button: records the request and asks the ads
    // manager for a rewarded video; the "VideoNotAvailable" message opens
    // when there is none.
    void WatchVideoForAutomaticalyCreatePotion();
    void VideoWatchedRewardPlayer();
    void MakePotionAutomatically();
    // True when no bottle is pouring.
    bool CheckIfAtLeastOnePotionIsPouring() const;

    // For the bottles: the close button's state during a pour, and the
    // return step (at an unknown screen density, that of 96 dots per inch).
    void SetCloseButtonInteractable(bool interactable);
    float ReturningStep() const;

    void OnEnable() override;

private:
    wl::Sequence StartGameSequence();
    wl::Sequence ColorChange(wl::Color c);
    wl::Sequence RestartMission();
    wl::Sequence GameCompletedSequence();
    wl::Sequence AutomaticPotion();
    void DealMission();
    void ShowVideoNotAvailable();
    void RecoverInterruptedGame();
    PotionScript* Slot(std::size_t i) const;
    PotionScript* Bottle(int potionIndex) const;

    bool restartPending_ = false; // a wrong potion was poured and no new mission dealt yet
    bool rewardPending_ = false;  // a watched video's automatic potion has not run to its end
};

} // namespace wardlark
