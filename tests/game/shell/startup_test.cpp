// The start-up flow: resolution rules, the splash scenes, the start counter,
// the screen fade overlay and objects kept across loads.
#include "ShellFixture.h"

#include "engine/core/Assets.h"
#include "engine/input/Screen.h"
#include "engine/scene/SceneTransition.h"
#include "game/core/PrefsKeys.h"
#include "game/shell/DontDestroy.h"
#include "game/shell/IntroLoading.h"
#include "game/shell/Letterbox.h"
#include "game/shell/ScreenFadeControl.h"
#include "game/shell/SplashScreen.h"

#include <climits>
#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace wardlark;

namespace {

// The process id in the name keeps test processes that run at the same time from sharing files.
std::filesystem::path TempPath(const std::string& leaf) {
    return std::filesystem::temp_directory_path() /
           ("wardlark-shell-" + std::to_string(::getpid()) + "-" + leaf);
}

// Runs frames until `scene` is loaded or `seconds` have passed; the scenes met on the way.
std::vector<std::string> RunUntilScene(wl::test::TestWorld& w, const std::string& scene,
                                       double seconds) {
    // The list starts with the scene active now and grows by one entry at each change. Reaching
    // the time limit gives no error, so the caller has to check the list or the active scene. A
    // scene entered and left within one frame would not be seen.
    std::vector<std::string> visited{w->scenes().ActiveSceneName()};
    // Measured in the world's own time, which moves only with the frames run here, so a slow
    // machine does not shorten the limit.
    const double end = w->time().time + seconds;
    while (w->scenes().ActiveSceneName() != scene && w->time().time < end) {
        w.Frames(1);
        if (visited.back() != w->scenes().ActiveSceneName())
            visited.push_back(w->scenes().ActiveSceneName());
    }
    return visited;
}

} // namespace

// The aspect is width divided by height, so a taller phone has a smaller one: 1080 / 1920 is
// 0.5625 and 1080 / 2340 is about 0.46.
TEST(ResolutionRules, FirstMatchingRuleWithStrictBounds) {
    struct Case {
        int width;
        float aspect;
        std::optional<Resolution> expected;
    };
    // The rows mark out three bands, all 1280 high: below 0.6 gives 720 wide, between 0.6 and 0.7
    // gives 800, and between 0.7 and 0.8 gives 960. A fitting aspect is not enough, since each
    // band also needs a minimum width, and the aspects 0.6, 0.7 and 0.8 themselves belong to no
    // band.
    const std::vector<Case> cases{
        {1080, 1080.0f / 1920.0f, Resolution{720, 1280}}, // 9:16 phone
        {1080, 1080.0f / 2340.0f, Resolution{720, 1280}}, // taller phone: letterboxed later
        {1200, 0.75f, Resolution{960, 1280}},             // tablet
        {900, 0.5625f, std::nullopt},                     // width must exceed 900
        {1000, 0.65f, Resolution{800, 1280}},
        {850, 0.65f, std::nullopt},
        {1000, 0.75f, std::nullopt}, // width must exceed 1000
        {800, 0.5625f, std::nullopt},
        {1200, 0.6f, std::nullopt}, // exactly on a bound: no rule
        {1200, 0.7f, std::nullopt},
        {1200, 0.8f, std::nullopt},
        {2000, 0.9f, std::nullopt},
    };
    for (const Case& k : cases)
        EXPECT_EQ(IntroLoading::ResolutionFor(k.width, k.aspect), k.expected)
            << k.width << " wide at " << k.aspect;
}

TEST(ResolutionRules, LoadSpashScreenSetsTheResolutionThenLoadsSplash) {
    struct Case {
        int width, height;
        int resolutionWidth, resolutionHeight;
    };
    // 800 x 1280 keeps the resolution it had (set to a marker first).
    for (const Case k :
         {Case{1080, 1920, 720, 1280}, Case{1200, 1600, 960, 1280}, Case{800, 1280, 111, 222}}) {
        wl::test::TestWorld w;
        test::ResetShellStatics();
        w->scenes().RegisterScene("Splash", R"({"objects": []})");
        wl::Screen::SetSize(k.width, k.height);
        // No rule yields 111 x 222, so finding it afterwards proves that nothing was set. 800 x
        // 1280 has aspect 0.625, which is in the middle band, but is too narrow for it.
        wl::Screen::SetResolution(111, 222, true);
        auto* intro = w.Object("Intro")->AddComponent<IntroLoading>();
        intro->LoadSpashScreen();
        // Read before any frame runs: the resolution has to be in place before the splash scene
        // loads.
        EXPECT_EQ(wl::Screen::resolutionWidth(), k.resolutionWidth) << k.width;
        EXPECT_EQ(wl::Screen::resolutionHeight(), k.resolutionHeight) << k.width;
        w.Seconds(0.5);
        EXPECT_EQ(w->scenes().ActiveSceneName(), "Splash");
    }
}

TEST(Letterbox, PictureKeepsItsAspectInsideTheWindow) {
    struct Case {
        int windowW, windowH, pictureW, pictureH;
        PresentRect expected;
    };
    // The picture is scaled by the smaller of the two ratios and centred. For the tall phone that
    // is 1080 / 720 = 1.5, so the height is 1280 * 1.5 = 1920 and each bar (2340 - 1920) / 2 =
    // 210. In the landscape window the scale is 1 and each side bar (1600 - 960) / 2 = 320.
    const std::vector<Case> cases{
        {1080, 2340, 720, 1280, {0, 210, 1080, 1920}}, // tall phone: bars above and below
        {1080, 1920, 720, 1280, {0, 0, 1080, 1920}},   // same aspect: fills the window
        {1600, 1280, 960, 1280, {320, 0, 960, 1280}},  // landscape window: bars left and right
        {720, 1280, 720, 1280, {0, 0, 720, 1280}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(FitKeepingAspect(k.windowW, k.windowH, k.pictureW, k.pictureH), k.expected)
            << k.windowW << "x" << k.windowH;
}

TEST(Letterbox, ZeroSizesGiveTheWholeWindow) {
    wl::test::TestWorld w;
    // A picture of zero width has no aspect to keep, so the whole window is used and an error
    // logged, with no division by zero. The world is here only to catch the log.
    EXPECT_EQ(FitKeepingAspect(1080, 1920, 0, 1280), (PresentRect{0, 0, 1080, 1920}));
    EXPECT_TRUE(w.ErrorContains("FitKeepingAspect"));
}

// ---- the scenes from launch to the main menu ----

class StartUp : public ::testing::Test {
protected:
    // The old file is removed before the store opens, so every test begins without a start count.
    void SetUp() override {
        test::ResetShellStatics();
        prefsFile = TempPath("startup-prefs.json");
        std::filesystem::remove(prefsFile);
        wl::Preferences::Open(prefsFile);
    }
    void TearDown() override {
        wl::Preferences::Open("");
        std::filesystem::remove(prefsFile);
        std::filesystem::remove(prefsFile.string() + ".lock");
    }
    // One launch of the app in a fresh world, ending when the process would quit.
    std::vector<std::string> Launch() {
        // World and statics are new for each launch, but the preferences are not reset, so the
        // start count carries over as it does on a device.
        wl::test::TestWorld w;
        GlobalVariables::ResetStatics();
        SoundManager::soundOn = 1;
        EXPECT_FALSE(w->scenes().LoadSceneNow("Start"));
        auto visited = RunUntilScene(w, "MainScene", 15);
        w.Frames(2);
        EXPECT_TRUE(MenuManager::InScene()) << "the main scene's menu manager runs";
        // Copied out because the world, and its log with it, is gone when Launch returns.
        errors = w.Errors();
        // The splash scene only changes the count in memory. Without this save the next launch
        // would begin from the old number.
        wl::Preferences::Instance().SaveIfDirty(); // as on quitting
        return visited;
    }
    std::filesystem::path prefsFile;
    std::vector<std::string> errors;
};

TEST_F(StartUp, FromTheStartSceneThroughSplashToTheMainScene) {
    EXPECT_EQ(Launch(), (std::vector<std::string>{"Start", "Splash", "MainScene"}));
    EXPECT_TRUE(errors.empty()) << errors.front();
    // Opened again so that the count comes from the file and not from values left in memory.
    wl::Preferences::Open(prefsFile);
    EXPECT_EQ(wl::Preferences::Instance().GetInt(PrefsKeys::AppStartedNumber), 1);

    Launch();
    wl::Preferences::Open(prefsFile);
    EXPECT_EQ(wl::Preferences::Instance().GetInt(PrefsKeys::AppStartedNumber), 2);
}

TEST_F(StartUp, TheStartCountStopsAtTheLargestInt) {
    // The first value may still go up by one to INT_MAX. The second must stay, since adding one to
    // it would overflow a signed int.
    for (const int stored : {INT_MAX - 1, INT_MAX}) {
        wl::test::TestWorld w;
        wl::Preferences::Instance().SetInt(PrefsKeys::AppStartedNumber, stored);
        ASSERT_FALSE(w->scenes().LoadSceneNow("Splash"));
        w.Frames(1);
        EXPECT_EQ(wl::Preferences::Instance().GetInt(PrefsKeys::AppStartedNumber), INT_MAX);
    }
}

TEST_F(StartUp, SplashCountsWithoutSavingAndWaitsTwentySteps) {
    wl::test::TestWorld w;
    wl::Preferences::Instance().SetInt(PrefsKeys::AppStartedNumber, 4);
    // Saving first leaves the store clean, so the dirty state found later can only come from the
    // splash scene's count.
    wl::Preferences::Instance().Save();
    ASSERT_FALSE(w->scenes().LoadSceneNow("Splash"));
    w.Frames(1);
    EXPECT_EQ(wl::Preferences::Instance().GetInt(PrefsKeys::AppStartedNumber), 5);
    EXPECT_TRUE(wl::Preferences::Instance().IsDirty()) << "persisted with the next save";
    // Twenty steps of 0.05 s make 1 s. One frame and 0.9 s stay below that, so no transition may
    // have begun.
    w.Seconds(0.9);
    EXPECT_FALSE(wl::SceneTransition::Running()) << "twenty steps of 0.05 s come first";
    EXPECT_EQ(w->scenes().ActiveSceneName(), "Splash");
    RunUntilScene(w, "MainScene", 1.0);
    EXPECT_EQ(w->scenes().ActiveSceneName(), "MainScene");
}

TEST(SplashScreenTimer, LoadsSceneListPlaceOneAfterThreeSeconds) {
    wl::test::TestWorld w;
    test::ResetShellStatics();
    w->scenes().RegisterScene("MainScene", R"({"objects": []})");
    test::EnterEmptyScene(w.world(), "Loading");
    w.Object("Splash")->AddComponent<SplashScreen>();
    // 2.9 s is just before the 3 s are up. The next 0.5 s covers the rest and the load.
    w.Seconds(2.9);
    EXPECT_FALSE(wl::SceneTransition::Running());
    w.Seconds(0.5);
    EXPECT_EQ(w->scenes().ActiveSceneIndex(), 1);
}

TEST(DontDestroyObjects, SurviveSceneLoadsFromTheirFirstFrame) {
    wl::test::TestWorld w;
    w->scenes().RegisterScene("MainScene", R"({"objects": []})");
    wl::GameObject* kept = w.Object("Kept");
    kept->AddComponent<DontDestroy>();
    // A Ref turns false once its object is destroyed, where a plain pointer would dangle, so both
    // objects can be asked about after the load.
    wl::Ref<wl::GameObject> dropped = w.Object("Dropped");
    wl::Ref<wl::GameObject> keptRef = kept;
    // DontDestroy takes effect on its first frame. A load before this one would remove the object
    // like any other.
    w.Frames(1);
    ASSERT_FALSE(w->scenes().LoadSceneNow("MainScene"));
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(dropped);
}

// ---- the screen fade overlay ----

class ScreenFade : public ::testing::Test {
protected:
    // The materials go into a temporary assets folder: a good one, and one whose colour is a
    // string where an array of numbers is expected. The assets root is static, so the old one is
    // kept and put back in TearDown.
    void SetUp() override {
        root = TempPath("assets");
        std::filesystem::create_directories(root / "materials");
        std::ofstream(root / "materials" / "Fade.json") << R"({"color": [0, 0, 0, 0.5]})";
        std::ofstream(root / "materials" / "Broken.json") << R"({"color": "black"})";
        previousRoot = wl::AssetCatalog::AssetsRoot();
        wl::AssetCatalog::SetAssetsRoot(root.string());
    }
    void TearDown() override {
        wl::AssetCatalog::SetAssetsRoot(previousRoot);
        std::filesystem::remove_all(root);
    }
    // The object starts inactive so that the material name is set before the control starts, which
    // is when the material is read and a bad one reported.
    ScreenFadeControl* AddControl(const std::string& material) {
        wl::GameObject* o = w.InactiveObject("Fade" + material);
        auto* fade = o->AddComponent<ScreenFadeControl>();
        fade->fadeMaterial.name = material;
        o->SetActive(true);
        return fade;
    }
    std::filesystem::path root;
    std::string previousRoot;
    wl::test::TestWorld w;
};

TEST_F(ScreenFade, DrawsTheMaterialColourAfterEachFrame) {
    ScreenFadeControl* fade = AddControl("Fade");
    EXPECT_TRUE(ScreenFadeControl::DrawnOverlays().empty()) << "nothing drawn before a frame";
    w.Frames(1);
    EXPECT_EQ(ScreenFadeControl::DrawnOverlays(), (std::vector<wl::Color>{{0, 0, 0, 0.5f}}));
    // The material only supplies the starting colour. Later changes to the component must show in
    // the next frame without the material being read again.
    fade->color.a = 1; // what a fade animation does
    w.Frames(1);
    EXPECT_EQ(ScreenFadeControl::DrawnOverlays(), (std::vector<wl::Color>{{0, 0, 0, 1}}));
    fade->gameObject().SetActive(false);
    w.Frames(1);
    // The list covers just the last frame, so a control that is switched off leaves nothing behind
    // in it.
    EXPECT_TRUE(ScreenFadeControl::DrawnOverlays().empty());
}

TEST_F(ScreenFade, NoMaterialDrawsNothingAndABrokenOneIsReported) {
    AddControl("");
    AddControl("Broken");
    AddControl("Missing");
    // Both errors are expected before any frame has run, since the material is loaded when the
    // object becomes active.
    EXPECT_TRUE(w.ErrorContains("Broken.json"));
    EXPECT_TRUE(w.ErrorContains("Missing.json"));
    w.Frames(1);
    // Three controls, two overlays: the one without a material name is skipped, while a name that
    // fails to load still draws.
    EXPECT_EQ(ScreenFadeControl::DrawnOverlays().size(), 2u) << "the named ones still draw";
}
