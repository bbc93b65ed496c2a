#pragma once
// The local implementations of every platform service, installed as the
// process-wide provider while they live. Pump() runs once per frame on the
// main thread: it delivers the SDK callbacks that are due and runs the
// overlays' countdowns.
#include "engine/platform/LocalAds.h"
#include "engine/platform/LocalAttribution.h"
#include "engine/platform/LocalConsent.h"
#include "engine/platform/LocalCore.h"
#include "engine/platform/LocalRemoteSettings.h"
#include "engine/platform/Services.h"

#include <memory>

namespace wl {

class LocalServices : public ServiceProvider {
public:
    explicit LocalServices(ServiceSettings settings);
    ~LocalServices() override; // uninstalls itself when installed

    void Install() { Services::Install(this); }
    void Pump(double realSeconds);

    AdSdk* Ads() override { return &ads_; }
    AdsWrapper* Wrapper() override { return &wrapper_; }
    ConsentService* Consent() override { return &consent_; }
    RemoteSettings* Remote() override { return &remote_; }
    AttributionSdk* Attribution() override { return &attribution_; }
    AdOverlays* Overlays() override { return &core_->overlays; }
    const ServiceSettings& Settings() const override { return core_->settings; }

    LocalAdSdk& LocalAds() { return ads_; }
    LocalAdsWrapper& LocalWrapper() { return wrapper_; }
    LocalConsent& LocalConsentService() { return consent_; }
    LocalRemoteSettings& LocalRemote() { return remote_; }
    LocalAttribution& LocalAttributionSdk() { return attribution_; }

private:
    std::shared_ptr<LocalCore> core_;
    LocalAdSdk ads_;
    LocalAdsWrapper wrapper_;
    LocalConsent consent_;
    LocalAttribution attribution_;
    LocalRemoteSettings remote_;
};

} // namespace wl
