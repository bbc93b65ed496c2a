/*
 * Keeps one table entry per C++ component type and completes it lazily: registration stores a
 * describe callback, and the first Find or All that reaches the entry runs it and then indexes its
 * fields. Lookup by name covers creatable types, lookup by C++ type covers abstract ones too. The
 * conversions at the end turn a stored operation argument into the parameter type a bound method
 * takes.
 */
#include "engine/core/ComponentRegistry.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <algorithm>

namespace wl {
namespace {
void EnsureDescribed(ComponentType* type) {
    if (type && !type->described) {
        // Set before the callback runs: describing can look up further types through Base, and a
        // lookup that came back to this one would otherwise describe it again without end.
        type->described = true;
        if (type->describe) type->describe(*type);
        // Must follow describe, because the index holds pointers into the fields vector, which
        // moves its elements as it grows.
        type->IndexFields();
    }
}
} // namespace

const FieldInfo* ComponentType::FindField(std::string_view fieldName) const {
    // An empty index means the type has not been indexed or has no fields, and the walk below
    // answers instead. Duplicate names leave the index smaller than the list, never larger.
    if (!fieldIndex.empty() && fieldIndex.size() <= fields.size()) {
        const auto it = fieldIndex.find(fieldName);
        return it == fieldIndex.end() ? nullptr : it->second;
    }
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

void ComponentType::IndexFields() {
    fieldIndex.clear();
    for (const auto& f : fields)
        fieldIndex.try_emplace(f.name, &f); // the first of a name wins, as in a walk
}

const OpInfo* ComponentType::FindOp(std::string_view opName) const {
    for (const auto& o : ops)
        if (o.name == opName) return &o;
    return nullptr;
}

ComponentRegistry& ComponentRegistry::Get() {
    static ComponentRegistry registry;
    return registry;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    const auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    EnsureDescribed(it->second);
    return it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
    for (const auto& t : types_)
        if (t->type == type) {
            EnsureDescribed(t.get());
            return t.get();
        }
    return nullptr;
}

ComponentType& ComponentRegistry::Add(ComponentType type) {
    ComponentType* added = nullptr;
    // A type registered again, for example after Of made a bare entry for it, is overwritten in
    // place, so pointers already handed out keep their address. The new contents start undescribed
    // and without cast answers.
    for (auto& t : types_)
        if (t->type == type.type) {
            *t = std::move(type);
            added = t.get();
        }
    if (!added) {
        types_.push_back(std::make_unique<ComponentType>(std::move(type)));
        added = types_.back().get();
    }
    // Names may have changed with the replaced entry: index them again.
    byName_.clear();
    // Types without a create function stay out, so Find by name returns null for an abstract base.
    // The keys view the names stored in the entries.
    for (auto& t : types_)
        if (t->create) byName_.try_emplace(t->name, t.get());
    return *added;
}

void ComponentRegistry::PrepareCastAnswers() const {
    // Casts first asked during play get ids past those counted now: some room for them.
    constexpr std::size_t kLaterCasts = 32;
    const std::size_t room = detail::CastIdCount() + kLaterCasts;
    for (const auto& t : types_)
        if (t->casts.size() < room) t->casts.resize(room);
}

std::vector<const ComponentType*> ComponentRegistry::All() const {
    std::vector<const ComponentType*> out;
    for (const auto& t : types_) {
        EnsureDescribed(t.get());
        out.push_back(t.get());
    }
    // Registration order follows static initialisation across source files, so sorting gives
    // callers a listing that does not depend on it.
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return out;
}

namespace detail {
int OpArgOf<int>::From(const OpArg& a) {
    if (auto* i = std::get_if<int>(&a)) return *i;
    // The cast cuts toward zero: 2.7 becomes 2 and -2.7 becomes -2. An argument of another kind,
    // such as a string, gives 0.
    if (auto* f = std::get_if<float>(&a)) return static_cast<int>(*f);
    return 0;
}
float OpArgOf<float>::From(const OpArg& a) {
    if (auto* f = std::get_if<float>(&a)) return *f;
    if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
    return 0;
}
std::string OpArgOf<std::string>::From(const OpArg& a) {
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    return {};
}
bool OpArgOf<bool>::From(const OpArg& a) {
    if (auto* b = std::get_if<bool>(&a)) return *b;
    if (auto* i = std::get_if<int>(&a)) return *i != 0;
    return false;
}
GameObject* OpArgOf<GameObject*>::From(const OpArg& a) {
    if (auto* r = std::get_if<Ref<GameObject>>(&a)) return r->get();
    return nullptr;
}
} // namespace detail

} // namespace wl
