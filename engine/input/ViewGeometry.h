#pragma once
// The one frame that screen pixels, world units and canvas units share.
//
//   Screen  W x H pixels, origin at the bottom left, y up.
//   Canvas  the 720 x 1280 reference canvas, letterboxed and centred:
//           sigma = min(W / 720, H / 1280) pixels per canvas unit, and canvas
//           (u, v) is screen pixel (W/2 + sigma u, H/2 + sigma v).
//   World   the root canvas sits at world (0, 0, 0) with 0.1 world units per
//           canvas unit: canvas-local (u, v, w) is world (0.1u, 0.1v, 0.1w).
//   Camera  orthographic at C = (0, 0, -100) looking along +z (near 0.3, far
//           1000); half-height h = 0.05 H / sigma world units, so the canvas,
//           drawn at plane distance 100, has 10 canvas units per world unit on
//           every screen.
//   Screen -> world at depth d: x = Cx + (2px/W - 1) h W/H, y = Cy + (2py/H - 1) h,
//           z = Cz + d. World -> screen is the inverse, with depth = z - Cz.
//
// The game's constants read naturally here (720 x 1280 screen, sigma = 1):
// a tool row at canvas y -600 sits 40 px above the bottom edge; "1 world unit
// below the top line" is 10 px; a tap tool's "within 10 world units" is 100 px;
// a needle's "2 units" is 20 px; a phase of 720 canvas units is one screen width.
#include "engine/core/Math.h"

namespace wl {

constexpr float kCanvasWidth = 720;
constexpr float kCanvasHeight = 1280;
constexpr float kCanvasUnitsPerWorldUnit = 10;
constexpr float kCanvasPlaneDistance = 100;
constexpr float kCameraNear = 0.3f;
constexpr float kCameraFar = 1000;
constexpr float kDefaultDpi = 96;

struct ViewGeometry {
    int width = 720;
    int height = 1280;
    Vec3 cameraPosition{0, 0, -100};

    // Sizes below 1 pixel read as 1, so a minimised window never divides by zero.
    float Width() const;
    float Height() const;
    float Aspect() const;              // W / H
    float PixelsPerCanvasUnit() const; // sigma
    float HalfHeight() const;          // h, in world units
    float PixelsPerWorldUnit() const;  // H / (2h) = 10 sigma

    Vec3 ScreenToWorld(const Vec3& screen) const; // z of `screen` is the depth
    Vec3 WorldToScreen(const Vec3& world) const;  // z of the result is the depth
    Vec2 CanvasToScreen(Vec2 canvas) const;
    Vec2 ScreenToCanvas(Vec2 screen) const;
    // Where the root canvas sits: the camera position moved forward by the plane distance.
    Vec3 CanvasOrigin() const;
};

} // namespace wl
