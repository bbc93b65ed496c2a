// Audio sources: play from the start and restart, stop, muted sources still running, the
// real-time clock, and the output's record of every change with its frame.
#include "TestWorld.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace wl;
using ::testing::HasSubstr;

namespace {

// Drives audio sources through a test world frame by frame and checks both their state and the
// output's record of what happened. A source made by the fixture is played, stopped, muted or
// destroyed, frames are then advanced, and the record is compared as plain entries that own their
// strings. Expected frame numbers come from the clip's recipe length, so they follow the asset
// rather than a fixed number. The clip library is shared by the whole process, so a test that
// changes its root or audible setting puts them back at its end.
struct Entry {
    std::uint64_t frame;
    std::string path;
    std::string clip;
    AudioEventType event;
    float value;
    bool operator==(const Entry&) const = default;
};

// GoogleTest finds this operator through the argument's namespace and uses it to print readable
// entries when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Entry& e) {
    return os << "{" << e.frame << ", " << e.path << ", " << e.clip << ", "
              << AudioEventName(e.event) << ", " << e.value << "}";
}

class AudioSourceTest : public ::testing::Test {
protected:
    // The object's name becomes the last part of the recorded path, so "Music" under a parent
    // "SoundManager" is recorded as "SoundManager/Music".
    AudioSource* Source(const std::string& name, const std::string& clip,
                        GameObject* parent = nullptr) {
        auto* s = w.Object(name, parent)->AddComponent<AudioSource>();
        s->clip.name = clip;
        return s;
    }
    // Paths are looked up during this call, not when the event happened, so it must run while the
    // sources still exist if their paths matter.
    std::vector<Entry> Record() {
        std::vector<Entry> out;
        for (const AudioEvent& e : w->Module<AudioOutput>().Record())
            out.push_back({e.frame, e.SourcePath(), std::string(e.clip), e.event, e.value});
        return out;
    }
    // Frames of the default 1/60 s that a clip needs to play out after its Play frame.
    static int FramesOf(const std::string& clip) {
        // A started frame counts as a whole one, hence the ceil. The small subtraction absorbs
        // float rounding: a length of 0.1f times 60 gives about 6.00000009, which would otherwise
        // become 7 frames instead of 6. An unknown clip gives 0.
        const ClipEntry* c = ClipLibrary::Find(clip);
        return c ? static_cast<int>(std::ceil(c->Length() * 60.0 - 1e-6)) : 0;
    }
    test::TestWorld w;
};

// For a clip of 6 frames played on frame 1, the source still plays on frame 6, at position 5/60,
// and the End event falls on frame 7.
TEST_F(AudioSourceTest, PlaysFromTheStartUntilTheClipEnds) {
    AudioSource* s = Source("Click", "ButtonClick");
    const int frames = FramesOf("ButtonClick");
    // At least two frames are needed, or the later step of frames - 2 would be negative.
    ASSERT_GT(frames, 1) << "the ButtonClick recipe makes a clip";
    w.Frames(1);
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(s->PlaybackPosition(), 0);
    w.Frames(1); // the Play's own frame does not count
    EXPECT_NEAR(s->PlaybackPosition(), 1.0 / 60, 1e-6);
    w.Frames(frames - 2);
    EXPECT_TRUE(s->IsPlaying());
    w.Frames(1);
    EXPECT_FALSE(s->IsPlaying());
    const std::uint64_t played = 1, ended = 1 + static_cast<std::uint64_t>(frames);
    EXPECT_EQ(Record(),
              (std::vector<Entry>{{played, "Click", "ButtonClick", AudioEventType::Play, 1},
                                  {ended, "Click", "ButtonClick", AudioEventType::End, 0}}));
}

TEST_F(AudioSourceTest, PlayingAgainRestartsFromTheStart) {
    AudioSource* s = Source("Click", "ButtonClick");
    const int frames = FramesOf("ButtonClick");
    s->Play();
    // This leaves the first run one frame short of its end, so a second Play that failed to rewind
    // would show up as an early End.
    w.Frames(frames - 1);
    ASSERT_TRUE(s->IsPlaying());
    const auto firstRun = s->PlayId();
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(s->PlaybackPosition(), 0);
    EXPECT_NE(s->PlayId(), firstRun);
    w.Frames(frames - 1); // past where the first run would have ended
    EXPECT_TRUE(s->IsPlaying());
    // Only the two Play events are there: the run that was cut off by the restart leaves neither a
    // Stop nor an End.
    const auto record = Record();
    ASSERT_EQ(record.size(), 2u);
    EXPECT_EQ(record[1].event, AudioEventType::Play);
    EXPECT_EQ(record[1].frame, static_cast<std::uint64_t>(frames - 1));
    // The restart takes over the source's one voice instead of adding a second.
    EXPECT_EQ(w->Module<AudioOutput>().PlayingCount(), 1);
}

TEST_F(AudioSourceTest, AMutedSourceStillRunsToItsEnd) {
    AudioSource* s = Source("Click", "ButtonClick");
    const int frames = FramesOf("ButtonClick");
    s->SetMute(true);
    s->Play();
    w.Frames(frames - 1);
    EXPECT_TRUE(s->IsPlaying());
    std::vector<AudioVoice> voices;
    // A muted source is still handed out as a voice, with its flag set and its position moving, so
    // unmuting can continue at the right place.
    w->Module<AudioOutput>().Voices(voices);
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_TRUE(voices[0].mute);
    EXPECT_EQ(voices[0].source, s);
    EXPECT_NEAR(voices[0].position, (frames - 1) / 60.0, 1e-4);
    w.Frames(1);
    EXPECT_FALSE(s->IsPlaying());
    // The vector still holds the earlier voice here, so an empty result also shows that the call
    // replaces the contents instead of appending.
    w->Module<AudioOutput>().Voices(voices);
    EXPECT_TRUE(voices.empty());
}

TEST_F(AudioSourceTest, LoopingSourcesPlayUntilStopped) {
    AudioSource* s = Source("Music", "ButtonClick");
    s->loop = true;
    const int frames = FramesOf("ButtonClick");
    s->Play();
    // Three whole lengths pass, yet wrapping around writes no event: the record checked below
    // holds just the Play and the Stop.
    w.Frames(frames * 3);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_LT(s->PlaybackPosition(), ClipLibrary::Find("ButtonClick")->Length());
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    s->Stop(); // stopping a stopped source changes nothing
    const auto record = Record();
    ASSERT_EQ(record.size(), 2u);
    EXPECT_EQ(record[1], (Entry{static_cast<std::uint64_t>(frames * 3), "Music", "ButtonClick",
                                AudioEventType::Stop, 0}));
}

// Each event carries the value after the change: the volume once clamped, or 1 and 0 for mute on
// and off. Two changes in one frame stay two entries, in call order.
TEST_F(AudioSourceTest, VolumeAndMuteChangesAreRecordedWithTheirFrames) {
    GameObject* manager = w.Object("SoundManager");
    AudioSource* s = Source("Music", "Music", manager);
    s->loop = true;
    s->Play();
    w.Frames(2);
    s->SetVolume(0.5f);
    s->SetVolume(0.5f); // unchanged: not a change
    // The request for 3 becomes 1, which differs from the current 0.5 and so is recorded.
    s->SetVolume(3);    // clamped
    w.Frames(1);
    s->SetMute(true);
    s->SetMute(true);
    w.Frames(1);
    s->SetMute(false);
    EXPECT_EQ(s->volume, 1);
    const std::string path = "SoundManager/Music";
    EXPECT_EQ(Record(), (std::vector<Entry>{{0, path, "Music", AudioEventType::Play, 1},
                                            {2, path, "Music", AudioEventType::Volume, 0.5f},
                                            {2, path, "Music", AudioEventType::Volume, 1},
                                            {3, path, "Music", AudioEventType::Mute, 1},
                                            {4, path, "Music", AudioEventType::Mute, 0}}));
}

TEST_F(AudioSourceTest, PlayOnStartPlaysOnTheFirstFrame) {
    // The object starts inactive so that the clip and the flag are set before activation.
    // Activation alone does not play; the next frame does, which is why the event is on frame 1
    // and not 0.
    GameObject* o = w.InactiveObject("Music");
    auto* s = o->AddComponent<AudioSource>();
    s->clip.name = "Music";
    s->playOnStart = true;
    o->SetActive(true);
    EXPECT_FALSE(s->IsPlaying());
    w.Frames(1);
    EXPECT_TRUE(s->IsPlaying());
    ASSERT_EQ(Record().size(), 1u);
    EXPECT_EQ(Record()[0].frame, 1u);
}

TEST_F(AudioSourceTest, PlaybackFollowsRealTimeNotScaledTime) {
    AudioSource* s = Source("Click", "ButtonClick");
    // Scaled time stands still from here on, so only the real-time clock can bring the clip to its
    // end.
    w->time().timeScale = 0;
    s->Play();
    w.Frames(FramesOf("ButtonClick"));
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, DeactivationStopsAndInactiveSourcesDoNotPlay) {
    AudioSource* s = Source("Click", "ButtonClick");
    s->Play();
    // Deactivating counts as a stop and is recorded as one. The later Play on the inactive source
    // adds only a warning, so the record stays at two entries.
    s->gameObject().SetActive(false);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(Record().back().event, AudioEventType::Stop);
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_THAT(w.Lines(LogLevel::Warning).back(),
                HasSubstr("Play ignored: the source is not active"));
    EXPECT_EQ(Record().size(), 2u);
}

TEST_F(AudioSourceTest, SourcesWithoutAPlayableClipStaySilent) {
    // An empty clip name is only a warning, while a name without a recipe is an error. Neither
    // leaves a Play in the record.
    AudioSource* none = Source("None", "");
    AudioSource* unknown = Source("Unknown", "NoSuchSound");
    none->Play();
    unknown->Play();
    EXPECT_FALSE(none->IsPlaying());
    EXPECT_FALSE(unknown->IsPlaying());
    EXPECT_THAT(w.Lines(LogLevel::Warning), ::testing::Contains(HasSubstr("no clip")));
    EXPECT_TRUE(w.ErrorContains("NoSuchSound"));
    EXPECT_TRUE(Record().empty());
}

TEST_F(AudioSourceTest, DestroyedSourcesLeaveTheOutput) {
    AudioSource* s = Source("Click", "ButtonClick");
    // A looping source never ends by itself, so a count of zero can only come from the
    // destruction.
    s->loop = true;
    s->Play();
    w->Destroy(&s->gameObject());
    w.Frames(2);
    EXPECT_EQ(w->Module<AudioOutput>().PlayingCount(), 0);
}

} // namespace

TEST_F(AudioSourceTest, TheRecordKeepsOnlyTheNewestEventsOfALongRun) {
    AudioSource* s = Source("Click", "ButtonClick");
    AudioOutput& out = w->Module<AudioOutput>();
    out.SetRecordLimit(10);
    for (int i = 0; i < 25; ++i)
        s->Play(); // one play event each
    EXPECT_LE(out.Record().size(), 10u);
    EXPECT_EQ(out.RecordedTotal(), 25u);
    // Kept plus dropped events equal the total. With 10 kept, 15 are dropped and number 20 sits at
    // index 5; a number already dropped, such as 3, maps to index 0, the oldest one kept.
    EXPECT_EQ(out.Record().size() + out.Dropped(), 25u);
    // Event numbers stay meaningful: the 20th event is still there, the 3rd is not.
    EXPECT_EQ(out.RecordIndexOf(20), static_cast<std::size_t>(20 - out.Dropped()));
    EXPECT_EQ(out.RecordIndexOf(3), 0u);
    EXPECT_EQ(out.Record().back().event, AudioEventType::Play);
}

TEST_F(AudioSourceTest, TheRingKeepsTheNewestInOrderAcrossLimitChangesAndClears) {
    AudioSource* s = Source("Click", "ButtonClick");
    AudioOutput& out = w->Module<AudioOutput>();
    out.SetRecordLimit(3);
    auto frames = [&] {
        std::vector<std::uint64_t> f;
        for (const AudioEvent& e : out.Record())
            f.push_back(e.frame);
        return f;
    };
    // The plays fall on frames 0 to 4, and a limit of 3 leaves frames 2, 3 and 4.
    for (int i = 0; i < 5; ++i) {
        s->Play();
        w.Frames(1);
    }
    EXPECT_EQ(frames(), (std::vector<std::uint64_t>{2, 3, 4}));
    EXPECT_EQ(out.Dropped(), 2u);
    // Walked as a vector is: from an event number to the end, and backwards.
    const AudioRecord& record = out.Record();
    // Two events were dropped, so number 3 is at index 1 and the walk covers frames 3 and 4.
    EXPECT_EQ(std::count_if(record.begin() + static_cast<std::ptrdiff_t>(out.RecordIndexOf(3)),
                            record.end(), [](const AudioEvent& e) { return e.frame >= 3; }),
              2);
    EXPECT_EQ(std::prev(record.end())->frame, 4u);
    EXPECT_EQ(record.end() - record.begin(), 3);
    // Lowering the limit drops the oldest events at once, without waiting for a new one.
    out.SetRecordLimit(2);
    EXPECT_EQ(frames(), (std::vector<std::uint64_t>{3, 4}));
    EXPECT_EQ(out.RecordedTotal(), 5u);
    // Clearing empties the record but not the running total, so the next play is counted as the
    // sixth.
    out.ClearRecord();
    EXPECT_TRUE(out.Record().empty());
    s->Play();
    EXPECT_EQ(frames(), (std::vector<std::uint64_t>{5}));
    EXPECT_EQ(out.RecordedTotal(), 6u);
}

// The clip name is fixed when the event is recorded, but the path is found through the source on
// each request.
TEST_F(AudioSourceTest, EventsKeepTheirSoundNameAndNameTheirSourceWhenAsked) {
    GameObject* panel = w.Object("Panel");
    AudioSource* s = Source("Click", "ButtonClick", panel);
    s->Play();
    s->clip.name = "PopupArrive"; // a later change does not rewrite what played
    s->Play();
    const AudioOutput& out = w->Module<AudioOutput>();
    ASSERT_EQ(out.Record().size(), 2u);
    EXPECT_EQ(out.Record()[0].clip, "ButtonClick");
    EXPECT_EQ(out.Record()[1].clip, "PopupArrive");
    EXPECT_EQ(out.Record()[0].SourcePath(), "Panel/Click");
    w->Destroy(panel);
    w.Frames(1);
    EXPECT_EQ(out.Record()[0].SourcePath(), "") << "a destroyed source has no path";
    EXPECT_EQ(out.Record()[0].clip, "ButtonClick");
}

// Where someone listens, a clip is rendered off the main thread: the play runs by
// the recipe's length from the start, and the mixer gets the samples once they exist.
TEST_F(AudioSourceTest, AudibleClipsReachTheMixerOnceRenderedWithoutChangingThePlay) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const auto root =
        std::filesystem::temp_directory_path() / ("wardlark-audible-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "sounds");
    std::ofstream(root / "sounds" / "Chime.json")
        << R"({"length": 0.5, "layers": [{"wave": "triangle", "freq": 660}]})";
    ClipLibrary::SetRoot(root);
    ClipLibrary::SetAudible(true);
    AudioSource* s = Source("Chime", "Chime");
    s->Play();
    w.Frames(1);
    ClipLibrary::WaitForRenders();
    std::vector<AudioVoice> voices;
    w->Module<AudioOutput>().Voices(voices);
    ASSERT_EQ(voices.size(), 1u);
    ASSERT_NE(voices[0].clip, nullptr);
    // Half a second at 44100 samples per second.
    EXPECT_EQ(voices[0].clip->samples.size(), 22050u);
    EXPECT_NEAR(voices[0].position, 1.0 / 60, 1e-6);
    // With the frame before, 29 of the clip's 30 frames have passed; the next one ends it.
    w.Frames(28);
    EXPECT_TRUE(s->IsPlaying());
    w.Frames(1);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(Record().back(), (Entry{30, "Chime", "Chime", AudioEventType::End, 0}));
    // The library goes back to the real assets before the temporary folder is deleted, so later
    // tests do not look for recipes there.
    ClipLibrary::SetAudible(false);
    ClipLibrary::SetRoot(WARDLARK_ASSETS_DIR);
    std::filesystem::remove_all(root);
}
