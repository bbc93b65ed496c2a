// Scene changes, the loading curtain, the back key between scenes and the
// button handlers.
#include "ShellFixture.h"

#include "engine/scene/SceneTransition.h"
#include "game/core/PrefsKeys.h"

#include <filesystem>

#include <unistd.h>

using namespace wardlark;
using wardlark::test::BuildCanvas;
using wardlark::test::ShellCanvas;

namespace {

// Each test owns its world, but the game's state lives in statics, so SetUp resets them or one
// test's flags and locks would reach the next. Tests that register empty scenes look only at where
// a handler goes and when. Those in the SceneFiles group register none, so the arriving scene
// brings its own menu manager and curtain, which the tests then inspect too.
class Scenes : public ::testing::Test {
protected:
    void SetUp() override { test::ResetShellStatics(); }
    wl::test::TestWorld w;

    const std::string& Scene() { return w->scenes().ActiveSceneName(); }
    // Every scene a handler may go to, as an empty scene of that name.
    void RegisterEmptyScenes() {
        // With all five names registered, a handler that picks a wrong destination shows up as a
        // wrong active scene and not as a load error.
        for (const char* name : {"Start", "MainScene", "CharacterSelect", "Level", "Splash"})
            w->scenes().RegisterScene(name, R"({"objects": []})");
    }
};

// The manager of the scene that is loaded now, with its curtain.
struct LoadedCanvas {
    MenuManager* manager = nullptr;
    wl::CanvasGroup* curtainGroup = nullptr;
    wl::Animator* curtain = nullptr;
};

// After a scene change the pointers in an earlier ShellCanvas belong to the scene that was left,
// so the canvas is looked up again through InScene(). A part that is not found leaves its field
// null, so check the fields before using them.
LoadedCanvas FindLoadedCanvas() {
    LoadedCanvas c;
    c.manager = MenuManager::InScene();
    if (!c.manager) return c;
    if (wl::GameObject* holder = c.manager->loadingHolder.get()) {
        c.curtainGroup = holder->GetComponent<wl::CanvasGroup>();
        // The CanvasGroup that blocks input sits on the holder itself, while the curtain's
        // Animator sits on its first child. A holder without children leaves the curtain null.
        if (!holder->transform().children().empty())
            c.curtain =
                holder->transform().children().front()->gameObject().GetComponent<wl::Animator>();
    }
    return c;
}

} // namespace

// An empty name gets the game's own message and an unknown name gets the engine's, through each
// way of asking for a scene. None of these requests may leave a load pending.
TEST_F(Scenes, BadSceneNamesAreLoggedAndTheSceneStays) {
    test::EnterEmptyScene(w.world(), "MainScene");
    ShellCanvas c = BuildCanvas(w);
    w.Frames(1);
    c.manager->LoadScene("");
    EXPECT_TRUE(w.Logged("Can't load scene: Level name to set"));
    // Both loaders log the same text for an empty name, so the first message would satisfy the
    // second check if it stayed in the log.
    w.ClearLog();
    c.manager->LoadSceneAsync("");
    EXPECT_TRUE(w.Logged("Can't load scene: Level name to set"));

    c.manager->LoadScene("Nowhere");
    c.manager->LoadSceneAsync("Nowhere");
    c.manager->OpenLevelScene("Nowhere");
    int messages = 0;
    // rfind with position 0 tests whether the line starts with the prefix. Requiring the scene
    // name as well keeps the two earlier empty-name messages out of the count.
    for (const auto& line : w.Errors())
        if (line.rfind("Can't load scene: ", 0) == 0 && line.find("Nowhere") != std::string::npos)
            ++messages;
    EXPECT_EQ(messages, 3) << "each request reports the engine's message";
    // A whole second passes so that a load still under way would have changed the scene by now.
    w.Seconds(1);
    EXPECT_EQ(Scene(), "MainScene");
}

TEST_F(Scenes, LoadSceneAsyncSkipsTheTransition) {
    RegisterEmptyScenes();
    test::EnterEmptyScene(w.world(), "MainScene");
    ShellCanvas c = BuildCanvas(w);
    w.Frames(1);
    c.manager->LoadSceneAsync("CharacterSelect");
    // Checked before any frame runs: a fade would already be running here, and the scene could not
    // change after the single frame that follows.
    EXPECT_FALSE(wl::SceneTransition::Running());
    w.Frames(1);
    EXPECT_EQ(Scene(), "CharacterSelect");
}

TEST_F(Scenes, WithoutALoadingHolderTheCurtainLoadEndsAtOnce) {
    RegisterEmptyScenes();
    test::EnterEmptyScene(w.world(), "Level");
    // The holder is cleared while the canvas is being built, so the manager never works with one
    // in this test.
    ShellCanvas c = BuildCanvas(w, [](ShellCanvas& k) { k.manager->loadingHolder.reset(); });
    w.Frames(1);
    c.manager->StartSequence(c.manager->LoadSceneWithLoading("CharacterSelect"));
    // Three seconds is longer than a curtain load needs, which is over within 2.7 s in the other
    // tests. Still being in Level therefore shows that the sequence ended and is not merely
    // waiting.
    w.Seconds(3);
    EXPECT_EQ(Scene(), "Level");
    EXPECT_TRUE(w.Errors().empty());
}

TEST(HomeButton, InEachScene) {
    struct Case {
        const char* scene;
        const char* leadsTo; // nullptr: no load
    };
    // Home goes one step back: from Level to CharacterSelect and from there to MainScene. In the
    // other three scenes there is nowhere to go, yet the depart flag is set and an interstitial
    // requested all the same.
    for (const Case k :
         {Case{"Start", nullptr}, Case{"MainScene", nullptr}, Case{"CharacterSelect", "MainScene"},
          Case{"Level", "CharacterSelect"}, Case{"Splash", nullptr}}) {
        // A new world for each row keeps the ad count and the curtain state of one press out of
        // the next row.
        wl::test::TestWorld world;
        test::ResetShellStatics();
        for (const char* name : {"Start", "MainScene", "CharacterSelect", "Level", "Splash"})
            world->scenes().RegisterScene(name, R"({"objects": []})");
        test::EnterEmptyScene(world.world(), k.scene);
        AdsManager* ads = test::AddAdsManager(world);
        ShellCanvas c = BuildCanvas(world);
        world.Frames(1);

        c.manager->HomeButtonPressed();
        EXPECT_TRUE(GlobalVariables::playLoadingDepart) << k.scene;
        EXPECT_EQ(ads->interstitialRequests, 1) << k.scene;
        // Input is blocked and the curtain starts within the press itself, before any frame, so a
        // second tap cannot get through while the scene is about to change.
        EXPECT_EQ(c.curtainGroup->blocksRaycasts, k.leadsTo != nullptr) << k.scene;
        EXPECT_EQ(c.curtain->IsInState("LoadingArriving"), k.leadsTo != nullptr) << k.scene;
        // 1.9 s stops just short of the 2 s cover, and the 0.8 s after it brings the total to 2.7
        // s, which leaves 0.7 s for the load itself.
        world.Seconds(1.9);
        EXPECT_EQ(world->scenes().ActiveSceneName(), k.scene) << "the curtain covers for 2 s";
        world.Seconds(0.8);
        EXPECT_EQ(world->scenes().ActiveSceneName(), k.leadsTo ? k.leadsTo : k.scene) << k.scene;
    }
}

TEST_F(Scenes, PlayButtonLoadsDirectlyWithInputBlocked) {
    RegisterEmptyScenes();
    test::EnterEmptyScene(w.world(), "MainScene");
    AdsManager* ads = test::AddAdsManager(w);
    ShellCanvas c = BuildCanvas(w);
    w.Frames(1);
    // Set to true first, so the check after the press shows that the handler clears the flag and
    // that it was not false all along.
    GlobalVariables::playLoadingDepart = true;
    c.manager->PlayButtonPressed();
    EXPECT_FALSE(GlobalVariables::playLoadingDepart);
    EXPECT_TRUE(c.curtainGroup->blocksRaycasts);
    EXPECT_FALSE(c.curtain->IsInState("LoadingArriving"));
    EXPECT_EQ(ads->interstitialRequests, 0);
    // Half a second is far below the 2 s of the curtain, so arriving by now proves that the load
    // did not wait for it.
    w.Seconds(0.5);
    EXPECT_EQ(Scene(), "CharacterSelect");
}

TEST_F(Scenes, RateButtonOpensTheStorePage) {
    ShellCanvas c = BuildCanvas(w);
    // This canvas has no check in it. With the setting on, the press would log an error and open
    // nothing.
    wl::Preferences::Instance().SetInt("ParentCheck", 0); // the grown-ups' check has its own tests
    c.manager->RateButtonClicked();
    EXPECT_EQ(wl::Links::Opened(),
              std::vector<std::string>{"market://details?id=com.Tovrenna.Wardlark"});
}

TEST_F(Scenes, SoundButtonShowsTheOffLookWhenSoundIsOff) {
    // Created inactive so that both sprite names are in place before SetActive(true) starts the
    // component.
    wl::GameObject* soundObject = w.InactiveObject("SoundManager");
    auto* sound = soundObject->AddComponent<SoundManager>();
    sound->musicOffImageHolder.name = "SoundOffBackground";
    sound->musicOffSprite.name = "SoundOffIcon";
    soundObject->SetActive(true);
    // Sound is turned off after the manager has started and before the canvas is built. No frame
    // runs afterwards, so the button must take its look while the canvas is being set up.
    SoundManager::soundOn = 0;
    ShellCanvas c = BuildCanvas(w);
    EXPECT_EQ(c.soundButtonImage->sprite.name, "SoundOffBackground");
    EXPECT_EQ(c.soundIcon->sprite.name, "SoundOffIcon");
}

// ---- the next-patient button ----

class NextPatient : public Scenes {
protected:
    // The order matters: a leftover file is removed before the store opens, so a key nobody wrote
    // is really absent, and the ads manager exists before the canvas. The process id in the file
    // name keeps test processes that run side by side off each other's store.
    void SetUp() override {
        Scenes::SetUp();
        prefsFile = std::filesystem::temp_directory_path() /
                    ("wardlark-shell-" + std::to_string(::getpid()) + "-prefs.json");
        std::filesystem::remove(prefsFile);
        wl::Preferences::Open(prefsFile);
        RegisterEmptyScenes();
        test::EnterEmptyScene(w.world(), "Level");
        ads = test::AddAdsManager(w);
        c = BuildCanvas(w);
        w.Frames(1);
    }
    void TearDown() override {
        // The store is moved off the file first, and only then are the file and its lock file
        // deleted.
        wl::Preferences::Open("");
        std::filesystem::remove(prefsFile);
        std::filesystem::remove(prefsFile.string() + ".lock");
    }
    // What a fresh process would read from the store.
    std::string SavedLocks() {
        wl::Preferences::Open(prefsFile);
        // The fallback text tells a key that was never written from one that holds an empty list.
        return wl::Preferences::Instance().GetString(PrefsKeys::Karakteri, "<absent>");
    }
    // Call this right after a single press: it expects exactly one ad request since SetUp and the
    // curtain in its first state, and only then lets the 2 s cover and the load go by.
    void ExpectCurtainLoadOfCharacterSelect() {
        EXPECT_TRUE(GlobalVariables::playLoadingDepart);
        EXPECT_EQ(ads->interstitialRequests, 1);
        EXPECT_TRUE(c.curtain->IsInState("LoadingArriving"));
        w.Seconds(2.7);
        EXPECT_EQ(Scene(), "CharacterSelect");
    }

    std::filesystem::path prefsFile;
    AdsManager* ads = nullptr;
    ShellCanvas c;
};

TEST_F(NextPatient, NewestPatientUnlocksTheNextAndSavesAtOnce) {
    // Each patient has a lock word of its own, and "nein" marks a locked one. Here 0 to 2 are
    // open, and the selected patient 2 is also the newest, so the press writes the word of patient
    // 3 into slot 3.
    GlobalVariables::characterLocks = {"ja",   "xdag", "fdqf", "nein", "nein",
                                       "nein", "nein", "nein", "nein"};
    GlobalVariables::lastUnlockedCharacterIndex = 2;
    GlobalVariables::selectedCharacterIndex = 2;
    c.manager->NextPatientPressed();
    EXPECT_EQ(GlobalVariables::characterLocks[3], "slyna");
    EXPECT_EQ(GlobalVariables::lastUnlockedCharacterIndex, 3);
    EXPECT_TRUE(GlobalVariables::playCharacterUnlockAnimation);
    // Checked before time moves on, so a save made later during the scene change cannot be taken
    // for the handler's own.
    EXPECT_FALSE(wl::Preferences::Instance().IsDirty()) << "saved at once";
    ExpectCurtainLoadOfCharacterSelect();
    EXPECT_EQ(SavedLocks(), "ja,xdag,fdqf,slyna,nein,nein,nein,nein,nein");
}

TEST_F(NextPatient, OlderPatientUnlocksNothing) {
    GlobalVariables::characterLocks = {"ja",   "xdag", "fdqf", "slyna", "nein",
                                       "nein", "nein", "nein", "nein"};
    GlobalVariables::lastUnlockedCharacterIndex = 3;
    // Patient 1 is behind the newest, 3, so finishing it again must not open slot 4.
    GlobalVariables::selectedCharacterIndex = 1;
    GlobalVariables::playCharacterUnlockAnimation = true; // keeps its value either way
    c.manager->NextPatientPressed();
    EXPECT_EQ(GlobalVariables::lastUnlockedCharacterIndex, 3);
    EXPECT_EQ(GlobalVariables::characterLocks[4], "nein");
    EXPECT_TRUE(GlobalVariables::playCharacterUnlockAnimation);
    ExpectCurtainLoadOfCharacterSelect();
    // Not even an unchanged list is written: the key does not exist in the store.
    EXPECT_EQ(SavedLocks(), "<absent>");
}

TEST_F(NextPatient, LastPatientUnlocksNothing) {
    GlobalVariables::characterLocks = {"ja",    "xdag",  "fdqf",    "slyna", "fowpgd",
                                       "ouaxd", "lzcbq", "nikxqiu", "ajifyx"};
    // 8 is the last of nine indices, so the next one, 9, would be outside the list. Reaching the
    // end is a normal case, which is why no error may be logged, unlike with a damaged list.
    GlobalVariables::lastUnlockedCharacterIndex = 8;
    GlobalVariables::selectedCharacterIndex = 8;
    c.manager->NextPatientPressed();
    EXPECT_EQ(GlobalVariables::lastUnlockedCharacterIndex, 8);
    EXPECT_FALSE(GlobalVariables::playCharacterUnlockAnimation);
    EXPECT_TRUE(w.Errors().empty());
    ExpectCurtainLoadOfCharacterSelect();
    EXPECT_EQ(SavedLocks(), "<absent>");
}

TEST_F(NextPatient, ADamagedLockListIsReportedAndLeftAlone) {
    struct Case {
        std::vector<std::string> locks;
        int newest;
    };
    // In every row the selected patient is the newest, so an unlock is attempted. With three
    // entries and newest 2 the next slot, 3, is past the end; the empty list has no slot 1; and -1
    // is no patient at all.
    for (const Case& k : {Case{{"ja", "xdag", "fdqf"}, 2}, Case{{}, 0}, Case{{"ja", "nein"}, -1}}) {
        GlobalVariables::characterLocks = k.locks;
        GlobalVariables::lastUnlockedCharacterIndex = k.newest;
        GlobalVariables::selectedCharacterIndex = k.newest;
        // Cleared for each row, or the message of the first press would satisfy the later ones.
        w.ClearLog();
        c.manager->NextPatientPressed();
        EXPECT_TRUE(w.ErrorContains("NextPatientPressed: cannot unlock patient")) << k.newest;
        EXPECT_EQ(GlobalVariables::characterLocks, k.locks);
        EXPECT_EQ(GlobalVariables::lastUnlockedCharacterIndex, k.newest);
        EXPECT_FALSE(GlobalVariables::playCharacterUnlockAnimation);
    }
    EXPECT_EQ(ads->interstitialRequests, 3);
    // The three presses came without a frame between them, so their curtain loads overlap and must
    // still end in one normal arrival.
    w.Seconds(2.7); // every press still leaves through the curtain
    EXPECT_EQ(Scene(), "CharacterSelect");
    EXPECT_EQ(SavedLocks(), "<absent>");
}

// ---- the real scenes: the curtain across scene changes and the back key ----

class SceneFiles : public Scenes {};

TEST_F(SceneFiles, CurtainUncoversTheNextSceneAfterAHomePress) {
    test::EnterEmptyScene(w.world(), "Level");
    ShellCanvas c = BuildCanvas(w);
    w.Frames(1);
    c.manager->HomeButtonPressed();
    // The load comes at about 2 s, so at 2.3 s the new scene is there and its curtain is still
    // moving away. The further 1.1 s lets it finish.
    w.Seconds(2.3);
    ASSERT_EQ(Scene(), "CharacterSelect");
    LoadedCanvas next = FindLoadedCanvas();
    ASSERT_TRUE(next.manager && next.curtainGroup && next.curtain);
    EXPECT_TRUE(next.curtainGroup->blocksRaycasts);
    EXPECT_TRUE(next.curtain->IsInState("LoadingDeparting"));
    w.Seconds(1.1);
    EXPECT_FALSE(next.curtainGroup->blocksRaycasts) << "taps go through once uncovered";
    EXPECT_TRUE(GlobalVariables::playLoadingDepart) << "kept until a handler changes it";
}

TEST_F(SceneFiles, PendingUnlockKeepsTheCurtainBlockingInput) {
    test::EnterEmptyScene(w.world(), "Level");
    ShellCanvas c = BuildCanvas(w);
    w.Frames(1);
    c.manager->NextPatientPressed(); // patient 0 is the newest: patient 1 unlocks
    ASSERT_TRUE(GlobalVariables::playCharacterUnlockAnimation);
    w.Seconds(2.3);
    ASSERT_EQ(Scene(), "CharacterSelect");
    LoadedCanvas next = FindLoadedCanvas();
    ASSERT_TRUE(next.curtainGroup);
    // Longer than the 1.1 s after which a plain home press has given input back, so what still
    // blocks here is the pending unlock and not the curtain's animation.
    w.Seconds(1.5);
    EXPECT_TRUE(next.curtainGroup->blocksRaycasts) << "the unlock sequence frees it";
}

TEST_F(SceneFiles, PlayButtonArrivesWithoutTheCurtain) {
    // LoadSceneNow returns an error on failure, so a false result means that the scene was loaded.
    ASSERT_FALSE(w->scenes().LoadSceneNow("MainScene"));
    w.Frames(1);
    // A true flag would make the next scene play its departing curtain. The button has to clear it
    // for the checks after the load to hold.
    GlobalVariables::playLoadingDepart = true;
    MenuManager::InScene()->PlayButtonPressed();
    w.Seconds(0.5);
    ASSERT_EQ(Scene(), "CharacterSelect");
    LoadedCanvas next = FindLoadedCanvas();
    ASSERT_TRUE(next.curtainGroup && next.curtain);
    EXPECT_FALSE(next.curtainGroup->blocksRaycasts);
    EXPECT_FALSE(next.curtain->IsInState("LoadingDeparting"));
}

TEST_F(SceneFiles, BackKeyInCharacterSelectGoesStraightToTheMainScene) {
    GlobalVariables::playLoadingDepart = true; // arrived through the curtain
    ASSERT_FALSE(w->scenes().LoadSceneNow("CharacterSelect"));
    // Lets the arrival curtain finish first, so the key is pressed on an uncovered screen.
    w.Seconds(1.5);
    test::PressBack(w);
    EXPECT_FALSE(GlobalVariables::playLoadingDepart);
    EXPECT_FALSE(FindLoadedCanvas().curtain->IsInState("LoadingArriving")) << "no curtain";
    w.Seconds(0.5);
    ASSERT_EQ(Scene(), "MainScene");
    LoadedCanvas main = FindLoadedCanvas();
    ASSERT_TRUE(main.curtainGroup && main.curtain);
    EXPECT_FALSE(main.curtainGroup->blocksRaycasts);
    EXPECT_FALSE(main.curtain->IsInState("LoadingDeparting")) << "the entry sequence does nothing";
}

TEST_F(SceneFiles, BackKeyWithAPopupOpenStaysInCharacterSelect) {
    ASSERT_FALSE(w->scenes().LoadSceneNow("CharacterSelect"));
    w.Frames(1);
    MenuManager* m = MenuManager::InScene();
    m->ShowPopUpMessage("Hello", "World");
    test::PressBack(w);
    // The same wait in which the back key reaches the main scene when no popup is open.
    w.Seconds(0.5);
    EXPECT_EQ(Scene(), "CharacterSelect");
}

TEST_F(SceneFiles, BackKeyElsewhereLoadsNothing) {
    ASSERT_FALSE(w->scenes().LoadSceneNow("MainScene"));
    w.Frames(1);
    test::PressBack(w);
    w.Seconds(0.5);
    EXPECT_EQ(Scene(), "MainScene");
}

namespace {
// Opens the rate popup on the first frame, just before the menu manager's own
// first frame, as the rate prompt's start check does from inside it.
struct OpensRatePopUpAtStart : wl::Component {
    void OnFirstFrame() override {
        MenuManager::InScene()->ShowPopUpMenu(world().FindPath("PopUps/PopUpRate"));
    }
};
// The number sets the place in the frame order. It has to keep this component ahead of the menu
// manager, or the popup would open too late to test the early case.
WL_COMPONENT(OpensRatePopUpAtStart, -45) {}
} // namespace

TEST_F(SceneFiles, RatePopUpOpenedAtStartHoldsBackNoOtherPopup) {
    ASSERT_FALSE(w->scenes().LoadSceneNow("MainScene"));
    // Added after the load but before the first frame, so its first frame falls into the same one
    // as the menu manager's.
    w.Object("RateCheck")->AddComponent<OpensRatePopUpAtStart>();
    w.Frames(1);
    MenuManager* m = MenuManager::InScene();
    wl::GameObject* rate = m->RatePopUp();
    ASSERT_TRUE(rate);
    EXPECT_EQ(rate->name, "PopUpRate");
    EXPECT_TRUE(rate->activeSelf());
    // The popup is on screen, yet the manager does not count it as open. If either flag were set,
    // the message below would have to wait for the rate popup to close.
    EXPECT_FALSE(m->popupOpened);
    EXPECT_FALSE(m->popupFullyOpened);

    m->ShowPopUpMessage("Hi", "There");
    wl::GameObject* message = w->FindPath("PopUps/PopUpMessage");
    EXPECT_TRUE(message->activeSelf()) << "opens at once on top of the rate popup";
    // Gives the message's opening time to finish. The rate popup left this flag clear, so it now
    // speaks for the message.
    w.Seconds(1.5);
    EXPECT_TRUE(m->popupFullyOpened);
}
