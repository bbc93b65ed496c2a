#pragma once
// Keeps a second, medium-rectangle banner (300 x 250) at the bottom-left
// corner, shown only when asked for. A failed load is tried again after a
// growing real-time delay, a few times at most, and only while the banner is
// still wanted.
#include "engine/core/Component.h"
#include "engine/platform/AdSdk.h"

#include <memory>
#include <string>

namespace wardlark {

class CustomBannerAdController : public wl::Component {
public:
    static constexpr int kMaxRetries = 5;
    static constexpr double kFirstRetrySeconds = 2; // doubled after every further failure

    // ---- designer-set ----
    std::string customBannerId;
    bool TestAds = true;

    // ---- runtime ----
    std::shared_ptr<wl::BannerView> customBannerView;
    bool canShowBanner = false; // between a show request and the next loaded banner

    void ShowNativeBanner();
    void RequestNativeBanner();
    void HideNativeBanner();
    void DestroyNativeBanner();
    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad();

    int FailedLoadsInARow() const { return failures_; }

    void OnDestroy() override;

private:
    wl::Sequence RetryLater(double seconds);
    int failures_ = 0;
};

} // namespace wardlark
