#pragma once
// Reading JSON values from files without undefined behaviour, and short
// descriptions of them for error lines.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>

namespace wl {

// The text of a number, string, switch or null, cut to `maxChars`; only the
// kind of a list or object ("a list", "an object"): printing those whole could
// be huge and recurses as deep as they nest.
std::string BriefJson(const nlohmann::json& j, std::size_t maxChars = 80);

// A JSON number as a float; numbers beyond the float range give +-infinity
// (a plain conversion would be undefined), so callers reject them with
// std::isfinite. Not a number: NaN.
float JsonFloat(const nlohmann::json& j);

// A JSON number as an int when it is a whole number within the int range.
bool JsonInt(const nlohmann::json& j, int& out);

} // namespace wl
