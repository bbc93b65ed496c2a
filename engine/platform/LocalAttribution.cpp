/*
 * Answers with a fixed set of test identifiers and codes from the settings, through calls posted
 * to the shared core. Init stores the configuration before it posts, because the posted calls look
 * up its callbacks only when they run.
 */
#include "engine/platform/LocalAttribution.h"

namespace wl {

// The test answer is made with the service, at start: its arrival a few frames
// into the run builds nothing.
LocalAttribution::LocalAttribution(std::shared_ptr<LocalCore> core)
    : core_(std::move(core)), answer_{{"device_id", "test-device-0001"},
                                      {"user_id", "test-user-0001"},
                                      {"network", "organic"}} {}

void LocalAttribution::PreInit(const std::string& appKey) {
    preInit_ = true;
    preInitKey_ = appKey;
}

void LocalAttribution::Init(const std::string& appKey, const AttributionConfig& config,
                            const AttributionRemoteOptions& options) {
    init_ = true;
    // An Init with no earlier PreInit, or with an empty key on both sides, counts as no match.
    keysMatched_ = preInit_ && !appKey.empty() && appKey == preInitKey_;
    config_ = config;
    options_ = options;
    const int delay = core_->settings.callbackDelayFrames;
    core_->calls.Post(delay, [this] {
        if (config_.onInitCompleted) config_.onInitCompleted(core_->settings.attributionInitCode);
    });
    core_->calls.Post(delay + 1, [this] {
        const int error = core_->settings.attributionErrorCode;
        // An error code other than 0 comes with this default-made data, not with the test
        // identifiers.
        static const AttributionData kNone;
        if (config_.onAttribution) config_.onAttribution(error, error == 0 ? answer_ : kNone);
    });
}

void LocalAttribution::LogAdImpression(const AdImpressionEvent& event) {
    impressions_.push_back(event);
}

} // namespace wl
