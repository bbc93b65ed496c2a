/*
 * Reads vectors and colours from JSON and builds the error texts the field readers share. Each
 * reader checks the shape of the list or string first, then converts its numbers through one
 * helper that refuses values that are not finite. The target is assigned only after every part has
 * converted, so a failed read leaves it as it was.
 */
#include "engine/core/ComponentFields.h"

#include "engine/core/JsonSafe.h"

#include <cmath>
#include <string>

namespace wl {

namespace detail {
std::string JsonTypeName(const nlohmann::json& j) {
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "bool";
    // Numbers and strings show their value to help find the mistake; lists and objects give only
    // their type, which keeps messages short.
    if (j.is_number()) return "number " + j.dump();
    if (j.is_string()) return "string " + j.dump();
    if (j.is_array()) return "list";
    return "object";
}
void ThrowFieldError(std::string message) {
    throw FieldError{std::move(message)};
}
} // namespace detail

namespace {
// `what` names the field type for the message and plays no part in the conversion.
float Number(const nlohmann::json& j, const char* what) {
    if (!j.is_number()) detail::ThrowFieldError(std::string("expected number in ") + what);
    const float value = JsonFloat(j);
    if (!std::isfinite(value))
        detail::ThrowFieldError(std::string("number out of range in ") + what);
    return value;
}
} // namespace

void FieldTraits<Vec2>::Read(const nlohmann::json& j, Vec2& v, FieldContext&) {
    if (!j.is_array() || j.size() != 2) detail::ThrowFieldError("expected [x, y]");
    v = {Number(j[0], "vec2"), Number(j[1], "vec2")};
}

void FieldTraits<Vec3>::Read(const nlohmann::json& j, Vec3& v, FieldContext&) {
    // Two numbers are enough: [3, 4] reads as (3, 4, 0).
    if (!j.is_array() || (j.size() != 3 && j.size() != 2))
        detail::ThrowFieldError("expected [x, y, z]");
    v = {Number(j[0], "vec3"), Number(j[1], "vec3"), j.size() == 3 ? Number(j[2], "vec3") : 0.0f};
}

// Colours: [r, g, b, a] in 0..1, [r, g, b] (opaque), or "#rrggbb" / "#rrggbbaa".
void FieldTraits<Color>::Read(const nlohmann::json& j, Color& v, FieldContext&) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // Runs only after the shape check below, so stoi sees exactly two hex digits and cannot
        // throw. "#ff8000" gives 255/255 = 1, 128/255 = about 0.5, and 0.
        auto hex = [&](size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f; };
        const bool shapeOk = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                             s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!shapeOk)
            detail::ThrowFieldError("expected colour \"#rrggbb\" or \"#rrggbbaa\", got " + s);
        v = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
        return;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        detail::ThrowFieldError("expected [r, g, b, a]");
    v = {Number(j[0], "colour"), Number(j[1], "colour"), Number(j[2], "colour"),
         j.size() == 4 ? Number(j[3], "colour") : 1.0f};
}

} // namespace wl
