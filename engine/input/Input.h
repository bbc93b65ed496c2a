#pragma once
// What the pointer and keys did this frame. One pointer (a touch is mouse
// button 0); positions in screen pixels, origin at the bottom left, y up.
// Front ends and tests push events; the input module samples them each frame
// (see InputModule.h for the frame's rules). The getters read the current
// world (World::Current()) and read "nothing happened" before any input.
#include "engine/core/Math.h"

#include <string_view>

namespace wl {

class World;

enum class InputEventType { PointerDown, PointerMove, PointerUp, Back, Pause, Resume, Quit };

struct InputEvent {
    InputEventType type;
    Vec2 position{0, 0}; // screen pixels, for pointer events
};

class Input {
public:
    // Queues an event for the next frame of the current world.
    static void Push(const InputEvent& event);
    static void Push(World& world, const InputEvent& event);

    static Vec2 PointerPosition();
    static bool PointerWentDown(); // button 0 went down this frame
    static bool PointerHeld();
    static bool PointerWentUp();
    static bool BackPressed(); // the back key (Escape) went down this frame
    // "Mouse X" and "Mouse Y": this frame's pointer movement in pixels × 0.1.
    // Any other name logs an error (once per name) and reads 0.
    static float GetAxis(std::string_view axis);
    // This frame's pointer movement in pixels.
    static Vec2 PointerDelta();
};

} // namespace wl
