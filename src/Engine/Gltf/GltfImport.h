#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Base/Task.h"
#include "Engine/Gltf/GltfDocument.h"
#include "Engine/Render/Resource.h"
#include "Engine/Scene/Node.h"

namespace zq {

/// How a model is loaded. The hooks run on the main thread, and may be empty.
struct GltfSettings {
    bool Mipmaps = true;
    int Anisotropy = 1;

    /// Asked before each piece of main-thread work, with its likely cost; true puts the piece off by one frame.
    /// When empty, the hook of `SetDefaultDeferral` is asked.
    std::function<bool(float expectedMs)> ShouldDefer;

    /// Asked for each picture that a material uses, before it is decoded. A texture given in answer takes its place,
    /// and gets the picture's name and sampling, so it must not be shared. Null leaves the picture to the loader.
    std::function<TexturePtr(const GltfImage& image)> ReplaceImage;
};

/// The meshes, materials, textures and clips of one model file, from which any number of scene objects can be made.
/// Those objects share these resources and keep them alive.
class GltfImport {
public:
    /// Reads and decodes on workers, and uploads on the main thread. Fails with GltfError. A picture that is missing
    /// or cannot be decoded is only warned of.
    static Task<std::shared_ptr<GltfImport>> Load(GltfSource source, GltfSettings settings = {});

    /// The deferral hook of every load whose settings bring none, from the next load on; empty to defer nothing.
    /// Main thread only.
    static void SetDefaultDeferral(std::function<bool(float expectedMs)> hook);

    /// Makes the main scene under a new child of `parent`, its root. The root gets an
    /// `Animation` when the file has clips or a skin, or is a bare skeleton; the first clip is the default.
    NodeHandle Instantiate(Node& parent, std::string name) const;

    std::span<const std::shared_ptr<const AnimationClip>> Clips() const { return _document.Clips; }
    std::span<const MeshPtr> Meshes() const { return _meshes; }
    /// In the file's order.
    std::span<const MaterialPtr> Materials() const { return _materials; }
    /// One for each of the file's images, named after it or else after its file; null for one that is unused or bad.
    std::span<const TexturePtr> Textures() const { return _textures; }
    /// The file's own description, for its extras.
    const Json& Description() const { return _document.Description; }

private:
    class Loader;

    void AddRenderer(Node& node, size_t mesh, std::span<const NodeHandle> nodes) const;
    bool NeedsAnimation() const;
    void AddAnimation(Node& root) const;

    /// Without the vertices and pictures, which have moved into the resources.
    GltfDocument _document;
    std::vector<MeshPtr> _meshes;
    std::vector<MaterialPtr> _materials;
    MaterialPtr _defaultMaterial;
    std::vector<TexturePtr> _textures;
};

}  // namespace zq
