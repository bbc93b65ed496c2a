#pragma once
// The frame clock. The headless clock is deterministic: every frame advances
// by a fixed delta (1/60 s by default).
#include <cstdint>

namespace wl {

struct Time {
    double time = 0;     // scaled seconds since the world started
    double realtime = 0; // unscaled seconds since the world started
    float deltaTime = 0; // scaled duration of this frame
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;  // one physics step (50 Hz)
    float maximumDeltaTime = 0.1f; // longer frames are clamped to this
    std::uint64_t frameCount = 0;
    int targetFrameRate = 60;
};

} // namespace wl
