/*
 * Turns parsed JSON values into short text or range-checked numbers, so that odd input gives a
 * marker or a refusal instead of an undefined conversion. The functions share no state.
 */
#include "engine/core/JsonSafe.h"

#include <cmath>
#include <limits>

namespace wl {

std::string BriefJson(const nlohmann::json& j, std::size_t maxChars) {
    if (j.is_array()) return "a list";
    if (j.is_object()) return "an object";
    std::string text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // A text of 100 bytes with a limit of 80 keeps 77 and gains three dots. The second test keeps
    // the unsigned subtraction from wrapping.
    if (text.size() > maxChars && maxChars > 3) text = text.substr(0, maxChars - 3) + "...";
    return text;
}

float JsonFloat(const nlohmann::json& j) {
    if (!j.is_number()) return std::numeric_limits<float>::quiet_NaN();
    const double value = j.get<double>();
    if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
    if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (value < std::numeric_limits<float>::lowest())
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

bool JsonInt(const nlohmann::json& j, int& out) {
    // Unsigned goes first because is_number_integer() accepts it too: 2^64-1 read as a signed
    // value would be -1 and pass the range test below.
    if (j.is_number_unsigned()) {
        const auto value = j.get<unsigned long long>();
        if (value > static_cast<unsigned long long>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(value);
        return true;
    }
    if (j.is_number_integer()) {
        const auto value = j.get<long long>();
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
            return false;
        out = static_cast<int>(value);
        return true;
    }
    return false;
}

} // namespace wl
