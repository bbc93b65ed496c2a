#pragma once
// The world's audio output (world.Module<AudioOutput>()): advances every playing
// AudioSource with the real frame time, records every play, stop, end, volume
// and mute change with its frame number, and lists the playing sources for a
// mixer. Headless, the record is what a test asserts on; the desktop front end
// copies Voices() each frame and mixes them out.
#include "engine/core/EngineModule.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace wl {

class AudioSource;
struct AudioClip;

enum class AudioEventType {
    Play,   // value: the volume
    Stop,   // Stop(), or the object was deactivated; value 0
    End,    // a non-looping clip played to its end; value 0
    Volume, // value: the new volume
    Mute    // value: 1 muted, 0 unmuted
};

const char* AudioEventName(AudioEventType type); // "play", "stop", "end", "volume", "mute"

struct AudioEvent {
    std::uint64_t frame = 0; // World::time().frameCount when it happened
    std::string sourcePath;  // the source object's path
    std::string clip;        // the sound name
    AudioEventType event = AudioEventType::Play;
    float value = 0;
};

// One playing source as a mixer sees it.
struct AudioVoice {
    std::uint64_t playId = 0; // changes with every Play of the source
    const AudioSource* source = nullptr;
    const AudioClip* clip = nullptr; // samples stay valid for the whole process
    double position = 0;             // seconds into the clip
    float volume = 1;
    bool mute = false;
    bool loop = false;
};

class AudioOutput : public EngineModule {
public:
    explicit AudioOutput(World& world);

    // Frame phase hook: advances the playing sources by the real frame time.
    void Animate(World& world, float dt) override;

    // The newest recorded events, oldest first. The record is bounded: once it
    // holds RecordLimit() events the older half is dropped, so a long game does
    // not grow without end.
    const std::vector<AudioEvent>& Record() const { return record_; }
    void ClearRecord() {
        dropped_ += record_.size();
        record_.clear();
    }
    // Events recorded since the output was made, dropped ones included. Event
    // number n (0-based) sits at Record()[n - Dropped()] while n >= Dropped().
    std::uint64_t RecordedTotal() const { return dropped_ + record_.size(); }
    std::uint64_t Dropped() const { return dropped_; }
    // Index into Record() of event number `n`, or 0 when it has been dropped.
    std::size_t RecordIndexOf(std::uint64_t n) const {
        return n > dropped_ ? static_cast<std::size_t>(n - dropped_) : 0;
    }
    std::size_t RecordLimit() const { return recordLimit_; }
    void SetRecordLimit(std::size_t events) { recordLimit_ = events < 2 ? 2 : events; }
    // Recording is on by default; long runs that never read it may switch it off.
    void SetRecording(bool on) { recording_ = on; }

    // Fills `out` with the playing sources (muted ones too), in the order they started.
    // Reuses `out`'s storage, so a steady mixer does not allocate.
    void Voices(std::vector<AudioVoice>& out) const;
    int PlayingCount() const;

    // ---- called by AudioSource ----
    void Note(const AudioSource& source, AudioEventType event, float value);
    void Started(AudioSource& source);
    void Stopped(AudioSource& source);

private:
    World& world_;
    std::vector<AudioEvent> record_;
    std::uint64_t dropped_ = 0;
    std::size_t recordLimit_ = 20000;
    std::vector<AudioSource*> playing_;
    bool recording_ = true;
    bool walking_ = false;
    bool holes_ = false;
};

} // namespace wl
