#pragma once
// The drag component under every tool: follows the finger while held and
// glides home when let go. This is the face the level controller and the tool
// components steer (its fields and its enabled state); the following and
// gliding build on it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace wardlark {

class ItemDragScript : public wl::Component {
public:
    float draggingSpeed = 10;          // designer-set; 0 freezes the object
    bool returnToStartPosition = true; // designer-set; whether it may glide home at all
    bool isHoldingItem = false;
    bool returningToStartPosition = false;
    wl::Vec3 startPosition{0, 0, 0}; // local position it returns to
    wl::Vec3 originalScale{1, 1, 1}; // local scale at rest

    // Records the rest state: the present local position and scale become the
    // start position and scale. Called once the object has been placed.
    void ItemDragAwake();
};

} // namespace wardlark
