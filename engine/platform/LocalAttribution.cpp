#include "engine/platform/LocalAttribution.h"

namespace wl {

LocalAttribution::LocalAttribution(std::shared_ptr<LocalCore> core) : core_(std::move(core)) {}

void LocalAttribution::PreInit(const std::string& appKey) {
    preInit_ = true;
    preInitKey_ = appKey;
}

void LocalAttribution::Init(const std::string& appKey, const AttributionConfig& config,
                            const AttributionRemoteOptions& options) {
    init_ = true;
    keysMatched_ = preInit_ && !appKey.empty() && appKey == preInitKey_;
    config_ = config;
    options_ = options;
    const int delay = core_->settings.callbackDelayFrames;
    core_->calls.Post(delay, [this] {
        if (config_.onInitCompleted) config_.onInitCompleted(core_->settings.attributionInitCode);
    });
    core_->calls.Post(delay + 1, [this] {
        const int error = core_->settings.attributionErrorCode;
        AttributionData data;
        if (error == 0) {
            data = {{"device_id", "test-device-0001"},
                    {"user_id", "test-user-0001"},
                    {"network", "organic"}};
        }
        if (config_.onAttribution) config_.onAttribution(error, data);
    });
}

void LocalAttribution::LogAdImpression(const AdImpressionEvent& event) {
    impressions_.push_back(event);
}

} // namespace wl
