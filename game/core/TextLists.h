#pragma once
// The plain-text lists the game keeps: comma-separated pieces (the patient
// locks in the preferences store, the lists of the level definitions) and the
// integers written in them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wardlark {

// Splits at every comma; empty pieces stay ("a,,b," gives "a", "", "b", "").
std::vector<std::string> SplitAtCommas(std::string_view text);
std::string JoinWithCommas(const std::vector<std::string>& pieces);

// A decimal integer with an optional sign, white space around it allowed
// (" -7 " reads as -7). Anything else, or a value outside int, gives nullopt.
std::optional<int> ParseInteger(std::string_view text);

} // namespace wardlark
