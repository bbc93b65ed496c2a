/*
 * Runs app-open ads as a cycle: an ad is loaded, gets its handlers, waits for a show request, and
 * is replaced by a fresh load once it closes or fails to open. A show request that finds no usable
 * ad starts a load instead, and the new ad is not shown on arrival but waits for the next request.
 */
#include "game/services/AppOpenAdManager.h"

#include "engine/core/Log.h"
#include "engine/core/ComponentFields.h"
#include "engine/platform/Services.h"

namespace wardlark {

WL_COMPONENT(AppOpenAdManager, 0) {
    t.Field("APP_OpenUnitID", &AppOpenAdManager::APP_OpenUnitID);
    t.Field("TestAds", &AppOpenAdManager::TestAds);
    t.Op("ShowAppOpenAd", &AppOpenAdManager::ShowAppOpenAd);
    t.Op("LoadAd", &AppOpenAdManager::LoadAd);
}

void AppOpenAdManager::ShowAppOpenAd() {
    if (ad && ad->CanShowAd())
        ad->Show(); // its handlers were attached when it loaded
    else
        LoadAd();
}

void AppOpenAdManager::LoadAd() {
    wl::AdSdk* ads = wl::Services::Ads();
    if (!ads || loading_) return;
    const std::string unit = TestAds ? wl::Services::Settings().testAppOpenUnitId : APP_OpenUnitID;
    // The old ad goes before the new one is asked for, so `ad` is empty while the load is under
    // way.
    if (ad) {
        ad->Destroy();
        ad.reset();
    }
    wl::Log::Info("Loading the app open ad.");
    // Set before the request, so that a callback answering at once can clear it; set afterwards,
    // it would stay true and block every later load.
    loading_ = true;
    const wl::Ref<AppOpenAdManager> self(this);
    ads->LoadAppOpenAd(
        unit, wl::AdRequest{},
        [self](std::shared_ptr<wl::AppOpenAd> loaded, std::optional<wl::AdError> error) {
            AppOpenAdManager* m = self.get();
            if (!m) {
                // With the controller gone nobody would own the new ad, so it is destroyed here.
                if (loaded) loaded->Destroy();
                return;
            }
            m->loading_ = false;
            // A failure is not retried here; the next ShowAppOpenAd finds no ad and loads again.
            if (!loaded || error) {
                wl::Log::Error("app open ad failed to load an ad with error : " +
                               (error ? error->message : std::string()));
                return;
            }
            wl::Log::Info("App open ad loaded with response : " + loaded->ResponseDescription());
            if (m->ad && m->ad != loaded) m->ad->Destroy();
            m->ad = loaded;
            m->RegisterEventHandlers(loaded);
        });
}

void AppOpenAdManager::RegisterEventHandlers(const std::shared_ptr<wl::AppOpenAd>& target) {
    // The handlers capture the controller and not `target`: an ad whose own handlers held a shared
    // pointer to it would never be freed.
    const wl::Ref<AppOpenAdManager> self(this);
    target->onAdFullScreenContentClosed = [self] {
        wl::Log::Info("App open ad full screen content closed.");
        if (AppOpenAdManager* m = self.get()) m->LoadAd();
    };
    target->onAdFullScreenContentFailed = [self](const wl::AdError& error) {
        wl::Log::Error("App open ad failed to open full screen content with error : " +
                       error.message);
        if (AppOpenAdManager* m = self.get()) m->LoadAd();
    };
}

void AppOpenAdManager::OnDestroy() {
    if (ad) ad->Destroy();
    ad.reset();
}

} // namespace wardlark
