#pragma once
// The blood-pressure pump's gauge face, on the pump's tool object. The tap
// tool shows the pump's "Display" when the pump arrives on the arm; the gauge
// pops it in, swings its needle to the upper pressure the pump's
// BloodPressureGenerator shows, and takes the display away (shrinking) as
// soon as the pump glides home, so no readout is left above the tray.
#include "engine/core/Component.h"

namespace wardlark {

class BloodPressureGenerator;
class ItemDragScript;

class PumpGauge : public wl::Component {
public:
    wl::Ref<wl::GameObject> display; // designer-set; the gauge face (shown by the tap tool)
    wl::Ref<wl::GameObject> needle;  // designer-set; turns about its pivot
    float needleSpeed = 6;           // designer-set; how fast the needle follows (per second)

    void OnFrame() override;

    // The needle's angle (degrees about z) for an upper pressure: 60 to the
    // far left (+120), 180 to the far right (-120).
    static float NeedleAngle(int upperPressure);

private:
    bool shown_ = false;
    float popTime_ = 0;   // seconds since the display came
    float hideTime_ = -1; // seconds of the shrink, or -1
};

} // namespace wardlark
