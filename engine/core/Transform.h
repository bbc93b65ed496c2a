#pragma once
// Position, rotation about z and scale of an object, relative to its parent,
// and the object's place among its parent's ordered children.
#include "engine/core/Math.h"

#include <string_view>
#include <vector>

namespace wl {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }

    // Local values, relative to the parent.
    Vec3 localPosition{0, 0, 0};
    float localRotation = 0; // degrees about z
    Vec3 localScale{1, 1, 1};

    // World values: the parent chain composed (parent scale, then rotation, then offset).
    Vec3 position() const;
    void SetPosition(const Vec3& world);
    float rotation() const;
    void SetRotation(float worldDegrees);
    Vec3 lossyScale() const;

    Vec3 TransformPoint(const Vec3& local) const;        // local -> world
    Vec3 InverseTransformPoint(const Vec3& world) const; // world -> local

    // Hierarchy.
    Transform* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const; // nullptr when out of range
    const std::vector<Transform*>& children() const { return children_; }
    Transform* Find(std::string_view relativePath) const; // "A/B/C" below this one
    Transform* FindChild(std::string_view name) const;    // direct child by name
    int GetSiblingIndex() const;
    void SetAsLastSibling();
    void SetSiblingIndex(int index);
    bool IsChildOf(const Transform* ancestor) const; // true for itself too
    Transform* root();

    // Re-parenting keeps the world position and rotation unless told not to.
    // Attaching to the parent it already has changes nothing.
    void SetParent(Transform* newParent, bool keepWorld = true);

private:
    friend class GameObject;
    friend class World;
    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

} // namespace wl
