#pragma once
// The display of the blood-pressure pump, on the same object as the pump's
// tap tool. From the first tap on the pump it shows fresh random upper
// pressure, lower pressure and heart-rate values ten times a second, and it
// settles on the last values shown 0.7 s after the last tap.
#include "engine/core/Component.h"

namespace wl {
class Text;
}

namespace wardlark {

class BloodPressureGenerator : public wl::Component {
public:
    int upperPressure = 0; // last values shown
    int lowerPressure = 0;
    int heartRate = 0;
    wl::Ref<wl::Text> bloodPressureText; // designer-set; the display

    // Starts the value sequence by its name, "ChangeValues".
    void StartChangingValues();
    // The value sequence: one draw shown, then after 0.1 s the next one by name.
    wl::Sequence ChangeValues();
    // The stop sequence: after 0.7 s stops every "ChangeValues" sequence.
    wl::Sequence StopChangingValues();

    bool HandlesPointer() const override { return true; }
    void OnPointerDown(const wl::PointerEvent&) override;
};

} // namespace wardlark
