#include "game/core/What.h"

#include "engine/core/Component.h"

namespace wardlark {

std::string What::Text() const {
    if (!owner_) return std::string(text_);
    std::string text = owner_->DebugName();
    if (!text_.empty()) {
        text += ": ";
        text += text_;
    }
    return text;
}

} // namespace wardlark
