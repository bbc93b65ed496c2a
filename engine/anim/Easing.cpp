/*
 * Shapes a linear fraction into an eased one, and turns a curve's text name into its enum value by
 * searching a small table. Names must match exactly, case included.
 */
#include "engine/anim/Easing.h"

#include <algorithm>

namespace wl {

float ApplyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::Step:
        return t >= 1.0f ? 1.0f : 0.0f;
    case Ease::EaseIn:
        return t * t;
    case Ease::EaseOut:
        return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::EaseInOut:
        return t * t * (3.0f - 2.0f * t);
    case Ease::EaseOutBack: {
        // The usual back curve with a 10 % overshoot.
        constexpr float c1 = 1.70158f;
        constexpr float c3 = c1 + 1.0f;
        const float u = t - 1.0f;
        // Since c3 is c1 + 1, the curve starts at 0: at t = 0, u is -1 and 1 - c3 + c1 = 0. At t =
        // 1, u is 0 and the result is 1.
        return 1.0f + c3 * u * u * u + c1 * u * u;
    }
    }
    return t;
}

std::optional<Ease> EaseFromName(std::string_view name) {
    struct Named {
        std::string_view name;
        Ease ease;
    };
    static constexpr Named kNames[] = {
        {"linear", Ease::Linear},       {"step", Ease::Step},
        {"easeIn", Ease::EaseIn},       {"easeOut", Ease::EaseOut},
        {"easeInOut", Ease::EaseInOut}, {"easeOutBack", Ease::EaseOutBack},
    };
    for (const Named& n : kNames)
        if (n.name == name) return n.ease;
    return std::nullopt;
}

} // namespace wl
