#include "game/audio/SoundManager.h"

#include "engine/audio/ClipLibrary.h"
#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/DeviceSettings.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Graphic.h"
#include "game/core/PrefsKeys.h"
#include "game/shell/MenuManager.h"

#include <array>
#include <cmath>
#include <string_view>
#include <vector>

namespace wardlark {

int SoundManager::soundOn = 1;
int SoundManager::musicOn = 1;
wl::Ref<SoundManager> SoundManager::instance;

namespace {

// What StopSound does with a name: fade the source out, or leave it playing.
enum class StopRule { Fade, Ignore };

struct SoundEntry {
    std::string_view name;
    const char* field;
    wl::Ref<wl::AudioSource> SoundManager::*source;
    StopRule stop;
};

// The sound-name table: a fixed array searched with plain string_view compares,
// so a request allocates nothing.
//
// "PressurePumpSound" and "CameraSound" fade like the other tool sounds, and
// "CameraSound" reports its real playing state: their tools start them only
// when they are not playing and ask them to stop when the work pauses, exactly
// as for every other tool sound.
constexpr std::array<SoundEntry, 37> kSounds{{
    {"ButtonClick", "buttonClick", &SoundManager::buttonClick, StopRule::Ignore},
    {"PopupArrive", "popupArrive", &SoundManager::popupArrive, StopRule::Ignore},
    {"PopupDepart", "popupDepart", &SoundManager::popupDepart, StopRule::Ignore},
    {"SmallParticle", "smallParticle", &SoundManager::smallParticle, StopRule::Ignore},
    {"BigParticle", "bigParticle", &SoundManager::bigParticle, StopRule::Ignore},
    {"IceMelting", "iceMelting", &SoundManager::iceMelting, StopRule::Fade},
    {"LiquidSuck", "liquidSuck", &SoundManager::liquidSuck, StopRule::Fade},
    {"RendgenSound", "rendgenSound", &SoundManager::rendgenSound, StopRule::Ignore},
    {"LaserSound", "laserSound", &SoundManager::laserSound, StopRule::Fade},
    {"SpraySound", "spraySound", &SoundManager::spraySound, StopRule::Fade},
    {"BandageSound", "bandageSound", &SoundManager::bandageSound, StopRule::Ignore},
    {"PowderSound", "powderSound", &SoundManager::powderSound, StopRule::Fade},
    {"PressurePumpSound", "pressurePumpSound", &SoundManager::pressurePumpSound, StopRule::Fade},
    {"DryerSound", "dryerSound", &SoundManager::dryerSound, StopRule::Fade},
    {"FillingSound", "fillingSound", &SoundManager::fillingSound, StopRule::Fade},
    {"StetoscopeSound", "stetoscopeSound", &SoundManager::stetoscopeSound, StopRule::Fade},
    {"BoneMatchedSound", "boneMatchedSound", &SoundManager::boneMatchedSound, StopRule::Ignore},
    {"WoundStichedSound", "woundStichedSound", &SoundManager::woundStichedSound, StopRule::Fade},
    {"SmallClockSound", "smallClockSound", &SoundManager::smallClockSound, StopRule::Fade},
    {"CharacterSelected", "characterSelected", &SoundManager::characterSelected, StopRule::Fade},
    {"CameraSound", "cameraSound", &SoundManager::cameraSound, StopRule::Fade},
    {"CremeSound", "cremeTubeSound", &SoundManager::cremeTubeSound, StopRule::Fade},
    {"SpongeSound", "spongeSound", &SoundManager::spongeSound, StopRule::Fade},
    {"GlassSound", "glassSound", &SoundManager::glassSound, StopRule::Fade},
    {"SnowShowelSound", "snowShowelSound", &SoundManager::snowShowelSound, StopRule::Fade},
    {"IceHammerSound", "iceHammerSound", &SoundManager::iceHammerSound, StopRule::Fade},
    {"ElectroshockSound", "electroshockSound", &SoundManager::electroshockSound, StopRule::Fade},
    {"ThermometerSound", "thermometerSound", &SoundManager::thermometerSound, StopRule::Fade},
    {"BlanketSound", "blanketSound", &SoundManager::blanketSound, StopRule::Fade},
    {"ScissorsSound", "scissorsSound", &SoundManager::scissorsSound, StopRule::Fade},
    {"DressingSound", "dressingSound", &SoundManager::dressingSound, StopRule::Fade},
    {"SyrupSound", "syrupSound", &SoundManager::syrupSound, StopRule::Fade},
    {"FruitInBlenderSound", "fruitInBlenderSound", &SoundManager::fruitInBlenderSound,
     StopRule::Fade},
    {"WrongFruitBlenderedSound", "wrongFruitBlenderedSound",
     &SoundManager::wrongFruitBlenderedSound, StopRule::Fade},
    {"CharacterUnlockedSound", "characterUnlockedSound", &SoundManager::characterUnlockedSound,
     StopRule::Fade},
    {"Music", "menuMusic", &SoundManager::menuMusic, StopRule::Ignore},
    // The mouth light's click and glow: a one-shot, heard out when the light goes home.
    {"MouthLightSound", "mouthLightSound", &SoundManager::mouthLightSound, StopRule::Ignore},
}};

constexpr std::string_view kMusic = "Music";
constexpr float kStopFadeStep = 0.03f;
constexpr float kRestoredVolume = 1.0f;
// Read back for a stored "SoundOn" that is not an integer, so it counts as damaged.
constexpr int kUnreadableSwitch = -1;

const SoundEntry* FindSound(std::string_view name) {
    for (const SoundEntry& entry : kSounds)
        if (entry.name == name) return &entry;
    return nullptr;
}

// The manager's source for a table entry; a missing one is a scene mistake worth a line.
wl::AudioSource* SourceOf(SoundManager& manager, const SoundEntry& entry) {
    wl::AudioSource* source = (manager.*entry.source).get();
    if (!source)
        wl::Log::Errorf("SoundManager: no audio source in '{}' for sound '{}'", entry.field,
                        entry.name);
    return source;
}

// The source a sound name plays on, or nullptr (unknown name, no manager, no source).
wl::AudioSource* SourceFor(std::string_view soundName) {
    const SoundEntry* entry = FindSound(soundName);
    if (!entry) return nullptr;
    SoundManager* manager = SoundManager::Instance();
    return manager ? SourceOf(*manager, *entry) : nullptr;
}

// One fade step: toward 0 by `step`, landing on exactly 0 once within `step` of it.
float StepTowardZero(float volume, float step) {
    if (!(std::fabs(volume) > step)) return 0.0f;
    return volume > 0 ? volume - step : volume + step;
}

void StoreSwitch(int value) {
    wl::Preferences& store = wl::Preferences::Instance();
    store.SetInt(PrefsKeys::SoundOn, value);
    store.Save();
}

void SetMuteOnChildSources(SoundManager& manager, bool mute) {
    for (wl::Transform* child : manager.transform().children()) {
        if (auto* source = child->gameObject().GetComponent<wl::AudioSource>())
            source->SetMute(mute);
        else
            wl::Log::Errorf("SoundManager: child '{}' has no audio source",
                            child->gameObject().Path());
    }
}

// The icon of the scene's sound button: the image on the first child of the
// "Canvas" menu manager's soundButton. Scenes without one are skipped.
void ShowSoundButtonIcon(const wl::Sprite& icon) {
    MenuManager* menu = MenuManager::InScene();
    wl::GameObject* button = menu ? menu->soundButton.get() : nullptr;
    if (!button) return;
    wl::Transform* firstChild = button->transform().GetChild(0);
    auto* image = firstChild ? firstChild->gameObject().GetComponent<wl::Image>() : nullptr;
    if (!image) {
        wl::Log::Errorf("SoundManager: sound button '{}' has no image on its first child",
                        button->Path());
        return;
    }
    image->sprite = icon;
}

// Has every sound's recipe read in the background while the first scenes show,
// so no request during play reads one, and, where someone listens, every sound
// rendered there too, the music first (the menu starts it).
void PrepareClips(SoundManager& manager) {
    std::vector<std::string_view> names;
    names.reserve(kSounds.size());
    auto add = [&](const SoundEntry& entry) {
        const wl::AudioSource* source = (manager.*entry.source).get();
        if (source && !source->clip.empty()) names.push_back(source->clip.name);
    };
    add(*FindSound(kMusic));
    for (const SoundEntry& entry : kSounds)
        if (entry.name != kMusic) add(entry);
    wl::ClipLibrary::Prepare(names);
}

} // namespace

WL_COMPONENT(SoundManager, -90) {
    for (const SoundEntry& entry : kSounds)
        t.Field(entry.field, entry.source);
    t.Field("musicOffImageHolder", &SoundManager::musicOffImageHolder);
    t.Field("musicOffSprite", &SoundManager::musicOffSprite);
    t.Field("musicOnSprite", &SoundManager::musicOnSprite);
}

SoundManager* SoundManager::Instance() {
    if (SoundManager* cached = instance.get()) return cached;
    wl::World* world = wl::World::Current();
    instance = wl::Ref<SoundManager>(world ? world->FindFirst<SoundManager>() : nullptr);
    return instance.get();
}

void SoundManager::PlaySound(std::string_view soundName) {
    if (soundOn != 1) return;
    if (wl::AudioSource* source = SourceFor(soundName)) source->Play();
}

bool SoundManager::IsSoundPlaying(std::string_view soundName) {
    if (soundOn != 1) return false;
    wl::AudioSource* source = SourceFor(soundName);
    return source && source->IsPlaying();
}

void SoundManager::StopSound(std::string_view soundName) {
    if (soundOn != 1) return;
    const SoundEntry* entry = FindSound(soundName);
    if (!entry || entry->stop != StopRule::Fade) return;
    SoundManager* manager = Instance();
    if (!manager) return;
    if (wl::AudioSource* source = SourceOf(*manager, *entry))
        manager->StartSequence(manager->FadeOut(source, kStopFadeStep), "FadeOut");
}

wl::Sequence SoundManager::FadeOut(wl::AudioSource* sound, float time) {
    // Held as a weak reference: the source may be destroyed between frames.
    const wl::Ref<wl::AudioSource> source(sound);
    const float restoreVolume = kRestoredVolume;
    // A step of 0 or less (or not a number) would never reach silence.
    const bool stopAtOnce = !(time > 0);
    while (wl::AudioSource* s = source.get()) {
        if (stopAtOnce || s->volume == 0) {
            s->Stop();
            s->SetVolume(restoreVolume);
            co_return;
        }
        s->SetVolume(StepTowardZero(s->volume, time));
        co_await wl::NextFrame();
    }
}

void SoundManager::ToggleSound() {
    SoundManager* manager = Instance();
    if (soundOn == 1) {
        soundOn = 0;
        StoreSwitch(0);
        if (!manager) return;
        SetMuteOnChildSources(*manager, true);
        ShowSoundButtonIcon(manager->musicOffSprite);
        return;
    }
    // Off, or a damaged stored value: switching on is the way out of the silence.
    soundOn = 1;
    StoreSwitch(1);
    if (!manager) return;
    SetMuteOnChildSources(*manager, false);
    PlaySound(kMusic);
    ShowSoundButtonIcon(manager->musicOnSprite);
}

void SoundManager::ResetStatics() {
    soundOn = 1;
    musicOn = 1;
    instance.reset();
}

void SoundManager::OnFirstFrame() {
    gameObject().MarkSurvivesLoads();
    wl::Preferences& store = wl::Preferences::Instance();
    if (store.HasKey(PrefsKeys::SoundOn)) {
        musicOn = store.GetInt(PrefsKeys::MusicOn, 0);
        soundOn = store.GetInt(PrefsKeys::SoundOn, kUnreadableSwitch);
        if (soundOn != 0 && soundOn != 1)
            wl::Log::Error("SoundManager: the stored \"SoundOn\" is neither 0 nor 1; sound stays "
                           "off until the sound button is pressed");
    } else {
        store.SetInt(PrefsKeys::SoundOn, 1);
        store.SetInt(PrefsKeys::MusicOn, 1);
        store.Save();
        soundOn = 1;
        musicOn = 1;
    }
    wl::DeviceSettings::SetScreenNeverSleeps(true);
    PrepareClips(*this);
}

void SoundManager::OnSceneLoaded(int sceneIndex) {
    // The recipes read in the background since the start are waited for here,
    // while the scene loads: on a busy machine the reader may not have had its
    // turn yet, and a sound played in the scene would read its recipe in play.
    wl::ClipLibrary::WaitForReads();
    // The menu scenes and the level keep one music track running across loads.
    const bool musicScene = sceneIndex >= 1 && sceneIndex <= 3;
    if (musicScene && !IsSoundPlaying(kMusic)) PlaySound(kMusic);
}

} // namespace wardlark
