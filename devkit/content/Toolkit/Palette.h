#pragma once

#include <vector>

#include "content/Toolkit/Image.h"
#include "content/Toolkit/Mesh.h"

namespace zq::content {

/// A paint at a point of its gradient, which runs from a cool shadow (0) to a warm highlight (1).
vec3 Shaded(Paint paint, float shade);

/// Gathers the paints of meshes into one small texture of gradient swatches, so that a model needs one material.
class Palette {
public:
    /// Points the mesh's texture coordinates at its swatches. Throws when the texture is full.
    void Map(Mesh& mesh);

    Image Colours() const;

    /// Occlusion, roughness and metalness in red, green and blue.
    Image Surfaces() const;

    /// White where a paint glows.
    Image GlowMask() const;

private:
    Image Swatches(const std::function<vec3(Paint, float shade)>& colour) const;

    std::vector<Paint> _paints;
};

}  // namespace zq::content
