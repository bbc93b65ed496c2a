#pragma once
// The objects that live for the whole run — the game state, the sound manager,
// the services object and the ads manager — are made by the start scene. A run that starts in a
// later scene (a developer's --scene) makes them here instead, so that scene
// has its sound and its saved patient locks.
namespace wl {
class World;
}

namespace wardlark {

// Creates whichever of them is missing, marked to survive scene loads.
void EnsureLongLivedObjects(wl::World& world);

} // namespace wardlark
