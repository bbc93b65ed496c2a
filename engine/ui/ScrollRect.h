#pragma once
// A scroll view: its content rectangle moves inside the viewport rectangle,
// driven by drag events (the pointer routing sends drags to the nearest
// ancestor that handles them, so dragging anywhere on the content scrolls).
//
// - Dragging moves the content with the pointer along the enabled axes; past
//   the ends (the content no longer covers the viewport) the movement is
//   damped (Elastic) or stopped (Clamped).
// - velocity is in canvas units (the content's parent's units) per second; it
//   follows the drag and, after release with inertia on, keeps the content
//   moving, falling by the factor decelerationRate every second; it reads 0
//   once below 1 unit per second.
// - Elastic: released past the ends, the content returns in about
//   `elasticity` seconds (a critically damped spring).
// - Any press that could start a drag stops the motion.
// Updated after the every-frame callbacks (OnAfterFrame). The content's
// position is its RectTransform's anchoredPosition; a direct write to the
// content's transform counts too (RectTransform.h). The viewport defaults to
// this object's rectangle. No rotation or non-uniform scale is expected
// between the content's parent and the viewport.
//
// Scene files: {"type": "ScrollRect", "content": "ScrollView/Content", "horizontal": true,
// "vertical": false, "movementType": "Elastic", "elasticity": 0.1, "inertia": true,
// "decelerationRate": 0.135}.
#include "engine/core/Component.h"
#include "engine/input/PointerEvent.h"
#include "engine/ui/RectTransform.h"

namespace wl {

enum class ScrollMovement { Unrestricted, Elastic, Clamped };

class ScrollRect : public Component, public PotentialDragHandler {
public:
    ScrollRect() { AddKind(ComponentKind::ScrollRect); }
    Ref<RectTransform> content;
    Ref<RectTransform> viewport; // empty: this object's rectangle
    bool horizontal = true;
    bool vertical = true;
    ScrollMovement movementType = ScrollMovement::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    Vec2 velocity{0, 0};

    bool dragging() const { return dragging_; }
    void StopMovement() { velocity = {0, 0}; }
    // Where the viewport shows the content: 0 at the left / bottom end, 1 at the right / top.
    Vec2 normalizedPosition();
    void SetNormalizedPosition(Vec2 position);
    // How far the content must move to fill the viewport (0 when it does).
    Vec2 OutOfBounds();

    bool HandlesDrag() const override { return true; }
    void OnInitializePotentialDrag(const PointerEvent&) override;
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    void OnAfterFrame() override;
    void OnDisable() override;

private:
    struct Bounds {
        Rect content; // both in the content's parent space
        Rect view;
        bool valid = false;
    };
    Bounds ComputeBounds();
    Vec2 Offset(const Bounds& b, Vec2 delta) const;
    bool PointerInContentSpace(Vec2 screen, Vec2& out) const;
    void SetContentPosition(Vec2 position);

    bool dragging_ = false;
    Vec2 pointerStart_{0, 0};
    Vec2 contentStart_{0, 0};
    Vec2 previousPosition_{0, 0};
    bool hasPrevious_ = false;
};
WL_COMPONENT_KIND(ScrollRect);

} // namespace wl
