#pragma once
// The dressing tool (the object named "DressingItem", also a hold tool): when
// it touches the patient's "DressingPlace" and the two tools before it are
// finished, the patient is shown dressed and the level is marked as done;
// otherwise the unfinished ones of those two tools blink.
#include "engine/core/Component.h"

#include <vector>

namespace wl {
class Animator;
class Image;
} // namespace wl

namespace wardlark {

class DressingItem : public wl::Component {
public:
    // The patient's animation controller: the one on the first child of the
    // first child of the level's characterHolder, taken on the first frame.
    wl::Ref<wl::Animator> characterAnimator;
    wl::Ref<wl::Image> itemImageHolder; // designer-set; gets the patient's dressing picture
    bool alreadyDressed = false;
    // The two tools that must be finished before dressing (set by the level controller).
    std::vector<wl::Ref<wl::GameObject>> lastTwoItems = std::vector<wl::Ref<wl::GameObject>>(2);

    // True when every tool in lastTwoItems is finished: a hold tool by its
    // hold component, otherwise a tap tool by its tap component; a tool with
    // neither (or an empty slot) counts as finished.
    bool CheckIfLastTwoItemsAreFinished() const;

    void OnFirstFrame() override;
    void OnOverlapEnter(wl::GameObject& other) override;
    void OnOverlapExit(wl::GameObject& other) override;
};

} // namespace wardlark
