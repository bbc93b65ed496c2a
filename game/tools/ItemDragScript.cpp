#include "game/tools/ItemDragScript.h"

#include "engine/core/GameObject.h"

namespace wardlark {

WL_COMPONENT(ItemDragScript, 0) {
    t.Field("draggingSpeed", &ItemDragScript::draggingSpeed);
    t.Field("returnToStartPosition", &ItemDragScript::returnToStartPosition);
}

void ItemDragScript::ItemDragAwake() {
    isHoldingItem = false;
    startPosition = transform().localPosition;
    returningToStartPosition = false;
    originalScale = transform().localScale;
}

} // namespace wardlark
