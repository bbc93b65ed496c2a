#pragma once
// Per-world state behind Screen and Camera: the screen size, its density, the
// requested render resolution and the camera position.
#include "engine/core/EngineModule.h"
#include "engine/input/ViewGeometry.h"

namespace wl {

struct ScreenState {
    ViewGeometry view;
    float dpi = kDefaultDpi;
    int resolutionWidth = 720;
    int resolutionHeight = 1280;
    bool fullScreen = false;
};

class ScreenModule : public EngineModule {
public:
    explicit ScreenModule(World&) {}
    ScreenState state;
};

} // namespace wl
