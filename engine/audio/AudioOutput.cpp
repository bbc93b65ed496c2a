#include "engine/audio/AudioOutput.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <algorithm>

namespace wl {

namespace {
// Enough for the sounds of a long test or script; the oldest go first.
constexpr std::size_t kDefaultRecordLimit = 20000;
} // namespace

AudioOutput::AudioOutput(World& world) : world_(world), record_(kDefaultRecordLimit) {
    playing_.reserve(64); // the sources sounding at once: starting one allocates nothing
}

void AudioOutput::SetRecordLimit(std::size_t events) {
    const std::size_t before = record_.size();
    record_.SetCapacity(events);
    dropped_ += before - record_.size();
}

std::string_view AudioOutput::KeptName(const std::string& name) {
    auto it = names_.find(name);
    if (it == names_.end()) it = names_.insert(name).first;
    return *it;
}

void AudioOutput::Animate(World& world, float) {
    const float realDt = world.time().unscaledDeltaTime;
    walking_ = true;
    // Index walk with holes: a source that ends is removed without shifting the rest.
    for (size_t i = 0; i < playing_.size(); ++i)
        if (AudioSource* s = playing_[i]) s->Advance(realDt);
    walking_ = false;
    if (holes_) {
        playing_.erase(std::remove(playing_.begin(), playing_.end(), nullptr), playing_.end());
        holes_ = false;
    }
}

void AudioOutput::Note(const AudioSource& source, AudioEventType event, float value) {
    if (!recording_) return;
    if (record_.full()) ++dropped_;
    // The library's entry keeps its name for the whole run: no copy is kept here then.
    const ClipEntry* entry = source.playingClip_;
    const std::string_view name = entry && entry->Name() == source.clip.name
                                      ? std::string_view(entry->Name())
                                      : KeptName(source.clip.name);
    record_.Push({world_.time().frameCount, Ref<const GameObject>(&source.gameObject()), name,
                  event, value});
}

void AudioOutput::Started(AudioSource& source) {
    if (std::find(playing_.begin(), playing_.end(), &source) == playing_.end())
        playing_.push_back(&source);
}

void AudioOutput::Stopped(AudioSource& source) {
    auto it = std::find(playing_.begin(), playing_.end(), &source);
    if (it == playing_.end()) return;
    if (walking_) {
        *it = nullptr;
        holes_ = true;
    } else {
        playing_.erase(it);
    }
}

void AudioOutput::Voices(std::vector<AudioVoice>& out) const {
    out.clear();
    for (AudioSource* s : playing_)
        if (s)
            out.push_back({s->PlayId(), s, s->PlayingClip(), s->PlaybackPosition(), s->volume,
                           s->mute, s->loop});
}

int AudioOutput::PlayingCount() const {
    return static_cast<int>(std::count_if(playing_.begin(), playing_.end(),
                                          [](AudioSource* s) { return s != nullptr; }));
}

} // namespace wl
