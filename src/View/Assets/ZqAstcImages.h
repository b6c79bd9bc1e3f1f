#pragma once

#include <map>
#include <optional>
#include <span>

#include "Engine/Gltf/GltfDocument.h"
#include "Engine/Render/Texture.h"
#include "Platform/Files.h"

namespace zq {

/// Serves the pictures of one character, monster, item or effect model from pre-baked ASTC files on phones that
/// sample ASTC, so that their PNG is neither decoded nor uploaded plain; every other picture is left to the loader.
/// One per model load, on the main thread.
class ZqAstcImages {
public:
    static inline int Swapped = 0;
    static inline int Fallbacks = 0;

    /// Whether a model of that path gets one: not under legacy loading, on an ASTC device, and not a map model.
    static bool Wanted(std::string_view relative);

    explicit ZqAstcImages(Path glb);

    /// Whether the picture has an ASTC file that this add-on will try; decided once per picture.
    bool IsAbleToLoad(const GltfImage& image);
    /// The ASTC texture of the picture; none leaves it to the loader's own decoding.
    TexturePtr LoadImage(const GltfImage& image);

    /// Whether the ASTC file shows the PNG, perhaps reduced by a power of two; a picture that is not a PNG is
    /// trusted when the ASTC file is sound.
    static bool SameImage(std::span<const uint8_t> src, std::span<const uint8_t> astc);
    static bool PngSize(std::span<const uint8_t> d, int& w, int& h);

private:
    std::optional<Path> AstcOf(const GltfImage& image) const;

    Path _glb;
    std::map<const GltfImage*, std::optional<Path>> _image;
};

}  // namespace zq
