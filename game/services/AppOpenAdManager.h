#pragma once
// Keeps one app-open ad loaded and shows it when the app returns to the
// foreground. The close and open-failure handlers are attached once, when the
// ad has loaded; a load asked for while one is in flight is ignored, and an ad
// that a new one replaces is destroyed.
#include "engine/core/Component.h"
#include "engine/platform/AdSdk.h"

#include <memory>
#include <string>

namespace wardlark {

class AppOpenAdManager : public wl::Component {
public:
    // ---- designer-set ----
    std::string APP_OpenUnitID; // overwritten by the ads manager on its creation
    bool TestAds = true;

    // ---- runtime ----
    std::shared_ptr<wl::AppOpenAd> ad;

    void ShowAppOpenAd();
    void LoadAd();
    void RegisterEventHandlers(const std::shared_ptr<wl::AppOpenAd>& ad);

    bool Loading() const { return loading_; }
    void OnDestroy() override;

private:
    bool loading_ = false;
};

} // namespace wardlark
