#pragma once
// Where the game's picture sits in the window, and the conversions between the
// window's coordinates and the engine's screen.
//
// The picture is the render resolution the game asks for (720 x 1280 unless
// it picks another), fitted into the window with its aspect kept and centred;
// the rest of the window is letterbox bars. The engine's screen is the picture:
// W x H pixels, origin at its bottom-left corner, y up. SDL's output pixels
// have their origin at the window's top-left corner, y down; window points
// (mouse and window sizes) differ from output pixels on high-density screens.
#include "engine/core/Math.h"
#include "game/shell/Letterbox.h"

namespace wl::desktop {

struct Viewport {
    int outputWidth = 720, outputHeight = 1280;     // the renderer's pixels
    int windowWidth = 720, windowHeight = 1280;     // the window's points
    wardlark::PresentRect picture{0, 0, 720, 1280}; // in output pixels, y from the bottom

    // Recomputes the picture for a window and a requested render resolution.
    static Viewport Fit(int outputWidth, int outputHeight, int windowWidth, int windowHeight,
                        int resolutionWidth, int resolutionHeight);

    // Engine screen point -> SDL output pixel (top-left origin).
    Vec2 ScreenToOutput(Vec2 screen) const;
    // Window point (mouse position) -> engine screen point.
    Vec2 WindowToScreen(float x, float y) const;
    // The picture in output pixels with a top-left origin.
    int PictureTop() const { return outputHeight - (picture.y + picture.height); }
};

} // namespace wl::desktop
