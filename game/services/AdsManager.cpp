#include "game/services/AdsManager.h"

#include "engine/core/Log.h"

namespace wardlark {

wl::Ref<AdsManager> AdsManager::instance;

WL_COMPONENT(AdsManager, 0) {
    t.Field("rewardedVideoAvailable", &AdsManager::rewardedVideoAvailable);
    t.Op("ShowInterstitialAd", &AdsManager::ShowInterstitialAd);
}

void AdsManager::OnCreate() {
    instance = this;
}

void AdsManager::ShowInterstitialAd() {
    ++interstitialRequests;
    wl::Log::Infof("AdsManager: interstitial requested ({} so far)", interstitialRequests);
}

bool AdsManager::IsRewardedVideoAvailable() const {
    return rewardedVideoAvailable;
}

void AdsManager::ShowRewardedVideo(std::function<void(bool watched)> onFinished) {
    ++rewardedVideoRequests;
    const bool watched = rewardedVideoAvailable;
    wl::Log::Infof("AdsManager: rewarded video requested ({})", watched ? "watched" : "none ready");
    if (onFinished) onFinished(watched);
}

void RequestInterstitial() {
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowInterstitialAd();
}

} // namespace wardlark
