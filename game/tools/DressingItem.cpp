#include "game/tools/DressingItem.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/TapingItem.h"

namespace wardlark {

WL_COMPONENT(DressingItem, 0) {
    t.Field("itemImageHolder", &DressingItem::itemImageHolder);
    t.Field("lastTwoItems", &DressingItem::lastTwoItems);
}

bool DressingItem::CheckIfLastTwoItemsAreFinished() const {
    for (const auto& item : lastTwoItems) {
        wl::GameObject* tool = item.get();
        if (!tool) continue;
        if (auto* hold = tool->GetComponent<HoldItemOverItem>()) {
            if (!hold->CheckIfAllItemsAreFinished()) return false;
        } else if (auto* tap = tool->GetComponent<TapingItem>()) {
            if (!tap->CheckIfAllItemsAreFinished()) return false;
        }
    }
    return true;
}

} // namespace wardlark
