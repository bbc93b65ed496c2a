/*
 * Runs each request as a job on one worker thread, in the order asked, and ends its task there.
 * Values move in steps: Fetch fills fetched_, Activate copies that to active_, and Value looks in
 * active_ before defaults_. One mutex guards the queue, the values and the fetch record. Jobs
 * start without it and must release it before they end a task, because continuations run inside
 * that call and may come back into this class.
 */
#include "engine/platform/LocalRemoteSettings.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/AppData.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <climits>
#include <ctime>
#include <fstream>
#include <sstream>

namespace wl {
namespace {

// Uses localtime_r because this runs on the worker, and plain localtime shares one buffer between
// threads. The text takes 19 characters and a terminator, well within the 32.
std::string LocalTime(std::chrono::system_clock::time_point at) {
    const std::time_t t = std::chrono::system_clock::to_time_t(at);
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

// The choice is made once, at construction: a player's file that appears later is not picked up by
// this object. A failed check falls back to the assets file.
std::filesystem::path DefaultValuesFile() {
    const std::filesystem::path player = AppData::Folder() / "remote_settings.json";
    std::error_code error;
    if (std::filesystem::exists(player, error)) return player;
    return std::filesystem::path(AssetCatalog::AssetsRoot()) / "settings" / "remote_settings.json";
}

} // namespace

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::Available:
        return "Available";
    case DependencyStatus::UnavailableDisabled:
        return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
        return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
        return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
        return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdateRequired:
        return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableUpdating:
        return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther:
        return "UnavailableOther";
    }
    // Reached only by a value that matches none of the cases above.
    return "?";
}

// Numbers are true unless zero, so 0.5 is true. Strings must match exactly: "TRUE" or "yes" gives
// no value rather than false.
std::optional<bool> AsBool(const RemoteValue& value) {
    if (const bool* b = std::get_if<bool>(&value)) return *b;
    if (const long long* i = std::get_if<long long>(&value)) return *i != 0;
    if (const double* d = std::get_if<double>(&value)) return *d != 0;
    const std::string& s = std::get<std::string>(value);
    if (s == "true" || s == "1") return true;
    if (s == "false" || s == "0") return false;
    return std::nullopt;
}

// The settings are copied and const, so the worker reads them without the lock.
LocalRemoteSettings::LocalRemoteSettings(const ServiceSettings& settings)
    : settings_(settings), valuesFile_(DefaultValuesFile()), worker_([this] { Work(); }) {}

// Queued jobs still run, each after its own delay: three waiting jobs at 200 ms hold the
// destructor for about 600 ms. The flag is set under the mutex so that the worker cannot miss it
// between its check and its wait.
LocalRemoteSettings::~LocalRemoteSettings() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void LocalRemoteSettings::Enqueue(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_all();
}

void LocalRemoteSettings::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return; // stopping, and every request has ended
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        // The job has left the queue but not ended; without this flag WaitIdle would take the
        // empty queue for idle.
        busy_ = true;
        // Jobs take this mutex themselves, and so do continuations that make new requests; holding
        // it here would deadlock.
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(settings_.remoteDelayMilliseconds));
        job(); // ends a task: its continuations run here, on the worker
        lock.lock();
        busy_ = false;
        // A continuation may have queued more work, so waiters are woken only when nothing is
        // left.
        if (jobs_.empty()) idle_.notify_all();
    }
}

// Must not be called from a continuation: that runs inside a job, busy_ stays true and the wait
// lasts until the timeout.
bool LocalRemoteSettings::WaitIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, timeout, [&] { return jobs_.empty() && !busy_; });
}

// A fetch reads the path when its job runs, so this also affects fetches already queued but not
// begun.
void LocalRemoteSettings::SetValuesFile(std::filesystem::path file) {
    std::lock_guard lock(mutex_);
    valuesFile_ = std::move(file);
}

// Counts fetches whose job has begun, whatever their outcome; one still in the queue is not
// included.
int LocalRemoteSettings::FetchCount() const {
    std::lock_guard lock(mutex_);
    return fetches_;
}

ServiceTask<DependencyStatus> LocalRemoteSettings::CheckAndFixDependencies() {
    ServiceTask<DependencyStatus> task;
    const DependencyStatus status = settings_.remoteDependency == "available"
                                        ? DependencyStatus::Available
                                        : DependencyStatus::UnavailableOther;
    Enqueue([task, status] { task.Complete(status); });
    return task;
}

// Merges into the earlier defaults: {a: 1, b: 2} followed by {b: 3} leaves a at 1 and b at 3.
ServiceTask<> LocalRemoteSettings::SetDefaults(std::map<std::string, RemoteValue> defaults) {
    ServiceTask<> task;
    Enqueue([this, task, defaults = std::move(defaults)] {
        {
            std::lock_guard lock(mutex_);
            for (const auto& [key, value] : defaults)
                defaults_[key] = value;
        }
        // Ended outside the lock, since a continuation may call Value or Info, which lock the same
        // mutex.
        task.Complete();
    });
    return task;
}

ServiceTask<> LocalRemoteSettings::Fetch(double) {
    // A cache expiration of zero (the only one the game asks for) always goes
    // to the server, so the local cache is never used.
    ServiceTask<> task;
    // The task's end and the fetch record are separate. "throttled", "error" and "pending"
    // complete the task normally, so a caller must read Info to tell them from success. "faulted"
    // records the same failure as "error" but also faults the task. "canceled" cancels it and
    // leaves the record alone, apart from the count.
    Enqueue([this, task] {
        const std::string& outcome = settings_.remoteFetch;
        std::filesystem::path file;
        {
            std::lock_guard lock(mutex_);
            ++fetches_;
            file = valuesFile_;
        }
        const auto now = std::chrono::system_clock::now();
        std::unique_lock lock(mutex_);
        if (outcome == "success") {
            // The file is read without the lock, so a Value call on another thread does not wait
            // for the disk.
            lock.unlock();
            auto values = ReadValues(file);
            lock.lock();
            fetched_ = std::move(values);
            info_.lastFetchStatus = LastFetchStatus::Success;
            info_.lastFetchFailureReason = FetchFailureReason::Invalid;
            info_.fetchTime = LocalTime(now);
        } else if (outcome == "throttled") {
            info_.lastFetchStatus = LastFetchStatus::Failure;
            info_.lastFetchFailureReason = FetchFailureReason::Throttled;
            info_.throttledEndTime = LocalTime(now + std::chrono::seconds(static_cast<long long>(
                                                         settings_.remoteThrottleSeconds)));
        } else if (outcome == "error" || outcome == "faulted") {
            info_.lastFetchStatus = LastFetchStatus::Failure;
            info_.lastFetchFailureReason = FetchFailureReason::Error;
        } else if (outcome == "pending") {
            info_.lastFetchStatus = LastFetchStatus::Pending;
        }
        lock.unlock();
        if (outcome == "faulted")
            task.Fault("the test server did not answer");
        else if (outcome == "canceled")
            task.Cancel();
        else
            task.Complete();
    });
    return task;
}

// True only when the active values change. After a fetch of {a: 1}, the first call gives true and
// a second gives false, because fetched_ is kept and now equals active_. An empty fetch leaves the
// active values in place.
ServiceTask<bool> LocalRemoteSettings::Activate() {
    ServiceTask<bool> task;
    Enqueue([this, task] {
        bool changed = false;
        {
            std::lock_guard lock(mutex_);
            changed = !fetched_.empty() && fetched_ != active_;
            if (!fetched_.empty()) active_ = fetched_;
        }
        task.Complete(changed);
    });
    return task;
}

RemoteFetchInfo LocalRemoteSettings::Info() const {
    std::lock_guard lock(mutex_);
    return info_;
}

// Returns a copy, so the result stays valid when the worker replaces the maps. An active value
// hides the default of the same key even if their types differ.
std::optional<RemoteValue> LocalRemoteSettings::Value(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return std::nullopt;
}

std::map<std::string, RemoteValue>
LocalRemoteSettings::ReadValues(const std::filesystem::path& file) {
    std::map<std::string, RemoteValue> values;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Errorf("{}: cannot read the remote settings", file.string());
        return values;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Broken text does not throw: it gives a value that is not an object and is reported below.
    // Comments in the file are accepted.
    const auto j = nlohmann::json::parse(text.str(), nullptr, false, true);
    if (!j.is_object()) {
        Log::Errorf("{}: expected a JSON object of remote settings", file.string());
        return values;
    }
    for (const auto& [key, v] : j.items()) {
        // The order of the tests matters. The library counts unsigned numbers as integers too, so
        // those too large for a long long must be caught first: 9223372036854775808 becomes a
        // double, 3 a long long and 3.0 a double.
        if (v.is_boolean())
            values[key] = v.get<bool>();
        else if (v.is_number_unsigned() && v.get<unsigned long long>() > LLONG_MAX)
            values[key] = v.get<double>(); // beyond a long long: kept as a number, not wrapped
        else if (v.is_number_integer())
            values[key] = v.get<long long>();
        else if (v.is_number())
            values[key] = v.get<double>();
        else if (v.is_string())
            values[key] = v.get<std::string>();
        else
            Log::Errorf("{}: \"{}\" must be a boolean, a number or a string; left out",
                        file.string(), key);
    }
    return values;
}

} // namespace wl
