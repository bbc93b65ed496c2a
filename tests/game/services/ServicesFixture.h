#pragma once
// A world with the local platform services installed and answering one frame
// after each request, the remote settings at once on their worker thread, and
// the statics the services touch reset to a fresh process's values.
#include "TestWorld.h"

#include "engine/platform/DeviceSettings.h"
#include "engine/platform/LocalServices.h"
#include "engine/platform/Preferences.h"
#include "game/services/AdsManager.h"
#include "game/services/AppOpenAdManager.h"
#include "game/services/AttributionSetup.h"
#include "game/services/BannerAdController.h"
#include "game/services/CustomBannerAdController.h"
#include "game/services/RemoteConfigManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace wardlark::test {

inline wl::ServiceSettings QuickSettings() {
    wl::ServiceSettings s;
    s.callbackDelayFrames = 1;
    s.remoteDelayMilliseconds = 0;
    s.testBannerUnitId = "test-banner";
    s.testAppOpenUnitId = "test-app-open";
    s.attributionAppKey = "0123456789abcdef";
    s.consentTestDeviceId = "0123456789ABCDEF0123456789ABCDEF";
    return s;
}

class ServicesTest : public ::testing::Test {
protected:
    ServicesTest() {
        RemoteConfigManager::IsAdsEnable = true;
        AdsManager::instance.reset();
        AttributionSetup::Instance.reset();
        wl::Preferences::Open("");
        wl::DeviceSettings::Reset();
    }
    ~ServicesTest() override {
        services.reset();
        RemoteConfigManager::IsAdsEnable = true;
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }

    void Install(wl::ServiceSettings settings = QuickSettings()) {
        services = std::make_unique<wl::LocalServices>(std::move(settings));
        services->Install();
    }
    // Frames of the world, each after the services' own turn (as their host does).
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            if (services) services->Pump(w->FrameDelta());
            w.Frames(1);
        }
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

    // An ads manager with its banner and app-open controllers, created now.
    AdsManager* MakeAds(BannerAnchor position = BannerAnchor::TopCenter) {
        wl::GameObject* o = w.InactiveObject("AdsManager");
        auto* ads = o->AddComponent<AdsManager>();
        ads->bannerPosition = position;
        o->AddComponent<BannerAdController>();
        o->AddComponent<AppOpenAdManager>();
        o->SetActive(true);
        return ads;
    }
    BannerAdController* Banner(AdsManager* ads) { return ads->bannerController.get(); }

    // A remote values file with `json` for the next fetch.
    void RemoteValues(const std::string& json) {
        dir = std::filesystem::temp_directory_path() /
              ("wardlark-services-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "remote.json") << json;
        services->LocalRemote().SetValuesFile(dir / "remote.json");
    }

    wl::test::TestWorld w;
    std::unique_ptr<wl::LocalServices> services;
    std::filesystem::path dir;
};

} // namespace wardlark::test
