#pragma once
// The bacteria panel's background as a touch area for the torch light: a
// press anywhere on the dark panel (not on a bacterium) takes hold of the
// light, which then follows the finger until it is lifted, so a child need
// not find the light's edge to move it.
#include "engine/core/Component.h"

namespace wardlark {

class BlacknesDragScript;

class TorchTouchArea : public wl::Component {
public:
    wl::Ref<BlacknesDragScript> torch; // designer-set

    bool HandlesPointer() const override { return true; }
    void OnPointerDown(const wl::PointerEvent& e) override;
    void OnPointerUp(const wl::PointerEvent& e) override;
};

} // namespace wardlark
