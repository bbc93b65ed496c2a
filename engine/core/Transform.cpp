/*
 * Converts points, rotations and scales between local and world space by walking the parent chain,
 * and edits the ordered child lists that form the hierarchy. World values are not cached but
 * composed from the local fields at each call, so a write to a local field shows at the next read.
 * For an object without a parent, the world's list of roots takes the place of the parent's child
 * list. Changes of place are passed on to the world through WorldInternal.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/core/WorldInternal.h"

#include <algorithm>
#include <cmath>

namespace wl {
namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

Vec3 Rotate(const Vec3& v, float degrees) {
    if (degrees == 0) return v;
    const float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

// A zero divisor gives 0 instead of infinity, so an axis flattened by a zero scale has no way
// back: (6, 4, 2) by (2, 0, 1) gives (3, 0, 2).
Vec3 SafeDivide(const Vec3& v, const Vec3& by) {
    auto d = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {d(v.x, by.x), d(v.y, by.y), d(v.z, by.z)};
}
} // namespace

// With scale 2, rotation 90 and position (5, 0, 0), the local point (1, 0, 0) is scaled to (2, 0,
// 0), turned to (0, 2, 0) and moved to (5, 2, 0).
Vec3 Transform::TransformPoint(const Vec3& local) const {
    Vec3 p = local;
    for (const Transform* t = this; t; t = t->parent_)
        p = t->localPosition + Rotate(p * t->localScale, t->localRotation);
    return p;
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    // Undo the chain from the root down to this transform.
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    // The reverse of one step of TransformPoint, in reverse order: offset, rotation, scale.
    return SafeDivide(Rotate(p - localPosition, -localRotation), localScale);
}

Vec3 Transform::position() const {
    // localPosition is given in the parent's space, so the object's own rotation and scale do not
    // move it.
    return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(const Vec3& world) {
    localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

float Transform::rotation() const {
    float r = 0;
    for (const Transform* t = this; t; t = t->parent_)
        r += t->localRotation;
    return r;
}

void Transform::SetRotation(float worldDegrees) {
    localRotation = worldDegrees - (parent_ ? parent_->rotation() : 0.0f);
}

Vec3 Transform::lossyScale() const {
    Vec3 s{1, 1, 1};
    for (const Transform* t = this; t; t = t->parent_)
        s *= t->localScale;
    return s;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::FindChild(std::string_view name) const {
    for (Transform* c : children_)
        if (c->owner_.name == name) return c;
    return nullptr;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty() && at) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        // Empty parts are skipped, so "A//B" finds what "A/B" does and an empty path gives this
        // transform. There is no backtracking: of two children with the same name only the first
        // is followed.
        at = part.empty() ? at : at->FindChild(part);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : owner_.world().Roots();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == this) return static_cast<int>(i);
    return 0;
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}

void Transform::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : WorldInternal::Roots(owner_.world());
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    // The list is not empty here, which clamp needs for a valid range. The index counts places
    // after the removal: moving A to 2 in [A, B, C] leaves [B, C] and inserts at its end.
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (it - list.begin() == index) return; // already there: the hierarchy is unchanged
    list.erase(it);
    list.insert(list.begin() + index, this);
    WorldInternal::HierarchyChanged(owner_.world());
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) return; // would make a cycle
    // Read the world values and the activity before relinking, since they depend on the old parent
    // chain.
    const Vec3 worldPos = position();
    const float worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    const bool wasActive = owner_.activeInHierarchy();

    auto& oldList = parent_ ? parent_->children_ : WorldInternal::Roots(owner_.world());
    oldList.erase(std::remove(oldList.begin(), oldList.end(), this), oldList.end());
    parent_ = newParent;
    auto& newList = parent_ ? parent_->children_ : WorldInternal::Roots(owner_.world());
    newList.push_back(this);

    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vec3 parentScale = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
        // Divided axis by axis, without regard to rotation: world scale 2 under a parent of scale
        // 4 becomes 0.5 locally.
        localScale = SafeDivide(worldScale, parentScale);
    }
    WorldInternal::HierarchyChanged(owner_.world());
    WorldInternal::ApplyActivityChange(owner_.world(), owner_, wasActive);
}

} // namespace wl
