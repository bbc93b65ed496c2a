// Playing, querying, stopping and fading sounds by name through the manager.
#include "SoundFixture.h"

#include "engine/core/World.h"

#include <cmath>

using namespace wardlark;
using wardlark::test::SoundFixture;

namespace {

// Checks that the manager maps each sound name to its own source, and what playing, stopping and
// fading do to that source. The table of names and stop rules drives the tests that cover every
// sound; the others follow a single source frame by frame or through its clip length. Tests on
// SoundPlayback start with the prefab loaded and every source looping, so a source that falls
// silent was stopped and did not just run out. Tests that depend on the prefab's own loop flags,
// or on having no manager at first, use SoundFixture directly.
struct NamedSound {
    const char* name;
    bool fades; // what StopSound does: fade out, or leave it playing
};

// Every sound name with its stop rule. "PressurePumpSound" and "CameraSound"
// fade like the other tool sounds.
const NamedSound kSounds[] = {
    {"ButtonClick", false},
    {"PopupArrive", false},
    {"PopupDepart", false},
    {"SmallParticle", false},
    {"BigParticle", false},
    {"IceMelting", true},
    {"LiquidSuck", true},
    {"RendgenSound", false},
    {"LaserSound", true},
    {"SpraySound", true},
    {"BandageSound", false},
    {"PowderSound", true},
    {"PressurePumpSound", true},
    {"DryerSound", true},
    {"FillingSound", true},
    {"StetoscopeSound", true},
    {"BoneMatchedSound", false},
    {"WoundStichedSound", true},
    {"SmallClockSound", true},
    {"CharacterSelected", true},
    {"CameraSound", true},
    {"CremeSound", true},
    {"SpongeSound", true},
    {"GlassSound", true},
    {"SnowShowelSound", true},
    {"IceHammerSound", true},
    {"ElectroshockSound", true},
    {"ThermometerSound", true},
    {"BlanketSound", true},
    {"ScissorsSound", true},
    {"DressingSound", true},
    {"SyrupSound", true},
    {"FruitInBlenderSound", true},
    {"WrongFruitBlenderedSound", true},
    {"CharacterUnlockedSound", true},
    {"Music", false},
    {"MouthLightSound", false},
};

// Sources that loop stay playing as long as a test needs them to.
void LoopEverySource(wl::GameObject& root) {
    // GetComponent is dereferenced unchecked, so every child of the root must carry an
    // AudioSource.
    for (wl::Transform* child : root.transform().children())
        child->gameObject().GetComponent<wl::AudioSource>()->loop = true;
}

class SoundPlayback : public SoundFixture {
protected:
    // A failed assertion here keeps the test body from running, so the tests can use root without
    // a null check.
    void SetUp() override {
        ASSERT_NE(LoadManager(), nullptr);
        LoopEverySource(*root);
    }
    // Names come back in child order, so comparing with a one-element list also proves that no
    // other source is playing.
    std::vector<std::string> PlayingChildren() const {
        std::vector<std::string> out;
        for (wl::Transform* child : root->transform().children())
            if (child->gameObject().GetComponent<wl::AudioSource>()->IsPlaying())
                out.push_back(child->gameObject().name);
        return out;
    }
};

} // namespace

TEST_F(SoundPlayback, EveryNamePlaysItsOwnSourceWithThatClip) {
    // The table has 37 rows, so a child added to the prefab without a row here fails at once.
    ASSERT_EQ(root->transform().childCount(), 37);
    for (const NamedSound& sound : kSounds) {
        SCOPED_TRACE(sound.name);
        wl::AudioSource* source = Source(sound.name);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->clip.name, sound.name);
        EXPECT_FALSE(SoundManager::IsSoundPlaying(sound.name));
        SoundManager::PlaySound(sound.name);
        EXPECT_EQ(PlayingChildren(), std::vector<std::string>{sound.name});
        EXPECT_TRUE(SoundManager::IsSoundPlaying(sound.name));
        // The source loops and would play on, so without this stop it would still be listed in the
        // next round.
        source->Stop();
    }
    EXPECT_TRUE(w.Errors().empty());
}

// Built on SoundFixture because SoundPlayback sets every loop flag to true and would hide the
// prefab's own values.
TEST_F(SoundFixture, ThePrefabLoopsTheMusicOnlyAndStartsNothingByItself) {
    ASSERT_NE(LoadManager(), nullptr);
    for (wl::Transform* child : root->transform().children()) {
        const auto& o = child->gameObject();
        SCOPED_TRACE(o.name);
        ASSERT_EQ(o.GetComponents<wl::AudioSource>().size(), 1u);
        EXPECT_EQ(o.GetComponent<wl::AudioSource>()->loop, o.name == "Music");
        EXPECT_FALSE(o.GetComponent<wl::AudioSource>()->IsPlaying());
    }
}

TEST_F(SoundPlayback, NamesMatchOnlyExactlyCaseIncluded) {
    for (const char* name : {"buttonclick", "BUTTONCLICK", "Buttonclick", "ButtonClick ", " Music",
                             "music", "CremeTubeSound", "menuMusic", ""}) {
        SCOPED_TRACE(name);
        SoundManager::PlaySound(name);
        SoundManager::StopSound(name);
        EXPECT_FALSE(SoundManager::IsSoundPlaying(name));
    }
    EXPECT_TRUE(PlayingChildren().empty());
    // StopSound with an unknown name must not start a fade either, and a running fade would be
    // counted here.
    EXPECT_EQ(w->SequenceCount(), 0);
    EXPECT_TRUE(w.Errors().empty()) << "unknown names are ignored without a log line";
}

TEST_F(SoundPlayback, StopFadesOnlyTheFadeNamesAndLeavesTheOthersPlaying) {
    for (const NamedSound& sound : kSounds)
        SoundManager::PlaySound(sound.name);
    for (const NamedSound& sound : kSounds)
        SoundManager::StopSound(sound.name);
    // A fade from full volume takes 35 runs, the first of them inside StopSound, so 40 frames let
    // every fade finish.
    w.Frames(40);
    for (const NamedSound& sound : kSounds) {
        SCOPED_TRACE(sound.name);
        EXPECT_EQ(Source(sound.name)->IsPlaying(), !sound.fades);
        EXPECT_FLOAT_EQ(Source(sound.name)->volume, 1.0f);
    }
}

// Each run lowers the volume by 0.03. StopSound makes the first run itself, leaving 0.97, and 32
// frames bring the count to 33 runs and 0.01. Run 34 would pass below zero and is held at exactly
// 0. Run 35 finds silence, stops the source and puts the volume back to 1.
TEST_F(SoundPlayback, FadeFromFullVolumeReachesSilenceOnStep34AndStopsOnTheNextFrame) {
    wl::AudioSource* ice = Source("IceMelting");
    SoundManager::PlaySound("IceMelting");
    SoundManager::StopSound("IceMelting");
    EXPECT_NEAR(ice->volume, 0.97f, 1e-5f) << "the first step runs at once";
    w.Frames(32);
    EXPECT_NEAR(ice->volume, 0.01f, 1e-4f);
    w.Frames(1); // step 34
    EXPECT_EQ(ice->volume, 0.0f);
    EXPECT_TRUE(ice->IsPlaying());
    w.Frames(1); // run 35
    EXPECT_FALSE(ice->IsPlaying());
    EXPECT_EQ(ice->volume, 1.0f);
    EXPECT_EQ(root->GetComponent<SoundManager>()->RunningSequenceCount(), 0);
}

TEST_F(SoundPlayback, FadeFromHalfVolumeTakes17StepsPlusOneAndLeavesFullVolume) {
    wl::AudioSource* laser = Source("LaserSound");
    SoundManager::PlaySound("LaserSound");
    laser->SetVolume(0.5f);
    SoundManager::StopSound("LaserSound");
    // Step 1 ran inside StopSound. Sixteen steps take 0.48 off 0.5 and leave 0.02, so the
    // seventeenth reaches zero.
    w.Frames(16); // steps 2..17
    EXPECT_EQ(laser->volume, 0.0f);
    EXPECT_TRUE(laser->IsPlaying());
    w.Frames(1);
    EXPECT_FALSE(laser->IsPlaying());
    // The fade ends at full volume, not at the 0.5 it started from.
    EXPECT_EQ(laser->volume, 1.0f);
}

TEST_F(SoundPlayback, PlayDuringAFadeDoesNotCancelItAndTwoStopsRunTwoFades) {
    wl::AudioSource* spray = Source("SpraySound");
    SoundManager::PlaySound("SpraySound");
    SoundManager::StopSound("SpraySound");
    w.Frames(10);
    SoundManager::PlaySound("SpraySound");
    // One run in StopSound, ten before the second play and these 24 make 35, the length of an
    // undisturbed fade. The play therefore neither cancels the fade nor raises the volume again.
    w.Frames(24);
    EXPECT_FALSE(spray->IsPlaying()) << "the fade ran on to its end";

    SoundManager::PlaySound("SpraySound");
    SoundManager::StopSound("SpraySound");
    SoundManager::StopSound("SpraySound");
    EXPECT_NEAR(spray->volume, 0.94f, 1e-5f);
    // Two fades share one volume, so each frame takes off 0.06: 0.94 falls to 0.04 after 15 frames
    // and to zero in the sixteenth. In the seventeenth, one fade stops the source and restores
    // 1.0, and the other takes its next step down to 0.97.
    w.Frames(17);
    EXPECT_FALSE(spray->IsPlaying());
    // The first fade to finish put the volume back to 1.0; the second one runs on
    // from there and only then leaves the source at 1.0 for good.
    EXPECT_NEAR(spray->volume, 0.97f, 1e-5f);
    // From 0.97 the remaining fade needs 33 more steps to reach zero and one more run to finish.
    w.Frames(34);
    EXPECT_EQ(spray->volume, 1.0f);
    EXPECT_EQ(root->GetComponent<SoundManager>()->RunningSequenceCount(), 0);
}

TEST_F(SoundPlayback, FadeWithAStepOfZeroOrLessStopsAtOnce) {
    auto* manager = root->GetComponent<SoundManager>();
    wl::AudioSource* dryer = Source("DryerSound");
    // NaN needs its own case: it compares false with everything, so a plain check for zero or less
    // would miss it.
    for (float step : {0.0f, -0.03f, std::nanf("")}) {
        SCOPED_TRACE(step);
        dryer->Play();
        // Starting below full volume makes the reset to 1.0 visible. No frame runs afterwards, so
        // the fade must finish inside StartSequence.
        dryer->SetVolume(0.4f);
        manager->StartSequence(manager->FadeOut(dryer, step));
        EXPECT_FALSE(dryer->IsPlaying());
        EXPECT_EQ(dryer->volume, 1.0f);
        EXPECT_EQ(manager->RunningSequenceCount(), 0);
    }
}

// The fade must notice that its source is gone and end quietly; an error or a sequence still
// counted would show that it ran on.
TEST_F(SoundPlayback, ASourceDestroyedDuringItsFadeEndsTheFade) {
    SoundManager::PlaySound("GlassSound");
    SoundManager::StopSound("GlassSound");
    w->Destroy(&Source("GlassSound")->gameObject());
    w.Frames(2);
    EXPECT_EQ(root->GetComponent<SoundManager>()->RunningSequenceCount(), 0);
    EXPECT_TRUE(w.Errors().empty());
}

// Needs the prefab's non-looping click. At 1.2 lengths after the first start, only 0.6 have passed
// since the restart, so the click still plays; another 0.6 brings the restarted run past its end.
TEST_F(SoundFixture, ASecondPlayRestartsTheClickInsteadOfOverlappingIt) {
    ASSERT_NE(LoadManager(), nullptr);
    wl::AudioSource* click = Source("ButtonClick");
    const double length = ClipSeconds(*click);
    ASSERT_GT(length, 0.0);
    SoundManager::PlaySound("ButtonClick");
    w.Seconds(0.6 * length);
    SoundManager::PlaySound("ButtonClick");
    w.Seconds(0.6 * length);
    EXPECT_TRUE(click->IsPlaying()) << "the first start would have ended by now";
    w.Seconds(0.6 * length);
    EXPECT_FALSE(click->IsPlaying()) << "one click, ending one length after the restart";
}

TEST_F(SoundFixture, InstanceIsCachedAndSearchedAgainOnceTheManagerIsGone) {
    EXPECT_EQ(SoundManager::Instance(), nullptr);
    SoundManager::PlaySound("ButtonClick"); // no manager: nothing happens
    EXPECT_FALSE(SoundManager::IsSoundPlaying("ButtonClick"));
    SoundManager::StopSound("IceMelting");

    ASSERT_NE(LoadManager(), nullptr);
    auto* first = root->GetComponent<SoundManager>();
    EXPECT_EQ(SoundManager::Instance(), first);
    EXPECT_EQ(SoundManager::instance.get(), first);

    // LoadManager overwrites root, so the first manager's object is kept here to be destroyed
    // later.
    wl::GameObject* firstRoot = root;
    ASSERT_NE(LoadManager(), nullptr);
    EXPECT_EQ(SoundManager::Instance(), first) << "the first manager found is kept";

    w->Destroy(firstRoot);
    w.Frames(1);
    // The cached reference no longer holds a live manager, so a new search finds the second one,
    // which root now points to.
    EXPECT_EQ(SoundManager::Instance(), root->GetComponent<SoundManager>());
    SoundManager::PlaySound("ButtonClick");
    EXPECT_TRUE(Source("ButtonClick")->IsPlaying());
    EXPECT_TRUE(w.Errors().empty());
}

TEST_F(SoundFixture, AManagerWithAMissingSourceFieldLogsTheFieldAndPlaysNothing) {
    ASSERT_NE(LoadManager(), nullptr);
    // Only the manager's reference is cleared; the child and its source still exist. The log must
    // name the field so that the gap can be found.
    root->GetComponent<SoundManager>()->bigParticle.reset();
    SoundManager::PlaySound("BigParticle");
    EXPECT_FALSE(SoundManager::IsSoundPlaying("BigParticle"));
    EXPECT_FALSE(Source("BigParticle")->IsPlaying());
    EXPECT_TRUE(w.ErrorContains("bigParticle"));
}
