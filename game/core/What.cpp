/*
 * Turns the object, component or text it holds into a name, with an object's path taking
 * precedence.
 */
#include "game/core/What.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace wardlark {

std::string What::Text() const {
    if (object_) return object_->Path();
    if (!owner_) return std::string(text_);
    std::string text = owner_->DebugName();
    if (!text_.empty()) {
        text += ": ";
        text += text_;
    }
    return text;
}

} // namespace wardlark
