/*
 * Fit places the picture in the output, and the two conversions use its offset and the output
 * height to flip y. Fit raises every size to at least 1, which lets WindowToScreen divide by the
 * window's size.
 */
#include "Viewport.h"

#include <algorithm>

namespace wl::desktop {

Viewport Viewport::Fit(int outputWidth, int outputHeight, int windowWidth, int windowHeight,
                       int resolutionWidth, int resolutionHeight) {
    Viewport v;
    v.outputWidth = std::max(outputWidth, 1);
    v.outputHeight = std::max(outputHeight, 1);
    v.windowWidth = std::max(windowWidth, 1);
    v.windowHeight = std::max(windowHeight, 1);
    v.picture = wardlark::FitKeepingAspect(
        v.outputWidth, v.outputHeight, std::max(resolutionWidth, 1), std::max(resolutionHeight, 1));
    v.picture.width = std::max(v.picture.width, 1);
    v.picture.height = std::max(v.picture.height, 1);
    return v;
}

// With an output 1480 high and picture.y 100, screen y 0 lands at output y 1380.
Vec2 Viewport::ScreenToOutput(Vec2 screen) const {
    return {static_cast<float>(picture.x) + screen.x,
            static_cast<float>(outputHeight - picture.y) - screen.y};
}

Vec2 Viewport::WindowToScreen(float x, float y) const {
    // Points become output pixels first, since picture is measured in those: 720 pixels across 360
    // points doubles x. Positions on the bars give results outside the picture.
    const float px = x * static_cast<float>(outputWidth) / static_cast<float>(windowWidth);
    const float py = y * static_cast<float>(outputHeight) / static_cast<float>(windowHeight);
    return {px - static_cast<float>(picture.x), static_cast<float>(outputHeight - picture.y) - py};
}

} // namespace wl::desktop
