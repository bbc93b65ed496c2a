#pragma once
// Vectors and colours shared by the whole engine.
#include <glm/glm.hpp>

namespace wl {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

} // namespace wl
