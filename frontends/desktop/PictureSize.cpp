/*
 * Rounds drawn sizes up to a coarse ladder of texture sides, so a small change of size mostly asks
 * for the same texture size.
 */
#include "PictureSize.h"

#include <algorithm>
#include <cmath>

namespace wl::desktop {
namespace {
constexpr double kSizeStep = 1.2; // sizes are rounded up to powers of this
constexpr int kMaxSide = 4096;
} // namespace

int TextureSide(float pixels) {
    if (!(pixels > 1)) return 1;
    // 100 pixels lie 25.26 steps up, so step 26 gives 114. The 1e-9 keeps an exact power on its
    // own step.
    const double step =
        std::ceil(std::log(static_cast<double>(pixels)) / std::log(kSizeStep) - 1e-9);
    return std::clamp(static_cast<int>(std::lround(std::pow(kSizeStep, step))), 1, kMaxSide);
}

TextureSize FirstTextureSize(const DrawSize& size) {
    return {std::max(TextureSide(size.width), TextureSide(size.unscaledWidth)),
            std::max(TextureSide(size.height), TextureSide(size.unscaledHeight))};
}

} // namespace wl::desktop
