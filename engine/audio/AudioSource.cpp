/*
 * Tracks the playback state of one sound; it mixes no audio itself. Play looks up the clip, resets
 * the position and enters the source in the AudioOutput's list, and the output's frame step then
 * calls Advance. Stop, OnDisable and reaching the end go through Finish, which leaves the list and
 * records the event. The output holds raw pointers, so a listed source must take itself off before
 * it dies.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioOutput.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace wl {

WL_COMPONENT(AudioSource, 0) {
    t.Field("clip", &AudioSource::clip);
    t.Field("volume", &AudioSource::volume);
    t.Field("mute", &AudioSource::mute);
    t.Field("loop", &AudioSource::loop);
    t.Field("playOnStart", &AudioSource::playOnStart);
}

AudioSource::~AudioSource() {
    if (registered_)
        if (auto* output = world().FindModule<AudioOutput>()) output->Stopped(*this);
}

void AudioSource::OnFirstFrame() {
    if (playOnStart) Play();
}

void AudioSource::OnDisable() {
    if (playing_) Finish(false);
}

void AudioSource::Play() {
    if (!gameObject().activeInHierarchy() || !enabled()) {
        Log::Warningf("{}: Play ignored: the source is not active", DebugName());
        return;
    }
    if (clip.empty()) {
        Log::Warningf("{}: Play ignored: no clip", DebugName());
        return;
    }
    const ClipEntry* entry = ClipLibrary::Find(clip.name);
    if (!entry) return; // the library reports a missing or bad recipe
    AudioOutput& output = world().Module<AudioOutput>();
    // Set before Note, which compares this entry's name with the clip's to avoid keeping its own
    // copy.
    playingClip_ = entry;
    playing_ = true;
    position_ = 0;
    startFrame_ = world().time().frameCount;
    ++playId_;
    // Playing again while already playing restarts the sound without a Stop event: the output
    // ignores a source it already lists, and the new playId_ marks the restart.
    output.Started(*this);
    registered_ = true;
    output.Note(*this, AudioEventType::Play, volume);
}

void AudioSource::Stop() {
    if (playing_) Finish(false);
}

void AudioSource::Finish(bool reachedEnd) {
    playing_ = false;
    AudioOutput& output = world().Module<AudioOutput>();
    // This may run inside the output's walk over its list, when Advance reaches the end; Stopped
    // then leaves a hole instead of shifting entries.
    output.Stopped(*this);
    registered_ = false;
    output.Note(*this, reachedEnd ? AudioEventType::End : AudioEventType::Stop, 0);
}

const AudioClip* AudioSource::PlayingClip() const {
    return playing_ ? playingClip_->Ready() : nullptr;
}

bool AudioSource::IsPlaying() const {
    return playing_;
}

void AudioSource::SetVolume(float v) {
    v = v > 0 ? std::min(v, 1.0f) : 0.0f; // NaN reads as silence
    if (v == volume) return;
    volume = v;
    // Recorded even when nothing is playing, but not when the clamped value is unchanged.
    world().Module<AudioOutput>().Note(*this, AudioEventType::Volume, v);
}

void AudioSource::SetMute(bool m) {
    if (m == mute) return;
    mute = m;
    world().Module<AudioOutput>().Note(*this, AudioEventType::Mute, m ? 1.0f : 0.0f);
}

void AudioSource::Advance(float realDt) {
    // The frame of the Play itself does not count: playback starts with the next frame.
    if (!playing_ || world().time().frameCount <= startFrame_) return;
    position_ += realDt;
    const double length = playingClip_->Length();
    if (position_ < length) return;
    // Wrapping keeps the overshoot: at length 2, position 2.5 becomes 0.5. A clip of length 0 ends
    // even when looping, as fmod by 0 would give NaN.
    if (loop && length > 0)
        position_ = std::fmod(position_, length);
    else
        Finish(true);
}

} // namespace wl
