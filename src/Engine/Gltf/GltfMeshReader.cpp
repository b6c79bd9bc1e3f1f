/*
 * Turns the meshes of a model into vertex streams, submeshes and skins in the engine's axes. The
 * skin is read first, because its bind poses decide whether and how vertex weights are read. The
 * primitives are then appended to shared streams one after another, and a last step evens out
 * streams that only some of them had. Coarser levels go through the same steps with the same skin
 * and must match the full mesh in submeshes and bones.
 */
#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "Engine/Gltf/GltfAccessor.h"
#include "Engine/Gltf/GltfAxes.h"
#include "Engine/Gltf/GltfJson.h"
#include "Engine/Gltf/GltfReaders.h"
#include "Engine/Render/RenderSettings.h"

namespace zq::gltf {
namespace {

// The values are the file's own mode numbers, so a number can be cast directly. Modes that are not
// named here are refused in `Triangulate`.
enum class Mode : size_t { Triangles = 4, Strip = 5, Fan = 6 };

/// The vertices that one set of attributes added to the mesh.
struct VertexRange {
    // Points into the model's description, which must stay in place while the reader lives.
    const Json* Attributes = nullptr;
    uint32_t First = 0;
    uint32_t Count = 0;
};

/// Joins the primitives of a mesh. Those with the same attributes share their vertices.
class MeshReader {
public:
    MeshReader(ModelFile& file, MeshData& data) : _file(file), _data(data) {}

    // Adds exactly one submesh, so submeshes and materials keep the same order.
    void AddPrimitive(const Json& primitive) {
        const VertexRange range = VerticesOf(primitive["attributes"]);
        _data.Submeshes.push_back(Triangulate(CornersOf(primitive, range), primitive));
    }

    /// Gives every vertex what only some primitives had.
    void Finish() {
        // Streams that no primitive had stay empty. If a primitive of 4 vertices has UVs and a
        // later one of 3 has none, the stream grows from 4 to 7 with zeros.
        Pad(_data.Uv0, Vec2(0));
        Pad(_data.Uv1, Vec2(0));
        Pad(_data.Colors, Vec4(1));
        Pad(_data.Skin, BoneWeights{});
        if (!_lacksNormals) return;

        // Computing normals needs all triangles and fills every vertex, so the given ones are set
        // aside and put back after it. A zero normal marks a vertex that had none. The list may be
        // shorter than the positions when the last primitives lack normals, hence the loop's
        // bound.
        const std::vector<Vec3> given = std::move(_data.Normals);
        _data.ComputeNormals();
        for (size_t vertex = 0; vertex < given.size(); ++vertex) {
            if (given[vertex] != Vec3(0)) _data.Normals[vertex] = given[vertex];
        }
    }

private:
    VertexRange VerticesOf(const Json& attributes) {
        // Compares by content: primitives that differ only in indices or material get the same
        // range, and their vertices are read once.
        const auto known =
            std::ranges::find_if(_ranges, [&](const auto& range) { return *range.Attributes == attributes; });
        if (known != _ranges.end()) return *known;
        if (!attributes.Has("POSITION")) Refuse("a primitive has no positions");

        const size_t first = _data.Positions.size();
        for (const Vec3& position : ReadAccessor<Vec3>(_file, attributes["POSITION"])) {
            _data.Positions.push_back(FromGltfAxes(position));
        }
        // The positions fix the number of vertices that the other attributes of the range must
        // match.
        const VertexRange range{&attributes, static_cast<uint32_t>(first),
                                static_cast<uint32_t>(_data.Positions.size() - first)};
        AddSurface(attributes, range);
        // Without a skin there are no bind poses to check the joints against, so they are ignored.
        if (!_data.BindPoses.empty() && attributes.Has("JOINTS_0")) AddWeights(attributes, range);
        return _ranges.emplace_back(range);
    }

    void AddSurface(const Json& attributes, VertexRange range) {
        // glTF counts v from the top of a picture, and we from the bottom.
        const auto flipped = [](Vec2 uv) { return Vec2(uv.x, 1 - uv.y); };
        const auto withAlpha = [](Vec3 colour) { return Vec4(colour, 1); };
        // Once one set of vertices lacks normals, this stays true for the whole mesh.
        _lacksNormals = _lacksNormals || !attributes.Has("NORMAL");
        Append<Vec3>(range, "NORMAL", _data.Normals, Vec3(0), [](Vec3 normal) { return FromGltfAxes(normal); });
        Append<Vec2>(range, "TEXCOORD_0", _data.Uv0, Vec2(0), flipped);
        Append<Vec2>(range, "TEXCOORD_1", _data.Uv1, Vec2(0), flipped);
        if (!attributes.Has("COLOR_0")) return;
        // Colours may come with or without alpha, and the accessor must be read as the type it
        // has.
        if (Entry(_file.Root(), "accessors", attributes["COLOR_0"]).Str("type") == "VEC3") {
            Append<Vec3>(range, "COLOR_0", _data.Colors, Vec4(1), withAlpha);
        } else {
            Append<Vec4>(range, "COLOR_0", _data.Colors, Vec4(1), std::identity());
        }
    }

    void AddWeights(const Json& attributes, VertexRange range) {
        if (!attributes.Has("WEIGHTS_0")) Refuse("a primitive has joints without weights");
        const std::vector<Vec4> joints = ReadStream<Vec4>(range, "JOINTS_0");
        const std::vector<Vec4> weights = ReadStream<Vec4>(range, "WEIGHTS_0");
        // Fills in default weights for earlier primitives without joints, so that these land at
        // their own vertices.
        _data.Skin.resize(range.First);
        for (size_t vertex = 0; vertex < range.Count; ++vertex) {
            // Negative weights count as zero, which keeps the total from being cancelled out.
            _data.Skin.push_back(WeightsOf(joints[vertex], glm::max(weights[vertex], 0.0f)));
        }
    }

    BoneWeights WeightsOf(Vec4 joints, Vec4 weights) const {
        const float total = weights.x + weights.y + weights.z + weights.w;
        // Avoids dividing by zero; the vertex gets the default weights.
        if (total == 0) return {};
        // Scales the weights to a sum of 1: 2, 1, 1 and 0 become 0.5, 0.25, 0.25 and 0.
        BoneWeights result{.Weights = weights / total};
        for (int slot = 0; slot < 4; ++slot) {
            if (weights[slot] == 0) continue;  // exporters leave anything in the unused slots
            // Tested as a float, because casting a value that does not fit in a byte is undefined.
            // NaN fails the test as well.
            const bool exists = joints[slot] >= 0 && joints[slot] < static_cast<float>(_data.BindPoses.size());
            if (!exists) Refuse("a vertex names joint {0}, which its skin lacks", joints[slot]);
            result.Bones[slot] = static_cast<uint8_t>(joints[slot]);
        }
        return result;
    }

    template <class Stored>
    std::vector<Stored> ReadStream(VertexRange range, std::string_view name) {
        std::vector<Stored> values = ReadAccessor<Stored>(_file, (*range.Attributes)[name]);
        // The callers go through the values by vertex number without further checks, so the count
        // must be exact.
        if (values.size() != range.Count)
            Refuse("{0} has {1} entries for {2} vertices", name, values.size(), range.Count);
        return values;
    }

    template <class Stored, class T, class Convert>
    void Append(VertexRange range, std::string_view name, std::vector<T>& stream, const T& filler, Convert convert) {
        if (!range.Attributes->Has(name)) return;
        // Brings the stream up to where this range begins. If the first 4 vertices had no UVs, 4
        // fillers go in before the values of vertex 4 and on. The stream is never longer than
        // that, since each range is appended once.
        stream.resize(range.First, filler);
        std::ranges::transform(ReadStream<Stored>(range, name), std::back_inserter(stream), convert);
    }

    template <class T>
    void Pad(std::vector<T>& stream, const T& filler) const {
        if (!stream.empty()) stream.resize(_data.Positions.size(), filler);
    }

    std::vector<uint32_t> CornersOf(const Json& primitive, VertexRange range) {
        if (!primitive.Has("indices")) {
            // Primitives that share vertices each get a list of their own, so each list is charged
            // before it is made.
            _file.Spend(range.Count * sizeof(uint32_t));
            std::vector<uint32_t> corners(range.Count);
            std::iota(corners.begin(), corners.end(), range.First);
            return corners;
        }
        std::vector<uint32_t> corners = ReadAccessor<uint32_t>(_file, primitive["indices"]);
        for (uint32_t& corner : corners) {
            // Checked before the shift. Index 5 in a primitive of 4 vertices would otherwise reach
            // into the vertices of the next one.
            if (corner >= range.Count) Refuse("index {0} lies beyond the {1} vertices", corner, range.Count);
            corner += range.First;
        }
        return corners;
    }

    /// Lists the triangles with their winding reversed, which goes with the mirroring of x.
    static std::vector<uint32_t> Triangulate(std::vector<uint32_t> corners, const Json& primitive) {
        const auto mode = static_cast<Mode>(CountOr(primitive, "mode", ToUnderlying(Mode::Triangles)));
        if (mode == Mode::Triangles) {
            if (corners.size() % 3 != 0) Refuse("a primitive ends within a triangle");
            for (size_t first = 0; first < corners.size(); first += 3) {
                // Corners 0, 1, 2 become 0, 2, 1.
                std::swap(corners[first + 1], corners[first + 2]);
            }
            return corners;
        }
        if (mode != Mode::Strip && mode != Mode::Fan) Refuse("points and lines are not supported");

        std::vector<uint32_t> triangles;
        // Adding on the left keeps the unsigned numbers from wrapping: fewer than three corners
        // give no triangles.
        for (size_t first = 0; first + 2 < corners.size(); ++first) {
            // Every second triangle of a strip winds the other way, so its last two corners trade
            // places. The strip 0, 1, 2, 3 gives 0, 2, 1 and then 1, 2, 3. The fan 0, 1, 2, 3
            // keeps its apex and gives 0, 2, 1 and 0, 3, 2.
            const size_t odd = mode == Mode::Strip ? first % 2 : 0;
            const uint32_t apex = corners[mode == Mode::Fan ? 0 : first];
            triangles.insert(triangles.end(), {apex, corners[first + 2 - odd], corners[first + 1 + odd]});
        }
        return triangles;
    }

    ModelFile& _file;
    MeshData& _data;
    std::vector<VertexRange> _ranges;
    bool _lacksNormals = false;
};

// Translates the joints from the file's node numbers to places in the scene's list. Their order is
// kept, because the vertices name joints by their position in it.
void ReadSkin(ModelFile& file, const Json& skin, const NodePlaces& places, GltfMesh& mesh) {
    const std::span<const Json> joints = List(skin, "joints");
    if (joints.size() > MeshData::MaxBones) Refuse("a skin has more than {0} joints", MeshData::MaxBones);
    for (const Json& joint : joints) {
        const std::optional<size_t> place = places[Index(joint, places.size(), "joint node")];
        if (!place) Refuse("joint node {0} is not in the scene", joint.ToStr());
        mesh.Joints.push_back(*place);
    }

    std::vector<Mat4>& bindPoses = mesh.Data.BindPoses;
    // One pose for each joint even when the file gives no matrices; the number of poses is also
    // the limit for joint numbers in the vertices.
    bindPoses.assign(joints.size(), IdentityMatrix);
    if (!skin.Has("inverseBindMatrices")) return;
    const std::vector<Mat4> matrices = ReadAccessor<Mat4>(file, skin["inverseBindMatrices"]);
    // Matrices beyond the number of joints are left unused.
    if (matrices.size() < joints.size()) Refuse("a skin has fewer bind matrices than joints");
    for (size_t joint = 0; joint < joints.size(); ++joint) {
        bindPoses[joint] = FromGltfAxes(matrices[joint]);
    }
}

GltfMesh ReadOneMesh(ModelFile& file, const Json& mesh, const Json& skin, const NodePlaces& places) {
    GltfMesh result{.Name = mesh.Str("name")};
    // Must come before the primitives, which read their weights only when there are bind poses.
    if (!skin.IsNull()) ReadSkin(file, skin, places, result);

    MeshReader reader(file, result.Data);
    for (const Json& primitive : List(mesh, "primitives")) {
        reader.AddPrimitive(primitive);
        result.Materials.push_back(OptionalIndex(primitive, "material", List(file.Root(), "materials").size()));
    }
    reader.Finish();

    // The node has a skin but no primitive has weights, or there is no skin at all. With the
    // joints cleared, the import gives the mesh a rigid renderer.
    if (result.Data.Skin.empty()) {
        result.Data.BindPoses.clear();
        result.Joints.clear();
    }
    return result;
}

}  // namespace

GltfMesh ReadMesh(ModelFile& file, const Json& mesh, const Json& skin, const NodePlaces& places) {
    GltfMesh result = ReadOneMesh(file, mesh, skin, places);
    const Json& levels = mesh["extras"]["zq_levels"];
    if (levels.IsNull()) return result;

    // Levels of detail: further meshes of the file that no node draws, each with the primitives of this one.
    const std::span<const Json> coarser = List(levels, "meshes");
    // The full mesh is a level too, so the coarser ones must number at least one fewer than the
    // limit.
    if (coarser.size() >= MaxMeshLevels) Refuse("a mesh has more than {0} levels", MaxMeshLevels);
    // The fallback of 0 makes a missing height fail the next test.
    result.ModelHeight = NumberOr(levels, "height", 0);
    if (!(result.ModelHeight > 0)) Refuse("the levels of a mesh give no model height");
    for (const Json& share : List(levels, "shares")) {
        // Anything but a number becomes -1, so the test below refuses it along with negative
        // shares.
        result.LevelShares.push_back(share.IsNumber() ? share.ToFloat() : -1);
        const float last = result.LevelShares.back();
        // Equal neighbours pass: 1, 0.5, 0.5 is accepted, and 0.5, 0.6 is not.
        if (!(last >= 0) || !std::isfinite(last) ||
            (result.LevelShares.size() > 1 && last > *(result.LevelShares.end() - 2)))
            Refuse("the level shares of a mesh are not falling numbers");
    }
    // The first share belongs to the full mesh, so two coarser forms need three.
    if (result.LevelShares.size() != coarser.size() + 1) Refuse("a mesh has not one share a level");
    for (const Json& index : coarser) {
        const Json& form = Entry(file.Root(), "meshes", index);
        // Comparing addresses is enough, as both are entries of the same description.
        if (&form == &mesh) Refuse("a mesh is its own level");
        // Read without looking at levels of its own, so forms that name each other cannot lead to
        // endless recursion.
        GltfMesh level = ReadOneMesh(file, form, skin, places);
        // The materials of the full mesh serve all levels by submesh number, and those that the
        // form names are dropped.
        if (level.Data.Submeshes.size() != result.Data.Submeshes.size())
            Refuse("a level of a mesh has other primitives");
        // A form without joints loses the skin's bind poses, and a rigid mesh's form must not gain them.
        if (level.Data.BindPoses.size() != result.Data.BindPoses.size()) Refuse("a level of a mesh has other bones");
        result.Coarser.push_back(std::move(level.Data));
    }
    return result;
}

}  // namespace zq::gltf
