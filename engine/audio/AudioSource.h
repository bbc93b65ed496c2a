#pragma once
// Plays one clip. Muted sources keep running silently.
//
// `clip` is a sound name, looked up in the ClipLibrary when played. Playback runs
// on the real (unscaled) clock for the length of the sound's recipe and ends there
// unless `loop`, whether or not its samples have been rendered yet: the clock of a
// play never depends on a background thread, so headless runs stay the same
// frame for frame. Play, Stop, SetVolume and SetMute are
// reported to the world's AudioOutput, which records them and which the
// desktop front end mixes from. Deactivating the object stops the source.
#include "engine/core/Component.h"

#include <cstdint>

namespace wl {

struct AudioClip;
class AudioOutput;
class ClipEntry;

class AudioSource : public Component {
public:
    SoundClip clip;
    float volume = 1;
    bool mute = false;
    bool loop = false;
    bool playOnStart = false; // plays on the source's first frame

    ~AudioSource() override;

    void Play(); // from the start; restarts when already playing
    void Stop();
    bool IsPlaying() const;
    void SetVolume(float v); // clamped to 0..1
    void SetMute(bool m);

    // What the mixer needs: the clip being played (nullptr until its samples exist, so a
    // mixer joins the play at its position once they do), seconds into it, and a number
    // that changes with every Play (so a restart is never mistaken for the same run).
    const AudioClip* PlayingClip() const;
    double PlaybackPosition() const { return position_; }
    std::uint64_t PlayId() const { return playId_; }

    void OnFirstFrame() override;
    void OnDisable() override;

private:
    friend class AudioOutput;
    void Advance(float realDt); // called by the AudioOutput
    void Finish(bool reachedEnd);

    const ClipEntry* playingClip_ = nullptr;
    bool playing_ = false;
    double position_ = 0;
    std::uint64_t startFrame_ = 0; // the frame of the Play; playback counts from the next one
    std::uint64_t playId_ = 0;
    bool registered_ = false;
};

} // namespace wl
