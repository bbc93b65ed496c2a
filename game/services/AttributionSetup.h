#pragma once
// Starts the attribution and analytics SDK on the first frame and reports ad
// impressions to it. The attribution it sends back (device and user
// identifiers) is never written to the log, nor is the application key.
#include "engine/core/Component.h"
#include "engine/platform/Attribution.h"

namespace wardlark {

class AttributionSetup : public wl::Component {
public:
    // The first AttributionSetup created.
    static wl::Ref<AttributionSetup> Instance;

    bool isInit = false; // the SDK reported initialisation or attribution success

    void OnCreate() override;
    void OnFirstFrame() override;

    void InitSDK();
    void attSuccessCallback(int errorCode, const wl::AttributionData& attribution);
    void initSuccessCallback(int code);
    // Reports one shown ad; `adType` is the SDK's ad-type number.
    void LogAdImpression(const wl::MediationImpression& adInfo, int adType);

    // Whether `key` has the form of an application key: 16 lowercase hex digits.
    static bool IsAppKey(const std::string& key);
};

} // namespace wardlark
