#pragma once
// A full-screen overlay drawn after each rendering of the camera; animating
// its colour fades the screen in or out.
//
// `fadeMaterial` names assets/materials/<name>.json, {"color": [r, g, b, a]},
// whose colour the overlay takes on creation; afterwards `color` is the
// overlay's colour, so animation clips fade it. Without a material nothing is
// drawn. The overlay is recorded when drawn; the desktop front end paints
// DrawnOverlays() over the whole picture after the frame, before presenting it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace wardlark {

class ScreenFadeControl : public wl::Component {
public:
    wl::Material fadeMaterial;
    wl::Color color{0, 0, 0, 0};

    // The colours of the overlays drawn in the latest frame of the current
    // world, in drawing order.
    static std::vector<wl::Color> DrawnOverlays();
    // The same into `out` (cleared first), for a caller that keeps its list
    // between frames: nothing is allocated once it is large enough.
    static void DrawnOverlays(std::vector<wl::Color>& out);

    void OnCreate() override;
    void OnAfterRender() override;

private:
    std::uint64_t drawnInFrame_ = 0; // frame count of the latest draw; 0 never drawn
};

} // namespace wardlark
