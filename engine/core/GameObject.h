/*
 * Ties a transform and a list of owned components to one world, and answers typed component
 * queries by walking that list in attachment order. Every way of adding a component ends in
 * AttachComponent, which takes ownership and reports to the world. The activity and destruction
 * flags are shared with the world as a friend class.
 */
#pragma once
// A scene object: name, tag, active flag, transform and components.
#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <vector>

namespace wl {

class World;

class GameObject : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    std::string name;
    std::string tag;

    World& world() const { return world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const;

    bool activeSelf() const { return activeSelf_; }
    // An object waiting to be destroyed reports inactive at once, even while its stored flag is
    // still true.
    bool activeInHierarchy() const { return activeInHierarchy_ && !pendingDestroy_; }
    // Activation is synchronous: creation and enable (or disable) callbacks of
    // every component below run inside this call.
    void SetActive(bool active);

    bool pendingDestroy() const { return pendingDestroy_; }
    // The object's root survives every later scene load.
    void MarkSurvivesLoads();
    bool survivesLoads() const;

    template <class T> T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(*c)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(*c)) out.push_back(t);
        return out;
    }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    // Works for unregistered classes too, since Of makes an entry when none exists. The object
    // owns the result; the returned pointer is only for use.
    template <class T> T* AddComponent() {
        auto* raw = new T();
        AttachComponent(std::unique_ptr<Component>(raw), ComponentRegistry::Get().Of<T>());
        return raw;
    }
    Component* AddComponent(const ComponentType& type);
    // Adding a component can reallocate this vector, so a loop that calls out to components should
    // go by index and check the size again.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    std::string Path() const; // "Root/Child/This"

private:
    friend class World;
    friend class Transform;
    friend class Component;
    void AttachComponent(std::unique_ptr<Component> component, const ComponentType& type);

    World& world_;
    Transform transform_;
    // Declared after the transform and therefore destroyed before it.
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    // SetActive does not write this itself; it passes the old value to the world.
    bool activeInHierarchy_ = true;
    bool pendingDestroy_ = false;
    // Only the root's value counts, because both the setter and the query climb there first.
    bool survives_ = false;
};

// Needs the owner, which is set on attachment, so a component's constructor cannot call this.
template <class T> T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

// Searches depth first, starting with this object: a match deep under the first child comes before
// one on the second child. Without includeInactive, an inactive object hides its whole branch.
template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* c : transform_.children())
        if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

} // namespace wl
