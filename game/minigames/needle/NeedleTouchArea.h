#pragma once
// The stitching panel's full-size touch area: a press on it calls the game's
// MouseDown, the release its MouseUp, so the needle follows the finger while
// it is held anywhere on the panel.
#include "engine/core/Component.h"

namespace wardlark {

class NeedleControls;

class NeedleTouchArea : public wl::Component {
public:
    wl::Ref<NeedleControls> controls; // designer-set

    bool HandlesPointer() const override { return true; }
    void OnPointerDown(const wl::PointerEvent& e) override;
    void OnPointerUp(const wl::PointerEvent& e) override;
};

} // namespace wardlark
