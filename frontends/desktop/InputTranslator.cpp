/*
 * Sends each SDL event one of two ways: as a flag in the caller's WindowRequests, or as input
 * pushed into the world. Window, app and key events come first, since quitting, resizing and F11
 * work even while a script plays; pointer events are reached only when a person drives. Focus,
 * minimised state and the held finger are remembered between calls.
 */
#include "InputTranslator.h"

#include "engine/input/Input.h"

namespace wl::desktop {

void InputTranslator::Pointer(World& world, InputEventType type, Vec2 screen) {
    Input::Push(world, {type, screen});
}

// Two conditions feed one pause state, and an event is pushed only when the result changes. Losing
// the focus and then being minimised gives one Pause; Resume waits until the window is both
// restored and focused.
void InputTranslator::UpdatePause(World& world) {
    const bool pause = !focused_ || minimised_;
    if (pause == paused_) return;
    paused_ = pause;
    Input::Push(world, {pause ? InputEventType::Pause : InputEventType::Resume, {0, 0}});
}

void InputTranslator::Handle(World& world, const SDL_Event& e, const Viewport& view,
                             bool personDrives, WindowRequests& requests) {
    switch (e.type) {
    case SDL_QUIT:
        requests.quit = true;
        return;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            requests.resized = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            minimised_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimised_ = false;
            break;
        default:
            break;
        }
        // The flags above are kept up to date even during a script; only the push is held back.
        if (personDrives) UpdatePause(world);
        return;
    case SDL_APP_WILLENTERBACKGROUND:
        minimised_ = true;
        if (personDrives) UpdatePause(world);
        return;
    case SDL_APP_DIDENTERFOREGROUND:
        minimised_ = false;
        if (personDrives) UpdatePause(world);
        return;
    case SDL_KEYDOWN:
        // A held key sends repeats; without this, holding F11 would keep asking for a toggle.
        if (e.key.repeat) return;
        if (e.key.keysym.sym == SDLK_F11) {
            requests.toggleFullScreen = true;
        } else if (personDrives &&
                   (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) {
            Input::Push(world, {InputEventType::Back, {0, 0}});
        }
        return;
    default:
        break;
    }
    if (!personDrives) return;

    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // SDL can also report a touch as a mouse event with this id. The finger cases below handle
        // touches, so letting it through would press twice for one tap.
        if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return;
        Pointer(
            world, InputEventType::PointerMove,
            view.WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        Pointer(
            world,
            e.type == SDL_MOUSEBUTTONDOWN ? InputEventType::PointerDown : InputEventType::PointerUp,
            view.WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        return;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return;
        Pointer(
            world, InputEventType::PointerMove,
            view.WindowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // One pointer: the first finger down until it lifts; other fingers are ignored.
        if (e.type == SDL_FINGERDOWN && !fingerDown_) {
            fingerDown_ = true;
            finger_ = e.tfinger.fingerId;
        } else if (!fingerDown_ || e.tfinger.fingerId != finger_) {
            // A second finger's press ends here too: fingerDown_ is already set and its id
            // differs.
            return;
        }
        // SDL gives finger positions as fractions of the window, so 0.5 across a window 720 wide
        // becomes 360 before the viewport maps it.
        const Vec2 at = view.WindowToScreen(e.tfinger.x * static_cast<float>(view.windowWidth),
                                            e.tfinger.y * static_cast<float>(view.windowHeight));
        if (e.type == SDL_FINGERDOWN) Pointer(world, InputEventType::PointerMove, at);
        const InputEventType type = e.type == SDL_FINGERDOWN ? InputEventType::PointerDown
                                    : e.type == SDL_FINGERUP ? InputEventType::PointerUp
                                                             : InputEventType::PointerMove;
        Pointer(world, type, at);
        // A finger still resting on the screen does not take over; it must lift and touch again to
        // become the pointer.
        if (e.type == SDL_FINGERUP) fingerDown_ = false;
        return;
    }
    default:
        return;
    }
}

} // namespace wl::desktop
