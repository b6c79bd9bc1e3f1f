/*
 * Reads a glTF file into a document: the materials, then the nodes of the main scene, their meshes
 * and finally the clips. SceneReader walks the tree from the scene's top nodes and records in
 * `_places` where each node of the file landed in the document. Meshes and clips are read with
 * that table, so the whole tree has to be added before them. Runtime errors on the way leave as a
 * GltfError that begins with the file's name.
 */
#include "Engine/Gltf/GltfDocument.h"

#include <map>
#include <utility>

#include <glm/gtc/type_ptr.hpp>

#include "Engine/Gltf/GltfAxes.h"
#include "Engine/Gltf/GltfJson.h"
#include "Engine/Gltf/GltfReaders.h"

namespace zq {
namespace gltf {
namespace {

/// The scene walks its trees by recursion.
constexpr int MaxNodeDepth = 256;

Pose PoseOf(const Json& node) {
    if (node.Has("matrix")) {
        Mat4 matrix(1);
        // glTF and glm both store matrices column by column, so the numbers go straight into
        // place. The axes are changed before the matrix is split into a pose, and a node with a
        // matrix has its separate parts ignored.
        ReadNumbers(node, "matrix", {glm::value_ptr(matrix), 16});
        return Pose::Of(FromGltfAxes(matrix));
    }
    Vec3 position(0);
    // Holds x, y, z, w in glTF's order, here no rotation; the Quat below is built with w first.
    Vec4 rotation(0, 0, 0, 1);
    Vec3 scale(1);
    ReadNumbers(node, "translation", {glm::value_ptr(position), 3});
    ReadNumbers(node, "rotation", {glm::value_ptr(rotation), 4});
    ReadNumbers(node, "scale", {glm::value_ptr(scale), 3});
    const Quat turn = glm::normalize(Quat(rotation.w, rotation.x, rotation.y, rotation.z));
    return {FromGltfAxes(position), FromGltfAxes(turn), scale};
}

/// Reads the main scene with what it uses.
class SceneReader {
public:
    SceneReader(ModelFile& file, GltfDocument& document)
        : _file(file), _document(document), _nodes(List(file.Root(), "nodes")), _places(_nodes.size()) {}

    void Read() {
        const std::span<const Json> scenes = List(_file.Root(), "scenes");
        if (scenes.empty()) Refuse("the file has no scene");
        // A file that names no main scene gets its first one.
        const Json& scene = scenes[OptionalIndex(_file.Root(), "scene", scenes.size()).value_or(0)];
        for (const Json& top : List(scene, "nodes")) {
            AddNode(top, std::nullopt, 0);
        }
        // Nodes without a place are not in the scene, and their meshes are not read.
        for (size_t index = 0; index < _nodes.size(); ++index) {
            if (_places[index]) _document.Nodes[*_places[index]].Mesh = MeshOf(_nodes[index]);
        }
        ReadClips(_file, _places, _document);
    }

private:
    void AddNode(const Json& reference, std::optional<size_t> parent, int depth) {
        const size_t index = Index(reference, _nodes.size(), "node");
        // This also stops a cycle: a node that is its own descendant is refused the second time
        // instead of recursing on.
        if (_places[index]) Refuse("node {0} appears twice in the scene", index);
        if (depth > MaxNodeDepth) Refuse("nodes are nested more than {0} deep", MaxNodeDepth);

        const Json& node = _nodes[index];
        // Set before the children are visited, since they take it as their parent. Parents
        // therefore stand before their children in the document.
        _places[index] = _document.Nodes.size();
        _document.Nodes.push_back({node.Str("name", Format("Node-{0}", index)), PoseOf(node), parent, std::nullopt});
        for (const Json& child : List(node, "children")) {
            AddNode(child, _places[index], depth + 1);
        }
    }

    /// Bind poses are part of a mesh, so a mesh under two skins is read twice.
    std::optional<size_t> MeshOf(const Json& node) {
        if (!node.Has("mesh")) return std::nullopt;
        static const auto* noSkin = new Json;  // never freed: a load may still run while the program exits
        const Json& mesh = Entry(_file.Root(), "meshes", node["mesh"]);
        const Json& skin = node.Has("skin") ? Entry(_file.Root(), "skins", node["skin"]) : *noSkin;
        // The key is the pair of JSON addresses, so nodes with the same mesh and skin share one
        // entry; the single `noSkin` object gives meshes without a skin a common address. The size
        // taken here is the index that the new mesh receives below.
        const auto [entry, isNew] = _meshes.try_emplace({&mesh, &skin}, _document.Meshes.size());
        if (isNew) _document.Meshes.push_back(ReadMesh(_file, mesh, skin, _places));
        return entry->second;
    }

    ModelFile& _file;
    GltfDocument& _document;
    // Declared before `_places`, whose initialiser takes its size from here.
    std::span<const Json> _nodes;
    NodePlaces _places;
    std::map<std::pair<const Json*, const Json*>, size_t> _meshes;
};

}  // namespace
}  // namespace gltf

GltfDocument GltfDocument::Read(const GltfSource& source) {
    try {
        gltf::ModelFile file(source);
        GltfDocument document;
        gltf::ReadMaterials(file, document);
        gltf::SceneReader(file, document).Read();
        // Comes last because the scene reader's spans and keys point into the root while it works.
        document.Description = file.TakeRoot();
        return document;
    } catch (const std::runtime_error& error) {
        throw GltfError(Format("{0}: {1}", source.File.filename().string(), error.what()));
    }
}

}  // namespace zq
