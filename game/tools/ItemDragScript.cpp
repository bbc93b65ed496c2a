#include "game/tools/ItemDragScript.h"

#include "engine/core/ComponentFields.h"
#include "engine/input/Input.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/tools/DragMotion.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/TapingItem.h"

#include <string_view>

namespace wardlark {

WL_COMPONENT(ItemDragScript, 0) {
    t.Field("draggingSpeed", &ItemDragScript::draggingSpeed);
    t.Field("returnToStartPosition", &ItemDragScript::returnToStartPosition);
    t.Field("isHoldingItem", &ItemDragScript::isHoldingItem);
    t.Field("returningToStartPosition", &ItemDragScript::returningToStartPosition);
    t.Field("startPosition", &ItemDragScript::startPosition);
    t.Field("originalScale", &ItemDragScript::originalScale);
    t.Field("offsetVector", &ItemDragScript::offsetVector);
    t.Field("scaleWhenGrabbed", &ItemDragScript::scaleWhenGrabbed);
    t.Field("scaleVector", &ItemDragScript::scaleVector);
    t.Op("ItemDragAwake", &ItemDragScript::ItemDragAwake);
    t.Op("ReleaseItem", &ItemDragScript::ReleaseItem);
}

namespace {
constexpr float kFollowDepth = 100;
constexpr float kHomeZ = 10;
// The tool whose top line lies 1 world unit lower than the others'.
constexpr std::string_view kLoweredTool = "Item6";

// The mini-game pieces are known by their registered names, so dragging does
// not depend on the mini-games.
bool HasComponentNamed(const wl::GameObject& object, std::string_view name) {
    for (const auto& c : object.components())
        if (c->type().name == name) return true;
    return false;
}
} // namespace

void ItemDragScript::ItemDragAwake() {
    isHoldingItem = false;
    startPosition = transform().localPosition;
    returningToStartPosition = false;
    originalScale = transform().localScale;
}

void ItemDragScript::ReleaseItem() {
    isHoldingItem = false;
    if (scaleWhenGrabbed) transform().localScale = originalScale;
    returningToStartPosition = true;
}

bool ItemDragScript::GrabAccepted() const {
    if (auto* hold = GetComponent<HoldItemOverItem>(); hold && !hold->CheckIfAllItemsAreFinished())
        return true;
    if (auto* tap = GetComponent<TapingItem>(); tap && !tap->CheckIfAllItemsAreFinished())
        return true;
    return HasComponentNamed(gameObject(), "PotionScript") ||
           HasComponentNamed(gameObject(), "BonePartScript");
}

void ItemDragScript::OnFirstFrame() {
    const auto top = drag::FindTopLimit(world(), gameObject().name == kLoweredTool);
    if (top) topLimit = *top;
    topLine_.found = top.has_value();
}

void ItemDragScript::OnFrame() {
    if (!drag::Step(*this, topLine_, kFollowDepth, kHomeZ)) return;
    transform().localScale = originalScale;
    drag::ShowRestingLookOfHoldOrTapTool(gameObject());
}

// A disabled drag ignores the pointer, so a finger lifted during a movement
// lock is never seen. When movement comes back with the finger already up,
// the release is carried out now; otherwise the tool would stay stuck to a
// pointer nobody holds.
void ItemDragScript::OnEnable() {
    if (isHoldingItem && !wl::Input::PointerHeld()) ReleaseItem();
}

void ItemDragScript::OnAppPause(bool) {
    ReleaseItem();
}

void ItemDragScript::OnPointerDown(const wl::PointerEvent&) {
    if (!GrabAccepted()) return;
    isHoldingItem = true;
    if (scaleWhenGrabbed) transform().localScale = scaleVector;
}

void ItemDragScript::OnPointerUp(const wl::PointerEvent&) {
    ReleaseItem();
}

} // namespace wardlark
