#pragma once
// Enum fields in scene files are written as their names ("MiddleCenter").
// A field enum gives its names once:
//
//   template <> struct EnumNames<TextAlignment> {
//       static constexpr const char* type = "alignment";
//       static constexpr std::pair<TextAlignment, const char*> values[] = {...};
//   };
//   template <> struct FieldTraits<TextAlignment> : EnumFieldTraits<TextAlignment> {};
#include "engine/core/ComponentFields.h"

#include <string>
#include <utility>

namespace wl {

template <class E> struct EnumNames;

template <class E> struct EnumFieldTraits {
    static std::string Name() { return EnumNames<E>::type; }
    static const char* NameOf(E value) {
        for (const auto& [v, name] : EnumNames<E>::values)
            if (v == value) return name;
        return "?";
    }
    static void Read(const nlohmann::json& j, E& v, FieldContext&) {
        if (j.is_string()) {
            const auto text = j.get<std::string>();
            for (const auto& [value, name] : EnumNames<E>::values)
                if (text == name) {
                    v = value;
                    return;
                }
        }
        std::string choices;
        for (const auto& [value, name] : EnumNames<E>::values)
            choices += (choices.empty() ? "" : ", ") + std::string("\"") + name + "\"";
        detail::ThrowFieldError("expected one of " + choices + ", got " + j.dump());
    }
    static nlohmann::json Write(const E& v) { return NameOf(v); }
    static void Remap(E&, const RemapTable&) {}
};

} // namespace wl
