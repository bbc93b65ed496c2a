#include "game/services/AdsManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace wardlark {

wl::Ref<AdsManager> AdsManager::instance;

WL_COMPONENT(AdsManager, 0) {
    t.Op("ShowInterstitialAd", &AdsManager::ShowInterstitialAd);
}

void AdsManager::OnCreate() {
    instance = this;
}

void AdsManager::ShowInterstitialAd() {
    ++interstitialRequests;
    wl::Log::Infof("AdsManager: interstitial requested ({} so far)", interstitialRequests);
}

void RequestInterstitial() {
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowInterstitialAd();
}

} // namespace wardlark
