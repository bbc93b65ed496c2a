#pragma once
// Passes the tint (red, green, blue) of the Image on its object on to other
// images after every frame's update, each keeping its own alpha. The carousel
// darkens one image per card; this lets the whole card (frame, patient, lock)
// darken with it.
#include "engine/core/Component.h"

#include <vector>

namespace wl {
class Image;
}

namespace wardlark {

class TintRelay : public wl::Component {
public:
    std::vector<wl::Ref<wl::Image>> images; // set by the level designer

    void OnAfterFrame() override;
};

} // namespace wardlark
