#pragma once
// The tap tool: dragged from the tool row onto one of its targets on the
// patient, it glides onto the target and stays there; each tap plays its tap
// animation and sound, and the last of `tapsNeeded` taps finishes the target.
// When every chosen target is finished the tool counts as one finished tool of
// the current phase and glides home for good.
//
// It steers the drag component on its own object (ItemDragScript) through its
// fields and enabled state, and the level controller through
// LevelManager::levelManager.
//
// A tool with several chosen targets is made ready for the next one as soon as
// a target is finished: `tapsOnItem` back to 0, `canTap` true and
// `readyForTapping` false until it sits on the next target, so every target
// takes `tapsNeeded` taps counted from 0 (the blood-pressure gauge sees
// `tapsOnItem` = 0 on the first tap of each target).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/core/What.h"

#include <string>
#include <vector>

namespace wl {
class Animator;
class Image;
} // namespace wl

namespace wardlark {

class ItemDragScript;
namespace pieces {
struct ToolParts;
}

class TapingItem : public wl::Component {
public:
    // ---- designer-set ----
    std::vector<wl::Ref<wl::GameObject>> allTargetItems; // candidate targets
    int targetItemsCountMin = 1;
    int targetItemsCountMax = 1; // excluded unless equal to the minimum
    // One indicator per candidate, aligned with allTargetItems; may be empty.
    std::vector<wl::Ref<wl::GameObject>> allIndicatorImagesObjectHolders;
    int tapsNeeded = 1;
    wl::Ref<wl::GameObject> tutorialObjectHolder;
    wl::Ref<wl::GameObject> buttonsHolder;
    wl::Ref<wl::Image> tutorialImageHolder;
    wl::Sprite thisItemTutorialImage;
    wl::Ref<wl::GameObject> tutorialCheckImageObjectHolder; // its first child plays "CheckIcon..."
    bool thisItemMakesCharacterSad = false;
    bool itemAnimatedWhenOverItem = false; // taps are accepted only when true
    wl::Ref<wl::Animator> anim;
    std::string animationName; // played on every tap but the last
    bool playFinishedItemUsingParticle = false;
    bool ObjectAnimateWhenTargetReached = false;
    bool hideTargetGraphics = false;
    bool swapItemGraphics = false;
    wl::Ref<wl::GameObject> activeItemGraphicsHolder;
    wl::Ref<wl::GameObject> inactiveItemGraphicsHoler;
    bool setItemScaleWhenTargetReached = false;
    wl::Vec3 itemReachedScale{1, 1, 1};
    std::string itemSound;                          // sound name of every tap; empty plays nothing
    wl::Ref<wl::GameObject> tappingAnimationHolder; // tap hint shown while a tap is awaited

    // ---- runtime ----
    std::vector<wl::Ref<wl::GameObject>> targetItems; // chosen at set-up
    std::vector<bool> itemsDone;                      // one entry per chosen target
    std::vector<wl::Ref<wl::GameObject>> indicatorImagesObjects;
    int tapsOnItem = 0;
    bool readyForTapping = false;             // true exactly while the tool sits on a target
    bool canTap = true;                       // false while a tap is played out
    wl::Ref<wl::GameObject> activeGameobject; // the target last touched (or sat on)
    wl::Ref<wl::GameObject> finishedUsingItemMarkHolder; // done mark; the level may replace it

    // ---- operations ----
    // Set-up, called by the level controller right after it placed the tool:
    // draws the targets, destroys the candidates not chosen, resets the taps.
    void SetItemAwake();
    // True when every chosen target is finished (also when none was chosen).
    bool CheckIfAllItemsAreFinished() const;
    // Glides the tool onto `targetPosition` and makes it ready for tapping
    // there. `timeOnPosition` is not used.
    void GoToPositionAndAnimate(wl::GameObject* targetPosition, float timeOnPosition);
    // The same, in the one-argument form that scene bindings call.
    void GoToPositionAndAnimate(wl::GameObject* targetPosition);
    // Gives movement back to every sibling tool and the level's outer tools,
    // sending each home.
    void EnableMovementForAllItems();

    // The tool's tutorial panel, button bar, check icon, done mark and looks,
    // for the shared pieces (game/tools/ToolPieces.h) that show them.
    pieces::ToolParts Parts() const;

    bool HandlesPointer() const override { return true; }
    void OnPointerDown(const wl::PointerEvent&) override;
    void OnPointerUp(const wl::PointerEvent&) override;
    void OnOverlapEnter(wl::GameObject& other) override;

private:
    ItemDragScript* Drag() const;
    int IndexOfTarget(const wl::GameObject* target) const;
    What TappingHintName() const;
    wl::GameObject* OnTargetLook() const; // the second child, shown while on a target
    void PickUp();
    void PlayAnim(std::string_view state);
    void StartGoTo(wl::GameObject& target);
    wl::Sequence GoToSequence(wl::Ref<wl::GameObject> target);
    wl::Sequence TapSequence();
    void FinishTool();
    void LeaveTarget();
    void SendHomeAndFreeMovement();

    // The target the tool has committed to: set when it starts gliding onto a
    // target, cleared when that target is finished. While set, other targets
    // it passes over are ignored, so a tool never heads for two targets.
    wl::Ref<wl::GameObject> engagedTarget_;
};

} // namespace wardlark
