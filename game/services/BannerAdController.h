#pragma once
// Keeps the standard banner at one of six screen positions. The ads manager
// raises the position flags and asks for the banner; a request creates a new
// view at the position of the highest-priority raised flag.
#include "engine/core/Component.h"
#include "engine/platform/AdSdk.h"

#include <memory>
#include <string>

namespace wardlark {

class BannerAdController : public wl::Component {
public:
    // ---- designer-set ----
    std::string bannerId; // overwritten by the ads manager on its creation
    bool TestAds = true;  // use the public test unit instead of bannerId
    bool TopCenter = false, TopLeft = false, TopRight = false;
    bool BottomCenter = false, BottomRight = false, BottomLeft = false;

    // ---- runtime ----
    std::shared_ptr<wl::BannerView> bannerView; // the one view; empty until requested
    bool ShowingBanner = false; // from a request until a load failure or destruction

    void ShowBanner();
    void RequestBanner();
    void HideBanner();
    void DestroyBanner();
    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad();

    void OnDestroy() override;
};

} // namespace wardlark
