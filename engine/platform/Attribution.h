#pragma once
// The attribution and analytics SDK. Callbacks arrive on the main thread.
#include <functional>
#include <map>
#include <string>

namespace wl {

using AttributionData = std::map<std::string, std::string>;

struct AttributionConfig {
    bool logEnabled = false;
    bool debugMode = false;
    bool gdprArea = false;
    bool adPersonalization = false;
    bool adUserData = false;
    bool enable2GReports = false;
    bool coppa = false;
    bool kidsApp = false;
    bool delayedDeepLink = false;
    int authorizationWaitInterval = 0;
    std::string socialNetworkAppId;
    std::function<void(int errorCode, const AttributionData& attribution)> onAttribution;
    std::function<void(int code)> onInitCompleted;
};

struct AttributionRemoteOptions {
    bool enabled = true;
    int mergeType = 0; // the SDK's default merge
    std::map<std::string, std::string> customProperties;
};

// One shown ad, as the mediation reports it.
struct MediationImpression {
    std::string adNetwork;
    std::string instanceName;
    std::string auctionId;
    double revenue = 0; // per impression, in USD
};

// One ad impression as the attribution SDK takes it.
struct AdImpressionEvent {
    std::string adPlatform;
    std::string mediationPlatform;
    std::string adAppId;
    std::string adId;
    int adType = 0;
    double ecpm = 0;
    std::string currency;
    bool rendered = false;
    std::map<std::string, std::string> customProperties;
};

class AttributionSdk {
public:
    virtual ~AttributionSdk() = default;
    virtual void PreInit(const std::string& appKey) = 0;
    virtual void Init(const std::string& appKey, const AttributionConfig& config,
                      const AttributionRemoteOptions& options) = 0;
    virtual void LogAdImpression(const AdImpressionEvent& event) = 0;
};

} // namespace wl
