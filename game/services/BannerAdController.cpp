/*
 * Holds at most one banner view and moves it through request, load, show, hide and destruction.
 * ShowBanner is the usual way in: it reuses the view if there is one and otherwise requests one,
 * which then appears when its load handler runs. A failed load drops the view, so the next
 * ShowBanner starts afresh.
 */
#include "game/services/BannerAdController.h"

#include "engine/core/ComponentFields.h"
#include "engine/core/Log.h"
#include "engine/platform/Services.h"

#include <optional>

namespace wardlark {

WL_COMPONENT(BannerAdController, 0) {
    t.Field("bannerId", &BannerAdController::bannerId);
    t.Field("TestAds", &BannerAdController::TestAds);
    t.Field("TopCenter", &BannerAdController::TopCenter);
    t.Field("TopLeft", &BannerAdController::TopLeft);
    t.Field("TopRight", &BannerAdController::TopRight);
    t.Field("BottomCenter", &BannerAdController::BottomCenter);
    t.Field("BottomRight", &BannerAdController::BottomRight);
    t.Field("BottomLeft", &BannerAdController::BottomLeft);
    t.Op("ShowBanner", &BannerAdController::ShowBanner);
    t.Op("RequestBanner", &BannerAdController::RequestBanner);
    t.Op("HideBanner", &BannerAdController::HideBanner);
    t.Op("DestroyBanner", &BannerAdController::DestroyBanner);
}

// An existing view is shown again without a new load. Without one, a request is made unless
// ShowingBanner says that one already counts as showing.
void BannerAdController::ShowBanner() {
    if (bannerView)
        bannerView->Show();
    else if (!ShowingBanner)
        RequestBanner();
}

void BannerAdController::RequestBanner() {
    wl::AdSdk* ads = wl::Services::Ads();
    if (!ads) return;
    const std::string& unit = TestAds ? wl::Services::Settings().testBannerUnitId : bannerId;
    // The old view is destroyed first, so two banners are never held at once.
    if (bannerView) {
        bannerView->Destroy();
        bannerView.reset();
        ShowingBanner = false;
    }
    // The first raised flag in this order wins.
    std::optional<wl::AdPosition> position;
    if (TopCenter)
        position = wl::AdPosition::Top;
    else if (BottomCenter)
        position = wl::AdPosition::Bottom;
    else if (TopLeft)
        position = wl::AdPosition::TopLeft;
    else if (TopRight)
        position = wl::AdPosition::TopRight;
    else if (BottomLeft)
        position = wl::AdPosition::BottomLeft;
    else if (BottomRight)
        position = wl::AdPosition::BottomRight;
    // With no flag raised no view is created, and the earlier one is already gone by now.
    if (!position) return;

    bannerView = ads->CreateBannerView(unit, wl::AdSize::Banner, *position);
    // The handlers hold the controller itself (one pointer, no heap block):
    // the view is destroyed, and its handlers dropped, before the controller goes.
    bannerView->onAdLoaded = [this] { HandleOnAdLoaded(); };
    bannerView->onAdFailedToLoad = [this](const wl::AdError&) { HandleOnAdFailedToLoad(); };
    // Comes after both handlers are attached, so that a result arriving at once is not missed.
    bannerView->LoadAd(wl::AdRequest{});
    ShowingBanner = true;
}

// The view stays loaded, so ShowBanner can bring it back; after DestroyBanner a new one has to be
// requested.
void BannerAdController::HideBanner() {
    if (bannerView) bannerView->Hide();
}

void BannerAdController::DestroyBanner() {
    if (bannerView && ShowingBanner) {
        bannerView->Destroy();
        bannerView.reset();
        ShowingBanner = false;
    }
}

void BannerAdController::HandleOnAdLoaded() {
    if (ShowingBanner && bannerView) bannerView->Show();
}

void BannerAdController::HandleOnAdFailedToLoad() {
    ShowingBanner = false;
    // A failed view never shows anything: forget it, so that the next
    // ShowBanner asks for a new one instead of showing the empty view.
    if (bannerView) {
        bannerView->Destroy();
        bannerView.reset();
    }
    wl::Log::Info("Banner failed to load; the next request asks for a new one.");
}

// Does not look at ShowingBanner as DestroyBanner does: any view still held has to go, because its
// handlers use a plain pointer to this controller.
void BannerAdController::OnDestroy() {
    if (bannerView) bannerView->Destroy();
    bannerView.reset();
}

} // namespace wardlark
