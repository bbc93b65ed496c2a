#pragma once
// Each component class declares its designer-set fields and its bindable
// operations once. The same table serves scene files, copying with reference
// remapping, animation events, buttons and the debug dump. A source that
// declares fields includes engine/core/ComponentFields.h (the value
// conversions); one that declares only operations includes this header.
//
//   WL_COMPONENT(BloodPressureGenerator, 0) {
//       t.Field("bloodPressureText", &BloodPressureGenerator::bloodPressureText);
//       t.Op("StartChangingValues", &BloodPressureGenerator::StartChangingValues);
//   }
#include "engine/core/OpArg.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

namespace wl {

class Component;
class GameObject;

// Resolves the references and checks the assets met while reading field values.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    // The object a reference path names; nullptr when it does not exist.
    virtual GameObject* ResolvePath(const std::string& path) = 0;
};

// Raised while reading a field value that has the wrong type or a broken reference.
struct FieldError {
    std::string message;
};

// Maps objects and components of a copied tree to their copies.
using RemapTable = std::unordered_map<const Object*, Object*>;

struct FieldInfo {
    std::string name;
    std::string typeName;
    std::function<void(Component&, const nlohmann::json&, FieldContext&)> read; // throws FieldError
    std::function<nlohmann::json(const Component&)> write;
    std::function<void(Component& to, const Component& from, const RemapTable&)> copy;
};

struct OpInfo {
    std::string name;
    std::string argType; // "" for none
    // Calls the operation; an operation that returns a sequence hands it back.
    std::function<std::optional<Sequence>(Component&, const OpArg&)> call;
};

struct ComponentType {
    std::string name;
    int priority = 0;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create; // empty for abstract types
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    // Fills fields and ops on first use, so registrations in different files
    // may name each other's classes as bases whatever the static-init order.
    std::function<void(ComponentType&)> describe;
    bool described = false;
    // What detail::CachedCast learnt about this type, by cast id: 0 not asked
    // yet, 1 not that class, 2 that class at `offset` bytes from the component.
    struct CastAnswer {
        std::int32_t offset = 0;
        signed char state = 0;
    };
    mutable std::vector<CastAnswer> casts;

    const FieldInfo* FindField(std::string_view fieldName) const;
    // The fields by name, made once the type is described: scene loading looks
    // a field up for every value it sets, and some types have dozens.
    std::unordered_map<std::string_view, const FieldInfo*> fieldIndex;
    void IndexFields();
    const OpInfo* FindOp(std::string_view opName) const;
};

class ComponentRegistry {
public:
    static ComponentRegistry& Get();
    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(std::type_index type) const;
    ComponentType& Add(ComponentType type);
    std::vector<const ComponentType*> All() const;
    // Gives every type room for the answers of every cast asked so far and a
    // few more, so that the first GetComponent of a kind during play finds
    // its answer slot made (called when a scene has loaded; main thread).
    void PrepareCastAnswers() const;

    // The type entry of T; a class that was never registered gets a bare entry.
    template <class T> const ComponentType& Of();

private:
    std::vector<std::unique_ptr<ComponentType>> types_;
    // The creatable types by name, for scene loading (one lookup per component
    // of every loaded object); the first registered of a name wins, as in a walk.
    std::unordered_map<std::string_view, ComponentType*> byName_;
};

// How each field type reads, writes and remaps its values: ComponentFields.h,
// which every source that declares fields includes.
template <class T, class = void> struct FieldTraits;

// ---- operation argument conversion ----
namespace detail {
template <class A> struct OpArgOf;
template <> struct OpArgOf<void> { static constexpr const char* name = ""; };
template <> struct OpArgOf<int> {
    static constexpr const char* name = "int";
    static int From(const OpArg& a);
};
template <> struct OpArgOf<float> {
    static constexpr const char* name = "float";
    static float From(const OpArg& a);
};
template <> struct OpArgOf<std::string> {
    static constexpr const char* name = "string";
    static std::string From(const OpArg& a);
};
template <> struct OpArgOf<bool> {
    static constexpr const char* name = "bool";
    static bool From(const OpArg& a);
};
template <> struct OpArgOf<GameObject*> {
    static constexpr const char* name = "object";
    static GameObject* From(const OpArg& a);
};
template <class R> std::optional<Sequence> WrapResult(R&& r) {
    if constexpr (std::is_same_v<std::decay_t<R>, Sequence>)
        return std::optional<Sequence>(std::move(r));
    else
        return std::nullopt;
}
} // namespace detail

template <class C> class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : type_(type) {}

    // A field's type needs its FieldTraits: include engine/core/ComponentFields.h
    // (an "incomplete type FieldTraits<...>" error means it is missing).
    template <class T> TypeBuilder& Field(const char* name, T C::*member) {
        FieldInfo f;
        f.name = name;
        f.typeName = FieldTraits<T>::Name();
        f.read = [member](Component& c, const nlohmann::json& j, FieldContext& ctx) {
            FieldTraits<T>::Read(j, static_cast<C&>(c).*member, ctx);
        };
        f.write = [member](const Component& c) {
            return FieldTraits<T>::Write(static_cast<const C&>(c).*member);
        };
        f.copy = [member](Component& to, const Component& from, const RemapTable& table) {
            T value = static_cast<const C&>(from).*member;
            FieldTraits<T>::Remap(value, table);
            static_cast<C&>(to).*member = std::move(value);
        };
        type_.fields.push_back(std::move(f));
        return *this;
    }

    // Operations: R C::op() or R C::op(A) with A one of int, float, string, bool, GameObject*.
    template <class R> TypeBuilder& Op(const char* name, R (C::*fn)()) {
        type_.ops.push_back({name, "", [fn](Component& c, const OpArg&) {
                                 if constexpr (std::is_void_v<R>) {
                                     (static_cast<C&>(c).*fn)();
                                     return std::optional<Sequence>{};
                                 } else {
                                     return detail::WrapResult((static_cast<C&>(c).*fn)());
                                 }
                             }});
        return *this;
    }
    template <class R, class A> TypeBuilder& Op(const char* name, R (C::*fn)(A)) {
        using Arg = std::decay_t<A>;
        type_.ops.push_back({name, detail::OpArgOf<Arg>::name, [fn](Component& c, const OpArg& a) {
                                 Arg value = detail::OpArgOf<Arg>::From(a);
                                 if constexpr (std::is_void_v<R>) {
                                     (static_cast<C&>(c).*fn)(value);
                                     return std::optional<Sequence>{};
                                 } else {
                                     return detail::WrapResult((static_cast<C&>(c).*fn)(value));
                                 }
                             }});
        return *this;
    }

    // Takes over the fields and operations of a registered base class.
    template <class B> TypeBuilder& Base() {
        const ComponentType& base = ComponentRegistry::Get().Of<B>();
        type_.fields.insert(type_.fields.end(), base.fields.begin(), base.fields.end());
        type_.ops.insert(type_.ops.end(), base.ops.begin(), base.ops.end());
        return *this;
    }

private:
    ComponentType& type_;
};

template <class C>
bool RegisterComponent(const char* name, int priority, void (*describe)(TypeBuilder<C>&)) {
    ComponentType type;
    type.name = name;
    type.priority = priority;
    type.type = typeid(C);
    if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>)
        type.create = [] { return std::unique_ptr<Component>(new C()); };
    type.describe = [describe](ComponentType& self) {
        TypeBuilder<C> builder(self);
        describe(builder);
    };
    ComponentRegistry::Get().Add(std::move(type));
    return true;
}

template <class T> const ComponentType& ComponentRegistry::Of() {
    if (const ComponentType* t = Find(std::type_index(typeid(T)))) return *t;
    ComponentType bare;
    bare.name = typeid(T).name();
    bare.type = typeid(T);
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        bare.create = [] { return std::unique_ptr<Component>(new T()); };
    return Add(std::move(bare));
}

} // namespace wl

#define WL_COMPONENT(Class, Priority)                                                              \
    static void WlDescribe_##Class(::wl::TypeBuilder<Class>& t);                                   \
    [[maybe_unused]] static const bool wlRegistered_##Class =                                      \
        ::wl::RegisterComponent<Class>(#Class, Priority, &WlDescribe_##Class);                     \
    static void WlDescribe_##Class([[maybe_unused]] ::wl::TypeBuilder<Class>& t)
