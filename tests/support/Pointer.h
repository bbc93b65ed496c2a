#pragma once
// The pointer as a test moves it, and the frames it is measured in: screen
// pixels (origin bottom left), the 720 x 1280 reference canvas (origin at its
// centre, on the headless 720 x 1280 screen) and world points.
#include "engine/core/Math.h"

namespace wl {
class World;
class GameObject;
} // namespace wl

namespace wl::test {

// The screen pixel of a canvas point.
Vec2 ScreenOfCanvas(Vec2 canvas);
// The screen pixel of a world point, and of an object's place.
Vec2 ScreenOfWorld(const Vec3& world);
Vec2 ScreenOf(const GameObject& object);
// An object's place on the canvas.
Vec2 CanvasOf(const GameObject& object);

// Pointer events at screen pixels; they reach the game with the next frame.
void PointerDown(World& world, Vec2 screen);
void PointerMove(World& world, Vec2 screen);
void PointerUp(World& world, Vec2 screen);
// The back key, at the next frame.
void PressBackKey(World& world);

} // namespace wl::test
