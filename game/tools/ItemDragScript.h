#pragma once
// The drag component under every tool and draggable piece: follows the finger
// while held, never above the top line ("Canvas/TopLimit"), and glides home
// when let go. The tool components steer it through its fields and its enabled
// state; while disabled it neither follows, nor glides, nor hears the pointer.
//
// A grab (pointer down through the user-interface event system) is accepted
// when the object has an unfinished hold-over-target or tap tool, or is a
// potion bottle or a bone piece. Release, app pause and app resume all drop the
// object: it stops following, gets its rest scale back and glides home (when
// returnToStartPosition allows it) to its start position at local z 10.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/tools/DragMotion.h"

namespace wardlark {

class ItemDragScript : public wl::Component {
public:
    float draggingSpeed = 10;          // designer-set; 0 freezes the object
    bool returnToStartPosition = true; // designer-set; whether it may glide home at all
    bool isHoldingItem = false;
    bool returningToStartPosition = false;
    wl::Vec3 startPosition{0, 0, 0}; // local position it returns to (its z is not used)
    wl::Vec3 originalScale{1, 1, 1}; // local scale at rest
    wl::Vec3 offsetVector{0, 0,
                          0}; // designer-set: pixels between the pointer and the followed point
    bool scaleWhenGrabbed = false; // designer-set
    wl::Vec3 scaleVector{1, 1, 1}; // designer-set: local scale while held
    wl::Vec3 topLimit{0, 0, 0};    // screen point of the top line (its y is used); first frame

    // Records the rest state: the present local position and scale become the
    // start position and scale. Called once the object has been placed.
    void ItemDragAwake();
    // What a release does: stop following, restore the rest scale, glide home.
    void ReleaseItem();
    // Whether a pointer-down on the object picks it up now.
    bool GrabAccepted() const;

    void OnEnable() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnAppPause(bool paused) override;
    bool HandlesPointer() const override { return true; }
    void OnPointerDown(const wl::PointerEvent& e) override;
    void OnPointerUp(const wl::PointerEvent& e) override;

private:
    drag::TopLine topLine_;
};

} // namespace wardlark
