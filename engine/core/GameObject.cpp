/*
 * Implements the scene object's lifetime, activation, component attachment and path. The parent
 * chain lives in the transforms, so questions about ancestors climb through them, while the world
 * is told of activity changes and new components.
 */
#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace wl {

GameObject::GameObject(World& world, std::string objectName)
    : name(std::move(objectName)), world_(world), transform_(*this) {}

GameObject::~GameObject() {
    // Comes first, so the object already counts as dead while its components are being destroyed.
    MarkDead();
    components_.clear();
}

GameObject* GameObject::parent() const {
    return transform_.parent() ? &transform_.parent()->gameObject() : nullptr;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Taken before the flag changes, so the world can compare old and new state. Under an inactive
    // parent it is false even when this object's own flag was true.
    const bool was = activeInHierarchy_;
    activeSelf_ = active;
    world_.ApplyActivityChange(*this, was);
}

void GameObject::MarkSurvivesLoads() {
    Transform* t = &transform_;
    while (t->parent())
        t = t->parent();
    // The mark goes on the topmost ancestor, so marking one child covers its whole tree.
    t->gameObject().survives_ = true;
}

bool GameObject::survivesLoads() const {
    const Transform* t = &transform_;
    while (t->parent())
        t = t->parent();
    return t->gameObject().survives_;
}

Component* GameObject::AddComponent(const ComponentType& type) {
    if (!type.create) return nullptr;
    std::unique_ptr<Component> c = type.create();
    Component* raw = c.get();
    AttachComponent(std::move(c), type);
    return raw;
}

void GameObject::AttachComponent(std::unique_ptr<Component> component, const ComponentType& type) {
    // Owner and type are set before the world hears of the component. Only the address of the type
    // is kept, so the entry must outlive the component.
    component->owner_ = this;
    component->type_ = &type;
    Component& c = *component;
    components_.push_back(std::move(component));
    world_.ComponentAttached(c);
}

std::string GameObject::Path() const {
    // Measured first, then written from the leaf back into a string made at
    // its full length: one allocation, however deep the object.
    std::size_t length = name.size();
    for (const Transform* t = transform_.parent(); t; t = t->parent())
        length += 1 + t->gameObject().name.size();
    std::string path(length, '/');
    std::size_t end = length;
    // For "Root/Child/This" the length is 15: "This" goes in at 11, "Child" at 5 and "Root" at 0,
    // each step skipping one slash.
    const auto put = [&](const std::string& part) {
        end -= part.size();
        path.replace(end, part.size(), part);
        if (end > 0) --end; // the '/' before it is already there
    };
    put(name);
    for (const Transform* t = transform_.parent(); t; t = t->parent())
        put(t->gameObject().name);
    return path;
}

} // namespace wl
