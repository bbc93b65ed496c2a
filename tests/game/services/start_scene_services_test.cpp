// The start scene brings the services object and the ads manager with its
// controllers and loading overlay, and they live through every later load.
#include "TestWorld.h"

#include "engine/platform/AppData.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/ServicesHost.h"
#include "engine/scene/SceneManager.h"
#include "game/audio/SoundManager.h"
#include "game/core/GlobalVariables.h"
#include "game/services/AdsManager.h"
#include "game/services/AppOpenAdManager.h"
#include "game/services/AttributionSetup.h"
#include "game/services/BannerAdController.h"
#include "game/services/CustomBannerAdController.h"
#include "game/services/GDPRInitilizationForm.h"
#include "game/services/RemoteConfigManager.h"
#include "game/services/adLoadingCanvas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace wardlark;

namespace {

// Loads the real start scene with a data folder of its own. The ads manager, attribution setup,
// sound switch and ads flag are static, so they are put back to known values before each test;
// otherwise a value left by an earlier test in the same process could decide the result.
class StartSceneServices : public ::testing::Test {
protected:
    StartSceneServices() {
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        dir = std::filesystem::temp_directory_path() /
              ("wardlark-start-services-" + std::to_string(getpid()));
        wl::AppData::SetOverride(dir); // a fresh data folder: the shipped settings only
        GlobalVariables::ResetStatics();
        SoundManager::soundOn = 1;
        AdsManager::instance.reset();
        AttributionSetup::Instance.reset();
        RemoteConfigManager::IsAdsEnable = true;
        wl::Preferences::Open("");
    }
    ~StartSceneServices() override {
        wl::AppData::SetOverride({});
        // The error code overload reports a failed removal instead of throwing, which matters in a
        // destructor, where an exception would end the program.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Runs frame by frame until the scene is active or the given game seconds are used up, so a
    // scene that never comes fails the test instead of hanging it. The assertion leaves only this
    // helper; the calling test carries on after it.
    void RunUntil(const std::string& scene, double seconds) {
        const double end = w->time().time + seconds;
        while (w->scenes().ActiveSceneName() != scene && w->time().time < end)
            w.Frames(1);
        ASSERT_EQ(w->scenes().ActiveSceneName(), scene);
    }

    std::filesystem::path dir;
    wl::test::TestWorld w;
};

TEST_F(StartSceneServices, TheServicesAndTheAdsManagerLiveThroughEveryLoad) {
    ASSERT_FALSE(w->scenes().LoadSceneNow("Start"));
    // The addresses of the manager, the host and the overlay are kept to compare after the later
    // loads. Equal addresses show that the objects lived on, where a mere null check would also
    // accept newly made ones.
    AdsManager* ads = AdsManager::instance.get();
    ASSERT_TRUE(ads);
    auto* host = w->FindFirst<wl::ServicesHost>();
    ASSERT_TRUE(host);
    ASSERT_TRUE(host->Local());
    wl::GameObject& services = host->gameObject();
    EXPECT_TRUE(services.GetComponent<GDPRInitilizationForm>());
    EXPECT_TRUE(services.GetComponent<RemoteConfigManager>());
    EXPECT_TRUE(services.GetComponent<AttributionSetup>());
    EXPECT_TRUE(ads->bannerController);
    EXPECT_TRUE(ads->appOpenController);
    EXPECT_TRUE(ads->GetComponent<CustomBannerAdController>());
    wl::GameObject* loading = w->FindPath("AdsManager/AdLoadingCanvas");
    ASSERT_TRUE(loading);
    EXPECT_TRUE(loading->GetComponent<adLoadingCanvas>());
    EXPECT_FALSE(loading->activeSelf());

    RunUntil("MainScene", 15);
    ASSERT_FALSE(w->scenes().LoadSceneNow("CharacterSelect"));
    w.Seconds(1.5); // past the first banner's 3 seconds
    EXPECT_EQ(AdsManager::instance.get(), ads);
    EXPECT_EQ(w->FindFirst<wl::ServicesHost>(), host);
    EXPECT_EQ(w->FindPath("AdsManager/AdLoadingCanvas"), loading);

    // Three scenes have been loaded by now, yet the consent form and the banner each count once,
    // so the later loads did not start either of them again.
    const wl::AdOverlays& shown = *host->Local()->Overlays();
    EXPECT_EQ(shown.CountShown(wl::OverlayKind::ConsentForm), 1);
    EXPECT_EQ(shown.CountShown(wl::OverlayKind::Banner), 1);
    ASSERT_TRUE(ads->bannerController->bannerView);
    EXPECT_TRUE(ads->bannerController->bannerView->IsShowing());
    // The remote fetch may still be at work, so it has to finish before the ads flag it can change
    // is read.
    EXPECT_TRUE(host->Local()->LocalRemote().WaitIdle());
    EXPECT_TRUE(RemoteConfigManager::IsAdsEnable);
    EXPECT_TRUE(services.GetComponent<AttributionSetup>()->isInit);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(w.Errors().empty()) << w.Errors().front();
}

} // namespace
