#pragma once
// Errors in game code (an out-of-range list access, a missing reference) are
// raised as ScriptError. The engine catches them around every callback, event,
// bound operation and sequence step, logs one error line and carries on.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace wl {

class ScriptError : public std::runtime_error {
public:
    explicit ScriptError(const std::string& what) : std::runtime_error(what) {}
};

// Checked element access: raises a ScriptError naming `what` instead of UB.
template <class V> auto& At(V& list, long long index, std::string_view what = "list") {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        throw ScriptError(std::string(what) + ": index " + std::to_string(index) +
                          " is out of range (size " + std::to_string(list.size()) + ")");
    return list[static_cast<std::size_t>(index)];
}

} // namespace wl
