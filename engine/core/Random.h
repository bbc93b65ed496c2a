#pragma once
// Seedable random source. Integers are drawn from [a, b) (a itself when
// b <= a); floats from [a, b] with both ends included.
#include <cstdint>
#include <random>

namespace wl {

class Random {
public:
    explicit Random(std::uint32_t seed = 12345) : engine_(seed) {}
    void Seed(std::uint32_t seed) { engine_.seed(seed); }
    int Range(int a, int b);
    float Range(float a, float b);
    float Value() { return Range(0.0f, 1.0f); }

private:
    std::mt19937 engine_;
};

} // namespace wl
