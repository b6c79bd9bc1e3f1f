// Rays through the scene's colliders against the same rays through the collision library alone.

#include <btBulletCollisionCommon.h>

#include "Base/Format.h"
#include "Base/Random.h"
#include "Budget.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Render/Mesh.h"
#include "Support/Engine/TestEngine.h"

namespace zq {
namespace {

constexpr int GroundSide = 300;  // quads a side: 180,000 triangles
constexpr int RayCount = 20'000;
constexpr int BoxCount = 500;

// A rolling height field between -3 and 3, with 301 x 301 vertices for 300 x 300 quads. Vertices
// are stored row by row along x, and the index arithmetic below relies on that order.
MeshData Ground() {
    MeshData data;
    for (int z = 0; z <= GroundSide; ++z) {
        for (int x = 0; x <= GroundSide; ++x) {
            const float height = 3 * std::sin(float(x) * 0.11f) * std::cos(float(z) * 0.07f);
            data.Positions.emplace_back(float(x), height, float(z));
        }
    }
    std::vector<uint32_t> indices;
    for (uint32_t z = 0; z < GroundSide; ++z) {
        for (uint32_t x = 0; x < GroundSide; ++x) {
            // For x = 2, z = 1 the corner is vertex 303 and the one a row further along z is 604.
            const uint32_t corner = z * (GroundSide + 1) + x;
            const uint32_t above = corner + GroundSide + 1;
            // Clockwise seen from above.
            indices.insert(indices.end(), {corner, above, corner + 1, corner + 1, above, above + 1});
        }
    }
    // Everything goes into a single submesh, the only one that `BareWorld` reads.
    data.Submeshes = {std::move(indices)};
    return data;
}

struct Box {
    Vec3 Center;
    Vec3 Size;
};

struct Layout {
    std::vector<Ray> Rays;
    std::vector<Box> Boxes;
};

// The fixed seed makes every call return the same rays and boxes, so the runs with and without
// boxes cast identical rays. Rays start at height 40, above the ground's 3 and the highest
// possible box top of 22, and lean at most 0.3 sideways on each axis for each unit they fall.
Layout MakeLayout() {
    Random random(7);
    Layout layout;
    for (int i = 0; i < RayCount; ++i) {
        const Vec3 origin(random.Range(10.0f, 290.0f), 40, random.Range(10.0f, 290.0f));
        const Vec3 direction = Normalized({random.Range(-0.3f, 0.3f), -1, random.Range(-0.3f, 0.3f)});
        layout.Rays.push_back({origin, direction});
    }
    for (int i = 0; i < BoxCount; ++i) {
        layout.Boxes.push_back({{random.Range(0.0f, 300.0f), random.Range(4.0f, 20.0f), random.Range(0.0f, 300.0f)},
                                Vec3(random.Range(0.5f, 4.0f))});
    }
    return layout;
}

btVector3 ToBullet(Vec3 vector) {
    return {vector.x, vector.y, vector.z};
}

/// The collision library by itself, as its own documentation would have one use it.
class BareWorld {
public:
    // Bullet keeps pointers into the vertex and index arrays and does not copy them, so `ground`
    // must outlive this object and stay unchanged. The boxes are only read here.
    BareWorld(const MeshData& ground, std::span<const Box> boxes)
        : _dispatcher(&_configuration), _world(&_dispatcher, &_broadphase, &_configuration) {
        btIndexedMesh part;
        part.m_numTriangles = int(ground.Submeshes[0].size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(ground.Submeshes[0].data());
        part.m_triangleIndexStride = 3 * sizeof(uint32_t);
        part.m_numVertices = int(ground.Positions.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(ground.Positions.data());
        part.m_vertexStride = sizeof(Vec3);
        part.m_vertexType = PHY_FLOAT;
        _triangles.addIndexedMesh(part, PHY_INTEGER);
        _groundShape = std::make_unique<btBvhTriangleMeshShape>(&_triangles, true);
        Add(*_groundShape, btTransform::getIdentity());
        for (const Box& box : boxes) {
            // Bullet takes half extents: a box of side 3 is passed as 1.5.
            _boxShapes.push_back(std::make_unique<btBoxShape>(ToBullet(box.Size / 2.0f)));
            Add(*_boxShapes.back(), btTransform(btQuaternion::getIdentity(), ToBullet(box.Center)));
        }
        _world.updateAabbs();
    }

    // The objects are destroyed before the world, whose own destructor still walks the objects
    // registered with it. Taking them out first keeps it from touching freed ones.
    ~BareWorld() {
        for (auto& object : _objects) {
            _world.removeCollisionObject(object.get());
        }
    }

    // Bullet reports a hit as a fraction of the segment, so 0.25 of a length of 100 is a distance
    // of 25. A miss is -1, which no hit can give.
    float Cast(const Ray& ray, float length) {
        const btVector3 from = ToBullet(ray.Origin);
        const btVector3 to = ToBullet(ray.PointAt(length));
        btCollisionWorld::ClosestRayResultCallback result(from, to);
        _world.rayTest(from, to, result);
        return result.hasHit() ? result.m_closestHitFraction * length : -1;
    }

private:
    // The world stores the raw pointer. Holding each object by `unique_ptr` keeps its address
    // fixed while the vector grows.
    void Add(btCollisionShape& shape, const btTransform& place) {
        _objects.push_back(std::make_unique<btCollisionObject>());
        _objects.back()->setCollisionShape(&shape);
        _objects.back()->setWorldTransform(place);
        _world.addCollisionObject(_objects.back().get());
    }

    // The order of these members matters: the world is built from the addresses of the three above
    // it, so they must be constructed before it and destroyed after it.
    btDefaultCollisionConfiguration _configuration;
    btCollisionDispatcher _dispatcher;
    btDbvtBroadphase _broadphase;
    btCollisionWorld _world;
    btTriangleIndexVertexArray _triangles;
    std::unique_ptr<btBvhTriangleMeshShape> _groundShape;
    std::vector<std::unique_ptr<btBoxShape>> _boxShapes;
    std::vector<std::unique_ptr<btCollisionObject>> _objects;
};

// Long enough for the steepest lean: falling from 40 to -3 takes a path of under 47.
constexpr float RayLength = 100;

/// Microseconds a ray, at best; `hits` counts the rays that met something, to check that both saw one world.
template <class Cast>
double MicrosecondsARay(const Layout& layout, Cast&& cast, int& hits) {
    const double ms = BestCpuMs([&] {
        // Reset inside the timed work, so that the count is that of one run however often the work
        // is repeated.
        hits = 0;
        for (const Ray& ray : layout.Rays) {
            hits += cast(ray) >= 0;
        }
    });
    // 40 ms for the 20,000 rays is 2 microseconds a ray.
    return ms * 1000 / RayCount;
}

// Builds both worlds from the same mesh, boxes and rays, times each, and compares the hit counts
// before reporting, since a ratio between different scenes would mean nothing.
void MeasureRays(BudgetReport& report, bool withBoxes) {
    const Layout layout = MakeLayout();
    const std::span<const Box> boxes = withBoxes ? std::span<const Box>(layout.Boxes) : std::span<const Box>();
    const MeshData ground = Ground();

    BareWorld bare(ground, boxes);
    int bareHits = 0;
    const double reference =
        MicrosecondsARay(layout, [&](const Ray& ray) { return bare.Cast(ray, RayLength); }, bareHits);

    HeadlessEngine engine;
    engine.GetScene().Create("ground")->Add<MeshCollider>(Mesh::Create("ground", ground));
    for (const Box& box : boxes) {
        engine.GetScene().Create("box")->Add<BoxCollider>(box.Center, box.Size);
    }
    engine.Step();
    Physics& physics = Physics::Of(engine.GetScene());
    int ourHits = 0;
    const double ours = MicrosecondsARay(
        layout,
        [&](const Ray& ray) {
            // A miss becomes -1 as in `BareWorld::Cast`, so one counting rule serves both.
            const auto hit = physics.Raycast(ray, RayLength);
            return hit ? hit->Distance : -1.0f;
        },
        ourHits);
    // Allows 20 rays of 20,000 to differ, as rays that graze an edge may; 21 stop the bench.
    if (std::abs(ourHits - bareHits) > RayCount / 1000) {
        throw std::runtime_error(Format("the worlds differ: {0} hits against {1}", ourHits, bareHits));
    }
    report.AtMostTimes(
        withBoxes ? "engine: a ray, 180,000 triangles and 500 boxes" : "engine: a ray, 180,000 triangles", ours,
        reference, 1.5, "us");
}

ZQ_BUDGET("engine: rays") {
    MeasureRays(report, false);
    MeasureRays(report, true);
}

}  // namespace
}  // namespace zq
