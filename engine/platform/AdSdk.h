#pragma once
// The mobile ads SDK and the ads mediation wrapper, as the game sees them.
// Both are platform services: the game reaches them through wl::Services and
// skips a request when none is installed. Every callback arrives on the main
// thread, a few frames after the request that caused it.
#include "engine/core/InlineFunction.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace wl {

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };
enum class AdSize { Banner, MediumRectangle }; // 320 x 50 and 300 x 250
enum class AppState { Foreground, Background };

// A fresh, empty ad request (targeting is left to the SDK).
struct AdRequest {};

struct AdError {
    std::string message;
};

// The answer of a rewarded video: whether it was watched to the end. It keeps
// its captures in itself, so asking for a video in play allocates nothing.
using RewardedCallback = InlineFunction<void(bool earned)>;
// A listener of the app going to the background and back, kept the same way.
using AppStateCallback = InlineFunction<void(AppState state)>;

const char* AdPositionName(AdPosition position);

// One banner view of the SDK. Handlers are plain members: setting one replaces
// the previous one, so a handler is never attached twice.
class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0; // the view is gone for good; later calls do nothing
    virtual void SetPosition(AdPosition position) = 0;
    virtual AdPosition Position() const = 0;
    virtual bool IsShowing() const = 0;
    virtual bool IsDestroyed() const = 0;

    std::function<void()> onAdLoaded;
    std::function<void(const AdError&)> onAdFailedToLoad;
};

// One loaded app-open ad.
class AppOpenAd {
public:
    virtual ~AppOpenAd() = default;
    virtual bool CanShowAd() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
    virtual bool IsDestroyed() const = 0;
    virtual std::string ResponseDescription() const = 0;

    std::function<void()> onAdFullScreenContentClosed;
    std::function<void(const AdError&)> onAdFullScreenContentFailed;
};

using AppOpenLoadCallback =
    std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error)>;

class AdSdk {
public:
    virtual ~AdSdk() = default;
    // Starts the SDK; `onInitialized` runs when it is ready. Throws
    // std::runtime_error when the SDK cannot start.
    virtual void Initialize(std::function<void()> onInitialized) = 0;
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size,
                                                         AdPosition position) = 0;
    virtual void LoadAppOpenAd(const std::string& unitId, const AdRequest& request,
                               AppOpenLoadCallback onLoaded) = 0;

    // The app's foreground / background changes; returns a subscription id.
    virtual int SubscribeAppState(AppStateCallback onChanged) = 0;
    virtual void UnsubscribeAppState(int subscription) = 0;
    // The platform tells the SDK the app went to the background or came back.
    virtual void NotifyAppState(AppState state) = 0;
};

class AdsWrapper {
public:
    virtual ~AdsWrapper() = default;
    virtual void Initialize() = 0;
    // Shows an interstitial when one is ready and no other full-screen ad is
    // showing; otherwise nothing happens.
    virtual void ShowInterstitial() = 0;
    // Shows a rewarded video; `onFinished(earned)` runs once it is closed (or,
    // a few frames later, with false when no video is ready or another
    // full-screen ad is showing).
    virtual void ShowRewardedVideo(RewardedCallback onFinished) = 0;
    virtual bool IsRewardedVideoReady() const = 0;
    virtual void ShowMediumRectangle(AdPosition position) = 0;
    virtual void HideMediumRectangle() = 0;
};

} // namespace wl
