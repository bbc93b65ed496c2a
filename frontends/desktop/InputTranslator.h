#pragma once
// Turns SDL events into the engine's input events (wl::Input::Push):
//   - mouse button 0 (the left button) and the first finger of a touch screen
//     are the one pointer, in the engine's screen pixels (origin at the
//     picture's bottom-left corner, y up);
//   - Escape and the Android back key are the back key;
//   - losing the focus or being minimised pauses the app, coming back resumes it;
//   - F11 toggles full screen, closing the window quits (both for the window).
// While a script drives the game, the person's pointer, keys and focus are ignored.
#include "Viewport.h"
#include "engine/input/Input.h"

#include <SDL.h>

namespace wl {
class World;
}

namespace wl::desktop {

struct WindowRequests {
    bool quit = false;
    bool resized = false;
    bool toggleFullScreen = false;
};

class InputTranslator {
public:
    void Handle(World& world, const SDL_Event& event, const Viewport& viewport, bool personDrives,
                WindowRequests& requests);

private:
    void Pointer(World& world, InputEventType type, Vec2 screen);
    void UpdatePause(World& world);

    bool focused_ = true;
    bool minimised_ = false;
    bool paused_ = false;
    bool fingerDown_ = false;
    SDL_FingerID finger_ = 0;
};

} // namespace wl::desktop
