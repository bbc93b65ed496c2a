/*
 * Gives static access to the pointer and key state of whichever world is current. Pushing goes
 * through World::Module, which creates the input module if the world has none, while the getters
 * only look it up and otherwise return zero or false. No input state is kept here: a getter
 * returns what the module's last SampleInput computed, so a pushed event shows up only after the
 * next sampling.
 */
#include "engine/input/Input.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputModule.h"
#include "engine/input/PointerEvent.h"
#include "engine/input/Screen.h"

namespace wl {
namespace {
// Without a running world, getters read the defaults.
InputModule* Current() {
    World* w = World::Current();
    return w ? w->FindModule<InputModule>() : nullptr;
}
} // namespace

void Input::Push(const InputEvent& event) {
    World* w = World::Current();
    if (!w) {
        Log::Error("Input::Push: no world is running; the event was dropped");
        return;
    }
    Push(*w, event);
}

void Input::Push(World& world, const InputEvent& event) {
    world.Module<InputModule>().Push(event);
}

Vec2 Input::PointerPosition() {
    InputModule* m = Current();
    return m ? m->pointerPosition() : Vec2{0, 0};
}
bool Input::PointerWentDown() {
    InputModule* m = Current();
    return m && m->pointerWentDown();
}
bool Input::PointerHeld() {
    InputModule* m = Current();
    return m && m->pointerHeld();
}
bool Input::PointerWentUp() {
    InputModule* m = Current();
    return m && m->pointerWentUp();
}
bool Input::BackPressed() {
    InputModule* m = Current();
    return m && m->backPressed();
}
float Input::GetAxis(std::string_view axis) {
    if (InputModule* m = Current()) return m->Axis(axis);
    // Without a module the two known names still read 0 silently, so only a wrong name is logged.
    if (axis == "Mouse X" || axis == "Mouse Y") return 0;
    Log::Errorf("Input::GetAxis: unknown axis '{}' (known: \"Mouse X\", \"Mouse Y\")", axis);
    return 0;
}
Vec2 Input::PointerDelta() {
    InputModule* m = Current();
    return m ? m->pointerDelta() : Vec2{0, 0};
}

Vec3 PointerEvent::WorldPosition(float depth) const {
    return Camera::ScreenToWorldPoint({position.x, position.y, depth});
}

} // namespace wl
