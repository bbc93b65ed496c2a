#pragma once
// What the world's audio output recorded: how often a sound was started.
#include <string>

namespace wl {
class World;
class GameObject;
} // namespace wl

namespace wl::test {

// How often the clip `name` was started since the record began (or was cleared).
int Plays(World& world, const std::string& name);

// Builds the prefab `name` at the root of the world, as a scene would, and
// reports each loading mistake as a test failure. Null when it did not load.
GameObject* BuildPrefab(World& world, const std::string& name);

} // namespace wl::test
