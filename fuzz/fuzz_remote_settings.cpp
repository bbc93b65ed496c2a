// The remote-settings file through the local remote settings: any bytes as
// remote_settings.json are fetched and activated the way the game does it, and
// every value kept means what the file says (same switch, same text, a number
// of the same sign, a whole number exactly); anything else is left out.
#include "FuzzSupport.h"
#include "engine/platform/LocalRemoteSettings.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

bool Negative(const wl::RemoteValue& value) {
    if (const long long* i = std::get_if<long long>(&value)) return *i < 0;
    if (const double* d = std::get_if<double>(&value)) return *d < 0;
    return false;
}

// Whether `kept` (what the settings hand out for a key) is what `file` holds.
bool Means(const nlohmann::json& file, const wl::RemoteValue& kept) {
    if (file.is_boolean()) return std::get_if<bool>(&kept) && *std::get_if<bool>(&kept) == file;
    if (file.is_string())
        return std::get_if<std::string>(&kept) &&
               *std::get_if<std::string>(&kept) == file.get<std::string>();
    if (!file.is_number() || std::holds_alternative<bool>(kept) ||
        std::holds_alternative<std::string>(kept))
        return false;
    if (file.is_number_unsigned() && file.get<std::uint64_t>() > LLONG_MAX) return !Negative(kept);
    if (file.is_number_integer()) {
        const long long* i = std::get_if<long long>(&kept);
        return i && *i == file.get<long long>();
    }
    return Negative(kept) == (file.get<double>() < 0);
}

wl::ServiceSettings Immediate() {
    wl::ServiceSettings settings;
    settings.remoteDelayMilliseconds = 0; // requests end at once
    return settings;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = (wl::fuzz::Start(), true);
    (void)started;
    static wl::LocalRemoteSettings remote{Immediate()};
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto file = wl::fuzz::ScratchFolder() / "remote_settings.json";
    wl::fuzz::WriteFile(file, text);
    remote.SetValuesFile(file);
    (void)remote.Fetch(0);
    (void)remote.Activate();
    if (!remote.WaitIdle()) wl::fuzz::Fail("the fetch did not end");

    const auto read = wl::LocalRemoteSettings::ReadValues(file);
    const auto j = nlohmann::json::parse(text, nullptr, false, true);
    if (!j.is_object()) {
        if (!read.empty()) wl::fuzz::Fail("values read from a file that is not an object");
        return 0;
    }
    for (const auto& [key, value] : j.items())
        if ((value.is_primitive() && !value.is_null()) != read.contains(key))
            wl::fuzz::Fail("\"" + key + "\" kept or left out against its kind");
    for (const auto& [key, value] : read) {
        if (!j.contains(key)) wl::fuzz::Fail("a value for a key the file lacks");
        if (!Means(j[key], value)) wl::fuzz::Fail("\"" + key + "\" does not hold the file's value");
        (void)wl::AsBool(value);
    }
    // The game reads "AdsEnable" after activation: when the file has one, the
    // active value is the file's.
    if (const auto it = read.find("AdsEnable"); it != read.end()) {
        const auto active = remote.Value("AdsEnable");
        if (!active || *active != it->second)
            wl::fuzz::Fail("the active \"AdsEnable\" is not the file's");
    }
    return 0;
}
