// The shared pieces that move tools: the movement lock of the other tools and
// its release, letting a tool go from its target, the glide onto a target and
// the start of a tool's turn on the stage, and the blink.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/GuardedCall.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptError.h"
#include "engine/core/World.h"
#include "game/level/LevelManager.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/ToolPieces.h"

#include <algorithm>
#include <optional>

namespace wardlark::pieces {

// ---------------------------------------------------------------- movement of the other tools

namespace {
// Calls `fn` on the drag components a lock or an unlock switches: those of
// the tool's parent's children (the tool alone when it has no parent), then
// those of the level's outer tools.
template <class F> void ForEachMovableTool(wl::GameObject& tool, F&& fn) {
    if (wl::Transform* parent = tool.transform().parent()) {
        for (wl::Transform* child : parent->children())
            if (auto* drag = child->gameObject().GetComponent<ItemDragScript>()) fn(*drag);
    } else if (auto* drag = tool.GetComponent<ItemDragScript>()) {
        fn(*drag);
    }
    LevelManager* level = LevelManager::levelManager.get();
    if (!level) throw wl::ScriptError("no level controller is registered");
    for (const auto& item : level->outerItems)
        if (wl::GameObject* object = item.get())
            if (auto* drag = object->GetComponent<ItemDragScript>()) fn(*drag);
}
} // namespace

wl::Sequence MovementLock(wl::Component& tool, double delay, ToolScale scale) {
    co_await wl::Wait(delay);
    if (scale == ToolScale::Reset) tool.transform().localScale = {1, 1, 1};
    wl::GuardedCall(tool, "movement lock", [&] {
        ForEachMovableTool(tool.gameObject(), [](ItemDragScript& drag) { drag.SetEnabled(false); });
    });
}

void FreeMovement(wl::Component& tool) {
    wl::GuardedCall(tool, "EnableMovementForAllItems", [&] {
        ForEachMovableTool(tool.gameObject(), [](ItemDragScript& drag) {
            drag.SetEnabled(true);
            drag.returningToStartPosition = true;
        });
    });
}

namespace {
void SetInnerToolsMovement(const wl::Component& tool, bool free) {
    LevelManager* level = LevelManager::levelManager.get();
    if (!level) {
        wl::Log::Errorf("{}: no level controller is registered", tool.DebugName());
        return;
    }
    if (free)
        level->ActivateInnerItemsMovement();
    else
        level->DeactivateInnerItemsMovement();
}
} // namespace

void FreezeInnerTools(const wl::Component& tool) {
    SetInnerToolsMovement(tool, false);
}

void FreeInnerTools(const wl::Component& tool) {
    SetInnerToolsMovement(tool, true);
}

void LetGoFromTarget(wl::Component& tool) {
    if (auto* drag = tool.GetComponent<ItemDragScript>()) {
        drag->isHoldingItem = false;
        drag->returnToStartPosition = true;
    }
}

// ---------------------------------------------------------------- glide and blink

namespace {
float DistanceXY(const wl::Vec3& a, const wl::Vec3& b) {
    return glm::length(wl::Vec2(a.x - b.x, a.y - b.y));
}

wl::Vec3 Goal(const wl::Transform& tool, const wl::GameObject& target, GoalIn goalIn) {
    if (goalIn == GoalIn::World) return target.transform().position();
    const wl::Transform* parent = tool.parent();
    const wl::Vec3 origin = parent ? parent->localPosition : wl::Vec3{0, 0, 0};
    const wl::Vec3& there = target.transform().localPosition;
    return {there.x - origin.x, there.y - origin.y, 0};
}

wl::Vec3 Where(const wl::Transform& tool, GoalIn goalIn) {
    return goalIn == GoalIn::World ? tool.position() : tool.localPosition;
}

void PlaceAt(wl::Transform& tool, const wl::Vec3& point, GoalIn goalIn) {
    if (goalIn == GoalIn::World)
        tool.SetPosition(point);
    else
        tool.localPosition = point;
}

// One step from `at` toward `goal` by the glide's rule, stopping on the goal.
wl::Vec3 Step(const wl::Transform& tool, const wl::Vec3& at, const wl::Vec3& goal,
              const Glide& glide) {
    const wl::Vec3 way = goal - at;
    if (glide.rule == StepRule::ShareOfTheWay) {
        const float dt = tool.gameObject().world().time().deltaTime;
        return at + way * std::clamp(glide.amount * dt, 0.0f, 1.0f);
    }
    const float length = glm::length(way);
    return length <= glide.amount ? goal : at + way * (glide.amount / length);
}

// The glide itself; `goal()` gives the goal of each step, or nothing once it is gone.
template <class GoalOf> wl::Sequence GlideLoop(wl::Transform& tool, GoalOf goal, Glide glide) {
    for (;;) {
        const std::optional<wl::Vec3> g = goal();
        if (!g) co_return;
        const wl::Vec3 at = Where(tool, glide.goalIn);
        if (DistanceXY(at, *g) <= glide.arrival) {
            PlaceAt(tool, *g, glide.goalIn);
            co_return;
        }
        PlaceAt(tool, Step(tool, at, *g, glide), glide.goalIn);
        co_await wl::Wait(glide.stepSeconds);
    }
}
} // namespace

wl::Sequence GlideTo(wl::Transform& tool, wl::Ref<wl::GameObject> target, Glide glide) {
    return GlideLoop(
        tool,
        [self = &tool, target, glide]() -> std::optional<wl::Vec3> {
            const wl::GameObject* goal = target.get();
            if (!goal) return std::nullopt;
            return Goal(*self, *goal, glide.goalIn);
        },
        glide);
}

wl::Sequence GlideTo(wl::Transform& tool, wl::Vec3 point, Glide glide) {
    return GlideLoop(
        tool, [point]() -> std::optional<wl::Vec3> { return point; }, glide);
}

wl::Sequence TakeTheStage(wl::Component& tool, ToolParts parts, wl::Ref<wl::GameObject> target,
                          Glide glide, ToolScale lockScale) {
    ShowTutorial(parts);
    tool.StartSequence(MovementLock(tool, 0, lockScale), "MovementLock");
    if (auto* drag = tool.GetComponent<ItemDragScript>()) {
        drag->returnToStartPosition = false;
        drag->isHoldingItem = true;
    }
    co_await GlideTo(tool.transform(), std::move(target), glide);
}

void Blink(wl::Animator* toolAnimator) {
    if (toolAnimator && !toolAnimator->IsInState("ItemBlinking"))
        toolAnimator->Play("ItemBlinking");
}

} // namespace wardlark::pieces
