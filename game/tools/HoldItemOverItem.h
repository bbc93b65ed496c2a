#pragma once
// The hold-over-target tool: picked up from the tool row, dragged onto the
// patient and held (or rubbed) over its targets until they are treated; or a
// just-drag tool, for which reaching the target is the task (it may then open
// a popup or panel, glide onto the target, or wait). Sub-tools inside a panel
// finish one target of their parent tool.
//
// The tool sits on an object with an ItemDragScript (which moves it) and an
// overlap zone; its targets carry zones too. Errors in the designer's data
// (too few candidates, lists that do not line up, a missing lead, popup,
// panel or parent) end the step with one error line naming the tool.
#include "engine/core/Component.h"

#include <string>
#include <string_view>
#include <vector>

namespace wl {
class Animator;
class Image;
struct PointerEvent;
} // namespace wl

namespace wardlark {

class ItemDragScript;
class LevelManager;
namespace pieces {
struct CandidateLists;
struct ToolParts;
} // namespace pieces

class HoldItemOverItem : public wl::Component {
public:
    HoldItemOverItem(); // reserves the chosen lists while the scene loads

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
    // For a dependent tool: whether its lead has finished the spot of `target`
    // (raises a ScriptError when there is no lead or no such target).
    bool CheckIfNeededItemIsFinishedForCurrentObject(wl::GameObject* target) const;
    void StopHoldingItem();
    // Starts the waiting sequence for `time` scaled seconds (popup items).
    void WaitForItemToFinishWorking(float time);
    void SetSpriteForImageHolderAndPlayAnimation();
    // Gives movement back to the sibling tools and the level's outer tools,
    // sending each home.
    void EnableMovementForAllItems();
    bool CheckIfAppropriatePanelIsOpened() const;
    bool CheckIfAllSubitemsAreDone();
    void GoToPositionAndAnimate(wl::GameObject* targetPosition, float timeOnPosition);
    // The one-argument form the scenes bind.
    void GoToPositionAndAnimate(wl::GameObject* targetPosition);

    // The target that the last popup, panel, wait or glide was started for:
    // `activeGameobject` while it is set, otherwise the target reached last
    // (a zone exit clears `activeGameobject` while a popup is still open).
    // nullptr before any target was reached.
    wl::GameObject* ReachedTarget() const;

    // The tool's tutorial panel, button bar, check icon, done mark and looks,
    // for the shared pieces (game/tools/ToolPieces.h) that show them.
    pieces::ToolParts Parts() const;

    // ---- engine callbacks ----
    void OnCreate() override;
    void OnEnable() override;
    void OnFirstFrame() override;
    void OnAppPause(bool paused) override;
    bool HandlesPointer() const override { return true; }
    void OnPointerDown(const wl::PointerEvent& e) override;
    void OnPointerUp(const wl::PointerEvent& e) override;
    void OnOverlapEnter(wl::GameObject& other) override;
    void OnOverlapStay(wl::GameObject& other) override;
    void OnOverlapExit(wl::GameObject& other) override;

private:
    ItemDragScript* Drag() const;
    int IndexOfTarget(const wl::GameObject* target) const;
    int ReachedTargetIndex() const;
    bool Finished(int i) const;

    // Set-up and pointer (HoldItemOverItem.cpp).
    pieces::CandidateLists Candidates(std::string_view owner);
    HoldItemOverItem& Dependent() const;
    void FillDependentTool();
    void PickUp();
    void PlayToolIdle();
    void PlayAdditionalItem(std::string_view suffix);

    // Targets, progress and completion (HoldItemOverItemTargets.cpp).
    void Enter(wl::GameObject& target);
    void Stay(wl::GameObject& target);
    void Exit(wl::GameObject& target);
    bool LeadLetsThrough(wl::GameObject& target);
    void Progress(int i);
    void FinishTarget(int i);
    void ToolFinishedEffects();
    void CountSubItem();

    // Just-drag stages: popups, panels, waits, glides, locks (HoldItemOverItemStages.cpp).
    void JustDragStep(int i);
    void ReopenPopup(int i);
    wl::GameObject* PopupFor(int i) const;
    bool OpenThroughMenuManager(wl::GameObject& popup);
    void SendHome();
    void StartMovementLock(double seconds);
    wl::Sequence Waiting(float time);
    wl::Sequence GoTo(wl::Ref<wl::GameObject> target);
    void FinishAfterWait();

    wl::Ref<wl::GameObject> reachedTarget_; // not cleared by zone exits
    std::string lastStayFault_;             // one line per kind of fault while a target stays
};

} // namespace wardlark
