#pragma once
// The one ads manager through which the game asks for every advertisement.
// Callers go through `instance` and skip the request when there is none.
#include "engine/core/Component.h"

#include <functional>

namespace wardlark {

class AdsManager : public wl::Component {
public:
    // The manager created last; empty when none exists (or it was destroyed).
    static wl::Ref<AdsManager> instance;

    void ShowInterstitialAd();
    int interstitialRequests = 0; // counted for tests and the log

    // Rewarded videos. The local layer has one ready whenever
    // `rewardedVideoAvailable` is set and answers at once: `onFinished(true)`
    // means the player watched it to the end and earned the reward.
    bool rewardedVideoAvailable = true;
    int rewardedVideoRequests = 0;
    bool IsRewardedVideoAvailable() const;
    void ShowRewardedVideo(std::function<void(bool watched)> onFinished);

    void OnCreate() override;
};

// Requests an interstitial through the ads manager, when one exists.
void RequestInterstitial();

} // namespace wardlark
