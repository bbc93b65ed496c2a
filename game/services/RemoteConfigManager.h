#pragma once
// Fetches the game's remote settings on the first frame and publishes one of
// them, "AdsEnable", as the process-wide flag IsAdsEnable that gates
// interstitials and banners.
//
// The SDK's tasks end on its worker thread and the steps after them run there:
// they write only the dependency status and IsAdsEnable, both atomic, and the
// log, which is thread-safe. The steps keep their own state alive, so a
// component destroyed meanwhile leaves nothing dangling. The remote value is
// read only after the fetched values have been activated; a fetch whose
// values lack "AdsEnable" leaves the flag as it was.
#include "engine/core/Component.h"
#include "engine/platform/RemoteSettings.h"

#include <atomic>
#include <memory>

namespace wardlark {

class RemoteConfigManager : public wl::Component {
public:
    // True at the start of the process; the remote "AdsEnable" after a fetch.
    static std::atomic<bool> IsAdsEnable;

    RemoteConfigManager();

    // The SDK's dependency status: UnavailableOther (7) until the check ends.
    wl::DependencyStatus dependencyStatus() const;

    void OnFirstFrame() override;
    void InitializeRemoteConfig();
    // Starts a new fetch; returns its task.
    wl::ServiceTask<> FetchRemoteConfig();
    wl::ServiceTask<> FetchDataAsync();
    void FetchComplete(const wl::ServiceTask<>& task);
    void ShowData();

    struct Flow; // the steps, shared with the SDK's continuations

private:
    std::shared_ptr<Flow> flow_;
};

} // namespace wardlark
