/*
 * Runs the chain that turns a remote setting into the IsAdsEnable flag: check the dependencies,
 * set defaults, fetch, activate, read. Each asynchronous step continues in a callback that starts
 * the next one. The steps live in Flow, and the component's methods only forward to it, so the
 * chain can also be entered part way. A step that finds no remote service stops there and leaves
 * the flag alone.
 */
#include "game/services/RemoteConfigManager.h"

#include "engine/core/Log.h"
#include "engine/core/ComponentFields.h"
#include "engine/platform/Services.h"

namespace wardlark {

std::atomic<bool> RemoteConfigManager::IsAdsEnable{true};

WL_COMPONENT(RemoteConfigManager, 0) {}

// Must be owned by a shared_ptr, as the constructor's make_shared ensures, because the steps call
// shared_from_this to hand themselves to continuations.
struct RemoteConfigManager::Flow : std::enable_shared_from_this<Flow> {
    std::atomic<wl::DependencyStatus> dependencyStatus{wl::DependencyStatus::UnavailableOther};

    void CheckDependencies() {
        wl::RemoteSettings* remote = wl::Services::Remote();
        // Without the service no check starts, and dependencyStatus keeps its initial
        // UnavailableOther.
        if (!remote) return;
        auto self = shared_from_this();
        remote->CheckAndFixDependencies().ContinueWith(
            [self](const wl::ServiceTask<wl::DependencyStatus>& task) {
                // Stored before the branch, so dependencyStatus() reports the outcome of a failed
                // check as well as a good one.
                self->dependencyStatus = task.Result();
                if (self->dependencyStatus == wl::DependencyStatus::Available) {
                    self->InitializeRemoteConfig();
                } else {
                    wl::Log::Errorf("Could not resolve all remote config dependencies: {}",
                                    wl::DependencyStatusName(self->dependencyStatus));
                }
            });
    }

    void InitializeRemoteConfig() {
        wl::RemoteSettings* remote = wl::Services::Remote();
        if (!remote) return;
        // The defaults are set before the fetch begins. "AdsEnable" is not among them; ShowData
        // has its own path for a missing value, which keeps the current flag.
        remote->SetDefaults({{"config_test_string", std::string("default local string")},
                             {"config_test_int", 1LL},
                             {"config_test_float", 1.0},
                             {"config_test_bool", false}});
        wl::Log::Info("Remote config ready!");
        FetchDataAsync();
    }

    wl::ServiceTask<> FetchDataAsync() {
        wl::Log::Info("Fetching data...");
        wl::RemoteSettings* remote = wl::Services::Remote();
        if (!remote) {
            // The caller still gets a task it can inspect: one already cancelled, with no
            // FetchComplete attached to it.
            wl::ServiceTask<> none;
            none.Cancel();
            return none;
        }
        wl::ServiceTask<> task = remote->Fetch(0);
        auto self = shared_from_this();
        // FetchComplete is attached to the same task that is returned, so callers need not pass
        // the result on themselves.
        task.ContinueWith([self](const wl::ServiceTask<>& done) { self->FetchComplete(done); });
        return task;
    }

    // The state of the task only selects a log line. What happens next depends on the service's
    // own fetch status, and only Success goes on to activation; Failure and Pending leave
    // IsAdsEnable unchanged.
    void FetchComplete(const wl::ServiceTask<>& task) {
        if (task.IsCanceled())
            wl::Log::Info("Fetch canceled.");
        else if (task.IsFaulted())
            wl::Log::Info("Fetch encountered an error.");
        else if (task.IsCompleted())
            wl::Log::Info("Fetch completed successfully!");

        wl::RemoteSettings* remote = wl::Services::Remote();
        if (!remote) return;
        const wl::RemoteFetchInfo info = remote->Info();
        switch (info.lastFetchStatus) {
        case wl::LastFetchStatus::Success: {
            wl::ServiceTask<bool> activation = remote->Activate();
            wl::Log::Info("Remote data loaded and ready (last fetch time " + info.fetchTime + ").");
            // The value is read once the fetched values are the active ones.
            auto self = shared_from_this();
            activation.ContinueWith([self](const wl::ServiceTask<bool>&) { self->ShowData(); });
            break;
        }
        case wl::LastFetchStatus::Failure:
            if (info.lastFetchFailureReason == wl::FetchFailureReason::Throttled)
                wl::Log::Info("Fetch throttled until " + info.throttledEndTime);
            else if (info.lastFetchFailureReason == wl::FetchFailureReason::Error)
                wl::Log::Info("Fetch failed for unknown reason");
            break;
        case wl::LastFetchStatus::Pending:
            wl::Log::Info("Latest Fetch call still pending.");
            break;
        }
    }

    void ShowData() {
        wl::RemoteSettings* remote = wl::Services::Remote();
        if (!remote) return;
        const std::optional<wl::RemoteValue> value = remote->Value("AdsEnable");
        // An absent value and one that AsBool cannot turn into a bool both end up as an empty
        // optional, so neither can switch ads on or off.
        const std::optional<bool> enabled = value ? wl::AsBool(*value) : std::nullopt;
        if (!enabled) {
            wl::Log::Info("The remote settings have no \"AdsEnable\"; ads stay as they were.");
            return;
        }
        IsAdsEnable = *enabled;
    }
};

// Flow is made with the component, so flow_ is usable before the first frame, and
// dependencyStatus() can be asked at once.
RemoteConfigManager::RemoteConfigManager() : flow_(std::make_shared<Flow>()) {}

wl::DependencyStatus RemoteConfigManager::dependencyStatus() const {
    return flow_->dependencyStatus;
}

void RemoteConfigManager::OnFirstFrame() {
    flow_->CheckDependencies();
}

void RemoteConfigManager::InitializeRemoteConfig() {
    flow_->InitializeRemoteConfig();
}

// Does the same as FetchDataAsync: both start a new fetch on the shared Flow, without repeating
// the dependency check or the defaults.
wl::ServiceTask<> RemoteConfigManager::FetchRemoteConfig() {
    return flow_->FetchDataAsync();
}

wl::ServiceTask<> RemoteConfigManager::FetchDataAsync() {
    return flow_->FetchDataAsync();
}

void RemoteConfigManager::FetchComplete(const wl::ServiceTask<>& task) {
    flow_->FetchComplete(task);
}

void RemoteConfigManager::ShowData() {
    flow_->ShowData();
}

} // namespace wardlark
