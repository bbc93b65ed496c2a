/*
 * Converts between screen pixels, canvas units and world units. Everything is derived on demand
 * from the pixel size and camera position, with nothing cached, so the fields may change at any
 * time. The clamped Width and Height feed the scale, which in turn feeds the half-height used by
 * both world conversions.
 */
#include "engine/input/ViewGeometry.h"

#include <algorithm>

namespace wl {

float ViewGeometry::Width() const {
    return static_cast<float>(std::max(width, 1));
}
float ViewGeometry::Height() const {
    return static_cast<float>(std::max(height, 1));
}
float ViewGeometry::Aspect() const {
    return Width() / Height();
}
float ViewGeometry::PixelsPerCanvasUnit() const {
    // The smaller ratio keeps the whole canvas visible: 1440 x 1280 gives min(2, 1) = 1, leaving
    // 360 pixels free on either side.
    return std::min(Width() / kCanvasWidth, Height() / kCanvasHeight);
}
float ViewGeometry::HalfHeight() const {
    // 720 x 1280 gives 0.05 * 1280 / 1 = 64 world units.
    return 0.05f * Height() / PixelsPerCanvasUnit();
}
float ViewGeometry::PixelsPerWorldUnit() const {
    return kCanvasUnitsPerWorldUnit * PixelsPerCanvasUnit();
}

Vec3 ViewGeometry::ScreenToWorld(const Vec3& screen) const {
    const float h = HalfHeight();
    return {cameraPosition.x + (2 * screen.x / Width() - 1) * h * Aspect(),
            cameraPosition.y + (2 * screen.y / Height() - 1) * h, cameraPosition.z + screen.z};
}

Vec3 ViewGeometry::WorldToScreen(const Vec3& world) const {
    const float h = HalfHeight();
    return {((world.x - cameraPosition.x) / (h * Aspect()) + 1) * Width() / 2,
            ((world.y - cameraPosition.y) / h + 1) * Height() / 2, world.z - cameraPosition.z};
}

Vec2 ViewGeometry::CanvasToScreen(Vec2 canvas) const {
    const float s = PixelsPerCanvasUnit();
    return {Width() / 2 + s * canvas.x, Height() / 2 + s * canvas.y};
}

Vec2 ViewGeometry::ScreenToCanvas(Vec2 screen) const {
    const float s = PixelsPerCanvasUnit();
    return {(screen.x - Width() / 2) / s, (screen.y - Height() / 2) / s};
}

Vec3 ViewGeometry::CanvasOrigin() const {
    return cameraPosition + Vec3(0, 0, kCanvasPlaneDistance);
}

} // namespace wl
