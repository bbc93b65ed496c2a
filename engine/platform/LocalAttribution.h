#pragma once
// The local attribution SDK: after initialisation it reports, a few frames
// later, the init code and then an attribution with made-up test identifiers
// (codes from the settings). It keeps the impressions it was given.
#include "engine/platform/Attribution.h"
#include "engine/platform/LocalCore.h"

#include <memory>
#include <vector>

namespace wl {

class LocalAttribution : public AttributionSdk {
public:
    explicit LocalAttribution(std::shared_ptr<LocalCore> core);

    void PreInit(const std::string& appKey) override;
    void Init(const std::string& appKey, const AttributionConfig& config,
              const AttributionRemoteOptions& options) override;
    void LogAdImpression(const AdImpressionEvent& event) override;

    bool PreInitialised() const { return preInit_; }
    bool Initialised() const { return init_; }
    const AttributionConfig& Config() const { return config_; }
    const AttributionRemoteOptions& RemoteOptions() const { return options_; }
    const std::vector<AdImpressionEvent>& Impressions() const { return impressions_; }
    // Whether the key handed to PreInit and Init was the same non-empty key.
    bool KeysMatched() const { return keysMatched_; }

private:
    std::shared_ptr<LocalCore> core_;
    bool preInit_ = false;
    bool init_ = false;
    bool keysMatched_ = false;
    std::string preInitKey_;
    AttributionConfig config_;
    AttributionRemoteOptions options_;
    std::vector<AdImpressionEvent> impressions_;
    AttributionData answer_; // what a successful attribution reports
};

} // namespace wl
