/*
 * Passes each ad request on to one of three places: the banner controller, the app-open
 * controller, or the ads wrapper, which serves interstitials, rewarded videos and the medium
 * rectangle. OnCreate gives both controllers their unit identifiers and the banner its position,
 * and this has to be done before the first banner request, which a sequence started in
 * OnFirstFrame makes. App-open ads are not requested by callers but follow from a subscription to
 * app-state changes, made once the SDK reports that it is initialised. Every service is looked up
 * at the moment of use and may be null, in which case the request does nothing or is answered at
 * once.
 */
#include "game/services/AdsManager.h"

#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/DeviceSettings.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Services.h"
#include "game/core/PrefsKeys.h"
#include "game/services/AppOpenAdManager.h"
#include "game/services/BannerAdController.h"
#include "game/services/RemoteConfigManager.h"
#include "game/services/adLoadingCanvas.h"

#include <exception>

namespace wardlark {

wl::Ref<AdsManager> AdsManager::instance;

WL_COMPONENT(AdsManager, 0) {
    t.Field("bannerPosition", &AdsManager::bannerPosition);
    t.Field("BannerID", &AdsManager::BannerID);
    t.Field("APPOpenID", &AdsManager::APPOpenID);
    t.Field("rewardedVideoAvailable", &AdsManager::rewardedVideoAvailable);
    t.Op("ShowInterstitialAd", &AdsManager::ShowInterstitialAd);
    t.Op("ShowRewardedAd", &AdsManager::ShowRewardedAd);
    t.Op("ShowBannerAd", &AdsManager::ShowBannerAd);
    t.Op("RemoveBannerAd", &AdsManager::RemoveBannerAd);
    t.Op("ShowNativeBanner", &AdsManager::ShowNativeBanner);
    t.Op("HideNativeBanner", &AdsManager::HideNativeBanner);
    t.Op("RemoveNativeBannerAd", &AdsManager::RemoveNativeBannerAd);
    t.Op("SetBannerPosition", &AdsManager::SetBannerPosition);
    t.Op("DestroyAppOpenAd", &AdsManager::DestroyAppOpenAd);
}

// The flag is read at every call, so a change to it counts from the next request on; a banner that
// is already up is not touched by it.
bool AdsManager::AdsEnabled() {
    return RemoteConfigManager::IsAdsEnable;
}

void AdsManager::OnCreate() {
    instance = this;
    const wl::ServiceSettings& settings = wl::Services::Settings();
    bannerController = GetComponent<BannerAdController>();
    appOpenController = GetComponent<AppOpenAdManager>();
    if (BannerAdController* banner = bannerController.get()) {
        // An identifier set on this component wins over the service settings, and whatever the
        // controller held before is overwritten.
        banner->bannerId = BannerID.empty() ? settings.bannerUnitId : BannerID;
        // The service setting can only switch test ads off, not on: TestAds true with useTestAds
        // false gives false, while TestAds false stays false whatever the setting says.
        banner->TestAds = banner->TestAds && settings.useTestAds;
    }
    if (AppOpenAdManager* appOpen = appOpenController.get()) {
        appOpen->APP_OpenUnitID = APPOpenID.empty() ? settings.appOpenUnitId : APPOpenID;
        appOpen->TestAds = appOpen->TestAds && settings.useTestAds;
    }
    // Has to come after bannerController is set, because RaiseFlag does nothing without a
    // controller.
    SetBannerPosition();
    wl::DeviceSettings::SetScreenNeverSleeps(true);
    wl::DeviceSettings::SetTargetFrameRate(60);
}

void AdsManager::OnFirstFrame() {
    if (wl::AdSdk* ads = wl::Services::Ads()) {
        // The callbacks hold a reference instead of `this`, since they may run after the manager
        // is gone; get() then gives null and they do nothing.
        const wl::Ref<AdsManager> self(this);
        try {
            ads->Initialize([self] {
                AdsManager* m = self.get();
                wl::AdSdk* sdk = wl::Services::Ads();
                if (!m || !sdk) return;
                // The subscription waits for the SDK to finish initialising. Its number is kept so
                // that DestroyAppOpenAd can end it, with 0 standing for no subscription.
                m->appStateSubscription_ = sdk->SubscribeAppState([self](wl::AppState state) {
                    if (AdsManager* manager = self.get()) manager->OnAppStateChanged(state);
                });
            });
        } catch (const std::exception& e) {
            // The rest of the start-up goes on; without the SDK no app-open ads appear.
            wl::Log::Errorf("The ads SDK could not be initialised: {}", e.what());
        }
    }
    // The wrapper is started whether or not the SDK initialisation above threw, so interstitials
    // and rewarded videos do not depend on it.
    if (wl::AdsWrapper* wrapper = wl::Services::Wrapper()) wrapper->Initialize();
    StartSequence(FirstBanner(), "FirstBanner");
}

// Waits three seconds and then goes through ShowBannerAd, which reads the remote flag at that
// moment; a flag that changes during the wait is therefore respected.
wl::Sequence AdsManager::FirstBanner() {
    co_await wl::Wait(kFirstBannerSeconds);
    ShowBannerAd();
}

void AdsManager::OnDestroy() {
    DestroyAppOpenAd();
    // Only the current manager clears `instance`. If B was created after A, destroying A leaves
    // `instance` pointing at B.
    if (instance.get() == this) instance.reset();
}

void AdsManager::ShowLoadingOverlay() {
    // The first overlay in the tree, shown or not (a walk, no list made).
    adLoadingCanvas* overlay = nullptr;
    // The lambda overwrites `overlay` at each object visited, so the walk has to end at the first
    // match; going on would set it back to null.
    world().Walk([&](wl::GameObject& o) {
        overlay = o.GetComponent<adLoadingCanvas>();
        return overlay != nullptr;
    });
    if (!overlay) return;
    // Already up: hidden and shown again, so the wait starts over.
    if (overlay->gameObject().activeSelf()) overlay->gameObject().SetActive(false);
    overlay->gameObject().SetActive(true);
}

void AdsManager::ShowInterstitialAd() {
    if (!AdsEnabled()) return;
    // Counted before the wrapper is looked up, so a request made without ad services still raises
    // the number.
    ++interstitialRequests;
    wl::Log::Infof("AdsManager: interstitial requested ({} so far)", interstitialRequests);
    if (wl::AdsWrapper* wrapper = wl::Services::Wrapper()) {
        ShowLoadingOverlay();
        wrapper->ShowInterstitial();
    }
}

// Adds the coin reward to the general request. The coins are paid through the manager, so none are
// paid if it is gone by the time the video finishes.
void AdsManager::ShowRewardedAd() {
    const wl::Ref<AdsManager> self(this);
    ShowRewardedVideo([self](bool earned) {
        if (AdsManager* m = self.get()) m->OnCompleteReward(earned);
    });
}

bool AdsManager::IsRewardedVideoAvailable() const {
    const wl::AdsWrapper* wrapper = wl::Services::Wrapper();
    return rewardedVideoAvailable && (!wrapper || wrapper->IsRewardedVideoReady());
}

void AdsManager::ShowRewardedVideo(wl::RewardedCallback onFinished) {
    ++rewardedVideoRequests;
    wl::AdsWrapper* wrapper = wl::Services::Wrapper();
    if (!wrapper || !rewardedVideoAvailable) {
        // True only with the switch on and no wrapper. With the switch off it is false, wrapper or
        // not, so the caller gives no reward.
        const bool earned = rewardedVideoAvailable && !wrapper;
        wl::Log::Infof("AdsManager: rewarded video requested ({})",
                       earned ? "no ad services: counted as watched" : "none ready");
        if (onFinished) onFinished(earned);
        return;
    }
    ShowLoadingOverlay();
    // From here the wrapper owns the callback and has to run it; this method no longer calls it.
    wrapper->ShowRewardedVideo(std::move(onFinished));
}

void AdsManager::OnCompleteReward(bool completed) {
    if (!completed) return;
    wl::Preferences& prefs = wl::Preferences::Instance();
    // Adds to the stored balance, with a missing entry counting as 0: 150 coins become 350, and a
    // new player gets 200.
    prefs.SetInt(PrefsKeys::Coins, prefs.GetInt(PrefsKeys::Coins, 0) + kRewardCoins);
    prefs.Save();
}

void AdsManager::ShowBannerAd() {
    if (!AdsEnabled()) return;
    if (BannerAdController* banner = bannerController.get()) banner->ShowBanner();
}

// Does not ask for the remote flag, so a banner shown before the flag went off can still be taken
// down. The view is only hidden, and a later ShowBannerAd can bring it back without a new load.
void AdsManager::RemoveBannerAd() {
    if (BannerAdController* banner = bannerController.get()) banner->HideBanner();
}

// Uses the wrapper's medium rectangle; the view kept by CustomBannerAdController is not involved.
void AdsManager::ShowNativeBanner() {
    if (!AdsEnabled()) return;
    if (wl::AdsWrapper* wrapper = wl::Services::Wrapper())
        wrapper->ShowMediumRectangle(wl::AdPosition::Bottom);
}

void AdsManager::HideNativeBanner() {
    if (!AdsEnabled()) return;
    if (wl::AdsWrapper* wrapper = wl::Services::Wrapper()) wrapper->HideMediumRectangle();
}

void AdsManager::RemoveNativeBannerAd() {}

// Turns the enum value into the matching flag of the banner controller, which RequestBanner reads
// when it creates a view.
void AdsManager::RaiseFlag(BannerAnchor position) {
    BannerAdController* banner = bannerController.get();
    if (!banner) return;
    switch (position) {
    case BannerAnchor::TopCenter:
        banner->TopCenter = true;
        break;
    case BannerAnchor::TopLeft:
        banner->TopLeft = true;
        break;
    case BannerAnchor::TopRight:
        banner->TopRight = true;
        break;
    case BannerAnchor::BottomCenter:
        banner->BottomCenter = true;
        break;
    case BannerAnchor::BottomLeft:
        banner->BottomLeft = true;
        break;
    case BannerAnchor::BottomRight:
        banner->BottomRight = true;
        break;
    }
}

void AdsManager::SetBannerPosition() {
    RaiseFlag(bannerPosition);
}

void AdsManager::ResetBannerPosition(BannerAnchor position) {
    RaiseFlag(position);
    // The flags are read only when a view is created, so a view that already exists has to be
    // moved directly.
    if (BannerAdController* banner = bannerController.get(); banner && banner->bannerView)
        banner->bannerView->SetPosition(ToAdPosition(position));
}

// Called for every state change, but only a return to the foreground counts. If no ad is ready
// then, the controller starts loading one, which can be shown on a later return.
void AdsManager::OnAppStateChanged(wl::AppState state) {
    if (state != wl::AppState::Foreground) return;
    if (AppOpenAdManager* appOpen = appOpenController.get()) appOpen->ShowAppOpenAd();
}

// Ends the subscription, after which returns to the foreground show nothing; the loaded ad itself
// stays with its controller. Setting the number back to 0 makes a second call, such as the one
// from OnDestroy, do nothing.
void AdsManager::DestroyAppOpenAd() {
    if (appStateSubscription_ == 0) return;
    if (wl::AdSdk* ads = wl::Services::Ads()) ads->UnsubscribeAppState(appStateSubscription_);
    appStateSubscription_ = 0;
}

void RequestInterstitial() {
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowInterstitialAd();
}

void RequestRewardedVideo(wl::RewardedCallback onFinished) {
    if (AdsManager* ads = AdsManager::instance.get())
        ads->ShowRewardedVideo(std::move(onFinished));
    else if (onFinished)
        onFinished(false);
}

} // namespace wardlark
