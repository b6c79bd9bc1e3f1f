#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "Engine/Gltf/GltfFile.h"
#include "Engine/Render/Texture.h"
#include "Platform/Files.h"

namespace zq {

/// The HD replacements of map textures from the "out_hd" tree beside the assets root: found by relative path,
/// loaded once a map (pre-baked blocks from "out_hd_bc" when there are some, else the picture), kept until the
/// map goes. While an image has a sound HD replacement the model loader gets a small placeholder in its place.
/// Process-wide, main thread.
class ZqMapTextures {
public:
    static inline bool Hd = true;
    /// Images that a model names by file: asked about, and answered with a placeholder.
    static inline int Placeholders = 0;
    static inline int Requests = 0;
    /// Images embedded in map models that were never decoded, over all imports; kept across maps.
    static inline int Skipped = 0;
    static inline int Compressed = 0;
    static inline int64_t Bytes = 0;
    static inline double LoadSeconds = 0;

    static std::optional<Path> HdRoot();
    static bool Available() { return HdRoot().has_value(); }
    /// HD pictures wanted and present, or ASTC files in use (which stand in for the standard pictures too).
    static bool Active();
    static std::optional<Path> HdFile(std::string_view rel);
    /// The ASTC file made from the standard picture of a relative path, or none.
    static std::optional<Path> OriginalAstc(std::string_view rel);
    /// The HD texture of a relative path; `like` is the texture it replaces, whose sampling it takes.
    static TexturePtr Get(std::string_view rel, const Texture* like = nullptr);
    static bool Has(std::string_view rel);
    static int Loaded();

    static std::string SafeName(std::string_view imageName);
    static std::string ChunkTextureRel(std::string_view mapFolder, std::string_view imageName);
    static std::string EmbeddedTextureRel(std::string_view glbRel, std::string_view imageName);
    /// The path below a content root of a file, when it lies under "Map/"; none otherwise.
    static std::optional<std::string> RelOf(const Path& file);
    /// The placeholder for an image of a map model, or none when the image keeps its own picture. An HD file that
    /// cannot be loaded is no reason to hide the image's own picture.
    static TexturePtr Placeholder(std::string_view glbRel, const GltfImage& image);
    static void ReleaseAll();
};

}  // namespace zq
