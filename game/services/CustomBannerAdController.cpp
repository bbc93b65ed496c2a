/*
 * Loads a medium-rectangle banner on request and shows it as soon as it arrives. ShowNativeBanner
 * marks the banner as wanted and requests a view; the load handler then shows it, while the
 * failure handler schedules another request through a named sequence. The canShowBanner flag links
 * these steps: once it is cleared, no further retry is made.
 */
#include "game/services/CustomBannerAdController.h"

#include "engine/core/GameObject.h"
#include "engine/core/ComponentFields.h"
#include "engine/core/Log.h"
#include "engine/platform/Services.h"

#include <cmath>

namespace wardlark {

namespace {
// Starting and stopping have to use the same name, or a waiting retry could not be cancelled.
constexpr const char* kRetry = "RetryNativeBanner";
}

WL_COMPONENT(CustomBannerAdController, 0) {
    t.Field("customBannerId", &CustomBannerAdController::customBannerId);
    t.Field("TestAds", &CustomBannerAdController::TestAds);
    t.Op("ShowNativeBanner", &CustomBannerAdController::ShowNativeBanner);
    t.Op("HideNativeBanner", &CustomBannerAdController::HideNativeBanner);
    t.Op("DestroyNativeBanner", &CustomBannerAdController::DestroyNativeBanner);
}

void CustomBannerAdController::ShowNativeBanner() {
    canShowBanner = true;
    failures_ = 0;
    // A retry still waiting from an earlier request would otherwise fire later and replace the
    // view requested below.
    StopSequence(kRetry);
    RequestNativeBanner();
}

// Also called by the retry, so it leaves the failure count and canShowBanner alone; resetting the
// count here would make the retries endless.
void CustomBannerAdController::RequestNativeBanner() {
    wl::AdSdk* ads = wl::Services::Ads();
    if (!ads) return;
    const std::string unit = TestAds ? wl::Services::Settings().testBannerUnitId : customBannerId;
    if (customBannerView) {
        customBannerView->Destroy();
        customBannerView.reset();
    }
    customBannerView =
        ads->CreateBannerView(unit, wl::AdSize::MediumRectangle, wl::AdPosition::BottomLeft);
    const wl::Ref<CustomBannerAdController> self(this);
    customBannerView->onAdLoaded = [self] {
        if (CustomBannerAdController* c = self.get()) c->HandleOnAdLoaded();
    };
    customBannerView->onAdFailedToLoad = [self](const wl::AdError&) {
        if (CustomBannerAdController* c = self.get()) c->HandleOnAdFailedToLoad();
    };
    customBannerView->LoadAd(wl::AdRequest{});
}

void CustomBannerAdController::HideNativeBanner() {
    if (customBannerView) customBannerView->Hide();
}

void CustomBannerAdController::DestroyNativeBanner() {
    // Without this a waiting retry could still run after the banner was given up.
    StopSequence(kRetry);
    if (customBannerView) {
        customBannerView->Destroy();
        customBannerView.reset();
    }
    wl::Log::Info("Destroy Custom Banner");
    canShowBanner = false;
}

void CustomBannerAdController::HandleOnAdLoaded() {
    failures_ = 0;
    if (canShowBanner) {
        // One show request is used up by one loaded banner, so the flag is cleared before the view
        // is shown.
        canShowBanner = false;
        if (customBannerView) customBannerView->Show();
    } else {
        DestroyNativeBanner();
    }
}

void CustomBannerAdController::HandleOnAdFailedToLoad() {
    // Trying again at once after every failure would ask the network without
    // end while it has nothing to give: wait longer after each failure, give
    // up after a few, and only while the banner is still wanted.
    ++failures_;
    if (!canShowBanner) return;
    // Failures one to five each lead to a retry; the sixth ends the series until ShowNativeBanner
    // resets the count.
    if (failures_ > kMaxRetries) {
        wl::Log::Infof("Custom banner: no banner after {} tries; trying again on the next request",
                       failures_);
        return;
    }
    // Doubles with each failure in a row: 2 seconds after the first, 8 after the third and 32
    // after the fifth, 62 seconds of waiting in all.
    const double delay = kFirstRetrySeconds * std::pow(2.0, failures_ - 1);
    // While the object is inactive no retry is scheduled, and the banner then waits for the next
    // request.
    if (gameObject().activeInHierarchy()) StartSequence(RetryLater(delay), kRetry);
}

wl::Sequence CustomBannerAdController::RetryLater(double seconds) {
    co_await wl::WaitRealtime(seconds);
    // Asked again after the wait, because the banner may no longer be wanted by then.
    if (canShowBanner) RequestNativeBanner();
}

void CustomBannerAdController::OnDestroy() {
    if (customBannerView) customBannerView->Destroy();
    customBannerView.reset();
}

} // namespace wardlark
