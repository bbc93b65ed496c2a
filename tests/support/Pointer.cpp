/*
 * Converts points between canvas, world and screen, and pushes pointer and back-key events into a
 * world's input. The canvas helpers rest on a fixed 720 x 1280 screen, while world points go
 * through the camera.
 */
#include "Pointer.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"

namespace wl::test {

Vec2 ScreenOfCanvas(Vec2 canvas) {
    // Half the screen moves the origin from centre to corner: canvas (-100, 40) becomes pixel
    // (260, 680).
    return {360 + canvas.x, 640 + canvas.y};
}

Vec2 ScreenOfWorld(const Vec3& world) {
    const Vec3 p = Camera::WorldToScreenPoint(world);
    return {p.x, p.y};
}

Vec2 ScreenOf(const GameObject& object) {
    return ScreenOfWorld(object.transform().position());
}

Vec2 CanvasOf(const GameObject& object) {
    return ScreenOf(object) - Vec2{360, 640};
}

void PointerDown(World& world, Vec2 screen) {
    Input::Push(world, {InputEventType::PointerDown, screen});
}
void PointerMove(World& world, Vec2 screen) {
    Input::Push(world, {InputEventType::PointerMove, screen});
}
void PointerUp(World& world, Vec2 screen) {
    Input::Push(world, {InputEventType::PointerUp, screen});
}
void PressBackKey(World& world) {
    Input::Push(world, {InputEventType::Back});
}

} // namespace wl::test
