#pragma once
// The dressing tool (the object named "DressingItem"): dresses the patient
// once the two tools before it are finished.
#include "engine/core/Component.h"

#include <vector>

namespace wl {
class Animator;
class Image;
} // namespace wl

namespace wardlark {

class DressingItem : public wl::Component {
public:
    wl::Ref<wl::Animator> characterAnimator; // taken on the first frame
    wl::Ref<wl::Image> itemImageHolder;      // designer-set; gets the patient's dressing picture
    bool alreadyDressed = false;
    // The two tools that must be finished before dressing (set by the level controller).
    std::vector<wl::Ref<wl::GameObject>> lastTwoItems = std::vector<wl::Ref<wl::GameObject>>(2);

    // True when every tool in lastTwoItems is finished: a hold tool by its
    // hold component, otherwise a tap tool by its tap component; a tool with
    // neither (or an empty slot) counts as finished.
    bool CheckIfLastTwoItemsAreFinished() const;
};

} // namespace wardlark
