/*
 * Builds scene objects from a loaded document. All nodes are made first, then the renderers that
 * refer to them, and last the animation on the root. The handles are kept in document order, so an
 * index from the document also finds its node, mesh or material here.
 */
#include "Engine/Gltf/GltfImport.h"

#include <algorithm>
#include <utility>

#include "Engine/Animation/Animation.h"
#include "Engine/Render/Renderer.h"

namespace zq {

NodeHandle GltfImport::Instantiate(Node& parent, std::string name) const {
    const NodeHandle root = parent.CreateChild(std::move(name));
    std::vector<NodeHandle> nodes;
    nodes.reserve(_document.Nodes.size());
    for (const GltfNode& source : _document.Nodes) {
        // Parents come before their children in the list, so the handle is already there.
        const NodeHandle above = source.Parent ? nodes[*source.Parent] : root;
        nodes.emplace_back(above->CreateChild(source.Name))->SetLocalPose(source.Local);
    }
    // A second pass, because a skin may name joints that come later than the node with the mesh.
    for (size_t index = 0; index < nodes.size(); ++index) {
        if (const auto mesh = _document.Nodes[index].Mesh) AddRenderer(*nodes[index], *mesh, nodes);
    }
    if (NeedsAnimation()) AddAnimation(*root);
    return root;
}

void GltfImport::AddRenderer(Node& node, size_t mesh, std::span<const NodeHandle> nodes) const {
    const GltfMesh& source = _document.Meshes[mesh];
    Handle<Renderer> renderer;
    if (source.Joints.empty()) {
        renderer = node.Add<MeshRenderer>();
    } else {
        const Handle<SkinnedMeshRenderer> skinned = node.Add<SkinnedMeshRenderer>();
        for (const size_t joint : source.Joints) {
            skinned->Bones.push_back(nodes[joint]);
        }
        // An ancestor comes before its descendants, so the smallest index is the topmost joint if
        // one stands above the rest: joints 7, 5 and 6 give 5.
        skinned->RootBone = nodes[std::ranges::min(source.Joints)];
        renderer = skinned;
    }
    renderer->SharedMesh = _meshes[mesh];
    for (const std::optional<size_t> material : source.Materials) {
        renderer->Materials.push_back(material ? _materials[*material] : _defaultMaterial);
    }
}

bool GltfImport::NeedsAnimation() const {
    // A file without meshes counts as a bare skeleton, to which clips can be added later.
    return !_document.Clips.empty() || _meshes.empty() || std::ranges::any_of(_meshes, &Mesh::IsSkinned);
}

void GltfImport::AddAnimation(Node& root) const {
    const Handle<Animation> animation = root.Add<Animation>();
    for (const auto& clip : _document.Clips) {
        animation->AddClip(clip);
    }
    if (!_document.Clips.empty()) animation->DefaultClip = _document.Clips.front()->Name;
}

}  // namespace zq
