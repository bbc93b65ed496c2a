#pragma once
// The hold-over-target tool: picked up from the tool row, dragged onto the
// patient and held (or rubbed) over its targets until they are treated; or a
// just-drag tool, for which reaching the target is the task (it may then open
// a popup or panel, glide onto the target, or wait). Sub-tools inside a panel
// finish one target of their parent tool.
#include "engine/core/Component.h"

#include <vector>

namespace wl {
class Animator;
class Image;
struct PointerEvent;
} // namespace wl

namespace wardlark {

class HoldItemOverItem : public wl::Component {
public:
    // ---- designer-set: targets and progress ----
    std::vector<wl::Ref<wl::GameObject>> allTargetItems; // candidate targets
    int targetItemsCountMin = 1;
    int targetItemsCountMax = 1;
    float progressTime = 1;
    float itemsProgressSpeed = 1;
    bool rub = false;
    bool justDragToAppropriatePlace = false;
    bool fadeout = false;
    bool scale = false;
    std::vector<wl::Ref<wl::Image>> allFadeoutImages;
    std::vector<wl::Ref<wl::GameObject>> allIndicatorImagesObjectHolders;

    // ---- designer-set: look and feedback ----
    bool itemAnimatedWhenOverItem = false;
    wl::Ref<wl::Animator> anim;
    std::string animationName;
    bool itemParticlePlayWhenOverItem = false;
    bool itemParticlePlayWhenGrabed = false;
    bool playAnimationWhenGrabbed = false;
    std::string grabbedAnimationName;
    bool soundNeedsToPlayWhenOnTarget = false;
    std::string soundName;
    bool playFinishedItemUsingParticle = false;
    bool hideTargetGraphics = false;
    bool thisItemMakesCharacterSad = false;
    bool showAdditionalItem = false;
    wl::Ref<wl::GameObject> additionalObjectHolder;
    bool swapItemGraphics = false;
    wl::Ref<wl::GameObject> activeItemGraphicsHolder;
    wl::Ref<wl::GameObject> inactiveItemGraphicsHoler;
    wl::Ref<wl::GameObject> tutorialObjectHolder;
    wl::Ref<wl::Image> tutorialImageHolder;
    wl::Sprite thisItemTutorialImage;
    wl::Ref<wl::GameObject> tutorialCheckImageObjectHolder;
    wl::Ref<wl::GameObject> buttonsHolder;
    wl::Ref<wl::GameObject> finishedUsingItemMarkHolder; // done mark; the level may replace it

    // ---- designer-set: dependencies ----
    bool itemDependsOnThisItem = false;
    wl::Ref<HoldItemOverItem> itemThatDependsOnThisItem;
    bool itemNeedsToBeDoneBeforeThisOne = false;
    wl::Ref<HoldItemOverItem> itemThatNeedToBeDone;

    // ---- designer-set: just-drag, popups, panels, waiting, sub-tools ----
    bool opensPopup = false;
    bool justOpensPopup = false;
    wl::Ref<wl::GameObject> itemPopup;
    bool opensAppropriatePanel = false;
    std::vector<wl::Ref<wl::GameObject>> popupItems;
    bool opensPanel = false;
    wl::Ref<wl::GameObject> itemPanel;
    bool goesToAppropriatePositionAndAnimate = false;
    bool needsWaitTime = false;
    float waitTime = 0;
    bool animateWhenJustDragIsTrue = false;
    bool graphicsDissappearWhenTargetReached = false;
    bool needsToShowClockAnimation = false;
    bool needSpriteSetAndAnimationPlay = false;
    wl::Sprite spriteThatNeedsToBeSet;
    bool thisItemOpensMiniGame = false;
    bool subItem = false;
    wl::Ref<wl::GameObject> parentItem;

    // ---- runtime ----
    std::vector<wl::Ref<wl::GameObject>> targetItems;
    std::vector<wl::Ref<wl::GameObject>> indicatorImagesObjects;
    std::vector<wl::Ref<wl::Image>> fadeoutImages;
    std::vector<float> progressTimeByItem;
    std::vector<bool> itemsDone;
    std::vector<int> targetIndices;
    wl::Ref<wl::GameObject> activeGameobject;
    bool alreadyWaiting = false;
    int subItemIndex = 0;

    // ---- operations ----
    // Set-up, called by the level controller right after it placed the tool
    // (and by a sub-tool on its own creation).
    void SetItemAwake();
    // True when every chosen target is treated (also when none was chosen).
    bool CheckIfAllItemsAreFinished() const;
    bool CheckIfNeededItemIsFinishedForCurrentObject(wl::GameObject* target) const;
    void StopHoldingItem();
    void WaitForItemToFinishWorking(float time);
    void SetSpriteForImageHolderAndPlayAnimation();
    void EnableMovementForAllItems();
    bool CheckIfAppropriatePanelIsOpened() const;
    bool CheckIfAllSubitemsAreDone();
    void GoToPositionAndAnimate(wl::GameObject* targetPosition, float timeOnPosition);
};

} // namespace wardlark
