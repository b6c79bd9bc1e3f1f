#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Render/Renderer.h"

namespace zq {

/// What one renderer is, for a report.
struct RendererInfo {
    Handle<Renderer> Source;
    std::string Path;
    Bounds WorldBounds;
    /// Of its first material; empty and -1 without one.
    std::string ShaderName;
    int Queue = -1;
    bool Visible = false;
};

/// The renderers on a node and below it, in tree order.
std::vector<RendererInfo> DescribeRenderers(Node& root, Search search = Search::All);

/// Everything that is alive, whether in use or not, for finding leaks.
struct Census {
    enum class Kind : uint8_t { Material, Mesh, Texture, RenderTarget, CubeMap, Node };

    struct Entry {
        Kind What;
        uint64_t Id = 0;
        std::string Name;
        /// A material's shader.
        std::string ShaderName{};
        size_t VertexCount = 0;
        /// What a texture takes on the device.
        size_t ByteSize = 0;
        /// The first renderer that uses a mesh or a material, or a texture through a material.
        Handle<Component> User{};
    };

    std::vector<Entry> Entries;

    static Census Take(Scene& scene);

    size_t Count(Kind kind) const;
    size_t TextureBytes() const;

    /// What the live textures and meshes take on the device, without taking a census: each texture's bytes (none
    /// for a picture whose content is still to be made) and each mesh's vertex streams and indices.
    static size_t DeviceBytes();
};

}  // namespace zq
