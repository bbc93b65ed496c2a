/*
 * Animates a gauge face that another component switches on, driven entirely from OnFrame. While
 * the face is active it pops in and its needle chases the pressure read from the
 * BloodPressureGenerator on the same object; once the drag component starts gliding home, the face
 * shrinks and is switched off. shown_ marks a cycle in progress, and a hideTime_ of 0 or more
 * means the shrink has begun and the needle is left alone.
 */
#include "game/tools/PumpGauge.h"

#include "engine/core/GameObject.h"
#include "engine/core/ComponentFields.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/tools/BloodPressureGenerator.h"
#include "game/tools/ItemDragScript.h"

#include <algorithm>
#include <cmath>

namespace wardlark {

WL_COMPONENT(PumpGauge, 0) {
    t.Field("display", &PumpGauge::display);
    t.Field("needle", &PumpGauge::needle);
    t.Field("needleSpeed", &PumpGauge::needleSpeed);
}

namespace {
constexpr float kPopSeconds = 0.25f;
constexpr float kHideSeconds = 0.18f;
// A small overshoot, then at rest: 0.6 -> 1.08 -> 1.
float PopScale(float t) {
    const float u = std::clamp(t / kPopSeconds, 0.0f, 1.0f);
    return u < 0.7f ? 0.6f + 0.48f * (u / 0.7f) : 1.08f - 0.08f * ((u - 0.7f) / 0.3f);
}
} // namespace

float PumpGauge::NeedleAngle(int upperPressure) {
    // Pressures outside 60 to 180 stop at the ends of the dial; 120 gives 120 - 60 * 2 = 0.
    const float p = std::clamp(static_cast<float>(upperPressure), 60.0f, 180.0f);
    return 120.0f - (p - 60.0f) * 2.0f;
}

void PumpGauge::OnFrame() {
    wl::GameObject* face = display.get();
    if (!face) return;
    const float dt = world().time().deltaTime;
    if (!face->activeSelf()) {
        shown_ = false;
        hideTime_ = -1;
        return;
    }
    wl::Transform& t = face->transform();
    if (!shown_) { // the tap tool has just shown it
        shown_ = true;
        popTime_ = 0;
        hideTime_ = -1;
        if (wl::GameObject* n = needle.get()) n->transform().localRotation = NeedleAngle(60);
    }
    const auto* drag = GetComponent<ItemDragScript>();
    // The flag can stay true for many frames, so the shrink starts only once; restarting it would
    // hold hideTime_ near 0.
    if (hideTime_ < 0 && drag && drag->returningToStartPosition) hideTime_ = 0;
    if (hideTime_ >= 0) {
        hideTime_ += dt;
        const float s = std::max(0.0f, 1.0f - hideTime_ / kHideSeconds);
        t.localScale = {s, s, 1};
        if (hideTime_ >= kHideSeconds) {
            t.localScale = {1, 1, 1};
            face->SetActive(false);
            shown_ = false;
        }
        return;
    }
    popTime_ += dt;
    const float s = PopScale(popTime_);
    t.localScale = {s, s, 1};
    // The needle follows the pressure shown, a little behind, as a real one does.
    if (wl::GameObject* n = needle.get()) {
        const auto* generator = GetComponent<BloodPressureGenerator>();
        const int pressure =
            generator && generator->upperPressure > 0 ? generator->upperPressure : 60;
        float& angle = n->transform().localRotation;
        // Closes a share of the remaining gap: speed 6 and dt 0.02 give 12%. The cap at 1 keeps a
        // long frame from overshooting.
        angle += (NeedleAngle(pressure) - angle) * std::min(1.0f, needleSpeed * dt);
    }
}

} // namespace wardlark
