/*
 * Shows quickly changing readings while a gauge is tapped. The press handler reads the counters of
 * the TapingItem on the same object to decide when the ChangeValues sequence starts and when its
 * delayed stop is due. That sequence draws three numbers, writes them, waits and starts itself
 * again by name, and the stop uses the same name.
 */
#include "game/tools/BloodPressureGenerator.h"

#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "game/tools/TapingItem.h"

#include <fmt/format.h>

namespace wardlark {

WL_COMPONENT(BloodPressureGenerator, 0) {
    t.Field("bloodPressureText", &BloodPressureGenerator::bloodPressureText);
    t.Op("StartChangingValues", &BloodPressureGenerator::StartChangingValues);
    t.Op("ChangeValues", &BloodPressureGenerator::ChangeValues);
    t.Op("StopChangingValues", &BloodPressureGenerator::StopChangingValues);
}

namespace {
constexpr const char* kValueSequence = "ChangeValues";
constexpr double kValueSeconds = 0.1;  // a fresh draw this often
constexpr double kSettleSeconds = 0.7; // the tap tool counts a tap this long after it
} // namespace

void BloodPressureGenerator::OnPointerDown(const wl::PointerEvent&) {
    const auto* tap = GetComponent<TapingItem>();
    if (!tap) {
        wl::Log::Errorf("{}: the gauge's object has no TapingItem", DebugName());
        return;
    }
    // The tap tool counts this press only 0.7 s from now, so tapsOnItem still
    // reads the taps before it.
    if (tap->tapsOnItem == 0 && tap->readyForTapping) StartChangingValues();
    // True on the last needed press: with tapsNeeded 3 it is the one that still reads 2. With
    // tapsNeeded 1, a first press can both start the values and schedule their stop.
    if (tap->tapsNeeded == tap->tapsOnItem + 1)
        StartSequence(StopChangingValues(), "StopChangingValues");
}

void BloodPressureGenerator::StartChangingValues() {
    StartSequence(kValueSequence);
}

wl::Sequence BloodPressureGenerator::ChangeValues() {
    wl::Random& random = world().random();
    upperPressure = random.Range(100, 139);
    lowerPressure = random.Range(65, 95);
    heartRate = random.Range(55, 90);
    if (wl::Text* display = bloodPressureText.get())
        display->text = fmt::format("{}\n{}\n{}", upperPressure, lowerPressure, heartRate);
    else
        wl::Log::Errorf("{}: bloodPressureText is not set", DebugName());
    co_await wl::Wait(kValueSeconds);
    // Each run makes one draw, so without this restart the display would change only once.
    StartSequence(kValueSequence);
}

wl::Sequence BloodPressureGenerator::StopChangingValues() {
    co_await wl::Wait(kSettleSeconds);
    // The text isn't cleared, so the last drawn readings stay on the display.
    StopSequence(kValueSequence);
}

} // namespace wardlark
