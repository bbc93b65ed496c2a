// The real "MainScene" and "Splash" scenes: the living menu, the rate prompt's
// buttons through the grown-ups' check, the daily reward popup's button, and
// the splash's filling bar.
#include "ShellFixture.h"

#include "engine/platform/Calendar.h"
#include "engine/ui/Button.h"
#include "game/core/PrefsKeys.h"
#include "game/shell/DailyRewards.h"
#include "game/shell/ParentCheck.h"
#include "game/shell/Rate.h"

using namespace wardlark;

namespace {

// Loads the game's own menu and splash scenes and plays them like a child or parent would, by
// clicking buttons found by their path and letting time run. Saved values such as the start count
// or the last quit time must be in the preferences before Load, because the scene acts on them in
// its first frames. The clock is fixed to a Monday at ten, which makes the daily reward
// repeatable, and TearDown gives the real clock back. Results are read from the objects, the
// preferences and the list of opened links.
class MainScene : public ::testing::Test {
protected:
    void SetUp() override {
        test::ResetShellStatics();
        DailyRewards::ResetStatics();
        Rate::alreadyRated = 0;
        wl::LocalDateTime monday;
        monday.year = 2024;
        monday.month = 5;
        monday.day = 6;
        monday.hour = 10;
        wl::Calendar::SetNowForTesting(monday);
    }
    void TearDown() override { wl::Calendar::SetNowForTesting(std::nullopt); }

    // LoadSceneNow returns something that tests true on failure. The frame afterwards lets the new
    // objects start. A failed ASSERT leaves only this helper, not the test that called it.
    void Load(const std::string& scene) {
        ASSERT_FALSE(w->scenes().LoadSceneNow(scene));
        w.Frames(1);
    }
    // A missing path is reported by name and null is returned, which is why Click checks the
    // result again before it asks for the button.
    wl::GameObject* At(const std::string& path) {
        wl::GameObject* object = w->FindPath(path);
        EXPECT_TRUE(object) << path;
        return object;
    }
    void Click(const std::string& path) {
        wl::GameObject* object = At(path);
        ASSERT_TRUE(object);
        object->GetComponent<wl::Button>()->Click();
    }

    wl::test::TestWorld w;
};

} // namespace

TEST_F(MainScene, TheMenuLives) {
    Load("MainScene");
    EXPECT_TRUE(w.Errors().empty()) << w.Errors().front();
    wl::Transform& cloud = At("Sky/Cloud1")->transform();
    wl::Transform& rays = At("Sky/SunRays")->transform();
    wl::Transform& play = At("MainMenu/PlayButton")->transform();
    // Copies, not references: the transforms above keep changing while the scene runs, and the
    // start values are needed for comparison.
    const wl::Vec3 cloudAt = cloud.localPosition;
    const float raysAt = rays.localRotation;
    w.Seconds(0.8);
    EXPECT_GT(play.localScale.x, 1.03f) << "the play button breathes in";
    w.Seconds(2.2);
    EXPECT_GT(cloud.localPosition.x - cloudAt.x, 10) << "the cloud drifts";
    // The absolute value accepts a turn in either direction.
    EXPECT_GT(std::abs(rays.localRotation - raysAt), 5) << "the sun turns";
    EXPECT_FALSE(At("DailyReward")->GetComponent<wl::Image>()->enabled())
        << "no reward on the first run: the popup's shade lets taps through";
}

TEST_F(MainScene, FiveStarsThroughTheGrownUpsCheckOpenTheStorePageOnce) {
    // Six earlier starts make the rate prompt appear as the scene loads; set after Load, the
    // number would come too late.
    wl::Preferences::Instance().SetInt(PrefsKeys::AppStartedNumber, 6);
    Load("MainScene");
    ASSERT_TRUE(At("PopUps/PopUpRate")->activeSelf());
    w.Seconds(0.5);
    Click("StarsHolder/StarBG5");
    ParentCheck* check = ParentCheck::InScene();
    ASSERT_TRUE(check && check->Asking());
    EXPECT_TRUE(At("ParentCheck/Panel")->activeInHierarchy());
    // The check gives out the digits it expects, so the test presses the matching keys in that
    // order. The last one passes the check and opens the page.
    for (int digit : check->Digits())
        Click("ParentCheck/Panel/Body/Keys/Key" + std::to_string(digit));
    // Comparing the whole list also proves that the page was opened only once.
    EXPECT_EQ(wl::Links::Opened(),
              std::vector<std::string>{"market://details?id=com.Tovrenna.Wardlark"});
    w.Seconds(2);
    EXPECT_FALSE(At("PopUps/PopUpRate")->activeSelf());
    EXPECT_FALSE(At("ParentCheck/Panel")->activeSelf());
    EXPECT_EQ(wl::Preferences::Instance().GetInt(PrefsKeys::AlreadyRated), 1);
    EXPECT_TRUE(w.Errors().empty()) << w.Errors().front();
}

TEST_F(MainScene, TheMainMenuRateButtonCanBeClosedWithoutLeaving) {
    Load("MainScene");
    Click("MainMenu/RateButton");
    EXPECT_TRUE(At("ParentCheck/Panel")->activeInHierarchy());
    Click("ParentCheck/Panel/Body/CloseButton");
    EXPECT_FALSE(At("ParentCheck/Panel")->activeSelf());
    // Closing the check counts as not passing it, so no link may have been opened.
    EXPECT_TRUE(wl::Links::Opened().empty());
}

TEST_F(MainScene, TheDailyRewardGreetsAReturningChild) {
    auto& prefs = wl::Preferences::Instance();
    // The evening before the fixed clock: sixteen hours earlier and on the previous calendar day,
    // so the next reward in the row is due.
    prefs.SetString(PrefsKeys::VremeQuit, "2024-05-05 18:00:00");
    prefs.SetInt(PrefsKeys::LevelReward, 2);
    Load("MainScene");
    EXPECT_TRUE(At("DailyReward")->GetComponent<wl::Animator>()->IsInState("DailyRewardArrival"));
    // The level has already gone from 2 to 3 when the popup arrives, before the reward is
    // collected.
    EXPECT_EQ(prefs.GetInt(PrefsKeys::LevelReward), 3);
    w.Seconds(1);
    Click("DailyReward/AnimationHolder/Body/CollectButton");
    w.Seconds(2);
    EXPECT_EQ(At("CoinsHolder/AnimationHolder/Text")->GetComponent<wl::Text>()->text, "300");
    EXPECT_EQ(prefs.GetString(PrefsKeys::VremeQuit), "2024-05-06 10:00:00");
    EXPECT_FALSE(At("DailyReward")->GetComponent<wl::Image>()->enabled()) << "gone again";
    EXPECT_TRUE(w.Errors().empty()) << w.Errors().front();
}

TEST_F(MainScene, TheSplashBarFillsWhileTheGameLoads) {
    // The splash goes on to MainScene; an empty one keeps that load short and free of menu
    // objects.
    w->scenes().RegisterScene("MainScene", R"({"objects": []})");
    Load("Splash");
    wl::Transform& bar = At("ProgressBar")->transform();
    const float start = bar.localScale.x;
    EXPECT_LT(start, 0.1f);
    w.Seconds(0.5);
    // Halfway through, the bar only has to lie near the middle, between 0.35 and 0.65. At 1.1 s in
    // all it must be exactly full, and as the same reference is read again, the splash must still
    // be loaded then.
    const float half = bar.localScale.x;
    EXPECT_GT(half, 0.35f);
    EXPECT_LT(half, 0.65f);
    w.Seconds(0.6);
    EXPECT_FLOAT_EQ(bar.localScale.x, 1.0f);
}
