#pragma once

#include <optional>
#include <span>
#include <vector>

#include "Engine/Core/Geometry.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/RaycastHit.h"
#include "Engine/Render/Mesh.h"

namespace zq {

/// Where the ground is, for the whole client: rays against the colliders of the loaded map that pass through the
/// surfaces that the map marks as without collision, and the visual ground of large placed objects. Needs no
/// loaded map (every cast then misses). Main thread only. Heights of the server are in server units, those of the
/// scene in metres.
class MapGround {
public:
    /// Every layer but the visual ground (28) and the pick boxes (30): where a character may stand.
    static constexpr LayerMask CollisionMask = 0xAFFFFFFF;
    /// Every layer but the pick boxes.
    static constexpr LayerMask VisualMask = 0xBFFFFFFF;
    static constexpr int VisualGroundLayer = 28;
    static constexpr float StepUp = 12;
    static constexpr float VisualGroundMinSize = 30;
    static constexpr uint32_t NoCollisionFlag = 0x20000;

    /// For each submesh of a collider's mesh: the triangle number just past it, and whether it must not collide.
    struct SubmeshFlags {
        std::vector<int> Ends;
        std::vector<bool> Flags;
    };

    static inline bool VisualGround = true;
    static inline int VisualGroundColliders = 0;
    static inline int NoCollisionColliders = 0;

    static void AddNoCollision(const Collider& collider, SubmeshFlags flags);
    static void RemoveNoCollision(const Collider& collider);
    static void ClearNoCollision();
    static size_t NoCollisionCount();

    static bool IsNoCollision(const RaycastHit& hit);
    /// For each submesh of a mesh, in order, the triangle number just past it: what a hit's triangle is looked up in.
    static std::vector<int> SubmeshEnds(const Mesh& mesh);
    /// The submesh of `ends` that holds a triangle, or -1 when it lies past the last.
    static int SubmeshOf(std::span<const int> ends, int triangle);
    /// The first hit that collides, looking through up to 15 surfaces without collision.
    static bool CastCollision(Ray ray, float maxDist, RaycastHit& hit);
    static std::optional<float> GroundAt(Vec3 serverPos, float above, float below);
    static Vec3 GroundNormalAt(Vec3 serverPos, float above, float below);
    /// The collision height strictly between `lo` and `hi` at a server point.
    static std::optional<float> SurfaceIn(float x, float z, float lo, float hi);
    /// Every surface in a column, top down; the list is shared and good until the next call.
    static std::span<const RaycastHit> ColumnHits(Vec3 fromVantor, float lengthM, LayerMask mask);
    /// The floor nearest `refY` within `window` above and below it.
    static bool GroundNear(Vec3 serverPos, float refY, float& y, Vec3& normal, float window);
    /// The height at which a character is drawn: on a large object up to `StepUp` above the collision height.
    static float VisualGroundY(Vec3 serverPos, float collisionY);
    static float VisualGroundY(Vec3 serverPos, float collisionY, Vec3& normal);
    static std::optional<float> VisualGroundWorld(Vec3 world, float aboveM, float belowM, Vec3& normal);
    /// Gives the large pieces of a placed object colliders on the visual-ground layer.
    static void AddVisualGround(Node& object);
};

}  // namespace zq
