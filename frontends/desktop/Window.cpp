/*
 * Open settles the size, then creates the window and a renderer for it, and the object owns both
 * until its destructor. Size queries go to SDL each time, so Fit follows a resize without any
 * notification. The exception is the windowed size, which SetFullScreen saves before entering full
 * screen so that State can still report it.
 */
#include "Window.h"

#include <fmt/format.h>

#include <algorithm>

namespace wl::desktop {
namespace {
constexpr int kReferenceWidth = 720, kReferenceHeight = 1280;

// The reference shape scaled to fit 90 % of the display's usable height.
void FittingSize(int& width, int& height) {
    SDL_Rect usable{0, 0, kReferenceWidth, kReferenceHeight};
    // If the bounds cannot be read, the reference shape stands in for the screen, giving 648 x
    // 1152.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        usable = {0, 0, kReferenceWidth, kReferenceHeight};
    // The tighter direction decides and 1.0 prevents enlarging: a usable area of 1280 x 800 gives
    // min(1, 0.5625, 1.6), so 405 x 720.
    const double scale =
        std::min({1.0, usable.h * 0.9 / kReferenceHeight, usable.w * 0.9 / kReferenceWidth});
    width = std::max(90, static_cast<int>(kReferenceWidth * scale));
    height = std::max(160, static_cast<int>(kReferenceHeight * scale));
}
} // namespace

void Window::PlannedSize(int& width, int& height) {
    // One missing side is enough to replace both, so a lone width or height is not kept.
    if (width <= 0 || height <= 0) FittingSize(width, height);
}

std::unique_ptr<Window> Window::Open(int width, int height, bool vsync, std::string* error) {
    PlannedSize(width, height);
    // The constructor is private, so make_unique cannot be used. From here each early return runs
    // the destructor, which releases whatever was already created.
    std::unique_ptr<Window> w(new Window());
    w->window_ = SDL_CreateWindow("Wardlark", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(w->window_, 90, 160);
    w->windowedWidth_ = width;
    w->windowedHeight_ = height;
    const Uint32 sync = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | sync);
    // The software fallback is requested without vsync, whatever the caller asked for.
    if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!w->renderer_) {
        if (error) *error = std::string("cannot make a renderer: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(w->renderer_, &info);
    // Read back from the renderer, as the request may not have been granted; Describe reports this
    // value.
    w->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_SetRenderDrawBlendMode(w->renderer_, SDL_BLENDMODE_BLEND);
    return w;
}

Window::~Window() {
    // The renderer goes first because it draws into the window and must not outlive it.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

std::string Window::Describe() const {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return fmt::format("{}, {} x {} pixels, {}", info.name ? info.name : "?", w, h,
                       vsync_ ? "vsync" : "no vsync");
}

Viewport Window::Fit(int resolutionWidth, int resolutionHeight) const {
    int ow = 0, oh = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_GetWindowSize(window_, &ww, &wh);
    return Viewport::Fit(ow, oh, ww, wh, resolutionWidth, resolutionHeight);
}

void Window::ToggleFullScreen() {
    SetFullScreen((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0);
}

void Window::SetFullScreen(bool fullScreen) {
    // SDL's desktop full-screen value includes the plain full-screen bit, so this test matches
    // either kind.
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    // Besides saving work, this protects the saved size: a second request for full screen would
    // overwrite it with the full-screen size.
    if (full == fullScreen) return;
    // Must come before the switch, after which SDL reports the full-screen size.
    if (fullScreen) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

WindowState Window::State() const {
    WindowState state;
    state.fullScreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (state.fullScreen) {
        state.width = windowedWidth_;
        state.height = windowedHeight_;
    } else {
        SDL_GetWindowSize(window_, &state.width, &state.height);
    }
    return state;
}

bool Window::FitsScreen(int width, int height) {
    SDL_Rect usable{};
    // Being static, this has no window to ask about and measures display 0, as FittingSize does.
    // Unknown bounds count as not fitting.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return false;
    return width <= usable.w && height <= usable.h;
}

float Window::Dpi() const {
    float dpi = 0;
    const int display = SDL_GetWindowDisplayIndex(window_);
    // The first value SDL gives is the diagonal density; the horizontal and vertical ones are not
    // requested.
    if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0) return 0;
    return dpi;
}

} // namespace wl::desktop
