/*
 * Checks the application key, then starts the attribution SDK with callbacks that record success
 * in isInit, and turns mediation impressions into the SDK's own event. Without the SDK both
 * starting and reporting do nothing, and a malformed key stops the start before the SDK is called
 * at all.
 */
#include "game/services/AttributionSetup.h"

#include "engine/core/Log.h"
#include "engine/core/ComponentFields.h"
#include "engine/platform/Services.h"

#include <algorithm>

namespace wardlark {

wl::Ref<AttributionSetup> AttributionSetup::Instance;

WL_COMPONENT(AttributionSetup, 0) {
    t.Op("InitSDK", &AttributionSetup::InitSDK);
}

void AttributionSetup::OnCreate() {
    // The first component keeps the slot; a later one takes it only if the reference has become
    // empty.
    if (!Instance) Instance = this;
}

void AttributionSetup::OnFirstFrame() {
    InitSDK();
}

// Checks the form only, not whether the SDK knows the key. An empty key, one of 15 characters or
// one with an uppercase "A" is refused.
bool AttributionSetup::IsAppKey(const std::string& key) {
    return key.size() == 16 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

void AttributionSetup::InitSDK() {
    wl::Log::Info("AttributionSetup: InitSDK");
    wl::AttributionSdk* sdk = wl::Services::Attribution();
    if (!sdk) return;
    const wl::ServiceSettings& settings = wl::Services::Settings();
    if (!IsAppKey(settings.attributionAppKey)) {
        wl::Log::Error("AttributionSetup: the attribution app key setting is not 16 lowercase "
                       "hexadecimal characters; attribution is not started");
        return;
    }
    // The callbacks may come after this component is destroyed, so they go through a reference
    // that then gives null.
    const wl::Ref<AttributionSetup> self(this);
    wl::AttributionConfig config;
    config.logEnabled = true;
    config.coppa = settings.coppa;
    config.kidsApp = settings.kidsApp;
    config.authorizationWaitInterval = 0;
    config.onAttribution = [self](int errorCode, const wl::AttributionData& data) {
        if (AttributionSetup* a = self.get()) a->attSuccessCallback(errorCode, data);
    };
    config.onInitCompleted = [self](int code) {
        if (AttributionSetup* a = self.get()) a->initSuccessCallback(code);
    };
    wl::AttributionRemoteOptions options;
    options.enabled = true;
    // PreInit has to come before Init, and both get the same key.
    sdk->PreInit(settings.attributionAppKey);
    sdk->Init(settings.attributionAppKey, config, options);
}

// An error leaves isInit as it was, so a value of true already set by the other callback stays.
void AttributionSetup::attSuccessCallback(int errorCode, const wl::AttributionData&) {
    if (errorCode != 0) {
        wl::Log::Infof("AttributionSetup: attribution failed with error code {}", errorCode);
        return;
    }
    // The data holds device and user identifiers: only its arrival is logged.
    wl::Log::Info("AttributionSetup: attribution arrived");
    isInit = true;
}

void AttributionSetup::initSuccessCallback(int code) {
    wl::Log::Infof("AttributionSetup: init completed with code {}", code);
    isInit = true;
}

void AttributionSetup::LogAdImpression(const wl::MediationImpression& adInfo, int adType) {
    wl::Log::Info("AttributionSetup: LogAdImpression");
    wl::AttributionSdk* sdk = wl::Services::Attribution();
    if (!sdk) return;
    wl::AdImpressionEvent event;
    event.adPlatform = adInfo.adNetwork;
    event.mediationPlatform = adInfo.instanceName;
    event.adAppId = adInfo.auctionId;
    event.adId = adInfo.adNetwork;
    event.adType = adType;
    // The event wants earnings per thousand impressions, while the revenue is taken as that of
    // one: 0.0025 becomes 2.5. The currency is fixed, so the revenue has to be in US dollars.
    event.ecpm = adInfo.revenue * 1000;
    event.currency = "USD";
    event.rendered = true;
    sdk->LogAdImpression(event);
}

} // namespace wardlark
