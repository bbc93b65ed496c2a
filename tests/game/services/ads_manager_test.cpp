// The ads manager: the remote switch, the rewarded payment, the first banner,
// banner positions, app-open ads on return and the SDK's start-up.
#include "ServicesFixture.h"

#include "engine/platform/DeviceSettings.h"
#include "engine/platform/Preferences.h"
#include "game/core/PrefsKeys.h"
#include "game/services/adLoadingCanvas.h"

using namespace wardlark;
using namespace wardlark::test;

namespace {

// Drives the ads manager against local services that answer one frame after a request, and checks
// what reached the screen or the stored coins. Most tests install the services, create the manager
// and run a few frames so that its start-up can finish; only then do they ask for ads. Tests that
// leave out the services or the manager cover the answers given without them. Overlay counts,
// request counters and banner views are compared separately, since a request can be counted
// without an ad being shown.
class AdsManagerTest : public ServicesTest {};

TEST_F(AdsManagerTest, CreationLinksTheControllersAndSetsTheDisplay) {
    Install();
    AdsManager* ads = MakeAds(BannerAnchor::BottomRight);
    EXPECT_EQ(AdsManager::instance.get(), ads);
    ASSERT_TRUE(ads->bannerController);
    ASSERT_TRUE(ads->appOpenController);
    // The anchor chosen before activation becomes one raised flag on the banner controller, and
    // the others stay down.
    EXPECT_TRUE(Banner(ads)->BottomRight);
    EXPECT_FALSE(Banner(ads)->TopCenter);
    EXPECT_TRUE(wl::DeviceSettings::ScreenNeverSleeps());
    EXPECT_EQ(wl::DeviceSettings::TargetFrameRate(), 60);
}

TEST_F(AdsManagerTest, RemoteAdsEnableFalseStopsInterstitialsAndBannersButNotRewardedOrAppOpen) {
    Install();
    // Must follow Install, because the values file is handed to the installed services, and must
    // come before the component that fetches it.
    RemoteValues(R"({"AdsEnable": false})");
    w.Object("Services")->AddComponent<RemoteConfigManager>();
    AdsManager* ads = MakeAds();
    Frames(2);
    // The fetch runs on a worker thread, so running frames alone does not guarantee that it has
    // ended. Without this wait the switch could still be read as true.
    ASSERT_TRUE(services->LocalRemote().WaitIdle());
    ASSERT_FALSE(RemoteConfigManager::IsAdsEnable);

    ads->ShowInterstitialAd();
    ads->ShowNativeBanner();
    Seconds(4); // past the first banner's time
    ads->ShowBannerAd();
    ads->ShowRewardedAd();
    ads->OnAppStateChanged(wl::AppState::Foreground);
    Frames(3);

    const wl::AdOverlays& shown = *services->Overlays();
    // With the switch off the request is turned away before it is counted. With ads enabled, the
    // next test counts two requests although only one ad is shown.
    EXPECT_EQ(ads->interstitialRequests, 0);
    EXPECT_EQ(shown.CountShown(wl::OverlayKind::Interstitial), 0);
    EXPECT_EQ(services->LocalAds().BannerViewsCreated(), 0);
    EXPECT_FALSE(services->LocalWrapper().MediumRectangleShowing());
    EXPECT_EQ(shown.CountShown(wl::OverlayKind::RewardedVideo), 1);
    EXPECT_EQ(services->LocalAds().AppOpenLoadsRequested(), 1);
}

TEST_F(AdsManagerTest, WithAdsEnabledEveryKindIsShown) {
    Install();
    AdsManager* ads = MakeAds();
    Frames(2);
    ads->ShowInterstitialAd();
    ads->ShowInterstitialAd(); // one full-screen ad at a time
    ads->ShowNativeBanner();
    // Passes the 3 s delay of the first banner and leaves time for its load to be answered.
    Seconds(3.5);
    const wl::AdOverlays& shown = *services->Overlays();
    EXPECT_EQ(ads->interstitialRequests, 2);
    EXPECT_EQ(shown.CountShown(wl::OverlayKind::Interstitial), 1);
    EXPECT_EQ(shown.CountShown(wl::OverlayKind::Banner), 1);
    EXPECT_TRUE(services->LocalWrapper().MediumRectangleShowing());
}

// One way a rewarded video can end: the answer given to the local services and whether coins must
// be stored for it.
struct RewardCase {
    const char* name;
    const char* answer;
    bool coinsStored;
};
// Names the case in test lists and failure messages.
void PrintTo(const RewardCase& c, std::ostream* out) {
    *out << c.name;
}

// Runs the same payment test once for each RewardCase, with a new world and new services each
// time.
class RewardedPayment : public ServicesTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardedPayment, OnlyACompletedVideoPaysTwoHundredCoins) {
    wl::ServiceSettings settings = QuickSettings();
    settings.rewardedAutoAnswer = GetParam().answer;
    // The video lasts 2 s and the test waits 3 s, so it has closed and its answer has arrived
    // before the checks.
    settings.rewardedVideoSeconds = 2;
    Install(settings);
    AdsManager* ads = MakeAds();
    Frames(2);
    ads->ShowRewardedAd();
    Seconds(3);
    EXPECT_EQ(services->Overlays()->CountShown(wl::OverlayKind::RewardedVideo), 1);
    EXPECT_FALSE(services->Overlays()->ModalOpen()); // the video has closed
    // An unpaid video must not even create the key. Reading the coins with a default of 0 could
    // not tell a missing key from a stored 0.
    EXPECT_EQ(wl::Preferences::Instance().HasKey(PrefsKeys::Coins), GetParam().coinsStored);
    EXPECT_EQ(wl::Preferences::Instance().GetInt(PrefsKeys::Coins, 0),
              GetParam().coinsStored ? 200 : 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, RewardedPayment,
                         ::testing::Values(RewardCase{"Completed", "complete", true},
                                           RewardCase{"ClosedEarly", "close-early", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsManagerTest, EachCompletedVideoAddsTwoHundredToTheStoredCoins) {
    // Starts from 50 to show that the payment adds to the stored coins: 50 + 200 + 0 + 200 = 450.
    wl::Preferences::Instance().SetInt(PrefsKeys::Coins, 50);
    AdsManager* ads = MakeAds();
    ads->OnCompleteReward(true);
    ads->OnCompleteReward(false);
    ads->OnCompleteReward(true);
    EXPECT_EQ(wl::Preferences::Instance().GetInt(PrefsKeys::Coins), 450);
    EXPECT_FALSE(wl::Preferences::Instance().IsDirty()); // saved at once
}

TEST_F(AdsManagerTest, ARewardedVideoClosedByHandBeforeItsEndIsNotEarned) {
    wl::ServiceSettings settings = QuickSettings();
    // Keeps the video open until a tap closes it, so the test decides when it ends.
    settings.autoAnswer = false;
    Install(settings);
    MakeAds();
    Frames(2);
    std::vector<bool> answers;
    RequestRewardedVideo([&](bool earned) { answers.push_back(earned); });
    Frames(2);
    wl::AdOverlays& overlays = *services->Overlays();
    ASSERT_TRUE(overlays.ModalOpen());
    EXPECT_TRUE(overlays.Tap({100, 100})); // outside the close button: taken, nothing closes
    EXPECT_TRUE(answers.empty());
    const wl::OverlayButton close = wl::AdOverlays::CloseButton();
    // A point 10 units inside the button's corner. The answer arrives during the tap itself, with
    // no frame run before the check.
    EXPECT_TRUE(overlays.Tap({close.rect.x + 10, close.rect.y + 10}));
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(overlays.ModalOpen());
}

TEST_F(AdsManagerTest, WithoutAdServicesARewardedVideoAnswersAtOnceByTheSwitch) {
    std::vector<bool> answers;
    // The same request is made in three situations, and the answers are collected in order: no
    // manager gives false, a manager without services gives true, and its switch turned off gives
    // false.
    RequestRewardedVideo([&](bool earned) { answers.push_back(earned); }); // no manager
    AdsManager* ads = MakeAds();
    EXPECT_TRUE(ads->IsRewardedVideoAvailable());
    RequestRewardedVideo([&](bool earned) { answers.push_back(earned); }); // no services
    ads->rewardedVideoAvailable = false;
    EXPECT_FALSE(ads->IsRewardedVideoAvailable());
    RequestRewardedVideo([&](bool earned) { answers.push_back(earned); });
    EXPECT_EQ(answers, (std::vector<bool>{false, true, false}));
    // The first request had no manager to count it. The refused third one is counted like the
    // second.
    EXPECT_EQ(ads->rewardedVideoRequests, 2);
}

TEST_F(AdsManagerTest, ARewardedVideoIsAvailableOnlyWhenTheWrapperHasOne) {
    wl::ServiceSettings settings = QuickSettings();
    settings.rewarded = "no-fill";
    Install(settings);
    AdsManager* ads = MakeAds();
    EXPECT_FALSE(ads->IsRewardedVideoAvailable()); // the wrapper starts on the first frame
    Frames(1);
    EXPECT_FALSE(ads->IsRewardedVideoAvailable()); // no fill
    std::vector<bool> answers;
    ads->ShowRewardedVideo([&](bool earned) { answers.push_back(earned); });
    // Even a video that cannot be filled must answer its caller, and the answer comes by callback
    // after a frame.
    Frames(2);
    EXPECT_EQ(answers, std::vector<bool>{false});
}

TEST_F(AdsManagerTest, TheFirstBannerComesThreeScaledSecondsAfterTheFirstFrame) {
    Install();
    // At half speed 5.8 s of frames make 2.9 scaled seconds, and 6.2 s make 3.1. The banner must
    // appear between the two, which a timer on real time would miss.
    w->time().timeScale = 0.5f;
    AdsManager* ads = MakeAds();
    Seconds(5.8); // 2.9 scaled seconds
    EXPECT_EQ(services->LocalAds().BannerViewsCreated(), 0);
    Seconds(0.4);
    EXPECT_EQ(services->LocalAds().BannerViewsCreated(), 1);
    ASSERT_TRUE(Banner(ads)->bannerView);
    EXPECT_EQ(Banner(ads)->bannerView->Position(), wl::AdPosition::Top);
    // The view exists as soon as the timer ends, but it shows only after its load has been
    // answered a frame later.
    Frames(2);
    EXPECT_TRUE(Banner(ads)->bannerView->IsShowing());
}

TEST_F(AdsManagerTest, ResetBannerPositionBeforeAnyBannerOnlyRaisesAFlag) {
    Install();
    AdsManager* ads = MakeAds(BannerAnchor::BottomLeft);
    ads->ResetBannerPosition(BannerAnchor::TopRight);
    // The new flag is added and the old one stays up, so the banner's position depends on which
    // flag the controller looks at first.
    EXPECT_TRUE(Banner(ads)->BottomLeft);
    EXPECT_TRUE(Banner(ads)->TopRight);
    EXPECT_FALSE(Banner(ads)->bannerView);
    Seconds(3.2);
    ASSERT_TRUE(Banner(ads)->bannerView);
    // TopRight comes before BottomLeft in the controller's priority.
    EXPECT_EQ(Banner(ads)->bannerView->Position(), wl::AdPosition::TopRight);

    // With a view in place the call moves it directly, and no frame is needed before the check.
    ads->ResetBannerPosition(BannerAnchor::BottomCenter);
    EXPECT_EQ(Banner(ads)->bannerView->Position(), wl::AdPosition::Bottom); // moved at once
}

TEST_F(AdsManagerTest, AppOpenAdsFollowTheReturnToTheForegroundUntilDestroyed) {
    Install();
    AdsManager* ads = MakeAds();
    Frames(3); // the SDK has started and the manager listens
    EXPECT_EQ(services->LocalAds().AppStateSubscribers(), 1);
    services->LocalAds().NotifyAppState(wl::AppState::Background);
    EXPECT_EQ(services->LocalAds().AppOpenLoadsRequested(), 0);
    // The first return finds no ad loaded and only starts a load. The ad is shown on the next
    // return, after the frames that let the load finish.
    services->LocalAds().NotifyAppState(wl::AppState::Foreground); // the first load
    Frames(2);
    EXPECT_EQ(services->LocalAds().AppOpenLoadsRequested(), 1);
    EXPECT_TRUE(w.Logged("Loading the app open ad."));
    services->LocalAds().NotifyAppState(wl::AppState::Foreground); // shows it
    EXPECT_EQ(services->Overlays()->CountShown(wl::OverlayKind::AppOpen), 1);

    ads->DestroyAppOpenAd();
    // Destroying the ad also ends the subscription, so later returns to the foreground no longer
    // reach the manager.
    EXPECT_EQ(services->LocalAds().AppStateSubscribers(), 0);
}

TEST_F(AdsManagerTest, AFailedSdkStartIsLoggedAndTheRestOfTheStartUpGoesOn) {
    wl::ServiceSettings settings = QuickSettings();
    settings.adsInitializationFails = true;
    Install(settings);
    MakeAds();
    Frames(2);
    EXPECT_TRUE(w.ErrorContains("The ads SDK could not be initialised"));
    // The wrapper starts even though the SDK failed, but listening for app state depends on the
    // SDK, so there is no subscriber.
    EXPECT_TRUE(services->LocalWrapper().Initialized());
    EXPECT_EQ(services->LocalAds().AppStateSubscribers(), 0);
    Seconds(3.2);
    EXPECT_EQ(services->LocalAds().BannerViewsCreated(), 1); // the first banner still comes
}

TEST_F(AdsManagerTest, AnInterstitialShowsTheLoadingOverlay) {
    Install();
    AdsManager* ads = MakeAds();
    // Created inactive under the manager's object, so the active state checked below can only come
    // from the interstitial request.
    wl::GameObject* overlay = w.InactiveObject("AdLoadingCanvas", &ads->gameObject());
    overlay->AddComponent<adLoadingCanvas>();
    Frames(2);
    ads->ShowInterstitialAd();
    EXPECT_TRUE(overlay->activeSelf());
    // The overlay takes itself away: nothing in the test closes it, and it must be gone after 3.1
    // s.
    Seconds(3.1);
    EXPECT_FALSE(overlay->activeSelf());
}

} // namespace
