/*
 * Computes the per-frame movement of dragged tools and picks the look they show once home.
 * Following works on a screen point that is turned back into a world position, while the glide
 * works on the local position. Both take their step from Fraction, so they share its clamping.
 * Nothing is stored here between frames: callers pass in speed, frame time and goal each time.
 */
#include "game/tools/DragMotion.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/TapingItem.h"

#include <algorithm>

namespace wardlark::drag {

namespace {
constexpr float kArrivalDistance = 0.2f;
constexpr float kGlideSlowdown = 1.5f;

// Speed 10 at 0.02 s gives 0.2 of the way. At 0.15 s the product is 1.5, and without the upper
// bound the object would overshoot its goal.
float Fraction(float speed, float dt) {
    return std::clamp(speed * dt, 0.0f, 1.0f);
}

template <class Tool> void ShowRestingLook(Tool& tool) {
    if (!tool.swapItemGraphics) return;
    if (wl::GameObject* active = tool.activeItemGraphicsHolder.get()) active->SetActive(false);
    if (wl::GameObject* inactive = tool.inactiveItemGraphicsHoler.get()) inactive->SetActive(true);
}
} // namespace

std::optional<wl::Vec3> FindTopLimit(const wl::World& world, bool lowered) {
    const wl::GameObject* top = world.FindPath("Canvas/TopLimit");
    if (!top) return std::nullopt;
    wl::Vec3 point = top->transform().position();
    if (lowered) point.y -= 1;
    return wl::Camera::WorldToScreenPoint(point);
}

void FollowPointer(wl::Transform& transform, wl::Vec3 offset, std::optional<float> topLimitY,
                   float depth, float speed, float dt) {
    const wl::Vec2 p = wl::Input::PointerPosition();
    float y = p.y + offset.y;
    if (topLimitY) y = std::min(y, *topLimitY);
    const wl::Vec3 goal = wl::Camera::ScreenToWorldPoint({p.x + offset.x, y, depth});
    const wl::Vec3 position = transform.position();
    transform.SetPosition(position + (goal - position) * Fraction(speed, dt));
}

// An exponential approach never quite arrives, hence the snap. With speed 6 and 0.1 s the fraction
// is 0.4, so a distance of 1 shrinks to 0.6, 0.36, 0.216 and 0.13, and the fourth frame arrives.
bool GlideHome(wl::Transform& transform, wl::Vec3 home, float speed, float dt) {
    wl::Vec3& local = transform.localPosition;
    local += (home - local) * Fraction(speed / kGlideSlowdown, dt);
    if (glm::length(local - home) >= kArrivalDistance) return false;
    local = home;
    return true;
}

void ShowRestingLookOfHoldTool(wl::GameObject& object) {
    if (auto* hold = object.GetComponent<HoldItemOverItem>()) ShowRestingLook(*hold);
}

void ShowRestingLookOfHoldOrTapTool(wl::GameObject& object) {
    // A hold component without swapItemGraphics does not end the search; the tap component then
    // gets its turn.
    if (auto* hold = object.GetComponent<HoldItemOverItem>(); hold && hold->swapItemGraphics) {
        ShowRestingLook(*hold);
        return;
    }
    if (auto* tap = object.GetComponent<TapingItem>()) ShowRestingLook(*tap);
}

} // namespace wardlark::drag
