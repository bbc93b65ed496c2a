// The persisted sound switch: the first frame, toggling, a damaged store, and
// the music across scene loads.
#include "SoundFixture.h"

#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "game/core/PrefsKeys.h"
#include "game/shell/MenuManager.h"

using namespace wardlark;
using wardlark::test::SoundFixture;

namespace {

// Follows the sound switch between the preferences store, the manager's static fields and the
// sources. The manager reads the store in its first frame, so tests that need a stored value write
// it before LoadManager. ToggleSound then changes the static field and the store together, and
// mutes or unmutes the sources when a manager exists. The last tests load scenes under a surviving
// manager to see when the music starts. Reads from the store use -1 as default, so a missing key
// cannot pass for a stored 0 or 1.
wl::Preferences& Store() {
    return wl::Preferences::Instance();
}

// Comparing the flags with a vector of 37 equal values checks the number of sources as well as
// their state.
class SoundSwitch : public SoundFixture {
protected:
    // Every child source's mute flag, in child order.
    std::vector<bool> MuteFlags() const {
        std::vector<bool> out;
        for (wl::Transform* child : root->transform().children())
            out.push_back(child->gameObject().GetComponent<wl::AudioSource>()->mute);
        return out;
    }
};

} // namespace

TEST_F(SoundSwitch, FirstStartStoresBothKeysAsOneAndKeepsTheScreenAwake) {
    ASSERT_NE(LoadManager(), nullptr);
    EXPECT_EQ(Store().GetInt(PrefsKeys::SoundOn, -1), 1);
    EXPECT_EQ(Store().GetInt(PrefsKeys::MusicOn, -1), 1);
    EXPECT_EQ(SoundManager::soundOn, 1);
    EXPECT_EQ(SoundManager::musicOn, 1);
    EXPECT_TRUE(wl::DeviceSettings::ScreenNeverSleeps());
    EXPECT_TRUE(root->survivesLoads());
    SoundManager::PlaySound("ButtonClick");
    EXPECT_TRUE(SoundManager::IsSoundPlaying("ButtonClick"));
}

// A switch stored as off blocks the manager's calls but leaves the mute flags alone; only toggling
// sets them.
TEST_F(SoundSwitch, StoredOffKeepsEverySoundFromStartingWithoutMutingAnySource) {
    Store().SetInt(PrefsKeys::SoundOn, 0);
    Store().SetInt(PrefsKeys::MusicOn, 1);
    ASSERT_NE(LoadManager(), nullptr);
    EXPECT_EQ(SoundManager::soundOn, 0);
    SoundManager::PlaySound("Music");
    SoundManager::PlaySound("ButtonClick");
    EXPECT_FALSE(Source("Music")->IsPlaying());
    EXPECT_FALSE(Source("ButtonClick")->IsPlaying());
    EXPECT_EQ(MuteFlags(), std::vector<bool>(37, false));

    Source("IceMelting")->Play(); // playing without the manager's help
    EXPECT_FALSE(SoundManager::IsSoundPlaying("IceMelting")) << "queries report false while off";
    SoundManager::StopSound("IceMelting");
    // StopSound is ignored too while sound is off: this name would normally fade, yet no sequence
    // starts.
    EXPECT_EQ(root->GetComponent<SoundManager>()->RunningSequenceCount(), 0);
}

// A stored SoundOn marks this as a later start, so the missing MusicOn is read as 0 and not
// written. That 0 does not silence the music, because soundOn alone decides whether it plays.
TEST_F(SoundSwitch, StoredSwitchWithoutMusicOnReadsMusicOnAsZero) {
    Store().SetInt(PrefsKeys::SoundOn, 1);
    ASSERT_NE(LoadManager(), nullptr);
    EXPECT_EQ(SoundManager::musicOn, 0);
    EXPECT_EQ(SoundManager::soundOn, 1);
    EXPECT_FALSE(Store().HasKey(PrefsKeys::MusicOn)) << "only a first start writes it";
    SoundManager::PlaySound("Music");
    EXPECT_TRUE(SoundManager::IsSoundPlaying("Music"));
}

// In clip lengths, the music starts at 0, is muted at 0.3 and restarts at 0.6. At 1.2 the first
// run would be over, so music still playing proves the restart; at 1.8 the restarted run has ended
// as well.
TEST_F(SoundSwitch, TogglingOffMutesButKeepsPlayingAndOnUnmutesAndRestartsTheMusic) {
    ASSERT_NE(LoadManager(), nullptr);
    wl::AudioSource* music = Source("Music");
    music->loop = false; // so that a run of the track has an end to watch
    const double length = ClipSeconds(*music);
    ASSERT_GT(length, 0.0);
    SoundManager::PlaySound("Music");
    w.Seconds(0.3 * length);
    SoundManager::ToggleSound();
    EXPECT_EQ(SoundManager::soundOn, 0);
    EXPECT_EQ(Store().GetInt(PrefsKeys::SoundOn, -1), 0);
    EXPECT_EQ(MuteFlags(), std::vector<bool>(37, true));
    EXPECT_TRUE(Source("Music")->IsPlaying()) << "muting stops nothing";
    SoundManager::PlaySound("ButtonClick");
    EXPECT_FALSE(Source("ButtonClick")->IsPlaying());

    w.Seconds(0.3 * length);
    SoundManager::ToggleSound();
    EXPECT_EQ(SoundManager::soundOn, 1);
    EXPECT_EQ(Store().GetInt(PrefsKeys::SoundOn, -1), 1);
    EXPECT_EQ(MuteFlags(), std::vector<bool>(37, false));
    w.Seconds(0.6 * length);
    EXPECT_TRUE(music->IsPlaying()) << "the music started again from its beginning";
    w.Seconds(0.6 * length);
    EXPECT_FALSE(music->IsPlaying());
}

TEST_F(SoundSwitch, ToggleShowsTheIconOnTheFirstChildOfTheSoundButton) {
    ASSERT_NE(LoadManager(), nullptr);
    auto* manager = root->GetComponent<SoundManager>();
    // The sprites get different names so that the checks can tell which one was shown, and where.
    manager->musicOffSprite.name = "sound-off";
    manager->musicOnSprite.name = "sound-on";
    manager->musicOffImageHolder.name = "sound-off-back";
    // The menu manager stays inactive: only its soundButton is read.
    wl::GameObject* canvas = w.InactiveObject("Canvas");
    wl::GameObject* button = w.Object("SoundButton", canvas);
    auto* background = button->AddComponent<wl::Image>();
    background->sprite.name = "button-back";
    auto* icon = w.Object("Icon", button)->AddComponent<wl::Image>();
    canvas->AddComponent<MenuManager>()->soundButton = button;

    // The switch starts on, so the first toggle shows the off sprite.
    SoundManager::ToggleSound();
    EXPECT_EQ(icon->sprite.name, "sound-off");
    SoundManager::ToggleSound();
    EXPECT_EQ(icon->sprite.name, "sound-on");
    EXPECT_EQ(background->sprite.name, "button-back") << "the background is the menu's job";
    EXPECT_TRUE(w.Errors().empty());
}

TEST_F(SoundSwitch, ToggleWithoutASoundButtonOrWithoutAManagerStillFlipsTheStoredSwitch) {
    // The static field and the store must change even when there are no sources to mute.
    SoundManager::ToggleSound(); // no manager at all
    EXPECT_EQ(SoundManager::soundOn, 0);
    EXPECT_EQ(Store().GetInt(PrefsKeys::SoundOn, -1), 0);
    SoundManager::ToggleSound();
    EXPECT_EQ(SoundManager::soundOn, 1);

    // The two toggles above left 1 in the store, so the manager starts with sound on and the next
    // toggle mutes all its sources.
    ASSERT_NE(LoadManager(), nullptr); // a scene without "Canvas"
    SoundManager::ToggleSound();
    EXPECT_EQ(MuteFlags(), std::vector<bool>(37, true));
    EXPECT_TRUE(w.Errors().empty());
}

// Only a stored 1 counts as on. A 7 or a text is logged and treated as off, so the next toggle
// switches sound on, stores a proper 1 and starts the music.
TEST_F(SoundSwitch, DamagedStoredSwitchIsSilentUntilToggleSwitchesSoundOn) {
    for (bool storedAsText : {false, true}) {
        SCOPED_TRACE(storedAsText ? "stored as text" : "stored as 7");
        // The fixture resets the statics and the store only once per test, so each round has to do
        // it again.
        SoundManager::ResetStatics();
        wl::Preferences::Open({});
        if (storedAsText)
            Store().SetString(PrefsKeys::SoundOn, "yes");
        else
            Store().SetInt(PrefsKeys::SoundOn, 7);
        // Without this, the error logged in the first round would satisfy the check in the second.
        w.ClearLog();
        ASSERT_NE(LoadManager(), nullptr);
        EXPECT_TRUE(w.ErrorContains("SoundOn"));
        SoundManager::PlaySound("Music");
        EXPECT_FALSE(Source("Music")->IsPlaying());

        SoundManager::ToggleSound();
        EXPECT_EQ(SoundManager::soundOn, 1);
        EXPECT_EQ(Store().GetInt(PrefsKeys::SoundOn, -1), 1);
        EXPECT_TRUE(Source("Music")->IsPlaying());
        // The first manager found stays cached, so this one has to be gone before the next round
        // builds its own.
        w->Destroy(root);
        w.Frames(1);
    }
}

namespace {

// Scenes at the positions the manager knows; each is empty, the manager
// survives every load.
class MusicAcrossScenes : public SoundSwitch {
protected:
    // Replaces the base setup with a scene list whose order matters, since the manager goes by
    // position. The manager is built last and sees only the loads made by the tests.
    void SetUp() override {
        w->scenes().SetSceneList({"Start", "MainScene", "CharacterSelect", "Level", "Splash"});
        for (const auto& name : w->scenes().SceneList())
            w->scenes().RegisterScene(name, R"({"objects": [{"name": "Scenery"}]})");
        ASSERT_NE(LoadManager(), nullptr);
    }
    // LoadSceneNow returns something false on success. A failed assertion leaves only this helper,
    // and the calling test carries on.
    void Load(const std::string& scene) { ASSERT_FALSE(w->scenes().LoadSceneNow(scene)); }
};

} // namespace

TEST_F(MusicAcrossScenes, MusicStartsOnlyInTheMenuAndLevelScenes) {
    const struct {
        const char* scene;
        bool startsMusic;
    } cases[] = {{"Start", false},
                 {"MainScene", true},
                 {"CharacterSelect", true},
                 {"Level", true},
                 {"Splash", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        // Music survives a load, so without this stop the track started in Level would still be
        // playing in Splash.
        Source("Music")->Stop();
        Load(c.scene);
        EXPECT_EQ(Source("Music")->IsPlaying(), c.startsMusic);
    }
}

// The loads come 0.6 of a length into the track. After another 0.6 an undisturbed run is over,
// while a restarted one would still be playing.
TEST_F(MusicAcrossScenes, MusicAlreadyPlayingRunsOnWithoutARestart) {
    wl::AudioSource* music = Source("Music");
    music->loop = false; // so that a run of the track has an end to watch
    const double length = ClipSeconds(*music);
    ASSERT_GT(length, 0.0);
    Load("MainScene");
    w.Seconds(0.6 * length);
    Load("CharacterSelect");
    Load("Level");
    EXPECT_TRUE(music->IsPlaying());
    w.Seconds(0.6 * length);
    EXPECT_FALSE(music->IsPlaying()) << "the track was not started again by the loads";
}

// MainScene and Level would both start the music with sound on, so silence here is due to the
// switch.
TEST_F(MusicAcrossScenes, WithSoundOffNoSceneStartsTheMusic) {
    SoundManager::ToggleSound();
    Load("MainScene");
    Load("Level");
    EXPECT_FALSE(Source("Music")->IsPlaying());
}
