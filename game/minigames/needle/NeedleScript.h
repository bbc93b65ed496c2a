#pragma once
// The needle of the stitching game. Its zone meets the threads' start zones
// ("Collider11", "Collider21", "Collider31") and end zones ("Collider12",
// "Collider22", "Collider32"): an end zone entered right after the start zone
// of the same thread stitches that thread, once.
#include "engine/core/Component.h"

#include <string>

namespace wardlark {

class NeedleScript : public wl::Component {
public:
    std::string lastColliderName; // the last start zone entered, or ""

    void OnFirstFrame() override { lastColliderName.clear(); }
    void OnOverlapEnter(wl::GameObject& other) override;
};

} // namespace wardlark
