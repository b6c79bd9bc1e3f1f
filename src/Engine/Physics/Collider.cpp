/*
 * Keeps the collision world in step with colliders without touching it on each change. A change
 * only puts the collider on the list in `Physics`, once, and the next query calls `TakeBody` to
 * fetch its latest state.
 */
#include "Engine/Physics/Collider.h"

#include <utility>

#include "Engine/Physics/Physics.h"

namespace zq {
namespace {

/// A box without thickness still has two faces to hit.
constexpr float ThinnestBox = 1e-3f;

}  // namespace

void Collider::SetTrigger(bool isTrigger) {
    _isTrigger = isTrigger;
    MarkChanged();
}

void Collider::OnDisable() {
    Physics& physics = Physics::Of(GetScene());
    physics._world.Remove(Id());
    // The list holds bare pointers, so a disabled collider must leave it before it can be
    // destroyed.
    if (std::exchange(_changed, false)) std::erase(physics._changed, this);
}

void Collider::MarkChanged() {
    if (IsRunning() && !std::exchange(_changed, true)) Physics::Of(GetScene())._changed.push_back(this);
}

CollisionBody Collider::TakeBody() {
    _changed = false;
    return {
        .Owner = this, .Mesh = Shape(), .ToWorld = ShapeToWorld(), .Layer = GetNode().Layer(), .IsTrigger = _isTrigger};
}

void BoxCollider::SetBox(Vec3 center, Vec3 size) {
    _center = center;
    _size = size;
    MarkChanged();
}

Bounds BoxCollider::WorldBounds() const {
    return Bounds{_center, glm::abs(_size) / 2.0f}.Transformed(GetNode().LocalToWorld());
}

std::unique_ptr<Component> BoxCollider::Copy() const {
    return std::make_unique<BoxCollider>(*this);
}

Mat4 BoxCollider::ShapeToWorld() const {
    // A size of (2, 0, -3) gives a scale of (2, 0.001, 3), which can be inverted and mirrors
    // nothing.
    return GetNode().LocalToWorld() * Trs(_center, NoRotation, glm::max(glm::abs(_size), ThinnestBox));
}

}  // namespace zq
