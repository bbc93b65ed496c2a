/*
 * On its first frame, flags the owning object so that later scene loads keep it.
 */
#include "game/shell/DontDestroy.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace wardlark {

WL_COMPONENT(DontDestroy, 0) {}

void DontDestroy::OnFirstFrame() {
    gameObject().MarkSurvivesLoads();
}

} // namespace wardlark
