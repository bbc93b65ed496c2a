#pragma once
// A synthesised sound: mono float samples in [-1, 1] at a fixed sample rate.
#include <string>
#include <vector>

namespace wl {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;
    bool loop = false; // the recipe asks to be played as a loop (music)

    // Seconds of sound.
    float Length() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate)
                              : 0.0f;
    }
};

} // namespace wl
