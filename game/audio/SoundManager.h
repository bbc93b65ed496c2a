#pragma once
// The one owner of every sound: plays, stops, fades and queries effects and
// the music by sound name, and keeps the persisted sound switch.
//
// Each sound name (case-sensitive, e.g. "ButtonClick", "Music") maps to one
// audio-source field below; every source sits on its own direct child of the
// manager's object. Names outside the table are ignored.
//
// With no manager in the loaded scenes, PlaySound and StopSound do nothing,
// IsSoundPlaying reports false and ToggleSound still flips and stores the
// switch (there are no sources to mute and no icons to show).
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

#include <string_view>

namespace wardlark {

class SoundManager : public wl::Component {
public:
    // 1 = sound on, 0 = off; anything else (a damaged store) keeps the game silent
    // until ToggleSound switches sound on again.
    static int soundOn;
    static int musicOn; // the stored "MusicOn"; nothing consults it
    static wl::Ref<SoundManager> instance;

    wl::Sprite musicOffImageHolder;
    wl::Sprite musicOffSprite;
    wl::Sprite musicOnSprite;

    // One source per sound name, in the order of the sound-name table.
    wl::Ref<wl::AudioSource> buttonClick, popupArrive, popupDepart, smallParticle, bigParticle;
    wl::Ref<wl::AudioSource> iceMelting, liquidSuck, rendgenSound, laserSound, spraySound;
    wl::Ref<wl::AudioSource> bandageSound, powderSound, pressurePumpSound, dryerSound;
    wl::Ref<wl::AudioSource> fillingSound, stetoscopeSound, boneMatchedSound, woundStichedSound;
    wl::Ref<wl::AudioSource> smallClockSound, characterSelected, cameraSound, cremeTubeSound;
    wl::Ref<wl::AudioSource> spongeSound, glassSound, snowShowelSound, iceHammerSound;
    wl::Ref<wl::AudioSource> electroshockSound, thermometerSound, blanketSound, scissorsSound;
    wl::Ref<wl::AudioSource> dressingSound, syrupSound, fruitInBlenderSound;
    wl::Ref<wl::AudioSource> wrongFruitBlenderedSound, characterUnlockedSound, menuMusic;
    wl::Ref<wl::AudioSource> mouthLightSound;

    // The cached manager; searched for again when nothing is cached or it was destroyed.
    static SoundManager* Instance();
    // Starts the named source from the beginning (restarting it when it plays).
    static void PlaySound(std::string_view soundName);
    static bool IsSoundPlaying(std::string_view soundName);
    // Fades the named source out (step 0.03 per frame) for the names that fade.
    static void StopSound(std::string_view soundName);
    // Flips the switch, mutes or unmutes every child source, restarts the music
    // when switching on, and shows the matching icon on the scene's sound button.
    static void ToggleSound();

    // Lowers the volume by `time` per frame (first step at once); at 0 stops the
    // source and puts its volume back to 1.0. A step of 0 or less stops at once.
    wl::Sequence FadeOut(wl::AudioSource* sound, float time);

    // Puts the static fields back to their initial values (tests).
    static void ResetStatics();

    void OnFirstFrame() override;
    void OnSceneLoaded(int sceneIndex) override;
};

} // namespace wardlark
