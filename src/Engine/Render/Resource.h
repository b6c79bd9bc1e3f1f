#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zq {

class Material;
class Mesh;
class Texture;

using MaterialPtr = std::shared_ptr<Material>;
using MeshPtr = std::shared_ptr<Mesh>;
using TexturePtr = std::shared_ptr<Texture>;

/// What meshes, textures and materials have in common. They are shared by pointer, live without a graphics device,
/// and go to it when first drawn. Make and use them on the main thread; workers prepare `MeshData`, `TextureData`
/// and `Image`. The last pointer may be dropped on any thread.
class Resource {
public:
    std::string Name;

    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;
    virtual ~Resource();

    /// Never 0 and never reused.
    uint64_t Id() const { return _id; }

    /// Visits every live resource, oldest first. The visitor must not make or release one.
    static void ForEach(const std::function<void(const Resource&)>& visit);

protected:
    explicit Resource(std::string name);

    /// Takes the resource off the list before its parts go; the final class calls it first when it dies.
    void Unlist();

private:
    uint64_t _id;
};

}  // namespace zq
