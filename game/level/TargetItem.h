#pragma once
// The marker of a target on the patient that can show a picture: a hold tool
// may put a sprite into its picture slot when it reaches the target.
#include "engine/core/Component.h"

namespace wl {
class Image;
}

namespace wardlark {

class TargetItem : public wl::Component {
public:
    wl::Ref<wl::Image> imageHolderForAnimatedSprite; // designer-set
};

} // namespace wardlark
