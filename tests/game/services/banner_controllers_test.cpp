// The standard and medium-rectangle banner controllers and the ad-loading overlay.
#include "ServicesFixture.h"

#include "game/services/adLoadingCanvas.h"

using namespace wardlark;
using namespace wardlark::test;

namespace {

class BannerTest : public ServicesTest {
protected:
    BannerAdController* MakeBanner() {
        return w.Object("Banner")->AddComponent<BannerAdController>();
    }
};

// One set of raised flags and the position they must lead to. An empty expected means that no
// banner may be made at all. The order inside raised has no effect, since each entry only sets its
// own flag on the controller.
struct FlagCase {
    const char* name;
    std::vector<BannerAnchor> raised;
    std::optional<wl::AdPosition> expected;
};
// Names the case in test lists and failure messages.
void PrintTo(const FlagCase& c, std::ostream* out) {
    *out << c.name;
}

class BannerFlagPriority : public BannerTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(BannerFlagPriority, TheFirstRaisedFlagInPriorityOrderPlacesTheBanner) {
    Install();
    BannerAdController* banner = MakeBanner();
    // Each pass ORs into all six flags, so a flag raised by an earlier entry stays up. With plain
    // assignment only the last anchor in the list would remain set and no two flags would ever
    // compete.
    for (BannerAnchor a : GetParam().raised) {
        banner->TopCenter |= a == BannerAnchor::TopCenter;
        banner->TopLeft |= a == BannerAnchor::TopLeft;
        banner->TopRight |= a == BannerAnchor::TopRight;
        banner->BottomCenter |= a == BannerAnchor::BottomCenter;
        banner->BottomLeft |= a == BannerAnchor::BottomLeft;
        banner->BottomRight |= a == BannerAnchor::BottomRight;
    }
    banner->RequestBanner();
    // The case without flags has to leave here, because the checks below dereference both expected
    // and the view.
    if (!GetParam().expected) {
        EXPECT_FALSE(banner->bannerView);
        EXPECT_FALSE(banner->ShowingBanner);
        return;
    }
    ASSERT_TRUE(banner->bannerView);
    EXPECT_EQ(banner->bannerView->Position(), *GetParam().expected);
    EXPECT_TRUE(banner->ShowingBanner);
}

// The pairs pin part of the priority order: TopCenter before BottomCenter before TopLeft, and
// TopRight before BottomLeft before BottomRight. Three of them list the losing flag first. The
// lambda turns each case name into a test name, so a new case needs a unique name made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Flags, BannerFlagPriority,
    ::testing::Values(FlagCase{"BottomCenterBeatsTopLeft",
                               {BannerAnchor::BottomCenter, BannerAnchor::TopLeft},
                               wl::AdPosition::Bottom},
                      FlagCase{"TopCenterBeatsBottomCenter",
                               {BannerAnchor::BottomCenter, BannerAnchor::TopCenter},
                               wl::AdPosition::Top},
                      FlagCase{"TopRightBeatsBottomLeft",
                               {BannerAnchor::BottomLeft, BannerAnchor::TopRight},
                               wl::AdPosition::TopRight},
                      FlagCase{"BottomLeftBeatsBottomRight",
                               {BannerAnchor::BottomRight, BannerAnchor::BottomLeft},
                               wl::AdPosition::BottomLeft},
                      FlagCase{"NoFlagNoBanner", {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BannerTest, ALoadedBannerShowsAndARepeatedShowReusesTheView) {
    Install();
    BannerAdController* banner = MakeBanner();
    banner->TopCenter = true;
    banner->ShowBanner();
    banner->ShowBanner(); // a request is in flight: nothing more
    EXPECT_EQ(services->LocalAds().BannerViewsCreated(), 1);
    Frames(2);
    ASSERT_TRUE(banner->bannerView);
    EXPECT_TRUE(banner->bannerView->IsShowing());
    // Hiding keeps the loaded view, which is why the next show can display it at once, with no
    // frame run and the creation count still at 1.
    banner->HideBanner();
    EXPECT_FALSE(banner->bannerView->IsShowing());
    banner->ShowBanner();
    EXPECT_TRUE(banner->bannerView->IsShowing());
    EXPECT_EQ(services->LocalAds().BannerViewsCreated(), 1);
}

TEST_F(BannerTest, AFailedBannerIsForgottenSoTheNextShowRequestsANewOne) {
    wl::ServiceSettings settings = QuickSettings();
    settings.bannerLoad = "no-fill";
    Install(settings);
    BannerAdController* banner = MakeBanner();
    banner->BottomCenter = true;
    banner->ShowBanner();
    Frames(2);
    EXPECT_FALSE(banner->ShowingBanner);
    EXPECT_FALSE(banner->bannerView);
    EXPECT_EQ(services->LocalAds().LiveBannerViews(), 0);
    // The failed load cleared both the view and ShowingBanner, so this call is not taken for a
    // repeated show and creates the second view.
    banner->ShowBanner();
    EXPECT_EQ(services->LocalAds().BannerViewsCreated(), 2);
    EXPECT_TRUE(banner->ShowingBanner);
}

TEST_F(BannerTest, DestroyBannerWhileNotShowingLeavesTheViewInPlace) {
    Install();
    BannerAdController* banner = MakeBanner();
    banner->TopLeft = true;
    banner->RequestBanner();
    Frames(2);
    // ShowingBanner is changed by hand to reach a state with a view but no showing flag.
    // DestroyBanner goes by the flag and not by the view, so the first call leaves the view alone
    // and the second, with the flag up again, removes it.
    banner->ShowingBanner = false;
    banner->DestroyBanner();
    ASSERT_TRUE(banner->bannerView);
    EXPECT_FALSE(banner->bannerView->IsDestroyed());

    banner->ShowingBanner = true;
    banner->DestroyBanner();
    EXPECT_FALSE(banner->bannerView);
    EXPECT_FALSE(banner->ShowingBanner);
    EXPECT_EQ(services->LocalAds().LiveBannerViews(), 0);
}

TEST_F(BannerTest, ANewRequestDestroysTheOldView) {
    Install();
    BannerAdController* banner = MakeBanner();
    banner->TopCenter = true;
    banner->RequestBanner();
    // No frame has run, so the first view is replaced while its load is still pending. Two views
    // were created and one is left alive.
    banner->RequestBanner();
    EXPECT_EQ(services->LocalAds().BannerViewsCreated(), 2);
    EXPECT_EQ(services->LocalAds().LiveBannerViews(), 1);
}

class CustomBannerTest : public ServicesTest {
protected:
    CustomBannerAdController* MakeCustom() {
        return w.Object("CustomBanner")->AddComponent<CustomBannerAdController>();
    }
};

TEST_F(CustomBannerTest, AShownMediumRectangleSitsBottomLeftAndShows) {
    Install();
    CustomBannerAdController* custom = MakeCustom();
    custom->ShowNativeBanner();
    // canShowBanner means that a banner is wanted: ShowNativeBanner raises it, and it is down
    // again once the loaded view is on screen.
    EXPECT_TRUE(custom->canShowBanner);
    Frames(2);
    ASSERT_TRUE(custom->customBannerView);
    EXPECT_EQ(custom->customBannerView->Position(), wl::AdPosition::BottomLeft);
    EXPECT_TRUE(custom->customBannerView->IsShowing());
    EXPECT_FALSE(custom->canShowBanner);
    EXPECT_EQ(services->Overlays()->CountShown(wl::OverlayKind::MediumRectangle), 1);
}

TEST_F(CustomBannerTest, ABannerLoadedAfterDestroyNativeBannerIsDestroyedNotShown) {
    Install();
    CustomBannerAdController* custom = MakeCustom();
    custom->ShowNativeBanner();
    custom->DestroyNativeBanner(); // canShowBanner is clear now
    EXPECT_TRUE(w.Logged("Destroy Custom Banner"));
    custom->RequestNativeBanner(); // a view loading while nobody wants it
    // A weak pointer lets the test see that the last owner let go of the view. A shared copy here
    // would keep the view alive, and expired() could not become true.
    std::weak_ptr<wl::BannerView> fresh = custom->customBannerView;
    Frames(2);
    EXPECT_FALSE(custom->customBannerView);
    EXPECT_TRUE(fresh.expired());
    EXPECT_EQ(services->LocalAds().LiveBannerViews(), 0);
    EXPECT_EQ(services->Overlays()->Visible().size(), 0u);
}

// The first request and five retries make the six tries of the log line. The delays double from 2
// s: 2 + 4 + 8 + 16 + 32 = 62 s, so the two minutes watched below also leave almost a minute in
// which a seventh try would show up.
TEST_F(CustomBannerTest, FailedLoadsRetryAfterGrowingDelaysAndGiveUpAtTheCap) {
    wl::ServiceSettings settings = QuickSettings();
    settings.mediumRectangleLoad = "error";
    Install(settings);
    CustomBannerAdController* custom = MakeCustom();
    custom->ShowNativeBanner();
    Frames(2);
    EXPECT_EQ(services->LocalAds().BannerViewsCreated(), 1); // no retry at once
    // The real time of every further request, over two minutes.
    std::vector<double> requests;
    for (int frame = 0; frame < 120 * 60; ++frame) {
        // Comparing the count around a single frame ties each new request to the real time of that
        // frame, which is precise enough for the 0.1 s tolerance.
        const int before = services->LocalAds().BannerViewsCreated();
        Frames(1);
        if (services->LocalAds().BannerViewsCreated() > before)
            requests.push_back(w->time().realtime);
    }
    ASSERT_EQ(requests.size(), 5u); // then it gives up
    // The gap before request i is 2 * 2^i seconds: 4 for i = 1 and 32 for i = 4. The first retry
    // has no earlier entry to subtract, so it is checked by itself against the start of the
    // world's clock; the two frames already run fit in the tolerance.
    for (std::size_t i = 1; i < requests.size(); ++i)
        EXPECT_NEAR(requests[i] - requests[i - 1], 2.0 * (1 << i), 0.1) << i;
    EXPECT_NEAR(requests[0], 2.0, 0.1);
    EXPECT_TRUE(
        w.Logged("Custom banner: no banner after 6 tries; trying again on the next request"));
    // Each retry replaces the view before it, and the one from the last failed try stays in place
    // after giving up.
    EXPECT_EQ(services->LocalAds().LiveBannerViews(), 1);
}

TEST_F(CustomBannerTest, NoRetryOnceTheBannerIsNoLongerWanted) {
    wl::ServiceSettings settings = QuickSettings();
    settings.mediumRectangleLoad = "no-fill";
    Install(settings);
    CustomBannerAdController* custom = MakeCustom();
    custom->ShowNativeBanner();
    Frames(2);
    // Two frames are far less than the first 2 s delay, so the retry is still waiting when the
    // banner is given up. The 10 s that follow would cover it.
    custom->DestroyNativeBanner();
    Seconds(10);
    EXPECT_EQ(services->LocalAds().BannerViewsCreated(), 1);
}

class LoadingOverlay : public ::testing::Test {
protected:
    wl::test::TestWorld w;
};

TEST_F(LoadingOverlay, HidesThreeRealSecondsAfterTheLastEnablingEvenWhileTimeIsPaused) {
    // With the time scale at 0 only real time moves on, so a wait counted in scaled time would
    // never end and the last check would fail.
    w->time().timeScale = 0;
    wl::GameObject* overlay = w.Object("AdLoadingCanvas");
    overlay->AddComponent<adLoadingCanvas>();
    w.Frames(60); // 1 s
    overlay->SetActive(false);
    overlay->SetActive(true); // the wait starts over
    // At 60 frames a second this is 230 frames after the first enabling, past the 180 that make 3
    // s, but only 170 after the second. The overlay is therefore still up only if the wait
    // restarted; 12 more frames make 182 and end it.
    w.Frames(170);
    EXPECT_TRUE(overlay->activeSelf());
    w.Frames(12);
    EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(LoadingOverlay, ComponentReEnabledAlsoStartsTheWaitOver) {
    wl::GameObject* overlay = w.Object("AdLoadingCanvas");
    auto* loading = overlay->AddComponent<adLoadingCanvas>();
    w.Frames(120);
    // The game object stays active here and only the component is switched, so the restart has to
    // come from the component's own enabling. Without it the overlay would be gone by frame 180,
    // well before the 290 reached at the first check.
    loading->SetEnabled(false);
    loading->SetEnabled(true);
    w.Frames(170);
    EXPECT_TRUE(overlay->activeSelf());
    w.Frames(12);
    EXPECT_FALSE(overlay->activeSelf());
}

} // namespace
