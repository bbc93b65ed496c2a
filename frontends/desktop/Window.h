#pragma once
// The game's portrait window and its SDL renderer.
#include "Viewport.h"

#include <SDL.h>

#include <memory>
#include <string>

namespace wl::desktop {

class Window {
public:
    // Opens a resizable window of width x height points, or, with 0 x 0, the
    // 720 x 1280 portrait shape at the largest size that fits the screen (never
    // larger than 720 x 1280). With `vsync` the renderer waits for the display.
    static std::unique_ptr<Window> Open(int width, int height, bool vsync, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    std::string Describe() const; // "opengl, 720 x 1280 pixels, vsync"

    // The picture for the render resolution the game asks for, in the current size.
    Viewport Fit(int resolutionWidth, int resolutionHeight) const;
    void ToggleFullScreen();
    float Dpi() const; // of the window's display; 0 when unknown

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool vsync_ = false;
};

} // namespace wl::desktop
