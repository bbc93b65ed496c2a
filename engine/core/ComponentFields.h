/*
 * Gives each supported field type a name for messages, a reader and a writer for JSON, and a step
 * that redirects references after copying. The C++ type of the field picks the specialisation at
 * compile time, and lists hand each element to the traits of the element type, so lists can nest.
 * Readers throw FieldError before they touch the target, so a refused value leaves the field as it
 * was. Asset names are checked and preloaded through AssetCatalog, while references are resolved
 * through the FieldContext, which has to know the target object by then.
 */
#pragma once
// How each field type of a component reads from a scene file, writes for the
// debug dump and remaps in a copy. Included by the sources that declare
// component fields (t.Field in WL_COMPONENT), and only by them, since it
// brings in the whole JSON library. A field of a new type gives its own
// FieldTraits specialisation next to the registration that uses it.
#include "engine/core/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace wl {

namespace detail {
template <class T> struct IsRef : std::false_type {};
// Matches the plain type only: a const Ref or a reference to one gives false.
template <class T> struct IsRef<Ref<T>> : std::true_type {};
std::string JsonTypeName(const nlohmann::json& j);
[[noreturn]] void ThrowFieldError(std::string message);
} // namespace detail

template <> struct FieldTraits<bool> {
    static std::string Name() { return "bool"; }
    static void Read(const nlohmann::json& j, bool& v, FieldContext&) {
        // Strict on purpose of type: 0, 1 and "true" are refused, not converted.
        if (!j.is_boolean())
            detail::ThrowFieldError("expected bool, got " + detail::JsonTypeName(j));
        v = j.get<bool>();
    }
    static nlohmann::json Write(const bool& v) { return v; }
    // Plain values point at no object, so copies keep them unchanged. Only Ref fields, and lists
    // that contain them, have work to do here.
    static void Remap(bool&, const RemapTable&) {}
};

// Serves the integer and floating types alike; bool is left out because it counts as arithmetic
// too but has its own reader above.
template <class N>
struct FieldTraits<N, std::enable_if_t<std::is_arithmetic_v<N> && !std::is_same_v<N, bool>>> {
    static std::string Name() { return std::is_integral_v<N> ? "int" : "float"; }
    static void Read(const nlohmann::json& j, N& v, FieldContext&) {
        if (!j.is_number())
            detail::ThrowFieldError("expected number, got " + detail::JsonTypeName(j));
        // Numbers outside the field's range are refused: converting them would
        // be undefined.
        if constexpr (std::is_integral_v<N>) {
            // A number written as 3.0 is stored as floating and refused here, although its value
            // is whole.
            if (!j.is_number_integer())
                detail::ThrowFieldError("expected an integer, got " + j.dump());
            // The parser stores non-negative integers as unsigned and negative ones as signed, so
            // each is compared in its own 64-bit type. For a 32-bit int, 3000000000 takes the
            // first branch and exceeds 2147483647; for an unsigned field, -5 takes the second and
            // falls below 0.
            const bool fits =
                j.is_number_unsigned()
                    ? j.get<unsigned long long>() <=
                          static_cast<unsigned long long>(std::numeric_limits<N>::max())
                    : j.get<long long>() >= static_cast<long long>(std::numeric_limits<N>::min()) &&
                          j.get<long long>() <=
                              static_cast<long long>(std::numeric_limits<N>::max());
            if (!fits) detail::ThrowFieldError("the integer " + j.dump() + " is out of range");
        } else {
            const double d = j.get<double>();
            // Written as a negated "in range" test so that NaN, which fails every comparison, is
            // refused too. The lower bound is lowest(), since min() of a floating type is its
            // smallest positive normal value. For a float field, 1e39 is refused because the
            // largest float is about 3.4e38.
            if (!(d >= std::numeric_limits<N>::lowest() && d <= std::numeric_limits<N>::max()))
                detail::ThrowFieldError("the number " + j.dump() + " is out of range");
        }
        // The conversion is defined only because the checks above have passed.
        v = j.get<N>();
    }
    static nlohmann::json Write(const N& v) { return v; }
    static void Remap(N&, const RemapTable&) {}
};

template <> struct FieldTraits<std::string> {
    static std::string Name() { return "string"; }
    static void Read(const nlohmann::json& j, std::string& v, FieldContext&) {
        if (!j.is_string())
            detail::ThrowFieldError("expected string, got " + detail::JsonTypeName(j));
        v = j.get<std::string>();
    }
    static nlohmann::json Write(const std::string& v) { return v; }
    static void Remap(std::string&, const RemapTable&) {}
};

template <> struct FieldTraits<Vec2> {
    static std::string Name() { return "vec2"; }
    static void Read(const nlohmann::json& j, Vec2& v, FieldContext&);
    static nlohmann::json Write(const Vec2& v) { return nlohmann::json::array({v.x, v.y}); }
    static void Remap(Vec2&, const RemapTable&) {}
};

template <> struct FieldTraits<Vec3> {
    static std::string Name() { return "vec3"; }
    static void Read(const nlohmann::json& j, Vec3& v, FieldContext&);
    // Always writes three numbers, so a field read from [3, 4] comes out as [3, 4, 0].
    static nlohmann::json Write(const Vec3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }
    static void Remap(Vec3&, const RemapTable&) {}
};

template <> struct FieldTraits<Color> {
    static std::string Name() { return "colour"; }
    static void Read(const nlohmann::json& j, Color& v, FieldContext&);
    // Writes the list form with alpha whatever form was read, so a "#rrggbb" string does not come
    // back as a string.
    static nlohmann::json Write(const Color& v) {
        return nlohmann::json::array({v.r, v.g, v.b, v.a});
    }
    static void Remap(Color&, const RemapTable&) {}
};

template <AssetKind K> struct FieldTraits<AssetName<K>> {
    static std::string Name() { return AssetCatalog::KindName(K); }
    static void Read(const nlohmann::json& j, AssetName<K>& v, FieldContext&) {
        // Null and the empty string both mean no asset: null clears the name here, and an empty
        // string passes Exists and is ignored by Preload.
        if (j.is_null()) {
            v.name.clear();
            return;
        }
        if (!j.is_string())
            detail::ThrowFieldError(std::string("expected ") + Name() + " name, got " +
                                    detail::JsonTypeName(j));
        const auto name = j.get<std::string>();
        if (!AssetCatalog::Exists(K, name))
            detail::ThrowFieldError(std::string("unknown ") + Name() + " '" + name + "'");
        // Comes after the existence check, so a loader is not asked for a name that was just
        // refused, and before the assignment, so an exception from it leaves the field unchanged.
        AssetCatalog::Preload(K, name);
        v.name = name;
    }
    // No asset is written as an empty string, which Read accepts again.
    static nlohmann::json Write(const AssetName<K>& v) { return v.name; }
    static void Remap(AssetName<K>&, const RemapTable&) {}
};

// Object and component references: a path within the scene (null for none).
template <class T> struct FieldTraits<Ref<T>> {
    static std::string Name();
    static void Read(const nlohmann::json& j, Ref<T>& v, FieldContext& ctx);
    static nlohmann::json Write(const Ref<T>& v);
    // Redirects a reference to the copy of its target when that target was copied as well. If A
    // and its child B are copied, a reference from A to B moves to the new B, while one to an
    // object outside the table stays put.
    static void Remap(Ref<T>& v, const RemapTable& table) {
        if (T* target = v.get()) {
            // The table is keyed by the Object part, whose address can differ from that of the T,
            // hence the cast before the lookup. The cast back requires each entry to pair an
            // object with a copy of the same type.
            auto it = table.find(static_cast<const Object*>(target));
            if (it != table.end()) v = Ref<T>(static_cast<T*>(it->second));
        }
    }
};

template <class E> struct FieldTraits<std::vector<E>> {
    static std::string Name() { return "list<" + FieldTraits<E>::Name() + ">"; }
    static void Read(const nlohmann::json& j, std::vector<E>& v, FieldContext& ctx) {
        if (!j.is_array()) detail::ThrowFieldError("expected list, got " + detail::JsonTypeName(j));
        // Elements are read into a separate list that replaces the old one only once all have
        // succeeded. The list is sized first, so E must be default constructible.
        std::vector<E> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                FieldTraits<E>::Read(j[i], out[i], ctx);
            } catch (const FieldError& e) {
                // Each level puts its index in front, so the message leads to the faulty element:
                // a null at position 0 of the third inner number list gives "[2]: [0]: expected
                // number, got null".
                throw FieldError{"[" + std::to_string(i) + "]: " + e.message};
            }
        }
        v = std::move(out);
    }
    static nlohmann::json Write(const std::vector<E>& v) {
        auto a = nlohmann::json::array();
        for (const auto& e : v)
            a.push_back(FieldTraits<E>::Write(e));
        return a;
    }
    static void Remap(std::vector<E>& v, const RemapTable& table) {
        for (auto& e : v)
            FieldTraits<E>::Remap(e, table);
    }
};

// ---- reference fields ----
template <class T> std::string FieldTraits<Ref<T>>::Name() {
    // A component reference takes the registered name of its type, so messages use the same name
    // as the registry.
    if constexpr (std::is_same_v<T, GameObject>)
        return "object";
    else
        return "component " + ComponentRegistry::Get().Of<T>().name;
}

template <class T>
void FieldTraits<Ref<T>>::Read(const nlohmann::json& j, Ref<T>& v, FieldContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    if (!j.is_string())
        detail::ThrowFieldError("expected a path to an object, got " + detail::JsonTypeName(j));
    const auto path = j.get<std::string>();
    // Looked up at once, not later, so the target object must already exist, and for a component
    // reference the component must already be on it.
    GameObject* target = ctx.ResolvePath(path);
    if (!target) detail::ThrowFieldError("no object at path '" + path + "'");
    if constexpr (std::is_same_v<T, GameObject>) {
        v = Ref<GameObject>(target);
    } else {
        // The path names only the object; the component on it is found by the field's type.
        T* component = target->GetComponent<T>();
        if (!component)
            detail::ThrowFieldError("object '" + path + "' has no " +
                                    ComponentRegistry::Get().Of<T>().name);
        v = Ref<T>(component);
    }
}

// Mirrors Read: no target becomes null, and a component is written as the path of its object, from
// which Read finds it again by type.
template <class T> nlohmann::json FieldTraits<Ref<T>>::Write(const Ref<T>& v) {
    T* target = v.get();
    if (!target) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>)
        return target->Path();
    else
        return target->gameObject().Path();
}

} // namespace wl
