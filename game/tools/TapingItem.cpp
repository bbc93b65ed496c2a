#include "game/tools/TapingItem.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"

#include <algorithm>

namespace wardlark {

WL_COMPONENT(TapingItem, 0) {
    t.Field("allTargetItems", &TapingItem::allTargetItems);
    t.Field("anim", &TapingItem::anim);
    t.Field("finishedUsingItemMarkHolder", &TapingItem::finishedUsingItemMarkHolder);
}

void TapingItem::SetItemAwake() {
    // A fresh start: no target chosen, none finished.
    itemsDone.clear();
}

bool TapingItem::CheckIfAllItemsAreFinished() const {
    return std::all_of(itemsDone.begin(), itemsDone.end(), [](bool done) { return done; });
}

} // namespace wardlark
