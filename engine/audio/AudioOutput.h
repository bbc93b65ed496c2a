#pragma once
// The world's audio output (world.Module<AudioOutput>()): advances every playing
// AudioSource with the real frame time, records every play, stop, end, volume
// and mute change with its frame number, and lists the playing sources for a
// mixer. Headless, the record is what a test asserts on; the desktop front end
// copies Voices() each frame and mixes them out.
#include "engine/audio/AudioRecord.h"
#include "engine/core/EngineModule.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace wl {

class AudioSource;
struct AudioClip;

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

    // The newest recorded events, oldest first: a ring of RecordLimit() events, so a
    // long game neither grows nor allocates while it plays.
    const AudioRecord& Record() const { return record_; }
    void ClearRecord() {
        dropped_ += record_.size();
        record_.Clear();
    }
    // Events recorded since the output was made, dropped ones included. Event
    // number n (0-based) sits at Record()[n - Dropped()] while n >= Dropped().
    std::uint64_t RecordedTotal() const { return dropped_ + record_.size(); }
    std::uint64_t Dropped() const { return dropped_; }
    // Index into Record() of event number `n`, or 0 when it has been dropped.
    std::size_t RecordIndexOf(std::uint64_t n) const {
        return n > dropped_ ? static_cast<std::size_t>(n - dropped_) : 0;
    }
    std::size_t RecordLimit() const { return record_.capacity(); }
    // Keeps the newest events that fit; the older ones count as dropped.
    void SetRecordLimit(std::size_t events);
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
    // The one copy of a sound name that the record's events point at.
    std::string_view KeptName(const std::string& name);

    World& world_;
    AudioRecord record_;
    std::uint64_t dropped_ = 0;
    std::set<std::string, std::less<>> names_;
    std::vector<AudioSource*> playing_;
    bool recording_ = true;
    bool walking_ = false;
    bool holes_ = false;
};

} // namespace wl
