/*
 * Keeps world matrices lazily: a changed pose only flags the subtree as stale, and the next read
 * computes the matrix from the parents down. A fresh node therefore has fresh ancestors, and
 * `MarkMoved` can stop at a stale one. World rotations are composed from the local ones instead,
 * with a correction for mirroring scales.
 */
#include <glm/gtc/matrix_inverse.hpp>

#include "Engine/Scene/Node.h"
#include "Engine/Scene/Scene.h"

namespace zq {
namespace {

/// What a rotation looks like from outside a parent whose scale mirrors some axes. Its own inverse.
Quat ThroughMirror(Quat rotation, Vec3 scale) {
    const Vec3 sign(scale.x < 0 ? -1 : 1, scale.y < 0 ? -1 : 1, scale.z < 0 ? -1 : 1);
    // For scale (-1, 1, 1), turns about x stay and those about y and z reverse.
    return {rotation.w, rotation.x * sign.y * sign.z, rotation.y * sign.x * sign.z, rotation.z * sign.x * sign.y};
}

}  // namespace

void Node::SetLocalPose(Vec3 position, Quat rotation, Vec3 scale) {
    if (position == _local.Position && rotation == _local.Rotation && scale == _local.Scale) return;
    _local = {position, rotation, scale};
    MarkMoved();
}

Mat4 Node::WorldToLocal() const {
    const Mat4& world = LocalToWorld();
    // A flattened matrix has no inverse.
    return glm::determinant(glm::mat3(world)) == 0 ? Mat4(0) : glm::affineInverse(world);
}

uint32_t Node::WorldRevision() const {
    // Moves only set the flag, so without this a cache would miss a pending one.
    if (_worldIsStale) UpdateWorld();
    return _worldRevision;
}

Quat Node::Rotation() const {
    Quat rotation = _local.Rotation;
    for (const Node* above = _parent; above; above = above->_parent) {
        rotation = above->_local.Rotation * ThroughMirror(rotation, above->_local.Scale);
    }
    return rotation;
}

Vec3 Node::LossyScale() const {
    const glm::mat3 unturned = glm::mat3_cast(glm::conjugate(Rotation())) * glm::mat3(LocalToWorld());
    return {unturned[0].x, unturned[1].y, unturned[2].z};
}

void Node::SetPosition(Vec3 position) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(position) : position);
}

void Node::SetRotation(Quat rotation) {
    if (_parent) {
        Vec3 mirrors(1);
        for (const Node* above = _parent; above; above = above->_parent) {
            mirrors *= glm::sign(above->_local.Scale);
        }
        // Undoes `Rotation`: mirrors on the same axis cancel in pairs, so their product is enough.
        rotation = ThroughMirror(glm::conjugate(_parent->Rotation()) * rotation, mirrors);
    }
    SetLocalRotation(glm::normalize(rotation));
}

void Node::MarkMoved() {
    if (_worldIsStale) return;
    _worldIsStale = true;
    for (const auto& child : _children) {
        child->MarkMoved();
    }
    if (!_hasMoveListener) return;
    for (const auto& component : _components) {
        // Listeners must leave this component list alone, as the loop walks it live.
        if (component->_running) component->OnNodeMoved();
    }
}

void Node::UpdateWorld() const {
    // Refreshes stale ancestors first.
    _world = _parent ? _parent->LocalToWorld() * _local.Matrix() : _local.Matrix();
    _worldIsStale = false;
    ++_worldRevision;
    ++_scene._transformUpdates;
}

}  // namespace zq
