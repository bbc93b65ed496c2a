/*
 * Fits a picture into a window by one common scale, so that it fills one axis and is centred on
 * the other.
 */
#include "game/shell/Letterbox.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace wardlark {

PresentRect FitKeepingAspect(int windowWidth, int windowHeight, int pictureWidth,
                             int pictureHeight) {
    if (windowWidth <= 0 || windowHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) {
        wl::Log::Errorf("FitKeepingAspect: cannot fit {} x {} into {} x {}", pictureWidth,
                        pictureHeight, windowWidth, windowHeight);
        return {0, 0, std::max(windowWidth, 0), std::max(windowHeight, 0)};
    }
    // The smaller ratio wins: 720 x 1280 in 1080 x 2400 gives min(1.5, 1.875) = 1.5, so 1080 x
    // 1920 with y = 240.
    const double scale = std::min(static_cast<double>(windowWidth) / pictureWidth,
                                  static_cast<double>(windowHeight) / pictureHeight);
    // The cap keeps rounding from passing the window's edge.
    const int width = std::min(windowWidth, static_cast<int>(std::lround(pictureWidth * scale)));
    const int height = std::min(windowHeight, static_cast<int>(std::lround(pictureHeight * scale)));
    return {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

} // namespace wardlark
