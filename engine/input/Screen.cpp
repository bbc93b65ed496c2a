/*
 * Backs the static Screen and Camera calls with the state held by the current world's
 * ScreenModule. Getters read through one helper that falls back to constant defaults, while
 * setters go through another that logs an error and returns null when no world runs. Sizes and
 * camera positions are checked before the state is fetched, so a rejected call changes nothing.
 * Camera conversions are worked out by ViewGeometry from the stored pixel size and camera
 * position.
 */
#include "engine/input/Screen.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/ScreenModule.h"

#include <cmath>

namespace wl {
namespace {
// Without a running world, getters read the defaults.
const ScreenState& Read() {
    // Static, so the reference returned without a world or module stays valid.
    static const ScreenState defaults;
    World* w = World::Current();
    const ScreenModule* m = w ? w->FindModule<ScreenModule>() : nullptr;
    return m ? m->state : defaults;
}

ScreenState* Writable(const char* what) {
    World* w = World::Current();
    if (!w) {
        Log::Errorf("{}: no world is running", what);
        return nullptr;
    }
    return &w->Module<ScreenModule>().state;
}
} // namespace

int Screen::width() {
    return Read().view.width;
}
int Screen::height() {
    return Read().view.height;
}
float Screen::dpi() {
    const float d = Read().dpi;
    // Checked again on reading because ScreenModule::state is public and can be written without
    // SetDpi.
    return d > 0 && std::isfinite(d) ? d : kDefaultDpi;
}

void Screen::SetSize(int width, int height) {
    if (width < 1 || height < 1) {
        Log::Errorf("Screen::SetSize: {} x {} is not a screen size; kept the old size", width,
                    height);
        return;
    }
    if (ScreenState* m = Writable("Screen::SetSize")) {
        // ViewGeometry derives its scale and half-height on each call, so the new size takes
        // effect at once.
        m->view.width = width;
        m->view.height = height;
    }
}

void Screen::SetDpi(float dpi) {
    if (ScreenState* m = Writable("Screen::SetDpi"))
        m->dpi = dpi > 0 && std::isfinite(dpi) ? dpi : kDefaultDpi;
}

// Kept apart from the view size: width(), height() and the camera conversions do not change here.
void Screen::SetResolution(int width, int height, bool fullScreen) {
    if (width < 1 || height < 1) {
        Log::Errorf("Screen::SetResolution: {} x {} is not a resolution; ignored", width, height);
        return;
    }
    if (ScreenState* m = Writable("Screen::SetResolution")) {
        m->resolutionWidth = width;
        m->resolutionHeight = height;
        m->fullScreen = fullScreen;
    }
}

int Screen::resolutionWidth() {
    return Read().resolutionWidth;
}
int Screen::resolutionHeight() {
    return Read().resolutionHeight;
}
bool Screen::fullScreen() {
    return Read().fullScreen;
}

Vec3 Camera::position() {
    return Read().view.cameraPosition;
}
void Camera::SetPosition(const Vec3& position) {
    // One NaN stored here would spread into every later conversion that uses that coordinate.
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
        Log::Error("Camera::SetPosition: the position is not finite; ignored");
        return;
    }
    if (ScreenState* m = Writable("Camera::SetPosition")) m->view.cameraPosition = position;
}
float Camera::aspect() {
    return Read().view.Aspect();
}
float Camera::orthographicSize() {
    return Read().view.HalfHeight();
}
Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) {
    return Read().view.ScreenToWorld(screen);
}
Vec3 Camera::WorldToScreenPoint(const Vec3& world) {
    return Read().view.WorldToScreen(world);
}
ViewGeometry Camera::Geometry() {
    return Read().view;
}

} // namespace wl
