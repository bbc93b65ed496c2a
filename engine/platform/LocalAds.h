#pragma once
// The local ads SDK and ads wrapper: they behave like the real services
// (asynchronous answers a few frames later, test units, fills and failures as
// the settings say) and show their ads as "Test ad" overlays.
#include "engine/platform/AdSdk.h"
#include "engine/platform/LocalCore.h"

#include <memory>
#include <utility>
#include <vector>

namespace wl {

class LocalAdSdk : public AdSdk {
public:
    explicit LocalAdSdk(std::shared_ptr<LocalCore> core);

    void Initialize(std::function<void()> onInitialized) override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size,
                                                 AdPosition position) override;
    void LoadAppOpenAd(const std::string& unitId, const AdRequest& request,
                       AppOpenLoadCallback onLoaded) override;
    int SubscribeAppState(AppStateCallback onChanged) override;
    void UnsubscribeAppState(int subscription) override;
    void NotifyAppState(AppState state) override;

    // ---- what happened (tests, the headless record) ----
    bool Initialized() const { return initialized_; }
    int BannerViewsCreated() const { return bannersCreated_; }
    int AppOpenLoadsRequested() const { return appOpenLoads_; }
    int LiveBannerViews() const; // created and not destroyed
    int LiveAppOpenAds() const;  // loaded and not destroyed
    int AppStateSubscribers() const { return static_cast<int>(subscribers_.size()); }
    // The views made so far that someone still holds (destroyed ones too),
    // oldest first. Views and app-open ads nobody holds are forgotten when the
    // next one is made: a handle on each would keep its memory for the whole game.
    const std::vector<std::weak_ptr<BannerView>>& BannerViews() const { return banners_; }
    // How many views and app-open ads the SDK keeps a handle on.
    std::size_t Remembered() const { return banners_.size() + appOpenAds_.size(); }

    // Answers the LoadAd of view number `serial` (counted from 1), if it is still held.
    void AnswerBanner(int serial);

private:
    std::shared_ptr<LocalCore> core_;
    bool initialized_ = false;
    int bannersCreated_ = 0;
    int appOpenLoads_ = 0;
    std::vector<std::weak_ptr<BannerView>> banners_;
    std::vector<std::weak_ptr<AppOpenAd>> appOpenAds_;
    std::vector<std::shared_ptr<BannerView>> spareBanners_;     // made at start, not handed out yet
    std::vector<std::pair<int, AppStateCallback>> subscribers_; // by id

    int nextSubscription_ = 1;
};

class LocalAdsWrapper : public AdsWrapper {
public:
    explicit LocalAdsWrapper(std::shared_ptr<LocalCore> core);

    void Initialize() override;
    void ShowInterstitial() override;
    void ShowRewardedVideo(RewardedCallback onFinished) override;
    bool IsRewardedVideoReady() const override;
    void ShowMediumRectangle(AdPosition position) override;
    void HideMediumRectangle() override;

    bool Initialized() const { return initialized_; }
    int InterstitialsShown() const { return interstitials_; }
    int RewardedVideosShown() const { return rewarded_; }
    bool MediumRectangleShowing() const { return mrec_ != 0; }

private:
    RewardedCallback TakeWaiting();
    static void Answer(RewardedCallback done, bool earned);

    std::shared_ptr<LocalCore> core_;
    bool initialized_ = false;
    int interstitials_ = 0;
    int rewarded_ = 0;
    int mrec_ = 0;                     // overlay id of the medium-rectangle banner, 0 when hidden
    int interstitialOverlay_ = 0;      // the interstitial showing, 0 when none
    int rewardedOverlay_ = 0;          // the rewarded video showing, 0 when none
    RewardedCallback rewardedShowing_; // its answer
    std::vector<RewardedCallback> rewardedWaiting_; // answers of requests not yet due
};

} // namespace wl
