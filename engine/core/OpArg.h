#pragma once
// The constant argument of a bound operation (buttons, animation events).
#include "engine/core/Ref.h"

#include <string>
#include <variant>

namespace wl {

class GameObject;

using OpArg = std::variant<std::monostate, int, float, std::string, bool, Ref<GameObject>>;

} // namespace wl
