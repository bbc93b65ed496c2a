// The app-open ad: loading, showing on return, and one load per close.
#include "ServicesFixture.h"

using namespace wardlark;
using namespace wardlark::test;

namespace {

class AppOpenTest : public ServicesTest {
protected:
    AppOpenAdManager* MakeAppOpen() {
        return w.Object("AppOpen")->AddComponent<AppOpenAdManager>();
    }
    wl::LocalAdSdk& Sdk() { return services->LocalAds(); }
};

// With no ad held, the first call can only start a load. The two frames let that load finish, so
// the second call has an ad to show. The load count is still 1 after the show because the next
// request waits for the close.
TEST_F(AppOpenTest, TheFirstReturnLoadsAndTheNextShows) {
    Install();
    AppOpenAdManager* appOpen = MakeAppOpen();
    appOpen->ShowAppOpenAd();
    EXPECT_TRUE(w.Logged("Loading the app open ad."));
    Frames(2);
    ASSERT_TRUE(appOpen->ad);
    EXPECT_TRUE(w.Logged(
        "App open ad loaded with response : local test ad network, app-open format, 1 response"));
    appOpen->ShowAppOpenAd();
    EXPECT_EQ(services->Overlays()->CountShown(wl::OverlayKind::AppOpen), 1);
    EXPECT_EQ(Sdk().AppOpenLoadsRequested(), 1);
}

TEST_F(AppOpenTest, ACloseLoadsOnceAndTheClosedAdIsDestroyed) {
    Install();
    AppOpenAdManager* appOpen = MakeAppOpen();
    appOpen->LoadAd();
    Frames(2);
    appOpen->ShowAppOpenAd();
    Seconds(2.5); // closed by the automatic answer
    EXPECT_TRUE(w.Logged("App open ad full screen content closed."));
    // LoadAd above made one request and the close made the other; a close handled twice would give
    // 3.
    EXPECT_EQ(Sdk().AppOpenLoadsRequested(), 2);
    Frames(2);
    // The reloaded ad is the only live one; had the closed ad been kept, this would be 2.
    EXPECT_EQ(Sdk().LiveAppOpenAds(), 1);
    ASSERT_TRUE(appOpen->ad);
    EXPECT_TRUE(appOpen->ad->CanShowAd());
}

// No frame runs between the three calls, so the first load is still pending during the other two.
// ShowAppOpenAd belongs in the check because, with no ad held, it asks for a load too.
TEST_F(AppOpenTest, ALoadWhileOneIsInFlightIsIgnored) {
    Install();
    AppOpenAdManager* appOpen = MakeAppOpen();
    appOpen->LoadAd();
    appOpen->LoadAd();
    appOpen->ShowAppOpenAd();
    EXPECT_EQ(Sdk().AppOpenLoadsRequested(), 1);
    Frames(2);
    EXPECT_EQ(Sdk().LiveAppOpenAds(), 1);
    appOpen->LoadAd(); // a new load replaces the held ad, which is destroyed
    Frames(2);
    EXPECT_EQ(Sdk().AppOpenLoadsRequested(), 2);
    EXPECT_EQ(Sdk().LiveAppOpenAds(), 1);
}

TEST_F(AppOpenTest, FailuresAreLoggedAsErrors) {
    wl::ServiceSettings settings = QuickSettings();
    settings.appOpenLoad = "no-fill";
    Install(settings);
    AppOpenAdManager* appOpen = MakeAppOpen();
    appOpen->LoadAd();
    Frames(2);
    EXPECT_FALSE(appOpen->ad);
    EXPECT_TRUE(w.ErrorContains("app open ad failed to load an ad with error : No fill."));
    EXPECT_FALSE(appOpen->Loading()); // the next return tries again
}

TEST_F(AppOpenTest, AnAdThatFailsToOpenLoadsAnotherOnce) {
    wl::ServiceSettings settings = QuickSettings();
    settings.appOpenShowFails = true;
    Install(settings);
    AppOpenAdManager* appOpen = MakeAppOpen();
    appOpen->LoadAd();
    Frames(2);
    appOpen->ShowAppOpenAd();
    Frames(2);
    EXPECT_TRUE(w.ErrorContains("App open ad failed to open full screen content with error : "
                                "The test ad could not be shown."));
    // LoadAd asked once and the failed show asked once more, with no close involved.
    EXPECT_EQ(Sdk().AppOpenLoadsRequested(), 2);
}

TEST_F(AppOpenTest, NoAppOpenAdOverAnotherFullScreenAd) {
    Install();
    AppOpenAdManager* appOpen = MakeAppOpen();
    // Requested first so that an ad is held by the time ShowAppOpenAd is called; the refusal then
    // comes from the open interstitial and not from a missing ad.
    appOpen->LoadAd();
    services->LocalWrapper().Initialize();
    services->LocalWrapper().ShowInterstitial();
    Frames(2);
    // Without an open modal the app-open ad would have nothing to clash with, so the test stops
    // here instead of checking the wrong situation.
    ASSERT_TRUE(services->Overlays()->ModalOpen());
    appOpen->ShowAppOpenAd();
    Frames(2);
    EXPECT_EQ(services->Overlays()->CountShown(wl::OverlayKind::AppOpen), 0);
    EXPECT_TRUE(w.ErrorContains("Another full-screen ad is showing."));
    EXPECT_EQ(Sdk().AppOpenLoadsRequested(), 2); // a fresh one for the next return
}

} // namespace
