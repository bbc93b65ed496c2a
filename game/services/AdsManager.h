#pragma once
// The one ads manager through which the game asks for every advertisement.
// Callers go through `instance` and skip the request when there is none.
//
// It sits on one object with the standard banner controller and the app-open
// controller. Interstitials and both banners are asked for only while the
// remote "AdsEnable" flag is on; rewarded videos and app-open ads always are.
// A completed rewarded video pays 200 "Coins".
#include "engine/core/Component.h"
#include "engine/platform/AdSdk.h"
#include "game/services/BannerAnchor.h"

#include <functional>
#include <string>

namespace wardlark {

class BannerAdController;
class AppOpenAdManager;

class AdsManager : public wl::Component {
public:
    static constexpr int kRewardCoins = 200;
    static constexpr double kFirstBannerSeconds = 3;

    // The manager created last; empty when none exists (or it was destroyed).
    static wl::Ref<AdsManager> instance;

    // ---- designer-set ----
    BannerAnchor bannerPosition = BannerAnchor::TopCenter;
    // Unit identifiers for the controllers; empty ones are taken from the
    // service settings, where identifiers belong.
    std::string BannerID;
    std::string APPOpenID;

    // ---- runtime ----
    wl::Ref<BannerAdController> bannerController;
    wl::Ref<AppOpenAdManager> appOpenController;
    int interstitialRequests = 0; // interstitials asked for while ads were enabled

    static bool AdsEnabled(); // RemoteConfigManager::IsAdsEnable

    void ShowInterstitialAd();
    void ShowRewardedAd();
    void OnCompleteReward(bool completed);
    // A rewarded video for a reward of the caller's own (the automatic potion):
    // `onFinished(earned)` runs when it closes, or with false when none could
    // be shown. Pays no coins. Without ad services (tests, tools) it answers
    // at once with `rewardedVideoAvailable`.
    void ShowRewardedVideo(wl::RewardedCallback onFinished);
    // Whether a rewarded video can be shown now (the caller may offer it).
    bool IsRewardedVideoAvailable() const;
    bool rewardedVideoAvailable = true; // designer-set switch; off: never available
    int rewardedVideoRequests = 0;
    void ShowBannerAd();
    void RemoveBannerAd();
    void ShowNativeBanner();
    void HideNativeBanner();
    void RemoveNativeBannerAd();
    void SetBannerPosition();
    void ResetBannerPosition(BannerAnchor position);
    void OnAppStateChanged(wl::AppState state);
    void DestroyAppOpenAd();

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    wl::Sequence FirstBanner();
    void RaiseFlag(BannerAnchor position);
    void ShowLoadingOverlay();
    int appStateSubscription_ = 0;
};

// Requests an interstitial through the ads manager, when one exists.
void RequestInterstitial();
// Requests a rewarded video through the ads manager; without one, `onFinished`
// runs at once with false.
void RequestRewardedVideo(wl::RewardedCallback onFinished);

} // namespace wardlark
