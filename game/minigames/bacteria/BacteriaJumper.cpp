/*
 * Removes a bacterium once its squash has played: BacteriumGone finds the root above the jumper
 * and offers it to the running game.
 */
#include "game/minigames/bacteria/BacteriaJumper.h"

#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/minigames/bacteria/MouthBacteriaItemGameManager.h"

namespace wardlark {

WL_COMPONENT(BacteriaJumper, 0) {
    t.Op("BacteriumGone", &BacteriaJumper::BacteriumGone);
}

void BacteriaJumper::BacteriumGone() {
    wl::GameObject* root = gameObject().parent();
    if (!root) {
        wl::Log::Errorf("{}: the jumper has no bacterium root; nothing removed", DebugName());
        return;
    }
    MouthBacteriaItemGameManager* game = MouthBacteriaItemGameManager::gameManager.get();
    // Destruction is for what TakeBack refuses, or for when no game is running; destroying a copy
    // that was taken back would lose the spare.
    if (game && game->TakeBack(*root)) return;
    world().Destroy(root);
}

} // namespace wardlark
