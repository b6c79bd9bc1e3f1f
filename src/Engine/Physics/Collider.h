#pragma once

#include <memory>
#include <vector>

#include "Engine/Core/Geometry.h"
#include "Engine/Physics/CollisionWorld.h"
#include "Engine/Render/Resource.h"
#include "Engine/Scene/Node.h"

namespace zq {

/// A shape that the queries of `Physics` meet while it runs. It follows its node's transform and layer.
class Collider : public Component {
public:
    /// Only queries that ask for triggers meet one.
    bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool isTrigger);

    virtual Bounds WorldBounds() const = 0;

    void OnEnable() override { MarkChanged(); }
    void OnDisable() override;
    void OnNodeMoved() override { MarkChanged(); }

protected:
    Collider() = default;
    Collider(const Collider& original) : Component(original), _isTrigger(original._isTrigger) {}

    void MarkChanged();

private:
    friend class Physics;

    virtual std::shared_ptr<const CollisionMesh> Shape() const = 0;
    virtual Mat4 ShapeToWorld() const = 0;
    /// What it is now; changes are noted again from here on.
    CollisionBody TakeBody();

    bool _isTrigger = false;
    bool _changed = false;
};

class BoxCollider final : public Collider {
public:
    explicit BoxCollider(Vec3 center = Vec3(0), Vec3 size = Vec3(1)) : _center(center), _size(size) {}

    /// In the node's space.
    Vec3 Center() const { return _center; }
    Vec3 Size() const { return _size; }
    void SetBox(Vec3 center, Vec3 size);

    Bounds WorldBounds() const override;
    std::unique_ptr<Component> Copy() const override;

private:
    std::shared_ptr<const CollisionMesh> Shape() const override { return CollisionMesh::UnitCube(); }
    Mat4 ShapeToWorld() const override;

    Vec3 _center;
    Vec3 _size;
};

/// The triangles of a mesh, as they are when the collider is added. Colliders of one mesh share their search tree.
class MeshCollider final : public Collider {
public:
    explicit MeshCollider(MeshPtr mesh) : _mesh(std::move(mesh)) {}

    /// Builds the search trees of these meshes on the workers, so that adding their colliders later costs nothing.
    static Task<> Prepare(std::vector<MeshPtr> meshes);

    const MeshPtr& SharedMesh() const { return _mesh; }

    Bounds WorldBounds() const override;
    void OnAttach() override;
    std::unique_ptr<Component> Copy() const override;

private:
    std::shared_ptr<const CollisionMesh> Shape() const override { return _shape; }
    Mat4 ShapeToWorld() const override { return GetNode().LocalToWorld(); }

    MeshPtr _mesh;
    std::shared_ptr<const CollisionMesh> _shape;
};

}  // namespace zq
