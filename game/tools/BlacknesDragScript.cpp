/*
 * Holds the drag state of one layer and leaves the frame's work to drag::Step. Pointer events on
 * the zone set or clear the holding flag, a release also asks for the way home, and OnFrame passes
 * the component with its top line and depths to the shared step.
 */
#include "game/tools/BlacknesDragScript.h"

#include "engine/core/ComponentFields.h"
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

// Also runs on an app pause, so it doesn't check for a hold: the way home is requested even if
// nothing was grabbed.
void BlacknesDragScript::ReleaseItem() {
    isHoldingItem = false;
    if (scaleWhenGrabbed) transform().localScale = {1, 1, 1};
    returningToStartPosition = true;
}

void BlacknesDragScript::OnFirstFrame() {
    const auto top = drag::FindTopLimit(world(), true);
    if (top) topLimit = *top;
    // Records whether the limit exists, so a missing one isn't mistaken for a line at topLimit's
    // default of 0.
    topLine_.found = top.has_value();
}

void BlacknesDragScript::OnFrame() {
    if (!drag::Step(*this, topLine_, kFollowDepth, kHomeZ)) return;
    drag::ShowRestingLookOfHoldTool(gameObject());
}

// The flag is ignored: a call with false releases the layer as well.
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
