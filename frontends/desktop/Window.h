#pragma once
// The game's portrait window and its SDL renderer.
#include "Viewport.h"
#include "WindowState.h"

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
    // The size Open(width, height) opens the window with (sets 0 x 0 to it).
    static void PlannedSize(int& width, int& height);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    std::string Describe() const; // "opengl, 720 x 1280 pixels, vsync"

    // The picture for the render resolution the game asks for, in the current size.
    Viewport Fit(int resolutionWidth, int resolutionHeight) const;
    void ToggleFullScreen();
    void SetFullScreen(bool fullScreen);
    // The windowed size (the one from before full screen, while full screen)
    // and whether the window is full screen: what the next run opens with.
    WindowState State() const;
    // Whether a window of width x height points fits the usable area of the screen.
    static bool FitsScreen(int width, int height);
    float Dpi() const; // of the window's display; 0 when unknown

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool vsync_ = false;
    int windowedWidth_ = 0, windowedHeight_ = 0; // kept while full screen
};

} // namespace wl::desktop
