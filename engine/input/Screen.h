#pragma once
// The screen and the main camera of the current world (World::Current()).
// Screen pixels have their origin at the bottom left, y up. The camera is
// orthographic at (0, 0, -100) looking along +z; the 720 x 1280 reference
// canvas has 10 canvas units per world unit. The frame is written down in
// engine/input/ViewGeometry.h. Headless default: 720 x 1280 pixels at 96 dpi.
// With no current world the getters read the defaults and the setters log an
// error.
#include "engine/core/Math.h"
#include "engine/input/ViewGeometry.h"

namespace wl {

class Screen {
public:
    static int width();
    static int height();
    static float dpi();                         // 96 when unknown
    static void SetSize(int width, int height); // the window or the headless screen
    static void SetDpi(float dpi);              // 0, negative or NaN reads as 96
    // The render resolution the game asks for (recorded; the front end applies it).
    static void SetResolution(int width, int height, bool fullScreen);
    static int resolutionWidth();
    static int resolutionHeight();
    static bool fullScreen();
};

class Camera {
public:
    static Vec3 position();
    static void SetPosition(const Vec3& position);
    static float aspect();           // width / height, as a 32-bit float
    static float orthographicSize(); // half-height in world units
    static float nearClipPlane() { return kCameraNear; }
    static float farClipPlane() { return kCameraFar; }
    // Screen point (x, y in pixels, z = depth from the camera) to world.
    static Vec3 ScreenToWorldPoint(const Vec3& screen);
    // World point to screen (x, y in pixels, z = depth from the camera).
    static Vec3 WorldToScreenPoint(const Vec3& world);
    // The whole frame of the current world (defaults without one).
    static ViewGeometry Geometry();
};

} // namespace wl
