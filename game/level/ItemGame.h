#pragma once
// The bridge through which a finished mini-game counts as a finished tool:
// on the object of the tool or panel that runs the game.
#include "engine/core/Component.h"

namespace wardlark {

class ItemGame : public wl::Component {
public:
    bool partOfPhase = false; // designer-set: the game counts as a tool of the current phase

    // Called by the mini-game controller when its game is completed: counts
    // the tool when `partOfPhase`, then the patient goes idle and the success
    // sound and particles play.
    void GameFinished();
};

} // namespace wardlark
