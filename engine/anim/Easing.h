#pragma once
// Easing curves for animation keys: the shape of the move from one key to the next.
#include <optional>
#include <string_view>

namespace wl {

enum class Ease {
    Linear,
    Step,       // holds the key's value until the next key
    EaseIn,     // starts slow (quadratic)
    EaseOut,    // ends slow (quadratic)
    EaseInOut,  // slow at both ends (smoothstep)
    EaseOutBack // overshoots a little, then settles (pop-ups)
};

// The eased fraction for `t` in [0, 1].
float ApplyEase(Ease ease, float t);

// "linear", "step", "easeIn", "easeOut", "easeInOut", "easeOutBack"; nullopt otherwise.
std::optional<Ease> EaseFromName(std::string_view name);

} // namespace wl
