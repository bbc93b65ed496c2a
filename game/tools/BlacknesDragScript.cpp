#include "game/tools/BlacknesDragScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/tools/DragMotion.h"

namespace wardlark {

WL_COMPONENT(BlacknesDragScript, 0) {
    t.Field("draggingSpeed", &BlacknesDragScript::draggingSpeed);
    t.Field("returnToStartPosition", &BlacknesDragScript::returnToStartPosition);
    t.Field("isHoldingItem", &BlacknesDragScript::isHoldingItem);
    t.Field("returningToStartPosition", &BlacknesDragScript::returningToStartPosition);
    t.Field("startPosition", &BlacknesDragScript::startPosition);
    t.Field("offsetVector", &BlacknesDragScript::offsetVector);
    t.Field("scaleWhenGrabbed", &BlacknesDragScript::scaleWhenGrabbed);
    t.Field("scaleVector", &BlacknesDragScript::scaleVector);
    t.Op("ItemDragAwake", &BlacknesDragScript::ItemDragAwake);
    t.Op("ReleaseItem", &BlacknesDragScript::ReleaseItem);
}

namespace {
constexpr float kFollowDepth = 70;
constexpr float kHomeZ = 70;
} // namespace

void BlacknesDragScript::ItemDragAwake() {
    isHoldingItem = false;
    startPosition = transform().localPosition;
    returningToStartPosition = false;
}

void BlacknesDragScript::ReleaseItem() {
    isHoldingItem = false;
    if (scaleWhenGrabbed) transform().localScale = {1, 1, 1};
    returningToStartPosition = true;
}

void BlacknesDragScript::OnFirstFrame() {
    const auto top = drag::FindTopLimit(world(), true);
    hasTopLimit_ = top.has_value();
    if (top) topLimit = *top;
}

void BlacknesDragScript::OnFrame() {
    const float dt = world().time().deltaTime;
    if (isHoldingItem) {
        if (!hasTopLimit_ && !reportedNoTopLimit_) {
            reportedNoTopLimit_ = true;
            wl::Log::Errorf("{}: the scene has no \"Canvas/TopLimit\"; the layer follows the "
                            "pointer without a top line",
                            DebugName());
        }
        drag::FollowPointer(transform(), offsetVector,
                            hasTopLimit_ ? std::optional<float>(topLimit.y) : std::nullopt,
                            kFollowDepth, draggingSpeed, dt);
        return;
    }
    if (!returnToStartPosition || !returningToStartPosition) return;
    if (!drag::GlideHome(transform(), {startPosition.x, startPosition.y, kHomeZ}, draggingSpeed,
                         dt))
        return;
    returningToStartPosition = false;
    drag::ShowRestingLookOfHoldTool(gameObject());
}

void BlacknesDragScript::OnAppPause(bool) {
    ReleaseItem();
}

void BlacknesDragScript::OnZonePointerDown(const wl::PointerEvent&) {
    isHoldingItem = true;
    if (scaleWhenGrabbed) transform().localScale = scaleVector;
}

void BlacknesDragScript::OnZonePointerUp(const wl::PointerEvent&) {
    ReleaseItem();
}

} // namespace wardlark
