/*
 * Scrolls a content rectangle by writing its anchoredPosition, from drag events and from a step
 * after each frame. ComputeBounds measures content and viewport in the content's parent space, and
 * Offset turns those bounds into the correction that covers the view again. While a drag is on,
 * OnDrag places the content and OnAfterFrame only measures velocity; once it ends, OnAfterFrame
 * spends that velocity or springs back. Apply runs before positions are read, so that direct
 * transform writes are already folded into the field.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/ScreenModule.h"
#include "engine/ui/UiFields.h"

#include <algorithm>
#include <cmath>

namespace wl {

WL_COMPONENT(ScrollRect, 0) {
    t.Field("content", &ScrollRect::content);
    t.Field("viewport", &ScrollRect::viewport);
    t.Field("horizontal", &ScrollRect::horizontal);
    t.Field("vertical", &ScrollRect::vertical);
    t.Field("movementType", &ScrollRect::movementType);
    t.Field("elasticity", &ScrollRect::elasticity);
    t.Field("inertia", &ScrollRect::inertia);
    t.Field("decelerationRate", &ScrollRect::decelerationRate);
    t.Field("velocity", &ScrollRect::velocity);
    t.Op("StopMovement", &ScrollRect::StopMovement);
}

namespace {
constexpr float kRestingSpeed = 1;        // canvas units per second
constexpr float kLandingDistance = 0.01f; // canvas units

// A critically damped approach of `target` taking about `smoothTime` seconds;
// `velocity` carries the motion between calls. Never overshoots the target.
float SpringTowards(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor on smoothTime avoids dividing by zero. From rest at 0 towards 100, with smoothTime
    // 0.1 and dt 0.02, omega is 20 and decay about 0.67, so the step reaches about 6.2 and leaves
    // a velocity of about 536 for the next call.
    const float omega = 2 / std::max(smoothTime, 1e-4f);
    const float x = omega * dt;
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float next = target + (change + temp) * decay;
    // Land exactly instead of creeping up forever.
    if ((target - current > 0) == (next > target) || std::abs(next - target) < kLandingDistance) {
        next = target;
        velocity = 0;
    }
    return next;
}

// Movement past an end, damped: close to the real movement when small, never
// more than the viewport's size.
float Damped(float overshoot, float viewSize) {
    // Pulling 100 past the end of a 400 wide view moves 80. An empty view gives 0, which holds the
    // content at its end.
    if (!(viewSize > 0)) return 0;
    return overshoot * viewSize / (viewSize + std::abs(overshoot));
}

bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
} // namespace

ScrollRect::Bounds ScrollRect::ComputeBounds() {
    Bounds b;
    RectTransform* c = content.get();
    RectTransform* v = viewport ? viewport.get() : GetComponent<RectTransform>();
    if (!c || !v) return b;
    const Transform* parent = c->transform().parent();
    if (!parent) return b;
    const Rect r = c->rect();
    const Vec3& p = c->transform().localPosition;
    const Vec3& s = c->transform().localScale;
    const Vec2 scale{std::abs(s.x), std::abs(s.y)};
    // The rectangle scales about the pivot, which sits at the local position: width 800 at scale
    // 0.5, pivot 0.5 and position 100 spans -100 to 300.
    b.content = {Vec2(p.x, p.y) + r.min * scale, r.size * scale};
    Vec3 corners[4];
    v->GetWorldCorners(corners);
    const Vec3 lo = parent->InverseTransformPoint(corners[0]);
    const Vec3 hi = parent->InverseTransformPoint(corners[2]);
    // Two opposite corners are enough without rotation; taking min and max keeps the size positive
    // if an axis is mirrored.
    const Vec2 viewMin = glm::min(Vec2(lo.x, lo.y), Vec2(hi.x, hi.y));
    const Vec2 viewMax = glm::max(Vec2(lo.x, lo.y), Vec2(hi.x, hi.y));
    b.view = {viewMin, viewMax - viewMin};
    b.valid = Finite(b.content.min) && Finite(b.content.size) && Finite(viewMin) && Finite(viewMax);
    return b;
}

// Gives the correction still needed after moving the content by delta. With a view of 0 to 400 and
// content of 0 to 1000, delta 50 gives -50 and delta -700 gives 100. Disabled axes give 0.
Vec2 ScrollRect::Offset(const Bounds& b, Vec2 delta) const {
    Vec2 offset{0, 0};
    const bool axes[2] = {horizontal, vertical};
    const Vec2 pivot = content ? content->pivot : Vec2(0.5f);
    for (int k = 0; k < 2; ++k) {
        if (!axes[k]) continue;
        float lo = b.content.min[k] + delta[k];
        float hi = lo + b.content.size[k];
        // Content smaller than the view is held at its pivot's side.
        const float excess = b.view.size[k] - b.content.size[k];
        // Widens the tested span to the view's size, so at most one side can be uncovered. Content
        // 0 to 300 with pivot 1 in a view of 0 to 400 is tested as -100 to 300, and the offset of
        // 100 puts it against the upper edge.
        if (excess > 0) {
            lo -= excess * pivot[k];
            hi += excess * (1 - pivot[k]);
        }
        if (lo > b.view.min[k])
            offset[k] = b.view.min[k] - lo;
        else if (hi < b.view.max()[k])
            offset[k] = b.view.max()[k] - hi;
    }
    return offset;
}

Vec2 ScrollRect::OutOfBounds() {
    if (RectTransform* c = content.get()) c->Apply();
    const Bounds b = ComputeBounds();
    return b.valid ? Offset(b, {0, 0}) : Vec2{0, 0};
}

bool ScrollRect::PointerInContentSpace(Vec2 screen, Vec2& out) const {
    const RectTransform* c = content.get();
    const Transform* parent = c ? c->transform().parent() : nullptr;
    if (!parent) return false;
    const ScreenModule* m = world().FindModule<ScreenModule>();
    const ViewGeometry view = m ? m->state.view : ViewGeometry{};
    const Vec3 w = view.ScreenToWorld({screen.x, screen.y, kCanvasPlaneDistance});
    // The parent's space does not move with the content, so scrolling leaves the pointer's
    // coordinates unaffected.
    const Vec3 local = parent->InverseTransformPoint(w);
    out = {local.x, local.y};
    return Finite(out);
}

void ScrollRect::SetContentPosition(Vec2 position) {
    RectTransform* c = content.get();
    if (!c || !Finite(position)) return;
    c->anchoredPosition = position;
    c->Apply();
}

void ScrollRect::OnInitializePotentialDrag(const PointerEvent&) {
    velocity = {0, 0};
}

void ScrollRect::OnBeginDrag(const PointerEvent& e) {
    RectTransform* c = content.get();
    if (!c || !PointerInContentSpace(e.position, pointerStart_)) return;
    c->Apply();
    contentStart_ = c->anchoredPosition;
    dragging_ = true;
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    RectTransform* c = content.get();
    Vec2 pointer;
    if (!dragging_ || !c || !PointerInContentSpace(e.position, pointer)) return;
    c->Apply();
    const Vec2 now = c->anchoredPosition;
    // Measured from the start of the drag, not from the last event, so damping does not build up
    // from one event to the next.
    Vec2 position = contentStart_ + (pointer - pointerStart_);
    if (!horizontal) position.x = now.x;
    if (!vertical) position.y = now.y;
    const Bounds b = ComputeBounds();
    if (b.valid && movementType != ScrollMovement::Unrestricted) {
        const Vec2 offset = Offset(b, position - now);
        for (int k = 0; k < 2; ++k) {
            if (offset[k] == 0) continue;
            position[k] += offset[k];
            if (movementType == ScrollMovement::Elastic)
                position[k] -= Damped(offset[k], b.view.size[k]);
        }
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEvent&) {
    dragging_ = false;
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    // Keeps the first frame after enabling from reading a move made meanwhile as drag velocity.
    hasPrevious_ = false;
}

void ScrollRect::OnAfterFrame() {
    RectTransform* c = content.get();
    if (!c) return;
    // Unscaled time keeps scrolling independent of the time scale.
    const float dt = world().time().unscaledDeltaTime;
    c->Apply();
    const Bounds b = ComputeBounds();
    if (!b.valid || !(dt > 0)) return;
    Vec2 position = c->anchoredPosition;
    const Vec2 offset = Offset(b, {0, 0});
    const bool axes[2] = {horizontal, vertical};
    if (!dragging_ && (offset != Vec2(0) || velocity != Vec2(0))) {
        for (int k = 0; k < 2; ++k) {
            if (!axes[k]) {
                velocity[k] = 0;
                continue;
            }
            if (movementType == ScrollMovement::Elastic && offset[k] != 0) {
                position[k] = SpringTowards(position[k], position[k] + offset[k], velocity[k],
                                            elasticity, dt);
            } else if (inertia) {
                // The power makes the slowdown independent of frame rate: at 0.135 a speed of 1000
                // falls to 135 after one second, however it is divided. The cutoff below is needed
                // because such decay alone would creep on.
                velocity[k] *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
                if (std::abs(velocity[k]) < kRestingSpeed) velocity[k] = 0;
                position[k] += velocity[k] * dt;
            } else {
                velocity[k] = 0;
            }
        }
        if (movementType == ScrollMovement::Clamped)
            position += Offset(b, position - c->anchoredPosition);
        SetContentPosition(position);
    }
    if (dragging_ && inertia && hasPrevious_) {
        const Vec2 dragVelocity = (c->anchoredPosition - previousPosition_) / dt;
        // Smooths uneven pointer movement: at dt 0.02 the velocity closes a fifth of the gap to
        // the measured one. The cap stops frames longer than 0.1 s from overshooting it.
        const float blend = std::min(dt * 10, 1.0f);
        velocity += (dragVelocity - velocity) * blend;
        if (!horizontal) velocity.x = 0;
        if (!vertical) velocity.y = 0;
    }
    previousPosition_ = c->anchoredPosition;
    hasPrevious_ = true;
}

Vec2 ScrollRect::normalizedPosition() {
    if (RectTransform* c = content.get()) c->Apply();
    const Bounds b = ComputeBounds();
    Vec2 n{0, 0};
    if (!b.valid) return n;
    for (int k = 0; k < 2; ++k) {
        const float hidden = b.content.size[k] - b.view.size[k];
        // With a view of 0 to 400 and content of -150 to 850, 600 is hidden and the result is
        // 0.25. Past the ends it leaves 0 to 1; content that fits reads 0.
        if (hidden > 0) n[k] = (b.view.min[k] - b.content.min[k]) / hidden;
    }
    return n;
}

void ScrollRect::SetNormalizedPosition(Vec2 target) {
    RectTransform* c = content.get();
    if (!c) return;
    c->Apply();
    const Bounds b = ComputeBounds();
    if (!b.valid) return;
    Vec2 position = c->anchoredPosition;
    for (int k = 0; k < 2; ++k) {
        const float hidden = b.content.size[k] - b.view.size[k];
        if (hidden <= 0) continue;
        // Shifts by the distance between the wanted and present lower edge: in that same layout,
        // target 0.5 wants -300 and moves the content by -150. Neither the target nor the disabled
        // axes are restricted here.
        position[k] += (b.view.min[k] - target[k] * hidden) - b.content.min[k];
    }
    SetContentPosition(position);
}

} // namespace wl
