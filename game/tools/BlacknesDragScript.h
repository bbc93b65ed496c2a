#pragma once
// The drag component of the draggable layer "BlacknessHolder" (the dark layer
// the bacteria and the throat zones react to). Like ItemDragScript, but fed by
// the pointer events of its own 2D zone, it always accepts a grab, follows at
// depth 70 with its top line 1 world unit below "Canvas/TopLimit", glides home
// to local z 70, and drops back to scale (1, 1, 1). Its start position is the
// value stored in the scene.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/ZonePointerHandler.h"
#include "game/tools/DragMotion.h"

namespace wardlark {

class BlacknesDragScript : public wl::Component, public wl::ZonePointerHandler {
public:
    float draggingSpeed = 10;          // designer-set; 0 freezes the layer
    bool returnToStartPosition = true; // designer-set
    bool isHoldingItem = false;
    bool returningToStartPosition = false;
    wl::Vec3 startPosition{0, 0, 0}; // designer-set: the local position it returns to
    wl::Vec3 offsetVector{0, 0,
                          0}; // designer-set: pixels between the pointer and the followed point
    bool scaleWhenGrabbed = false; // designer-set
    wl::Vec3 scaleVector{1, 1, 1}; // designer-set: local scale while held
    wl::Vec3 topLimit{0, 0, 0};    // screen point of the top line (its y is used); first frame

    // Records the present local position as the start position and stops
    // holding and gliding.
    void ItemDragAwake();
    // What a release does: stop following, scale (1, 1, 1), glide home.
    void ReleaseItem();

    void OnFirstFrame() override;
    void OnFrame() override;
    void OnAppPause(bool paused) override;
    void OnZonePointerDown(const wl::PointerEvent& e) override;
    void OnZonePointerUp(const wl::PointerEvent& e) override;

private:
    drag::TopLine topLine_;
};

} // namespace wardlark
