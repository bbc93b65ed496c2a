#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace wl {

GameObject::GameObject(World& world, std::string objectName)
    : name(std::move(objectName)), world_(world), transform_(*this) {}

GameObject::~GameObject() {
    MarkDead();
    components_.clear();
}

GameObject* GameObject::parent() const {
    return transform_.parent() ? &transform_.parent()->gameObject() : nullptr;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool was = activeInHierarchy_;
    activeSelf_ = active;
    world_.ApplyActivityChange(*this, was);
}

void GameObject::MarkSurvivesLoads() {
    Transform* t = &transform_;
    while (t->parent())
        t = t->parent();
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
    component->owner_ = this;
    component->type_ = &type;
    Component& c = *component;
    components_.push_back(std::move(component));
    world_.ComponentAttached(c);
}

std::string GameObject::Path() const {
    // Names collected leaf first and joined once: prepending one by one would
    // copy the growing path at every level.
    std::vector<const std::string*> names{&name};
    for (const Transform* t = transform_.parent(); t; t = t->parent())
        names.push_back(&t->gameObject().name);
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty() || it != names.rbegin()) path += '/';
        path += **it;
    }
    return path;
}

} // namespace wl
