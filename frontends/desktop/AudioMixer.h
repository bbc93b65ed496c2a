#pragma once
// Mixes the engine's playing audio sources out through an SDL2 audio device.
//
// Each frame the main thread hands over the engine's voice list (Sync); the
// device's callback mixes from that copy under a lock. The mixer keeps its own
// cursor per play (a source and its play number), starting where the engine
// says the play is and resampling each clip to the device rate; when its
// cursor drifts from the engine's position by more than a few frames (a long
// frame, a pause) it jumps back to the engine's. Volume and mute follow the
// source, with a short ramp so changes never click; a play that ends or is
// stopped fades out over a few milliseconds.
#include "engine/audio/AudioOutput.h"

#include <SDL.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace wl {
struct AudioClip;
}

namespace wl::desktop {

class AudioMixer {
public:
    AudioMixer() = default;
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Opens the default output device (the audio subsystem must be initialised);
    // false with `error` when there is none.
    bool Open(std::string* error);
    bool IsOpen() const { return device_ != 0; }

    // Main thread, once per frame: the engine's playing sources.
    void Sync(const std::vector<AudioVoice>& voices);

private:
    struct Voice {
        const AudioSource* source = nullptr;
        std::uint64_t playId = 0;
        const AudioClip* clip = nullptr;
        double cursor = 0;    // in clip samples
        float gain = 0;       // what is applied now
        float targetGain = 0; // volume, or 0 when muted or gone
        bool loop = false;
        bool gone = false;  // no longer playing in the engine: fade out, then drop
        bool ended = false; // a non-looping clip reached its end in the mixer
        bool seen = false;
    };
    static void Callback(void* self, Uint8* stream, int bytes);
    void Mix(float* out, int frames);

    SDL_AudioDeviceID device_ = 0;
    int rate_ = 44100;
    int channels_ = 2;
    std::mutex mutex_;
    std::vector<Voice> voices_;
};

} // namespace wl::desktop
