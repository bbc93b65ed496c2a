#include "game/tools/HoldItemOverItem.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"

#include <algorithm>

namespace wardlark {

WL_COMPONENT(HoldItemOverItem, 0) {
    t.Field("allTargetItems", &HoldItemOverItem::allTargetItems);
    t.Field("finishedUsingItemMarkHolder", &HoldItemOverItem::finishedUsingItemMarkHolder);
    t.Field("thisItemTutorialImage", &HoldItemOverItem::thisItemTutorialImage);
    t.Field("anim", &HoldItemOverItem::anim);
}

void HoldItemOverItem::SetItemAwake() {
    // A fresh start: no target chosen, none treated.
    itemsDone.clear();
}

bool HoldItemOverItem::CheckIfAllItemsAreFinished() const {
    return std::all_of(itemsDone.begin(), itemsDone.end(), [](bool done) { return done; });
}

} // namespace wardlark
