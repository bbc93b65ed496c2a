#pragma once
// The remote-configuration SDK: fetched settings with local defaults. Its
// tasks end on the SDK's worker thread, so continuations run there; every
// operation is safe to call from any thread.
#include "engine/platform/ServiceTask.h"

#include <map>
#include <optional>
#include <string>
#include <variant>

namespace wl {

// The SDK's dependency check; 0 is available, 7 unavailable for another reason.
enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavailableMissing = 3,
    UnavailablePermission = 4,
    UnavailableUpdateRequired = 5,
    UnavailableUpdating = 6,
    UnavailableOther = 7
};
enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };
enum class FetchFailureReason { Invalid = 0, Throttled = 1, Error = 2 };

const char* DependencyStatusName(DependencyStatus status);

struct RemoteFetchInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    std::string fetchTime;        // local time of the last successful fetch
    std::string throttledEndTime; // local time a throttled fetch may run again
};

using RemoteValue = std::variant<bool, long long, double, std::string>;

class RemoteSettings {
public:
    virtual ~RemoteSettings() = default;
    virtual ServiceTask<DependencyStatus> CheckAndFixDependencies() = 0;
    virtual ServiceTask<> SetDefaults(std::map<std::string, RemoteValue> defaults) = 0;
    // Fetches from the server unless the cache is younger than `cacheExpirationSeconds`.
    virtual ServiceTask<> Fetch(double cacheExpirationSeconds) = 0;
    // Makes the fetched values the active ones; true when something changed.
    virtual ServiceTask<bool> Activate() = 0;
    virtual RemoteFetchInfo Info() const = 0;
    // The active value of `key` (fetched and activated, else its default), or
    // nothing when the key has neither.
    virtual std::optional<RemoteValue> Value(const std::string& key) const = 0;
};

// A value read as a boolean: bools as they are, numbers as non-zero, strings
// "true"/"1"; nothing for anything else.
std::optional<bool> AsBool(const RemoteValue& value);

} // namespace wl
