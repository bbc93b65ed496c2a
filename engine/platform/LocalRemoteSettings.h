#pragma once
// The local remote settings: requests end on a worker thread a little later
// (as a real SDK's tasks do), with the outcome the settings choose. The
// fetched values come from remote_settings.json in the app data folder, else
// from assets/settings/remote_settings.json: one JSON object of keys to
// booleans, numbers or strings.
#include "engine/platform/RemoteSettings.h"
#include "engine/platform/ServiceSettings.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

namespace wl {

class LocalRemoteSettings : public RemoteSettings {
public:
    explicit LocalRemoteSettings(const ServiceSettings& settings);
    ~LocalRemoteSettings() override; // ends the worker after the queued requests

    ServiceTask<DependencyStatus> CheckAndFixDependencies() override;
    ServiceTask<> SetDefaults(std::map<std::string, RemoteValue> defaults) override;
    ServiceTask<> Fetch(double cacheExpirationSeconds) override;
    ServiceTask<bool> Activate() override;
    RemoteFetchInfo Info() const override;
    std::optional<RemoteValue> Value(const std::string& key) const override;

    // Blocks until every request made so far has ended and its continuations
    // have run (tests). False after `timeout`.
    bool WaitIdle(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // The values file the next fetch reads (tests point it elsewhere).
    void SetValuesFile(std::filesystem::path file);
    int FetchCount() const;

    // Reads a values file: a JSON object of keys to booleans, numbers or strings.
    // Other values and a broken file are reported in the log and left out.
    static std::map<std::string, RemoteValue> ReadValues(const std::filesystem::path& file);

private:
    void Enqueue(std::function<void()> job);
    void Work();

    const ServiceSettings settings_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::filesystem::path valuesFile_;
    std::map<std::string, RemoteValue> defaults_;
    std::map<std::string, RemoteValue> fetched_;
    std::map<std::string, RemoteValue> active_;
    RemoteFetchInfo info_;
    int fetches_ = 0;
    std::thread worker_; // last: starts once everything above exists
};

} // namespace wl
