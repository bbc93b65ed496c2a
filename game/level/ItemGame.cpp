/*
 * Turns the end of a mini-game into level progress and a shared celebration. The tool is reported
 * first, and the idle animation, sound and particles follow only if a level controller is
 * registered.
 */
#include "game/level/ItemGame.h"

#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/audio/SoundManager.h"
#include "game/level/LevelManager.h"
#include "game/tools/ToolPieces.h"

namespace wardlark {

WL_COMPONENT(ItemGame, 0) {
    t.Field("partOfPhase", &ItemGame::partOfPhase);
    t.Op("GameFinished", &ItemGame::GameFinished);
}

void ItemGame::GameFinished() {
    const What reporter(*this); // named only in an error line
    if (partOfPhase) LevelManager::ReportToolFinished(reporter);

    LevelManager* level = LevelManager::levelManager.get();
    if (!level) {
        // The error is written here only for a game outside the phase; otherwise the report above
        // was already handed the reporter.
        if (!partOfPhase)
            wl::Log::Errorf("{}: no level controller is registered; the game's end is not shown",
                            reporter);
        return;
    }
    pieces::Play(level->characterAnimator.get(), "CharacterIdle", "LevelManager.characterAnimator");
    // Played again when the report above finished the phase.
    SoundManager::PlaySound("BigParticle");
    level->PlaySuccessParticles();
}

} // namespace wardlark
