#include "engine/core/Random.h"

namespace wl {

int Random::Range(int a, int b) {
    if (b <= a) return a;
    // Rejection sampling keeps the draw uniform and identical on every platform.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    const std::uint64_t limit = (std::uint64_t{1} << 32) / span * span;
    std::uint64_t x;
    do
        x = engine_();
    while (x >= limit);
    return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(x % span));
}

float Random::Range(float a, float b) {
    const double u = static_cast<double>(engine_()) / 4294967295.0; // both ends reachable
    return static_cast<float>(a + (static_cast<double>(b) - a) * u);
}

} // namespace wl
