#pragma once
// The moves both drag components make: following the pointer below the top
// line, and the glide home. Both are exponential approaches: each frame covers
// the fraction t of the remaining way, so an object slows down as it nears its
// goal, and at a frame rate where t reaches 1 it jumps there.
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"

#include <optional>

namespace wl {
class GameObject;
class Transform;
class World;
} // namespace wl

namespace wardlark::drag {

// The screen point of the top line: the world position of "Canvas/TopLimit"
// seen through the main camera, or of the point 1 world unit below it when
// `lowered`. Empty when the scene has no such object.
std::optional<wl::Vec3> FindTopLimit(const wl::World& world, bool lowered);

// One frame of following: the followed screen point is the pointer plus
// `offset` (x, y in pixels), never above `topLimitY` when there is a top line,
// at `depth` from the camera; the world position moves the fraction
// clamp(speed × dt, 0, 1) of the way there.
void FollowPointer(wl::Transform& transform, wl::Vec3 offset, std::optional<float> topLimitY,
                   float depth, float speed, float dt);

// One frame of the glide home (local position, fraction clamp(speed × dt ÷ 1.5,
// 0, 1)). True on arrival: within 0.2 of `home`, where the object is then placed.
bool GlideHome(wl::Transform& transform, wl::Vec3 home, float speed, float dt);

// The look swap on arrival home: a hold-over-target tool (and, for the
// ItemDragScript, else a tap tool) whose swapItemGraphics is set shows its
// inactive look.
void ShowRestingLookOfHoldTool(wl::GameObject& object);
void ShowRestingLookOfHoldOrTapTool(wl::GameObject& object);

// Whether a drag component found its top line on its first frame (the line
// itself is its `topLimit` field).
struct TopLine {
    bool found = false; // false when the scene has no "Canvas/TopLimit"
    bool reportedMissing = false;
};

// One frame of a drag component `d` (either kind: they share the field names):
// while held it follows the pointer at `depth`, otherwise, when it may, it
// glides home to (start x, start y, `homeZ`). True on the frame it arrives home.
template <class Drag> bool Step(Drag& d, TopLine& top, float depth, float homeZ) {
    const float dt = d.world().time().deltaTime;
    if (d.isHoldingItem) {
        if (!top.found && !top.reportedMissing) {
            top.reportedMissing = true;
            wl::Log::Errorf("{}: the scene has no \"Canvas/TopLimit\"; it follows the pointer "
                            "without a top line",
                            d.DebugName());
        }
        FollowPointer(d.transform(), d.offsetVector,
                      top.found ? std::optional<float>(d.topLimit.y) : std::nullopt, depth,
                      d.draggingSpeed, dt);
        return false;
    }
    if (!d.returnToStartPosition || !d.returningToStartPosition) return false;
    if (!GlideHome(d.transform(), {d.startPosition.x, d.startPosition.y, homeZ}, d.draggingSpeed,
                   dt))
        return false;
    d.returningToStartPosition = false;
    return true;
}

} // namespace wardlark::drag
