/*
 * Lists live resources and scene nodes for a report, and adds up the memory of textures and
 * meshes. Take first maps each resource found on a renderer to the first renderer that uses it,
 * then walks all resources and looks up their user there, and last appends the nodes. Entries are
 * copies of names, ids and sizes, so a census does not keep the resources it lists alive.
 */
#include "Engine/Render/Census.h"

#include <unordered_map>

#include "Engine/Render/Texture.h"
#include "Engine/Scene/Scene.h"

namespace zq {
namespace {

using Users = std::unordered_map<const Resource*, Handle<Component>>;

void NoteTextures(Users& users, const PropertyBlock& block, const Handle<Renderer>& renderer) {
    for (const Property& property : block.All()) {
        // The first user stays, since try_emplace leaves an existing entry alone. A property
        // without a texture lands under the null key, which no resource's address matches.
        users.try_emplace(property.Map.get(), renderer);
    }
}

// The keys are plain addresses that keep nothing alive, so the map is good only for a lookup right
// after it is built.
Users FindUsers(Scene& scene) {
    Users users;
    for (const Handle<Renderer>& renderer : scene.FindAll<Renderer>(Search::All)) {
        users.try_emplace(renderer->SharedMesh.get(), renderer);
        // Textures set on the renderer itself count as used, just as those that come through its
        // materials.
        NoteTextures(users, renderer->Properties, renderer);
        for (const MaterialPtr& material : renderer->Materials) {
            if (!material) continue;
            users.try_emplace(material.get(), renderer);
            NoteTextures(users, *material, renderer);
        }
    }
    return users;
}

Census::Kind KindOf(const Texture& texture) {
    switch (texture.Kind()) {
        case TextureKind::Target: return Census::Kind::RenderTarget;
        case TextureKind::Cube: return Census::Kind::CubeMap;
        default: return Census::Kind::Texture;
    }
}

Census::Entry Describe(const Resource& resource) {
    // Material is the starting kind, which the mesh and texture branches replace. Vertex counts
    // and byte sizes stay 0 where they do not apply.
    Census::Entry entry{Census::Kind::Material, resource.Id(), resource.Name};
    if (const auto* material = dynamic_cast<const Material*>(&resource)) {
        entry.ShaderName = material->GetShader().Name();
    } else if (const auto* mesh = dynamic_cast<const Mesh*>(&resource)) {
        entry.What = Census::Kind::Mesh;
        entry.VertexCount = mesh->VertexCount();
    } else if (const auto* texture = dynamic_cast<const Texture*>(&resource)) {
        entry.What = KindOf(*texture);
        entry.ByteSize = texture->ByteSize();
    }
    return entry;
}

}  // namespace

std::vector<RendererInfo> DescribeRenderers(Node& root, Search search) {
    std::vector<RendererInfo> infos;
    for (const Handle<Renderer>& renderer : root.GetAllInChildren<Renderer>(search)) {
        // A renderer without a first material is still listed, with an empty shader name and queue
        // -1.
        const MaterialPtr material = renderer->FirstMaterial();
        infos.push_back({
            .Source = renderer,
            .Path = renderer->GetNode().Path(),
            .WorldBounds = renderer->WorldBounds(),
            .ShaderName = material ? material->GetShader().Name() : "",
            .Queue = material ? material->Queue : -1,
            .Visible = renderer->IsVisible(),
        });
    }
    return infos;
}

Census Census::Take(Scene& scene) {
    Census census;
    Users users = FindUsers(scene);
    Resource::ForEach([&](const Resource& resource) {
        census.Entries.push_back(Describe(resource));
        // Looking up a resource that no renderer uses adds an empty handle, which marks it as
        // unused by renderers in the report.
        census.Entries.back().User = users[&resource];
    });
    for (const NodeHandle& root : scene.Roots()) {
        root->Visit([&](Node& node) { census.Entries.push_back({Kind::Node, node.Id(), node.Name}); });
    }
    return census;
}

size_t Census::Count(Kind kind) const {
    return size_t(std::ranges::count(Entries, kind, &Entry::What));
}

size_t Census::DeviceBytes() {
    size_t bytes = 0;
    Resource::ForEach([&bytes](const Resource& resource) {
        if (const auto* texture = dynamic_cast<const Texture*>(&resource)) {
            // Describe makes no such exception for deferred textures, so TextureBytes and this sum
            // may differ.
            if (!texture->Deferred()) bytes += texture->ByteSize();
        } else if (const auto* mesh = dynamic_cast<const Mesh*>(&resource)) {
            const MeshData& data = mesh->Data();
            // Streams are counted by their own lengths, so an empty one adds nothing. With a
            // 12-byte Vec3, 100 positions and 100 normals take 2400 bytes, and 300 narrow indices
            // add 600.
            bytes += data.Positions.size() * sizeof(Vec3) + data.Normals.size() * sizeof(Vec3) +
                     (data.Uv0.size() + data.Uv1.size()) * sizeof(Vec2) + data.Colors.size() * sizeof(Vec4) +
                     data.Skin.size() * sizeof(BoneWeights);
            // The data holds 32-bit indices throughout, but a mesh without wide indices is counted
            // at 2 bytes for each.
            const size_t index = mesh->HasWideIndices() ? sizeof(uint32_t) : sizeof(uint16_t);
            for (const std::vector<uint32_t>& submesh : data.Submeshes)
                bytes += submesh.size() * index;
        }
    });
    return bytes;
}

// Only texture entries have a byte size, so the sum needs no check of the kind. Render targets and
// cube maps are included, meshes are not.
size_t Census::TextureBytes() const {
    size_t bytes = 0;
    for (const Entry& entry : Entries) {
        bytes += entry.ByteSize;
    }
    return bytes;
}

}  // namespace zq
