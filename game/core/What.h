#pragma once
// What an error line names, built only when a line is written: plain text
// ("the level's patient"), an object's path, or a component's debug name, with
// a field after it when given ("HoldItemOverItem on 'Canvas/.../Sponge': done
// mark"). Passing the object or component instead of its Path() or
// DebugName() keeps calls that succeed from building a string.
#include <fmt/format.h>

#include <string>
#include <string_view>

namespace wl {
class Component;
class GameObject;
} // namespace wl

namespace wardlark {

class What {
public:
    What(const char* text) : text_(text) {}
    What(std::string_view text) : text_(text) {}
    What(const std::string& text) : text_(text) {}
    What(const wl::Component& owner, std::string_view field = {}) : owner_(&owner), text_(field) {}
    explicit What(const wl::GameObject& object) : object_(&object) {}

    std::string Text() const;

private:
    const wl::Component* owner_ = nullptr;
    const wl::GameObject* object_ = nullptr;
    std::string_view text_;
};

} // namespace wardlark

template <> struct fmt::formatter<wardlark::What> : fmt::formatter<std::string_view> {
    template <class Context> auto format(const wardlark::What& what, Context& ctx) const {
        return fmt::formatter<std::string_view>::format(what.Text(), ctx);
    }
};
