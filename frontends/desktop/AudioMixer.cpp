/*
 * Plays the engine's voices through an SDL audio device, adding each clip's interpolated samples
 * equally into the output channels. Open starts the device, after which SDL's audio thread enters
 * through Callback and Mix, while Sync takes the engine's current list; mutex_ guards voices_
 * between the two. A voice absent from that list is only marked gone: Mix fades it and removes it,
 * so each Sync needs the full list.
 */
#include "AudioMixer.h"

#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace wl::desktop {
namespace {
constexpr double kResyncSeconds = 0.15;      // farther from the engine's position than this: jump
// Applied per output frame, so the ramp's duration depends on the device's rate.
constexpr float kRampPerSample = 1.0f / 220; // about 5 ms from silence to full volume
constexpr float kSilent = 1e-4f;
} // namespace

AudioMixer::~AudioMixer() {
    if (device_) SDL_CloseAudioDevice(device_);
}

bool AudioMixer::Open(std::string* error) {
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioMixer::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Only the rate may differ from the request; SDL converts the rest, so Callback can rely on
    // float samples.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device_) {
        if (error) *error = SDL_GetError();
        return false;
    }
    rate_ = have.freq > 0 ? have.freq : 44100;
    channels_ = have.channels;
    // The device opens paused; rate_ and channels_ must be set before Mix can run.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioMixer::Sync(const std::vector<AudioVoice>& voices) {
    if (!device_) return;
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        v.seen = false;
    for (const AudioVoice& e : voices) {
        // A skipped entry leaves its voice unseen, so it fades; an empty clip would also give a
        // zero length to divide by.
        if (!e.clip || e.clip->samples.empty() || e.clip->sampleRate <= 0) continue;
        const double clipRate = e.clip->sampleRate;
        const double length = static_cast<double>(e.clip->samples.size());
        // A gone voice never matches: a sound that returns gets a new voice while the old one
        // fades.
        auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) {
            return v.source == e.source && v.playId == e.playId && v.clip == e.clip && !v.gone;
        });
        if (it == voices_.end()) {
            Voice v;
            v.source = e.source;
            v.playId = e.playId;
            v.clip = e.clip;
            v.cursor = std::clamp(e.position * clipRate, 0.0, length);
            v.gain = e.mute ? 0 : std::clamp(e.volume, 0.0f, 1.0f);
            voices_.push_back(v);
            it = voices_.end() - 1;
        } else if (!it->ended) {
            // The engine's position is the truth; the mixer only smooths between frames.
            double drift = it->cursor - e.position * clipRate;
            // Measures the short way round the loop: with length 44100, cursor 100 and engine
            // position 44000, -43900 becomes 200, no jump.
            if (e.loop) drift = std::remainder(drift, length);
            if (std::abs(drift) > kResyncSeconds * clipRate)
                it->cursor = std::clamp(e.position * clipRate, 0.0, length);
        }
        it->targetGain = e.mute ? 0 : std::clamp(e.volume, 0.0f, 1.0f);
        it->loop = e.loop;
        it->seen = true;
    }
    for (Voice& v : voices_)
        if (!v.seen) {
            v.gone = true;
            v.targetGain = 0;
        }
}

void AudioMixer::Callback(void* self, Uint8* stream, int bytes) {
    auto* mixer = static_cast<AudioMixer*>(self);
    const int frames = bytes / static_cast<int>(sizeof(float)) / std::max(mixer->channels_, 1);
    // Mix adds to the buffer, so it must start silent.
    std::memset(stream, 0, static_cast<size_t>(bytes));
    mixer->Mix(reinterpret_cast<float*>(stream), frames);
}

void AudioMixer::Mix(float* out, int frames) {
    std::lock_guard lock(mutex_);
    const int channels = std::max(channels_, 1);
    for (Voice& v : voices_) {
        if (v.ended) continue;
        const std::vector<float>& s = v.clip->samples;
        const double length = static_cast<double>(s.size());
        const double step = static_cast<double>(v.clip->sampleRate) / rate_;
        for (int f = 0; f < frames; ++f) {
            if (v.cursor >= length) {
                if (!v.loop) {
                    v.ended = true;
                    break;
                }
                // Keeps the overshoot past the end, so the loop stays in time.
                v.cursor = std::fmod(v.cursor, length);
            }
            const size_t i = static_cast<size_t>(v.cursor);
            // The last sample blends into the first when looping, otherwise into itself.
            const size_t j = i + 1 < s.size() ? i + 1 : (v.loop ? 0 : i);
            const float frac = static_cast<float>(v.cursor - static_cast<double>(i));
            const float sample = s[i] + (s[j] - s[i]) * frac;
            if (v.gain < v.targetGain)
                v.gain = std::min(v.targetGain, v.gain + kRampPerSample);
            else if (v.gain > v.targetGain)
                v.gain = std::max(v.targetGain, v.gain - kRampPerSample);
            const float value = sample * v.gain;
            for (int c = 0; c < channels; ++c)
                out[f * channels + c] += value;
            v.cursor += step;
        }
    }
    for (int i = 0; i < frames * channels; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    // Drop what has faded out or ended; the order of the rest does not matter.
    for (size_t i = 0; i < voices_.size();) {
        const Voice& v = voices_[i];
        // An ended voice stays while the engine still lists it, or the next Sync would add it
        // again.
        if ((v.gone && v.gain <= kSilent) || (v.ended && v.gone)) {
            // The voice moved here is checked next, so i stays.
            voices_[i] = voices_.back();
            voices_.pop_back();
        } else {
            ++i;
        }
    }
}

} // namespace wl::desktop
