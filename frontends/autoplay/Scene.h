#pragma once
// What the automatic player reads of the live scene: where an object is on
// the screen, where a press would land, and finding objects by component.
#include "engine/core/Math.h"

#include <optional>
#include <string_view>
#include <vector>

namespace wl {
class World;
class GameObject;
} // namespace wl

namespace wl::autoplay {

// The centre of the object's rectangle (its position when it has none), in screen pixels.
Vec2 ScreenCentre(GameObject& object);
// The centre of the object's overlap zone (its screen centre when it has none).
Vec2 ZoneCentre(GameObject& object);
// A screen point where a press reaches `object` (its own pointer handler or a
// handler below it), trying its rectangle and its active descendants'; nullopt
// while something covers it or it cannot be pressed.
std::optional<Vec2> PressPoint(World& world, GameObject& object);
// True when a press at `p` would reach `object` or something inside it.
bool PressReaches(World& world, Vec2 p, GameObject& object);

bool Active(const GameObject* object);
GameObject* ActivePath(World& world, std::string_view path);
// True when `object` is `ancestor` or lies below it.
bool Below(const GameObject* object, const GameObject* ancestor);

} // namespace wl::autoplay
